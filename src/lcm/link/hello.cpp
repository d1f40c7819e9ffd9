#include "lcm/link/hello.h"

#include "base/log.h"
#include "cfg/conflict.h"
#include "lcm/board/port_state.h"
#include "lcm/byte_order.h"
#include "lcm/link/checks.h"
#include "lcm/link/detect.h"
#include "lcm/link/neighbour.h"
#include "lcm/link/upgrade_hold.h"
#include "lcm/local_info.h"
#include "lcm/notifications.h"
#include "lcm/packets.h"
#include "lcm/report/events.h"
#include "lcm/topology/unit_list.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/compatibility.h"
#include "pub/board/version.h"
#include "upg/checks.h"
#include "upg/side/side.h"
#include "upg/state.h"

namespace swarm {

using namespace lcm;

namespace {

// A single hello from another MAC changes nothing.
constexpr u32 kHellosToChangeNeighbour = 2;

void LogFirstSent(const HelloBody& hello) {
  log::Debug(
      "[INFO][LCM]  : <<lcm-hello<< Port sends the first lcm-hello packet succeeded\n(port = (%u, %u)\nSysMac = %02x:%02x:%02x:%02x:%02x:%02x\nDomainId = %d\nStackId = %d\nNetChipId = %d\nStackPortId = %d\nulState = %d\nDevtype = 0x%x)\r\n\r\n",
      kLocalNet, hello.StackPortId, hello.SysMac, hello.DomainId, hello.StackId, hello.NetChipId, hello.StackPortId,
      hello.State, hello.DevType);
  log::Key(
      ": LCM:Port sends the first lcm-hello packet. (port = (%u, %x), stackid = %u, mac = %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
      kLocalNet, hello.StackPortId, hello.StackId, hello.SysMac);
}

void LogFirstReceived(const HelloBody& hello, const Arrival& at) {
  log::Debug(
      "[INFO][LCM]  : >>lcm-hello>> Receive the first lcm-hello packet\n(Port = (%u, %u, %x)\nSysMac = %x:%x:%x:%x:%x:%x\nDomainId = %d\nStackId = %d\nNetChipId = %d\nStackPortId = %d\nulState = %d\nDevtype = 0x%x)\r\n\r\n",
      at.Net, at.StackPort, at.PanelPort, hello.SysMac, hello.DomainId, hello.StackId, hello.NetChipId,
      hello.StackPortId, hello.State, hello.DevType);
  log::Key(
      ": LCM:Port receive the first lcm-hello packet. (Port = (%u, %u, 0x%x), stackid = %u, mac = %x:%x:%x:%x:%x:%x)\r\n\r\n",
      at.Net, at.StackPort, at.PanelPort, hello.StackId, hello.SysMac);
  const log::Text event("Receive the first legal LCM-hello packet.   (PeerMAC = %02x%02x-%02x%02x-%02x%02x)",
                        hello.SysMac);
  STK_LCM_WriteStackPortEventMsg(at.StackPort, "%s", event.c_str());
}

STK_LCM_MEMPORT_S* ReceivingMember(u32 stack_port, STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = FindMember(stack_port, port);
  if (member == nullptr) log::Debug("[ERR][LCM]   : Not found memport.\r\n\r\n");
  return member;
}

// True the first time since the port last heard a good hello.
bool MarkMismatch(STK_LCM_MEMPORT_S& member, STK_LCM_STACKPORT_S& port) {
  if (member.DifDevType != 0) return false;
  member.DifDevType = 1;
  port.LinkCheckOk = 0;
  return true;
}

// What an accepted hello does to the records of the stack port that it came in on.
class NeighbourUpdate {
 public:
  NeighbourUpdate(const HelloBody& hello, u32 stack_port, STK_LCM_LOCAL_INFO_S& local, TopoNode& own_unit)
      : hello_(hello), number_(stack_port), index_(stack_port - 1), local_(local), unit_(own_unit) {}

