/*
 * Answers questions about this board's stack ports and their member ports out of the link
 * manager's local record. A query by panel port goes through lcm::LocateMember to the stack port
 * number and the member's record, while a query by stack port checks the ID first and then goes
 * straight to that port's entry. Answers leave through pointer parameters, and the return code
 * says whether they count. STK_GetStackportInfo hands out a pointer into the record itself, where
 * the others copy values out of it.
 */
#include "lcm/queries.h"

#include <algorithm>
#include <cstring>

#include "adp/board/system_mac.h"
#include "adp/chip/vlans.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "lcm/flags.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "pub/board/attributes.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

constexpr STK_ERRCODE kBadStackPort = LcmError(0x214);
// Kept apart from kFailed so that a caller can tell a stack port that is down from one whose
// record could not be had.
constexpr STK_ERRCODE kStackPortIsDown = 0x113;

// Packs the panel ports of the accepted members at the front of `ports`, in the record's order:
// with the first and third of three members accepted, they land in ports[0] and ports[1] and the
// result is 2. Entries from the result onwards keep their old contents, and nothing here checks
// the size of the array.
template <typename Wanted>
u32 ListMembers(const STK_LCM_STACKPORT_S& record, STK_PANEL_PORT* ports, Wanted wanted) {
  u32 count = 0;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(record, lcm::kMaxMemberPorts)) {
    if (wanted(member)) ports[count++] = member.PanelPort;
  }
  return count;
}

// Finding no member in the wanted state is still kOk with a count of 0; the callers decide whether
// that is a failure. On an error *count is not written.
STK_ERRCODE ListByState(u32 stack_port, lcm::PortState state, STK_PANEL_PORT* ports, u32* count) {
  if (ports == nullptr || count == nullptr) return kLcmNullArgument;
  if (!IsStackPortId(stack_port)) return kBadStackPort;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  *count =
      ListMembers(local->Port(stack_port), ports, [state](const auto& member) { return member.ProState == state; });
  return kOk;
}

}  // namespace

// On success *record points into the live local record, so its fields can change between two reads
// and a write through it changes the link manager's own state. On failure *record is left as it
// was.
STK_ERRCODE STK_GetStackportInfo(u32 net, u8 stack_port, STK_LCM_STACKPORT_S** record) {
  if (record == nullptr || !lcm::IsLocalStackPort(net, stack_port)) {
    log::Debug("[ERR][LCM]   : Wrong input\r\n\r\n");
    return kFailed;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  *record = &local->Port(stack_port);
  return kOk;
}

// A missing local record fails with *state already set to down, while a wrong net or stack port
// leaves *state untouched.
STK_ERRCODE STK_LCM_GetStackportProState(u32 net, u8 stack_port, u32* state) {
  if (state == nullptr || !lcm::IsLocalStackPort(net, stack_port)) {
    log::Debug("[ERR][LCM]   : Invalid input. ucNetid:%u, ucStackport:%u\r\n\r\n", net, stack_port);
    return kFailed;
  }
  *state = lcm::kPortDown;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  *state = local->Port(stack_port).ProState;
  return kOk;
}

// Past the null check, a failure leaves stack port 0 and state down in the outputs. Any state_of
// other than kStateOfStackPort gives the member port's own state, which can differ from that of
// its stack port.
STK_ERRCODE STK_GetStackportByPhyport(STK_PANEL_PORT port, u32 state_of, u8* stack_port, u32* state) {
  if (stack_port == nullptr || state == nullptr) return kLcmNullArgument;
  *stack_port = 0;
  *state = lcm::kPortDown;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto [number, member] = lcm::LocateMember(port);
  if (member == nullptr) return LcmError(adp::kPortNotFound);

  *stack_port = static_cast<u8>(number);
  *state = state_of == lcm::kStateOfStackPort ? local->Port(number).ProState : member->ProState;
  return kOk;
}

// Only an up port can count as unreported: one that is up with a ReportState other than
// kReportedUp gives 1, and one that is down gives 0 whatever its ReportState.
STK_ERRCODE STK_GetOnlyPortState(STK_PANEL_PORT port, u8* stack_port, u32* state, u32* unreported) {
  if (stack_port == nullptr || state == nullptr || unreported == nullptr) return kLcmNullArgument;
  *stack_port = 0;
  *state = lcm::kPortDown;
  *unreported = 0;
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const auto [number, member] = lcm::LocateMember(port);
  if (member == nullptr) return kLcmCallFailed;

  *stack_port = static_cast<u8>(number);
  *state = member->ProState;
  *unreported = *state == lcm::kPortUp && member->ReportState != lcm::kReportedUp;
  return kOk;
}

STK_ERRCODE STK_LCM_GetLSWPortProState(u32 chip, u32 chip_port, u32* state) {
  if (chip != lcm::kLocalNet) {
    log::Debug("[ERR][LCM]   : Wrong ChipID(%u)\r\n\r\n", chip);
    return kFailed;
  }
  if (state == nullptr) return kLcmNullArgument;
  // On a board that is not master the two stack chip ports are also answered as up, without a look
  // at the record.
  if ((chip_port != lcm::kSipChipPort1 && chip_port != lcm::kSipChipPort2) || STK_IsBoardMaster() == 0) {
    *state = lcm::kPortUp;
    return kOk;
  }
  // StackPort counts from 0, unlike the stack port numbers, so the distance from kSipChipPort1 is
  // the index: chip port 29 gives StackPort[1], which is stack port 2.
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  *state = local->StackPort[chip_port - lcm::kSipChipPort1].ProState;
  return kOk;
}

// A stack port without members is a failure, but *count is then a valid 0. A missing local record
// has a code of its own, kNoLocalInfo.
STK_ERRCODE STK_GetAllPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count) {
  if (ports == nullptr || count == nullptr) return kLcmNullArgument;
  if (!IsStackPortId(stack_port)) return kLcmCallFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalInfo;

  *count = ListMembers(local->Port(stack_port), ports, [](const auto&) { return true; });
  return *count == 0 ? kLcmCallFailed : kOk;
}

