#include "standin/network.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "standin/locked.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

constexpr int kVeth0Index = 2;

NetworkInterface::Address AddressOf(const ifreq& request) {
  NetworkInterface::Address address;
  std::memcpy(address.data(), request.ifr_hwaddr.sa_data, address.size());
  return address;
}

int SetAddress(NetworkInterface& veth, ifreq& request) {
  if (request.ifr_hwaddr.sa_family != ARPHRD_ETHER) return EINVAL;
  veth.Mac = AddressOf(request);
  return 0;
}

struct Operation {
  unsigned long Request;
  const char* Name;
  int (*Serve)(NetworkInterface&, ifreq&);
};

constexpr Operation kOperations[] = {
    {SIOCGIFFLAGS, "SIOCGIFFLAGS",
     [](NetworkInterface& veth, ifreq& request) {
       request.ifr_flags = static_cast<short>(veth.Flags);
       return 0;
     }},
    {SIOCSIFFLAGS, "SIOCSIFFLAGS",
     [](NetworkInterface& veth, ifreq& request) {
       veth.Flags = request.ifr_flags;
       return 0;
     }},
    {SIOCSIFMTU, "SIOCSIFMTU",
     [](NetworkInterface& veth, ifreq& request) {
       veth.Mtu = request.ifr_mtu;
       return 0;
     }},
    {SIOCGIFINDEX, "SIOCGIFINDEX",
     [](NetworkInterface&, ifreq& request) {
       request.ifr_ifindex = kVeth0Index;
       return 0;
     }},
    {SIOCADDMULTI, "SIOCADDMULTI",
     [](NetworkInterface& veth, ifreq& request) {
       if (request.ifr_hwaddr.sa_family != AF_UNSPEC) return EINVAL;
       veth.Multicast.push_back(AddressOf(request));
       return 0;
     }},
    {SIOCSIFHWADDR, "SIOCSIFHWADDR", SetAddress},
};

}  // namespace

NetworkInterface Veth0() { return *Locked<NetworkInterface>(); }

int ServeInterfaceRequest(unsigned long request, void* argument) {
  for (const Operation& operation : kOperations) {
    if (operation.Request != request) continue;
    if (const auto refusal = Gate::Of(operation.Name).Enter()) return *refusal;
    auto& block = *static_cast<ifreq*>(argument);
    if (std::strncmp(block.ifr_name, "veth0", IFNAMSIZ) != 0) return ENODEV;
    return operation.Serve(*Locked<NetworkInterface>(), block);
  }
  return EOPNOTSUPP;
}

}  // namespace standin