  void Apply() {
    STK_LCM_STACKPORT_S& port = local_.Port(number_);
    port.HelloOverTimeCnt = 0;
    port.PeerVersion = hello_.Version;
    FollowStackId();

    STK_LCM_NBR_INFO_S& table = local_.NbrInfo;
    table.NetPort[index_] = {hello_.NetChipId, hello_.StackPortId};
    table.NbrState[index_] = hello_.State;
    table.ExistFlag[index_] = 1;
    table.SlotId = local_.StackId;

    if (port.ProState == kPortDown) {
      if (port.ModCompatDown != 1) Found();
    } else if (hello_.SysMac == table.NbrMac[index_]) {
      port.NbrChgCnt = 0;
    } else if (++port.NbrChgCnt >= kHellosToChangeNeighbour) {
      Changed();
    }
  }

 private:
  void FollowStackId() {
    be32& known_id = local_.NbrInfo.NbrStackId[index_];
    if (known_id == hello_.StackId) return;
    be32& id_in_topology = unit_.NbrInfo.NbrStackId[index_];
    const bool renumbered = id_in_topology != 0;
    if (renumbered) {
      log::Debug(
          "[INFO][LCM]  : Stack id in hello is not equal with the one in topo, need to update. LcmStackId: %u, OldStackId: %u, NewStackId: %u.\r\n",
          known_id, id_in_topology, hello_.StackId);
      STK_LCM_ReportPortStateAgain(number_, local_.StackId);
    }
    id_in_topology = hello_.StackId;
    if (renumbered) TellFabricOf(unit_);
    known_id = hello_.StackId;
  }

  void TakeAsNeighbour() {
    local_.NbrInfo.NbrMac[index_] = hello_.SysMac;
    CopyNeighbour(local_.NbrInfo, number_, unit_.NbrInfo);
  }

  void Found() {
    log::Debug("[INFO][LCM]  : Find Nbr Pro: find nbr! (netchip = %d, port = %d; nbr netchip = %d, port = %d)\r\n\r\n",
               kLocalNet, number_, hello_.NetChipId, hello_.StackPortId);
    TakeAsNeighbour();
    TellFabricOf(unit_);
    if (const STK_ERRCODE rc = STK_LCM_FindNbrPro(kLocalNet, number_, 1); rc != kOk) {
      log::Debug("[ERR][LCM]   : Find Nbr Pro failed!\r\n\r\n");
      log::FailureRecord(log::kLcm, rc, "LCM find neighbor process failed. CHIPID: %u, STACKPORT: %u.", kLocalNet,
                         number_);
    }
  }

  void Changed() {
    log::Debug(
        "[INFO][LCM]  : Find Nbr Pro: nbr change! (netchip = %d, port = %d; nbr netchip = %d, port = %d)\r\n\r\n",
        kLocalNet, number_, hello_.NetChipId, hello_.StackPortId);
    TakeAsNeighbour();
    STK_LCM_NbrChangePro(kLocalNet, number_);
  }