STK_ERRCODE STK_GetAllProUpPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count) {
  const STK_ERRCODE rc = ListByState(stack_port, lcm::kPortUp, ports, count);
  // The test of rc has to come first: `count` may be null, or not written, when ListByState has
  // failed.
  return rc == kOk && *count == 0 ? kLcmCallFailed : rc;
}

// Unlike the list of ports that are up, an empty list is a success here.
STK_ERRCODE STK_GetAllProDownPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count) {
  return ListByState(stack_port, lcm::kPortDown, ports, count);
}

STK_ERRCODE STK_GetPeerMacByPhyport(STK_PANEL_PORT port, Mac* mac, u32 size) {
  if (mac == nullptr) return kLcmNullArgument;
  // A larger buffer is accepted, and all `size` bytes of it are cleared, not just those of the
  // MAC. A port that belongs to no stack port therefore fails with a MAC of zeros.
  if (size < Mac::kSize) return kLcmCallFailed;
  std::memset(mac, 0, size);
  const STK_LCM_MEMPORT_S* member = lcm::LocateMember(port).Member;
  if (member == nullptr) return kLcmCallFailed;
  *mac = member->PeerMAC;
  return kOk;
}

STK_ERRCODE STK_GetPeerInfoByPhyport(STK_PANEL_PORT port, STK_PANEL_PORT* peer_port, u32* peer_stack_id) {
  if (peer_port == nullptr || peer_stack_id == nullptr) return kLcmNullArgument;
  *peer_port = 0;
  *peer_stack_id = 0;
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const STK_LCM_MEMPORT_S* member = lcm::LocateMember(port).Member;
  if (member == nullptr) return kLcmCallFailed;

  *peer_port = member->PeerPort;
  *peer_stack_id = member->PeerStackID;
  return kOk;
}

// Goes in two steps, from the panel port to its stack port and from there to the member's record.
// The state is fetched only because the first call demands somewhere to put it: the version is
// given for a port that is down as well.
STK_ERRCODE STK_LCM_GetPeerVersionByPort(STK_PANEL_PORT port, u32* version) {
  if (version == nullptr) return kNullArgument;
  u8 stack_port = 0;
  u32 state = lcm::kPortDown;
  if (STK_GetStackportByPhyport(port, lcm::kStateOfStackPort, &stack_port, &state) != kOk) return kFailed;

  const STK_LCM_MEMPORT_S* member = lcm::FindMember(stack_port, port);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to query port info, SndPhyPort: %x, stackPort: %u\r\n", port, stack_port);
    return kFailed;
  }
  *version = member->PeerVersion;
  return kOk;
}

STK_ERRCODE STK_LCM_GetPeerVersionByLogPort(u8 stack_port, u32* version) {
  if (version == nullptr) return kNullArgument;
  STK_LCM_STACKPORT_S* record = nullptr;
  if (STK_GetStackportInfo(lcm::kLocalNet, stack_port, &record) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to query stack port info, stackPort: %u\r\n", stack_port);
    return kFailed;
  }
  // Here the version is given only while the stack port is up; otherwise *version stays as the
  // caller had it.
  if (record->ProState != lcm::kPortUp) return kStackPortIsDown;
  *version = record->PeerVersion;
  return kOk;
}

// The return code is the whole answer. A port that belongs to no stack port gives kFailed, just as
// one whose NegState is kNegWork does.
STK_ERRCODE STK_CM_GetLinkNegotiationDelTrapFlag(STK_PANEL_PORT port) {
  const STK_LCM_MEMPORT_S* member = lcm::LocateMember(port).Member;
  return member != nullptr && member->NegState != lcm::kNegWork ? kOk : kFailed;
}

// A stack port's record names one blocked source at a time: blocked with source 3, it gives 1 for
// member 3 and 0 for member 2. A wrong ID or a missing record also gives 0, which cannot be told
// from "not blocked".
u32 STK_LCM_SetPortBlock(u8 stack_port, u32 source_stack_id) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || !IsStackPortId(stack_port)) return 0;
  const STK_LCM_STACKPORT_S& record = local->Port(stack_port);
  return record.SrcModBlockState == lcm::kBlocked && record.SrcModBlockSrcSlot == source_stack_id;
}

STK_ERRCODE STK_LCM_GetNbrinfo(void* buffer, u32 length) {
  if (buffer == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // A length beyond the table's size copies the table alone and leaves the rest of the buffer as
  // it was.
  std::memcpy(buffer, &local->NbrInfo, std::min<std::size_t>(length, sizeof(local->NbrInfo)));
  return kOk;
}

STK_ERRCODE STK_GetMacVlanVer(Mac* mac, u32 size, u16* vlan) {
  if (mac == nullptr || vlan == nullptr) return kLcmNullArgument;
  if (size != Mac::kSize) return kLcmBadParameter;
  *mac = {};
  *vlan = adp::kStackVlan;

  // The record's own MAC comes first. Without a record, the MAC is asked of STK_GetStackMAC,
  // except in the switch run state, which is an error. The VLAN is already set by then, even if
  // the call fails.
  if (const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo()) {
    *mac = local->SysMac;
    return kOk;
  }
  if (STK_GetDevRunState() == STK_RUNNING_STATE_TYPE_SWITCH) return LcmError(adp::kWrongSwitchMode);
  return STK_GetStackMAC(Mac::kSize, mac) == kOk ? kOk : kLcmDriverFailed;
}

}  // namespace swarm
