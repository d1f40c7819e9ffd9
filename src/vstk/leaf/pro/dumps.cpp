#include "vstk/leaf/pro/dumps.h"

#include "adp/dump_lines.h"
#include "base/log.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/protocol_task.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/pro/heartbeat.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {

void (*g_pfSTK_RMPRO_Dialog_Request[leaf::kProDumpSlots])(char* text) = {
    nullptr, VSTK_RMPRO_RemDeviceInfo, VSTK_RMPRO_RemThreadInfo, VSTK_RMPRO_RemUpgradeInfo, nullptr};

STK_ERRCODE VSTK_RMPRO_RcvMngDiagnoseInfo(void* message, u32 length) {
  const auto* query = leaf::CheckedBody<leaf::ProDumpQuery>(message, length, "RcvMngDiagnoseInfo");
  if (query == nullptr) return kLcmNullArgument;
  if (query->Module != leaf::kProDumpModule) return kFailed;
  if (!pub::CheckContext(query->Context)) return kProBadLength;
  const pub::Reply<leaf::DumpReply> reply(kModuleVstkPro, kLeafReportDump, query->Context);
  if (!reply) return kLcmCallFailed;

  const u32 number = query->Number;
  if (number >= leaf::kProDumpSlots || g_pfSTK_RMPRO_Dialog_Request[number] == nullptr) return kFailed;
  g_pfSTK_RMPRO_Dialog_Request[number](reply->Text);
  return reply.Send() == kOk ? kOk : kFailed;
}

void VSTK_RMPRO_RemDeviceInfo(char* text) {
  constexpr u32 kBytesPerLine = 10;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (text == nullptr || self == nullptr) return;
  adp::AppendTitle(text, "********************** VSTK RMPRO Leaf Device Information **********************\r\n");
  adp::AppendDashes(text);
  log::Append(text, "Slot    State    DevType           MAC           Chip Num    Timeout\r\n");
  adp::AppendDashes(text);
  log::Append(text, "%4u    %5u    %7u    %02x:%02x:%02x:%02x:%02x:%02x    %8u    %7u\r\n", self->Slot, self->State,
              self->DevType, self->MAC, self->ChipNum, self->Timeout);
  adp::AppendDashes(text);
  log::Append(text, "\r\n");

  adp::AppendDashes(text);
  log::Append(text, "LC present bitmap:\r\n");
  u32 written = 0;
  for (u8 bits : g_aucRMLCPresentBitmap) {
    log::Append(text, "%4u, ", bits);
    if (++written % kBytesPerLine == 0) log::Append(text, "\r\n");
  }
  adp::AppendDashes(text);
  log::Append(text, "\r\n");
}

void VSTK_RMPRO_RemThreadInfo(char* text) {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_RMPRO_GetProThreadInfo();
  if (text == nullptr || task == nullptr) return;
  adp::AppendTitle(text, "************************* VSTK RMPRO Thread Information ************************\r\n");
  adp::AppendDashes(text);
  log::Append(text, "RecvQueId    MsgQueId    TimerQueId    TimerID    HeartbeatQue    TimerCount\r\n");
  adp::AppendDashes(text);
  log::Append(text, "%9u    %8u    %10u    %7u    %12u    %10u\r\n", task->RecvQueId, task->MsgQueId, task->TimerQueId,
              task->TimerID, task->HeartbeatQue, task->TimerCount);
  adp::AppendDashes(text);
}

void VSTK_RMPRO_RemUpgradeInfo(char* text) {
  if (text == nullptr) return;
  const VSTK_UPGRADE_INFO_S& upgrade = g_stVstkUpgradeInfo;
  log::Append(text, "*********************************************\r\n");
  log::Append(text, "****** VSTK RMPRO Upgrade Information *******\r\n");
  log::Append(text, "*********************************************\r\n");
  log::Append(text, "---------------------------------------------\r\n");
  log::Append(text, "GroupID UpgState OnlineAck OpenPort ClosePort\r\n");
  log::Append(text, "---------------------------------------------\r\n");
  log::Append(text, "%7u %8u %9u %8u %9u\r\n", upgrade.GroupID, upgrade.UpgState, upgrade.OnlineAck, upgrade.OpenPort,
              upgrade.ClosePort);
  log::Append(text, "----------------------------------------------\r\n");
}

}  // namespace swarm
