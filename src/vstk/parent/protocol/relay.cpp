#include "vstk/parent/protocol/relay.h"

#include <algorithm>
#include <cstring>

#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/stack/member_record.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

// More than a parent has: the packet layer refuses the numbers without a port.
constexpr u32 kLastFloodedPort = 31;

void SendToAllLeaves(BarePacket& packet) {
  for (const u32 port : Numbers(1, kLastFloodedPort)) parent::SendOnFabricPort(packet, port);
}

// However short the body, there is room for the control block that sending writes to.
Owned<BarePacket> WithNewHead(const void* ctrl, u32 type, u32 body_length) {
  const u32 total = body_length + sizeof(STK_PKT_HEAD_S);
  if (total < body_length) return {};
  auto packet = New<BarePacket>(kModulePro, std::max<u32>(total, sizeof(BarePacket)));
  if (!packet) return packet;
  packet->Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_VSTK_PRO, type, total);
  std::memcpy(&packet->Ctrl, ctrl, body_length);
  return packet;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_ForwardPacket2AllRemote(void* packet) {
  if (pro::LocalRecord() == nullptr) return kProNoMemory;
  if (packet == nullptr) return kProNullArgument;
  auto& built = *static_cast<BarePacket*>(packet);
  built.Head.Module = STK_PKT_MODULE_VSTK_PRO;
  if (built.Head.Length == 0) return kFailed;
  SendToAllLeaves(built);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_ForwardRecvPacket2Remote(const void* ctrl, u32 type, u32 body_length) {
  if (ctrl == nullptr) return kProNullArgument;
  if (body_length == 0) return kFailed;
  auto packet = WithNewHead(ctrl, type, body_length);
  if (!packet) return kProNoMemory;
  SendToAllLeaves(*packet);
  return parent::Finish(packet);
}

STK_ERRCODE VSTK_PRPRO_ForwardPacket2PeerFather(const void* ctrl, u32 type, u32 body_length) {
  if (vstk::IsChassisLeaf()) return kOk;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNoMemory;
  if (body_length == 0) return kFailed;
  if (local->State <= STK_STATE_ELECTING) return kOk;
  if (ctrl == nullptr) return kProNullArgument;
  auto packet = WithNewHead(ctrl, type, body_length);
  if (!packet) return kProNoMemory;
  for (const u32 port : StackPortIds()) parent::SendOnStackPort(*packet, port);
  return parent::Finish(packet);
}

}  // namespace swarm
