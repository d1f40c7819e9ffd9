#pragma once

// The board's network interfaces. It has one, "veth0".

#include <array>
#include <cstdint>
#include <vector>

namespace standin {

struct NetworkInterface {
  using Address = std::array<uint8_t, 6>;

  uint16_t Flags = 0;
  int Mtu = 9000;
  Address Mac = {};
  std::vector<Address> Multicast;
};

NetworkInterface Veth0();

}  // namespace standin
