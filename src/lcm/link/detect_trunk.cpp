#include "adp/chip/blocks.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/link/detect.h"
#include "lcm/link/detect_packet.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/port/trunk.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/routes.h"
#include "pub/mng/reports.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kReportsPerLogLine = 100;

u32 usual_reports;
u32 cell_fabric_reports;

// Whether the far end holds none of the stack port's cables up any more. A cable without carrier is down at both ends;
// on one that we hear, the far end's detects have dropped it (a protocol-up member port out of the trunk) or one end
// has found the link invalid. But where we no longer hear the far end on a cable that still has carrier, it may still
// hear us there and keep both the cable and us: then no topology follows.
bool FarEndHoldsNoCable(const STK_LCM_STACKPORT_S& record) {
  for (const STK_LCM_MEMPORT_S& member : Members(record)) {
    if (member.ReportState == kReportedUp) return false;
    if (IsDownAlready(member) || member.ProState == kPortUp) continue;
    if (member.DownReason != kLinkInvalid && member.DownReason != kLinkInvalidAtPeer) return false;
  }
  return true;
}

// A protocol-up member port, the detect that it has just received, and the steps that both kinds of chip share.
class TrunkChanger {
 public:
  TrunkChanger(void* packet, STK_LCM_MEMPORT_S* member, u32& reports)
      : ctrl_(static_cast<const STK_CTRL_WORD_S*>(packet)), member_(member), reports_(reports) {}

  explicit operator bool() const {
    return ctrl_ != nullptr && member_ != nullptr && local_ != nullptr && IsStackPortId(StackPort());
  }

  u32 StackPort() const { return ArrivalOf(*ctrl_).StackPort; }
  const STK_LCM_STACKPORT_S& Record() const { return local_->Port(StackPort()); }

  bool MustLeave() const {
    return member_->ReportState == kReportedUp && (member_->ProState == kPortDown || ctrl_->SendPortState == kPortDown);
  }
  bool MayJoin() const {
    return member_->ReportState != kReportedUp && member_->ProState == kPortUp && ctrl_->SendPortState == kPortUp;
  }
  bool PeerTraps() const { return ctrl_->TrapFlag != 0; }
  void BeginLeaving() const {
    if (reports_ % kReportsPerLogLine != 0) return;
    log::Debug("[INFO][LCM]  : Port %x ulProState change down ! ulProState: %u, uiTrapFlag: %u\r\n\r\n", Port(),
               member_->ProState, ctrl_->TrapFlag)
        .Traffic(log::kTwoEnds);
  }

  // ReportState stays as it is after a failure, so the next detect tries again.
  STK_ERRCODE FailLeaving() const {
    log::Debug("[ERR][LCM]   : Failed to delete trunk and mc group, the PanelPort is%x\r\n\r\n", Port());
    log::Notice(log::kLcm, "Failed to delete trunk and multicast group, the panel port is %x.", Port()).Traffic();
    return kFailed;
  }

  void ReportDown() {
    log::Debug("[INFO][LCM]  : Begin to report port %x ulProState change down !\r\n\r\n", Port());
    if (Report(kPortDown))
      log::Debug("[INFO][LCM]  : Success to report port %x ulProState change down !\r\n\r\n", Port())
          .Traffic(log::kTwoEnds);
  }

  void BeginJoining() const {
    if (reports_ % kReportsPerLogLine == 0)
      log::Debug("[INFO][LCM]  : Port %x ulProState change up !\r\n\r\n", Port()).Traffic(log::kTwoEnds);
    log::Debug("[INFO][LCM]  : Send a immediate detect packet after join in trunk. (panelport: 0x%x)\r\n\r\n", Port())
        .Traffic(log::kTwoEnds);
    STK_LCM_SendDetectByPort(Port());
  }

  void ReportUp() {
    log::Debug("[INFO][LCM]  : Begin to report port %x ulProState change up !\r\n\r\n", Port());
    if (Report(kPortUp))
      log::Debug("[INFO][LCM]  : Success to report port %x ulProState change up !\r\n\r\n", Port())
          .Traffic(log::kTwoEnds);
  }

 private:
  STK_PANEL_PORT Port() const { return member_->PanelPort; }

  // ReportState follows the trunk, whether or not there is a management process to tell.
  bool Report(PortState state) {
    const STK_ERRCODE rc = STK_LCM_ReportPortState(Port(), state, StackPort(), local_->StackId, 0);
    member_->ReportState = state == kPortUp ? kReportedUp : kReportedDown;
    ++reports_;
    return rc == kOk;
  }