  const HelloBody& hello_;
  u32 number_;
  u32 index_;
  STK_LCM_LOCAL_INFO_S& local_;
  TopoNode& unit_;
};

// What an old standby does with a hello of the old master's MAC while it holds back from the old master.
enum class Held {
  kNo,           // the hello is taken as any other
  kCounted,      // dropped, and counted as a lone old standby counts what it hears while isolated
  kLeftItsHalf,  // dropped: the old master has left its half, and hearing it fails nothing
  kDropped       // dropped, and neither counted nor taken for the old master restarting
};

// True when the sender's control block names a package other than the one this member runs.
bool RunsOtherPackage(const STK_CTRL_WORD_S& ctrl) {
  const u32 version = STK_GetStackVersion();
  const u16 build = STK_ADP_GetStackBVersion();
  if (version == 0 || ctrl.Version == 0u) return false;
  return ctrl.Version != version || (build != 0 && ctrl.BuildNumber != build);
}

// An old standby counts the old master's hellos as a lone old standby does, and takes those of its own side.
Held HoldOfOldMaster(const void* packet, u32 length) {
  if (upg::KeepsApart() != upg::Apart::kFromOldMaster || length < kFullLength<STK_LCM_HELLO_PKT_S>) return Held::kNo;
  const STK_LCM_HELLO_PKT_S& hello = *ViewPacket<STK_LCM_HELLO_PKT_S>(packet);
  const HelloBody& body = hello.Body;
  if (!upg::IsOldMasterMac(body.SysMac)) return Held::kNo;
  if (upg::IsStandbyHalf()) {
    // Through the standby's half the old master runs its stack of one and says no hello: one that elects on this
    // member's package has restarted, and one that runs in a stack with others, when it is not this member's master
    // still (as it is until this member has restarted for the upgrade), has ended its part with another side on this
    // member's package. Either is no longer the old master that would open this side's ports, and this side opens them
    // itself once it is ready, or, still electing, joins the stack that it finds through the old master; its hellos are
    // no sign that the old master's half went wrong, and counting them would roll this member back alone. One that runs
    // the package from before after this member has restarted on the new one has rolled back: its hellos are counted as
    // its release means them, and this member rolls back too.
    const Mac* master = STK_PRO_GetMasterMac();
    const bool leads_this_member = master != nullptr && *master == body.SysMac;
    if (body.State == STK_STATE_RUNNING && (leads_this_member || RunsOtherPackage(hello.Ctrl))) {
      // A side hears it too: its protocol counts those of an old master that has rolled back.
      if (!leads_this_member && !SeesOnlyOldMaster()) lcm::NotifyOldMasterRolledBack();
      return Held::kCounted;
    }
    // An old master that restarts boots this member's package. What elects on another is another switch with the old
    // master's MAC, as a cloned board has it, or an old master that has rolled back, whose hellos are counted once it
    // runs. Taken for the old master restarting, a clone's hellos would open this side alone beside an old master
    // that counts the side's hellos and rolls back; counted, they would roll this member back.
    if (body.State != STK_STATE_RUNNING && RunsOtherPackage(hello.Ctrl)) return Held::kDropped;
    upg::NoteOldMasterRestarted();
    return Held::kLeftItsHalf;
  }
  // A lost old master that says hello again has come back on the new release, and joins this side.
  upg::NoteOldMasterHeardAgain();
  return Held::kNo;
}

}  // namespace

STK_ERRCODE STK_LCM_SendHello() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const upg::Apart apart = upg::KeepsApart();
  if (apart == upg::Apart::kFromEveryPort || STK_GetCfgConflictFlag() == 1) return kOk;
  const bool holds = apart == upg::Apart::kFromOldMaster;
  if (holds) upg::NoteLinkToOldMaster(ReadLinkToOldMaster());
  const auto hello = NewLinkPacket<STK_LCM_HELLO_PKT_S>(kLcmPktHello);
  if (!hello) return kLcmNoMemory;

