#include "vstk/leaf/pro/upgrade_group.h"

#include "adp/port/manager.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/ports.h"
#include "upg/state.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/pro/fabric_package.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/packet_builder.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

VSTK_UPGRADE_INFO_S g_stVstkUpgradeInfo;

namespace {

// The management process has reported this leaf online in the upgrade that it takes part in. A master that it comes
// to follow later in that upgrade, as the old standby side's master that takes it over from the old master, has not
// heard that report.
bool reported_online = false;

constexpr u32 kRequest = 0;
constexpr u32 kAcknowledgement = 1;

// kOk when the packet is an order for this leaf.
template <typename Packet>
STK_ERRCODE CheckOrder(void* packet, u32 length, const char* name) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return kFailed;
  const Packet* order = log::CheckedView<Packet>(packet, length, name);
  if (order == nullptr) return kProNullArgument;
  return order->AckFlag != kAcknowledgement && order->Slot == self->Slot ? kOk : kFailed;
}

// The copy keeps the order's control block, and so its send mode and destination.
template <typename Packet>
STK_ERRCODE Acknowledge(const Packet* order, u32 type, log::Format<u32> sent_line) {
  if (order == nullptr) return kProNullArgument;
  if (STK_PRO_GetStkSwitchGlobalInfo() == nullptr) return kFailed;
  auto ack = New<Packet>(kModulePro);
  if (!ack) return kProNoMemory;
  *ack = *order;
  ack->Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_VSTK_PRO, type, sizeof(Packet));
  ack->AckFlag = kAcknowledgement;
  return leaf::SendToEachParent(ack, sent_line);
}

void OpenPortsOnce(u32& done, upg::OpenPortType type) {
  if (done != 0) return;
  done = 1;
  STK_UPG_ShutDownEthernetPort(type);
}

void ClosePorts(u32 operation) {
  if (std::exchange(g_stVstkUpgradeInfo.ClosePort, operation) == operation) return;
  STK_UPG_ShutDownEthernetPort(upg::kPortsKeptShut);
  if (operation != upg::kPortOperCloseManagement) STK_CPM_ShutDownPortBySDK();
  if (operation != upg::kPortOperClosePanel) upg::OperateManagementPorts(upg::kManagementPortShut);
}

void OperatePorts(u32 operation) {
  switch (operation) {
    case upg::kPortOperOpen:
      OpenPortsOnce(g_stVstkUpgradeInfo.OpenPort, upg::kPortsOpen);
      break;
    case upg::kPortOperOpenStepOne:
      OpenPortsOnce(g_stVstkUpgradeInfo.OperPortOnce, upg::kPortsOpenStepOne);
      break;
    case upg::kPortOperCloseAll:
    case upg::kPortOperCloseManagement:
    case upg::kPortOperClosePanel:
      ClosePorts(operation);
      break;
    default:
      break;
  }
}

}  // namespace

VSTK_UPGRADE_INFO_S* VSTK_RMPRO_GetUpgInfo() { return &g_stVstkUpgradeInfo; }

STK_ERRCODE VSTK_RMPRO_SetUpgGroupInfo(u32 state, u32 group_id, u32 close_port) {
  g_stVstkUpgradeInfo = {};
  if (state != leaf::kInUpgradeGroup) reported_online = false;
  log::Debug("[UPG]        : Set leaf upgrade info, upgrade state is %d, groupid is %d, closeport is %d.\r\n", state,
             group_id, close_port);
  if (group_id > leaf::kMaxUpgradeGroup) return kFailed;
  g_stVstkUpgradeInfo.UpgState = state;
  g_stVstkUpgradeInfo.GroupID = group_id;
  if (close_port == upg::kPortOperCloseAll) STK_UPG_ShutDownEthernetPort(upg::kPortsKeptShut);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RcvUpgOnline(void* message, u32 length) {
  const auto* command = leaf::CheckedBody<leaf::UpgradeOnlineCommand>(message, length, "RcvUpgOnline");
  if (command == nullptr) return kNullArgument;
  if (command->OnlineState != leaf::kLeafOnline || g_stVstkUpgradeInfo.UpgState != leaf::kInUpgradeGroup) return kOk;
  g_stVstkUpgradeInfo.OnlineAck = 1;
  reported_online = true;
  VSTK_RMPRO_SendUpgOnline(leaf::kLeafOnline);
  log::Debug("[UPG]        : Set leaf upgrade online state success\r\n");
  return kOk;
}

void VSTK_RMPRO_ReportOnlineToNewMaster() {
  if (!reported_online || g_stVstkUpgradeInfo.UpgState != leaf::kInUpgradeGroup) return;
  g_stVstkUpgradeInfo.OnlineAck = 1;
  VSTK_RMPRO_SendUpgOnline(leaf::kLeafOnline);
}

STK_ERRCODE VSTK_RMPRO_RcvQueryUpgGrp(void* message, u32 length) {
  const auto* query = leaf::CheckedBody<leaf::UpgradeGroupQuery>(message, length, "RcvQueryUpgGrp");
  if (query == nullptr) return kProNullArgument;
  if (!pub::CheckContext(query->Context)) return kProBadLength;
  const pub::Reply<leaf::UpgradeGroupReply> reply(kModulePro, kLeafReportUpgradeGroup, query->Context);
  if (!reply) return kProCallFailed;
  reply->GroupID = g_stVstkUpgradeInfo.GroupID;
  reply->RequestWord = query->RequestWord;
  return reply.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_SendUpgOnline(u32 online_state) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr) return kFailed;
  auto report = leaf::NewProPacket<VSTK_PRO_LEAF_ONLINE_PKT_S>(kProPktLeafOnlineState);
  if (!report) return kProNoMemory;
  leaf::AddressToMaster(report->Ctrl, *system);
  report->Slot = self->Slot;
  report->OnlineState = online_state;
  report->GroupID = g_stVstkUpgradeInfo.GroupID;
  report->AckFlag = kRequest;
  return leaf::SendToEachParent(report,
                                "[UPG]        : RMPRO forward upg online packet success. (vstack portid = %x)\r\n");
}

