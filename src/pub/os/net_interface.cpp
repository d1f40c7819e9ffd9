#include "pub/os/net_interface.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "base/log.h"
#include "base/text.h"
#include "pub/os/clock.h"
#include "pub/os/device_node.h"

namespace swarm {
namespace {

constexpr i32 kRefused = -1;
constexpr i32 kNameTooLong = kFailed;
constexpr u32 kBusyAttempts = 10;

bool Name(ifreq& request, const char* name) {
  if (name == nullptr || std::strlen(name) >= sizeof(request.ifr_name)) return false;
  CopyText(request.ifr_name, name);
  return true;
}

void PutAddress(ifreq& request, u16 family, const Mac& mac) {
  request.ifr_hwaddr = {};
  request.ifr_hwaddr.sa_family = family;
  std::memcpy(request.ifr_hwaddr.sa_data, mac.bytes, Mac::kSize);
}

i32 ChangeFlags(const char* name, u16 flags, bool set, i32 socket) {
  ifreq request{};
  if (!Name(request, name)) return kNameTooLong;
  if (ioctl(socket, SIOCGIFFLAGS, &request) < 0) {
    log::Debug("[ERR]        : Fail to get %s's if flags, errno %d.\r\n", name, errno);
    return kRefused;
  }

  Name(request, name);
  request.ifr_flags = static_cast<i16>(set ? request.ifr_flags | flags : request.ifr_flags & ~flags);
  if (ioctl(socket, SIOCSIFFLAGS, &request) >= 0) return 0;
  if (set) {
    log::Debug("[ERR]        : Fail to set %s's if flags to %d.\r\n", name, request.ifr_flags);
  } else {
    log::Debug("[ERR]        : Fail to clear %s's if flags to %d.\r\n", name, request.ifr_flags);
  }
  return kRefused;
}

i32 OpenSocket() {
  const i32 descriptor = socket(AF_INET, SOCK_DGRAM, 0);
  if (descriptor < 0) log::Debug("[ERR]        : Fail to open socket, errno %d.\r\n", errno);
  return descriptor;
}

}  // namespace

i32 STK_ClrIfFlag(const char* name, u16 flags, i32 socket) { return ChangeFlags(name, flags, false, socket); }

i32 STK_SetIfFlag(const char* name, u16 flags, i32 socket) { return ChangeFlags(name, flags, true, socket); }

i32 STK_SetIfState(const char* name, u32 up) {
  if (name == nullptr) {
    log::Debug("[ERR]        : The if name is null\r\n");
    return kRefused;
  }
  const pub::DeviceNode socket(OpenSocket());
  if (!socket) return kRefused;

  const i32 rc = up != 0 ? STK_SetIfFlag(name, IFF_UP | IFF_RUNNING, socket.Descriptor())
                         : STK_ClrIfFlag(name, IFF_UP, socket.Descriptor());
  const char* state = up != 0 ? "UP" : "DOWN";
  if (rc == 0) {
    log::Debug("[INFO]       : Success to set %s to %s.\r\n", name, state);
  } else {
    log::Debug("[INFO]       : Fail to set %s to %s.\r\n", name, state);
  }
  return rc;
}

i32 STK_SetIfMAC(const char* name, const Mac* mac) {
  if (name == nullptr || mac == nullptr) {
    log::Debug("[ERR]        : The ifname or mac is null.\r\n");
    return kRefused;
  }
  const pub::DeviceNode socket(OpenSocket());
  if (!socket) return kRefused;
  ifreq request{};
  if (!Name(request, name)) return kNameTooLong;
  PutAddress(request, ARPHRD_ETHER, *mac);

  for (u32 attempt = 0; attempt < kBusyAttempts; ++attempt) {
    if (ioctl(socket.Descriptor(), SIOCSIFHWADDR, &request) >= 0) {
      log::Debug("[INFO]       : Success to set %s mac address.\r\n", name);
      return 0;
    }
    if (errno != EBUSY) {
      log::Debug("[ERR]        : Fail to set %s's mac address, errno %d.\r\n", name, errno);
      return kRefused;
    }
    STK_NanoSleep(pub::kHalfSecond);
  }
  log::Debug("[INFO]       : set %s mac address ten time over.\r\n", name);
  return kRefused;
}

i32 STK_AddMulticast(i32 socket, const char* name, const Mac* mac) {
  constexpr std::size_t kNameCharacters = 8;
  if (name == nullptr || mac == nullptr) return kRefused;
  ifreq request{};
  CopyText(request.ifr_name, kNameCharacters + 1, name);
  if (const i32 rc = ioctl(socket, SIOCGIFINDEX, &request); rc < 0) {
    log::Debug(
        "[ERR]        : ioctl get ifindex error, Ret: %d, SocketId: %d, EthName: %s, macaddr: %02x:%02x:%02x:%02x:%02x:%02x\r\n",
        rc, socket, name, *mac);
  }

  PutAddress(request, AF_UNSPEC, *mac);
  const i32 rc = ioctl(socket, SIOCADDMULTI, &request);
  if (rc >= 0) return 0;
  log::Debug(
      "[ERR]        : ioctl siocaddmulti error, Ret: %d, SocketId: %d, EthName: %s, macaddr: %02x:%02x:%02x:%02x:%02x:%02x\r\n",
      rc, socket, name, *mac);
  return rc;
}

STK_ERRCODE STK_GetDefaultMac(u32 size, u32 stack_id, Mac* mac) {
  constexpr u8 kFill = 0xAB;
  if (mac == nullptr) {
    log::Debug("[ERR]        : MAC is NULL.\r\n");
    return kNullArgument;
  }
  if (size < Mac::kSize) {
    log::Debug("[ERR]        : MAC Len(%u) is too small, StackID: %u\r\n", size, stack_id);
    return kBadParameter;
  }
  *mac = {{0, kFill, kFill, kFill, static_cast<u8>(kFill + stack_id), 0}};
  return kOk;
}

}  // namespace swarm