  HelloBody& body = hello->Body;
  hello->Ctrl.SrcMac = local->SysMac;
  body.SysMac = local->SysMac;
  body.DomainId = local->DomainId;
  body.StackId = local->StackId;
  body.State = STK_PRO_GetStkStatus(pro::kLocalRecord);
  for (auto [number, port] : StackPorts(*local)) {
    if (port.ProUpMemberPortNum == 0) continue;
    if (port.ModCompatDown == 1) break;  // silences the later port too
    if (holds && LeadsToOldMaster(port)) continue;
    body.StackPortId = number;
    body.DevType = AnnouncedDeviceType(local->DevType, port.PeerVersion);
    if (SendOnStackPort(*hello, number) != kOk) continue;
    if (port.HelloSndCnt++ == 0) LogFirstSent(body);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvHello(void* packet, u32 length) {
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  if (self == nullptr || packet == nullptr) return kLcmNullArgument;
  // Only a lone old standby counts them, as the old master's release expects; one with a side drops them.
  switch (HoldOfOldMaster(packet, length)) {
    case Held::kNo:
      break;
    case Held::kCounted:
      return SeesOnlyOldMaster() ? CountHelloWhileHeld() : kOk;
    case Held::kLeftItsHalf:
    case Held::kDropped:
      return kOk;
  }
  if (STK_GetBoardRoleAndUpgradeFlag() == 0) return kOk;
  if (self->SysErrordown != 0) {
    log::DebugAndKey("[INFO][LCM]  : LCM:Receive the lcm-hello packet, but don't deal, sysErrordown[%d].\r\n",
                     self->SysErrordown);
    return kOk;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || own_unit == nullptr) return kFailed;
  auto* hello = log::CheckedView<STK_LCM_HELLO_PKT_S>(packet, length, "RcvHello");
  if (const STK_ERRCODE rc = STK_LCM_RcvHelloCtrlwordCheck(packet); rc != kOk) return rc;

  HelloBody& body = hello->Body;
  STK_LCM_HelloNetToHost(&body);
  const Arrival at = ArrivalOf(hello->Ctrl);
  STK_LCM_STACKPORT_S& port = local->Port(at.StackPort);
  if (port.HelloRecvCnt++ == 0) LogFirstReceived(body, at);
  port.RecvHelloPort = at.PanelPort;
  if (ReceivingMember(at.StackPort, at.PanelPort) == nullptr) return kFailed;

  body.Version = hello->Ctrl.Version;
  if (STK_LCM_LogPortCheck(at.StackPort, at.PanelPort, &body) != kOk) {
    log::Debug("[ERR][LCM]   : Receiving hello packet check failed. (Stack port = %d, memport = %x)\r\n\r\n",
               at.StackPort, at.PanelPort);
    return kFailed;
  }
  if (body.SysMac == local->SysMac) return kOk;
  upg::NotePackageOfNeighbour(at.StackPort, RunsOtherPackage(hello->Ctrl));
  NeighbourUpdate(body, at.StackPort, *local, *own_unit).Apply();
  return kOk;
}

STK_ERRCODE STK_LCM_RcvHelloCtrlwordCheck(void* packet) {
  if (packet == nullptr) return kLcmCallFailed;
  const Arrival at = ArrivalOf(*static_cast<const STK_CTRL_WORD_S*>(packet));
  return IsLocalStackPort(at.Net, at.StackPort) ? kOk : kLcmCallFailed;
}

STK_ERRCODE STK_LCM_LogPortCheck(u32 stack_port, STK_PANEL_PORT port, const HelloBody* hello) {
  if (hello == nullptr || !IsStackPortId(stack_port)) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  if (hello->DomainId != local->DomainId) {
    log::Debug("[ERR][LCM]   : Receive Hello packet error: wrong DomainID.\r\n\r\n");
    log::Notice(log::kLcm, "Receive Hello packet error: wrong domain ID.");
    if (STK_LCM_MEMPORT_S* member = ReceivingMember(stack_port, port)) MarkMismatch(*member, local->Port(stack_port));
    return kFailed;
  }

  const bool compatible = STK_CompDeviceType(local->DevType, hello->DevType, stack_port) == 1 ||
                          STK_LCM_IsPeerK53DeviceTypeForRcv(local->DevType, hello->Version, hello->DevType) == 1;
  STK_LCM_MEMPORT_S* member = ReceivingMember(stack_port, port);
  if (member == nullptr) return kFailed;
  if (!compatible) {
    if (MarkMismatch(*member, local->Port(stack_port)) &&
        !WriteDeviceTypeTrouble(local->DevType, hello->DevType, stack_port, "\r\n")) {
      return kLcmNullArgument;
    }
    log::Debug("[ERR][LCM]   : Receive Hello packet error: wrong DeviceType.\r\n\r\n");
    log::Notice(log::kLcm, "Receive Hello packet error: wrong device Type.");
    return kFailed;
  }

  member->DifDevType = 0;
  if (member->ProState == kPortUp) return kOk;
  log::Debug("[ERR][LCM]   : Memport is not pro-up yet, discard this hello packet.\r\n\r\n");
  return kFailed;
}

}  // namespace swarm