STK_ERRCODE VSTK_RMPRO_RcvUpgOnlineAck(void* packet, u32 length) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return kFailed;
  const auto* ack = log::CheckedView<VSTK_PRO_LEAF_ONLINE_PKT_S>(packet, length, "RcvUpgOnlineAck");
  if (ack == nullptr) return kProNullArgument;
  if (ack->AckFlag != kAcknowledgement || ack->Slot != self->Slot) return kFailed;
  log::Debug("[UPG]        : RMPRO Receive Online Packet info Ack\r\n");
  g_stVstkUpgradeInfo.OnlineAck = 0;
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RcvUpgOperPort(void* packet, u32 length) {
  const STK_ERRCODE rc = CheckOrder<VSTK_PRO_LEAF_OPER_PORT_PKT_S>(packet, length, "RcvUpgOperPort");
  if (rc != kOk) return rc;
  const auto* order = ViewPacket<VSTK_PRO_LEAF_OPER_PORT_PKT_S>(packet);
  log::Debug("[UPG]        : RMPRO Receive Operport Packet info, type is %d.\r\n", order->OperType);
  OperatePorts(order->OperType);
  VSTK_RMPRO_SendUpgOperPortAck(order);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_SendUpgOperPortAck(const VSTK_PRO_LEAF_OPER_PORT_PKT_S* request) {
  return Acknowledge(request, kProPktLeafOperPort,
                     "[UPG]        : RMPRO forward operport info packet success. (vstack portid = %x)\r\n");
}

STK_ERRCODE VSTK_RMPRO_RcvClearUpgState(void* packet, u32 length) {
  const STK_ERRCODE rc = CheckOrder<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(packet, length, "RcvClearUpgState");
  if (rc != kOk) return rc;
  log::Debug("[UPG]        : RMPRO Receive Clear upgrade state.\r\n");
  g_stVstkUpgradeInfo = {};
  reported_online = false;
  const auto* order = ViewPacket<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(packet);
  VSTK_RMPRO_SendClearUpgStateAck(order);
  leaf::KeepFabricsPackageNext(order->Ctrl.SrcMac);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_SendClearUpgStateAck(const VSTK_PRO_LEAF_CLEAR_UPG_PKT_S* request) {
  return Acknowledge(request, kProPktLeafClearUpgState,
                     "[UPG]        : RMPRO forward clear upg flag packet success. (vstack portid = %x)\r\n");
}

STK_ERRCODE VSTK_RMPRO_RcvNotifyUpgInfo(void* packet, u32 length) {
  const STK_ERRCODE rc = CheckOrder<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(packet, length, "RcvNotifyUpgInfo");
  if (rc != kOk) return rc;
  const auto* order = ViewPacket<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(packet);
  log::Debug("[UPG]        : RMPRO Receive upgrade group info, group id is %d.\r\n", order->GroupID);
  g_stVstkUpgradeInfo.GroupID = order->GroupID;
  VSTK_RMPRO_SendNotifyUpgInfoAck(order);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_SendNotifyUpgInfoAck(const VSTK_PRO_LEAF_UPG_INFO_PKT_S* request) {
  return Acknowledge(request, kProPktLeafUpgInfo,
                     "[UPG]        : RMPRO forward upgrade info packet success. (vstack portid = %x)\r\n");
}

}  // namespace swarm
