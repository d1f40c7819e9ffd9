/*
 * Refuses a peer whose device type, board type or stack domain, as its detect gives them, does not
 * fit this device. Device types are compared first, and board types only when those agree; the
 * domain has a function of its own. Refusals for a mismatch share the member's DifDevType, which
 * keeps them from being reported again while it stays set, and store their reason in CheckRet. The
 * peer's pack-board flag is learnt here too, because the device names in the reports depend on it.
 */
#include "adp/board/identity.h"
#include "adp/other_devices.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/board_names.h"
#include "lcm/link/checks.h"
#include "lcm/link/detect.h"
#include "lcm/link/detect_packet.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "pub/board/board_types.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"
#include "pub/mng/trouble.h"

namespace swarm {

using namespace lcm;

namespace {

// A detect whose body is no longer than this has no pack-board flag.
constexpr u32 kBodyWithoutPackFlag = 200;

// The models whose packaged variants stack only among themselves.
constexpr DeviceSet kPackagesMustMatch{kDeviceKM2480EI, kDeviceKM2465EI, kDeviceKM7261EI,
                                       kDeviceKM2457EI, kDeviceKM93504,  kDeviceKM93508,
                                       kDeviceKM93516,  kDeviceKM2463,   kDeviceKM2481};

constexpr pub::Trouble Mismatch(pub::TroubleEvent event) { return {.Event = event, .Value2 = 1, .Value4 = 1}; }

bool HasMemberUp(const STK_LCM_STACKPORT_S& port) {
  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    if (member.ProState == kPortUp) return true;
  }
  return false;
}

// The functions that refuse a peer give the check's result, which is 0. They report it once.
u32 RefuseBoard(STK_LCM_MEMPORT_S& member, u32 own_board, u32 peer_board) {
  // The flag is set before the item is written, so a failed write is not repeated while it stays
  // 1. That detect is refused all the same but leaves CheckRet as it was; the next refused one
  // skips this block and stores the reason.
  if (member.DifDevType != 1) {
    member.DifDevType = 1;
    log::Debug(
        "[ERR][LCM]   : Receive detect packet error: wrong board type. SelfBoardType:%#x, PeerBoardType:%#x\r\n\r\n",
        own_board, peer_board);
    char own_name[cfg::kBoardNameSize] = {};
    char peer_name[cfg::kBoardNameSize] = {};
    STK_BoardTypeToBoardName(own_board, own_name, sizeof(own_name));
    STK_BoardTypeToBoardName(peer_board, peer_name, sizeof(peer_name));
    if (!pub::WriteTrouble(kModuleLcm, Mismatch(pub::kTroubleDeviceTypeDiffers),
                           "The type of devices is different. (SelfDeviceType = %s, PeerDeviceType = %s)", own_name,
                           peer_name))
      return 0;
  }
  member.CheckRet = kCheckWrongDeviceType;
  return 0;
}

// Shares DifDevType with the other refusals: a port already reported for its board type or domain
// gets only CheckRet, with no second item.
u32 RefuseDevice(STK_LCM_MEMPORT_S& member, u32 own_type, u32 peer_type, u8 stack_port) {
  if (member.DifDevType != 1) {
    member.DifDevType = 1;
    log::Debug("[ERR][LCM]   : Receive Detect packet error: wrong DeviceType.\r\n\r\n");
    log::Notice(log::kLcm, "Receive detect packet error: wrong device Type. DEVICE TYPE: %u.", peer_type);
    if (!WriteDeviceTypeTrouble(own_type, peer_type, stack_port, "")) return 0;
  }
  member.CheckRet = kCheckWrongDeviceType;
  return 0;
}

// Gives 1 when both boards belong to the same compatibility groups. The types need not be equal:
// two different boards pass if each test answers alike for both.
u32 CompareBoards(STK_LCM_MEMPORT_S& member, u32 peer_board) {
  const u32 own_board = STK_GetBoardTypeVar();
  // A link that is up to a peer that sends no board type is kept.
  const bool spared = peer_board == 0 && member.ProState != kPortDown;
  // Sparing waives the first comparison only. With peer_board 0 on a link that is not down, a
  // difference in STK_Is2450HITDevType is let pass, but one in STK_ForbidStackDevType still
  // refuses the peer.
  if ((STK_Is2450HITDevType(peer_board) != STK_Is2450HITDevType(own_board) && !spared) ||
      STK_ForbidStackDevType(peer_board) != STK_ForbidStackDevType(own_board)) {
    return RefuseBoard(member, own_board, peer_board);
  }
  if (!kPackagesMustMatch.Contains(STK_GetDeviceTypeVar())) return 1;
  // The peer's board type comes from its detect, so our side of this comparison must be the type
  // that our own detects carry, which can differ from own_board.
  const u32 own_package = AnnouncedBoardType();
  if (STK_ForbidStackPackageDevType(own_package) == STK_ForbidStackPackageDevType(peer_board)) return 1;
  return RefuseBoard(member, own_package, peer_board);
}

// False without memory for the troubleshooting item.
bool ReportDomain(const DetectBody& detect, const STK_LCM_LOCAL_INFO_S& local) {
  log::Debug("[ERR][LCM]   : Receive Detect packet error: wrong DomainID.\r\n\r\n");
  log::Notice(log::kLcm, "Receive Detect packet error: wrong domain ID. RECV DOMAIN: %u.", detect.DomainId);
  // Without a valid domain of our own only the log is written. True means here that no write
  // failed, not that the domains agree.
  if (!IsValidDomain(local.DomainId)) return true;
  return pub::WriteTrouble(
      kModuleLcm, Mismatch(pub::kTroubleDomainDiffers),
      "The devices belong to different stack domains. (MemberID = %d, DomainID = %d, PeerMemberID = %d, PeerDomainID = %d)",
      local.StackId, local.DomainId, detect.StackId, detect.DomainId);
}

}  // namespace