  const STK_CTRL_WORD_S* ctrl_;
  STK_LCM_MEMPORT_S* member_;
  u32& reports_;
  const STK_LCM_LOCAL_INFO_S* local_ = STK_LCM_GetLCMLocalInfo();
};

}  // namespace

namespace lcm {

void BlockWhenTheFarEndHasLeft(u32 stack_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || !IsStackPortId(stack_port)) return;
  if (FarEndHoldsNoCable(local->Port(stack_port))) BlockForTheFarEnd(stack_port);
}

void ReportFoundWhenTheFarEndIsBack(u32 stack_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || !EndBlockForTheFarEnd(stack_port)) return;
  if (local->NbrInfo.ExistFlag[stack_port - 1] != 1) return;
  log::Debug("[INFO][LCM]  : The far end holds a cable of stack port %u again, report the link as found.\r\n\r\n",
             stack_port);
  STK_LCM_FindNbrPro(kLocalNet, static_cast<u8>(stack_port), 0);
}

}  // namespace lcm

STK_ERRCODE STK_LCM_PortStateChg(void* packet, STK_LCM_MEMPORT_S* member) {
  TrunkChanger change(packet, member, usual_reports);
  if (!change) return kLcmNullArgument;
  if (!Model().IsBox()) return kOk;
  if (Model().IsCellFabric()) return STK_LCM_ProcKM2470PortStateChg(packet, member);

  const STK_PANEL_PORT port = member->PanelPort;
  if (change.MustLeave()) {
    change.BeginLeaving();
    if (STK_LCM_QuitTrunkAndMCGroup(port, change.StackPort(), kForStackLink) != kOk) return change.FailLeaving();
    change.ReportDown();
    STK_UpdataRouteTablebyPannelPort(port, kRoutePortDown);
    BlockWhenTheFarEndHasLeft(change.StackPort());
  } else if (change.MayJoin()) {
    change.BeginJoining();
    if (STK_LCM_JoinTrunkAndMCGroup(port, change.StackPort(), kForStackLink) != kOk) {
      log::Debug("[ERR][LCM]   : Failed to join trunk and mc group, the PanelPort is %x \r\n\r\n", port);
      log::Notice(log::kLcm, "Failed to join trunk and multicast group, the panel port is %x.", port).Traffic();
      return kFailed;
    }
    change.ReportUp();
    STK_LCM_SetPhyportSrcMODBlockState(port, kLocalNet, change.StackPort());
    STK_SetPhyPortSTPBlock(port, change.Record().STPBlockState);
    STK_UpdataRouteTablebyPannelPort(port, kRoutePortUp);
    STK_LCM_CheckLogicSinlgePortAlarm(change.StackPort());
    ReportFoundWhenTheFarEndIsBack(change.StackPort());
  }
  return kOk;
}

STK_ERRCODE STK_LCM_ProcKM2470PortStateChg(void* packet, STK_LCM_MEMPORT_S* member) {
  TrunkChanger change(packet, member, cell_fabric_reports);
  if (!change) return kLcmNullArgument;

  const STK_PANEL_PORT port = member->PanelPort;
  if (change.MustLeave()) {
    change.BeginLeaving();
    STK_ProcInaccessibleTMDomain(port, change.StackPort(), change.Record().SrcModBlockSrcSlot, kUnblocked);
    if (STK_LCM_AddOrDelTrunkMCGroup(port, change.StackPort(), kLeaveTrunk) != kOk) return change.FailLeaving();
    change.ReportDown();
    // A cell-fabric peer resets the negotiation of every port that it drops, and its detects come this far only once
    // the link has been negotiated again: this is where its having dropped the last cable shows. Blocked, the stack
    // port lets no member port join before a topology opens it.
    BlockWhenTheFarEndHasLeft(change.StackPort());
  } else if (change.MayJoin() && change.Record().STPBlockState != kUnblocked) {
    ReportFoundWhenTheFarEndIsBack(change.StackPort());
  } else if (change.MayJoin() && !change.PeerTraps()) {
    change.BeginJoining();
    if (const STK_ERRCODE rc = STK_LCM_AddOrDelTrunkMCGroup(port, change.StackPort(), kJoinTrunk); rc != kOk) {
      log::Debug("[ERR][LCM]   : Failed to join trunk and mc group, Ret: %x, PanelPort: %x \r\n\r\n", rc, port);
      log::NoticeRecord(log::kLcm, "Failed to join trunk and multicast group, Ret: %x, PanelPort: %x \r\n", rc, port)
          .Debug(log::kInfo, log::kTwoEnds)
          .Traffic(log::kTwoEnds);
      return kFailed;
    }
    change.ReportUp();
    STK_LCM_CheckLogicSinlgePortAlarm(change.StackPort());
  }
  return kOk;
}

}  // namespace swarm