bool lcm::WriteDeviceTypeTrouble(u32 own_type, u32 peer_type, u8 stack_port, const char* line_end) {
  u32 own_pack = 0;
  STK_ADP_GetMpuPackBoardFlag(&own_pack);
  char own_name[cfg::kBoardNameSize] = {};
  char peer_name[cfg::kBoardNameSize] = {};
  STK_GetDeviveTypeName(own_type, own_pack, own_name, sizeof(own_name));
  STK_GetDeviveTypeName(peer_type, STK_GetPeerPackInfoValue(stack_port), peer_name, sizeof(peer_name));
  return pub::WriteTrouble(kModuleLcm, Mismatch(pub::kTroubleDeviceTypeDiffers),
                           "The type of devices is different. (SelfDeviceType = %s, PeerDeviceType = %s)%s", own_name,
                           peer_name, line_end);
}

// On a box only the given stack port counts; on other models stack_port is ignored and a member up
// on either port gives 1. A failure to read the device type or the local info also gives 0, so
// callers cannot tell it from a port with no member up.
u32 STK_LCM_IsHaveMemPortUp(u32 stack_port) {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get device type when judge stack port member up.\r\n");
    return 0;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return 0;
  if (!Model(device_type).IsBox())
    return HasMemberUp(local->Port(kStackPort1)) || HasMemberUp(local->Port(kStackPort2));
  if (IsStackPortId(stack_port)) return HasMemberUp(local->Port(stack_port));
  log::Debug("[ERR][LCM]   : Invalid logPort when judge stack port member up, LogPort: %u\r\n", stack_port);
  return 0;
}

STK_ERRCODE STK_LCM_GetPackInfoValue(void* packet) {
  const auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr) return kNullArgument;
  const u32 stack_port = ArrivalOf(detect->Ctrl).StackPort;
  if (STK_LCM_IsHaveMemPortUp(stack_port) == 1) return kOk;

  const DetectBody& body = detect->Body;
  const u32 stored = STK_GetPeerPackInfoValue(stack_port);
  // With a body length of 200 a stored 1 goes back to 0, so that an older peer is not described by
  // a flag it never sent. From 201 on the flag is read, but only if both markers match; otherwise
  // the stored value stays.
  if (detect->Ctrl.BodyLength <= kBodyWithoutPackFlag) {
    if (stored == 0) return kOk;
    log::Debug("[KEY]        : Lcm find peer pack info is valid but peer version is old, set local %u to %u.\r\n\r\n",
               stored, 0)
        .Key();
    STK_SetPeerPackInfoValue(stack_port, 0);
  } else if (body.Marker1 == kDetectMarker1 && body.Marker2 == kDetectMarker2 && body.PackBoardFlag != stored) {
    log::Debug("[KEY]        : Lcm get peer pack info value success, set local %u to %u, from logicport: %u.\r\n\r\n",
               stored, body.PackBoardFlag, stack_port)
        .Key();
    STK_SetPeerPackInfoValue(stack_port, body.PackBoardFlag);
  }
  return kOk;
}

u32 STK_LCM_DevTypeAndDomainIDIsConsistent(const DetectBody* detect, const STK_LCM_LOCAL_INFO_S* local,
                                           STK_LCM_MEMPORT_S* member, u8 stack_port) {
  if (detect == nullptr || local == nullptr || member == nullptr) return 0;
  if (STK_GetTrapOrCpuQueueState(member->PanelPort) != 0) return 0;
  // A device type that is not a valid model here passes at once, so its board type is not compared
  // either.
  if (!Model(detect->DevType).IsValid()) return 1;
  if (STK_CompDeviceType(local->DevType, detect->DevType, stack_port) == 1)
    return CompareBoards(*member, detect->BoardType);
  // One release gives this board another device type.
  if (STK_Is2456HIDevType(STK_GetBoardTypeVar()) == 1 && STK_Is2456HIDevType(detect->BoardType) == 1) {
    // STK_LCM_RcvDetect has already saved the type from the detect under this stack ID; this later
    // save replaces it.
    STK_SavePeerDeviceTypeInfo(detect->StackId, kDeviceKM2456HI);
    return 1;
  }
  return RefuseDevice(*member, local->DevType, detect->DevType, stack_port);
}

// Suppose 10 and 20 are valid domains and the peer sends 20. With our domain 10, a port that is up
// gives kIgnoreDetect and keeps its link, and any other port gives kFailed. If our own domain is
// not valid, even a port that is up gives kFailed. A peer whose domain is not valid passes.
STK_ERRCODE STK_LCM_DomainIDIsConsistent(const DetectBody* detect, const STK_LCM_LOCAL_INFO_S* local,
                                         STK_LCM_MEMPORT_S* member) {
  if (detect == nullptr || local == nullptr || member == nullptr) return kNullArgument;
  if (!IsValidDomain(detect->DomainId) || detect->DomainId == local->DomainId) return kOk;

  if (member->DifDevType == 0) {
    member->DifDevType = 1;
    if (!ReportDomain(*detect, *local)) return kNullArgument;
  }
  if (IsValidDomain(local->DomainId) && member->ProState == kPortUp) {
    log::Debug(
        "[KEY]        : Lcm receive error domain pkt, %u %02x:%02x:%02x:%02x:%02x:%02x %u %u %u %u %u %u %u %u %u %u.\r\n\r\n",
        detect->Reserved1, detect->SysMac, detect->Choose, detect->ForwardMode, detect->StackId, detect->NetChipId,
        detect->StackPortId, detect->PanelPort, detect->DomainId, detect->DevType, detect->BoardType, detect->CardType)
        .Key();
    return kIgnoreDetect;
  }
  member->CheckRet = kCheckWrongDomain;
  return kFailed;
}

}  // namespace swarm
