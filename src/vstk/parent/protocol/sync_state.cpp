#include "vstk/parent/protocol/sync_state.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/parent/dump_writer.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {

VSTK_PRPRO_SYNC_VAR_S g_stVstkPRPROSyncVar;
u32 g_ulVstkStandbyReqLcInfo = 0;

namespace {

constexpr VSTK_PRPRO_SYNC_VAR_S& vars = g_stVstkPRPROSyncVar;
constexpr u32 kSerialsPerRow = 5;

// Null for an illegal ID.
u32* SerialOf(u32 stack_id) { return pub::IsLegalStackId(stack_id) ? &vars.LCInfoSyncSeriNum[stack_id - 1] : nullptr; }

void DumpVariables(parent::DumpWriter write) {
  write.Title("******************** VSTK PRPRO Synchronization Information ********************\r\n");
  write("SlotId    LCInfoSyncSeriNum\r\n");
  for (const u32 id : MemberIds()) write("%6u    %17lu\r\n", id, vars.LCInfoSyncSeriNum[id - 1]);
  write.Rule();
  write("RecvCheckMasterAliveSeriNum:\r\n");
  for (const u32 number : Numbers(1, parent::kReceivedSerialCount)) {
    write("%8lu  ", vars.RecvCheckMasterAliveSeriNum[number - 1]);
    if (number % kSerialsPerRow == 0) write("\r\n");
  }
  write.Rule();
  write("LCInfoSyncResendIndex         : %lu\r\n", vars.LCInfoSyncResendIndex);
  write("SendCheckMasterAliveSeriNum   : %lu\r\n", vars.SendCheckMasterAliveSeriNum);
  write("RecvCheckMasterAliveCnt       : %lu\r\n", vars.RecvCheckMasterAliveCnt);
  write("ResendAppointMasterIndex      : %lu\r\n", vars.ResendAppointMasterIndex);
  write("ForceDeleteUnitFlag           : %lu\r\n", vars.ForceDeleteUnitFlag);
  write("AppointedMasterID             : %lu\r\n", vars.AppointedMasterID);
  write("AppointedMasterMAC            : %02x:%02x:%02x:%02x:%02x:%02x\r\n", vars.AppointedMasterMAC);
  write("LateSplitState                : %lu\r\n", vars.LateSplitState);
  write("SendCheckMasterAliveSeriNum   : %lu\r\n", vars.SendCheckMasterAliveSeriNum);
  write("VirtualLCNum                  : %lu\r\n", vars.VirtualLCNum);
  write.Rule();
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_GetLCInfoSyncSeriNum(u32 stack_id, u32* serial) {
  const u32* entry = SerialOf(stack_id);
  if (entry == nullptr) return kBadParameter;
  if (serial == nullptr) return kNullArgument;
  *serial = *entry;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SetLCInfoSyncSeriNum(u32 stack_id, u32 serial) {
  u32* entry = SerialOf(stack_id);
  if (entry == nullptr) return kBadParameter;
  *entry = serial;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(u32* serial) {
  if (serial == nullptr) return kNullArgument;
  return VSTK_PRPRO_GetLCInfoSyncSeriNum(STK_PRO_GetLocalStackID(), serial) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRPRO_PlusLocalLCInfoSyncSeriNum() {
  u32* entry = SerialOf(STK_PRO_GetLocalStackID());
  if (entry == nullptr) return kFailed;
  ++*entry;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RefreshSynLCInfoSeriNum() { return VSTK_PRPRO_PlusLocalLCInfoSyncSeriNum(); }

u32 VSTK_PRPRO_GetCurrLCInfoSyncResendIndex() { return vars.LCInfoSyncResendIndex; }

STK_ERRCODE VSTK_PRPRO_SetCurrLCInfoSyncResendIndex(u32 index) {
  vars.LCInfoSyncResendIndex = index;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_CheckSynLCInfoOver() {
  u32 local = 0;
  if (!vstk::IsFabricEnabled() || VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(&local) != kOk) return kFailed;
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kFailed;
  for (const u32 id : MemberIds()) {
    const u32* serial = SerialOf(members[id].StackId);
    if (serial == nullptr || *serial == local) continue;
    if (VSTK_PRPRO_GetLCInfoHead() != nullptr) {
      log::Debug(
          "[INFO][PRO]  : PRPRO LC-INFO sync is not finished. SlotID: %u, LocalSeriNum: %u, NotFinishedSeriNum: %u.\r\n",
          id, local, *serial);
    }
    VSTK_PRO_SendSynLCInfo();
    break;
  }
  return kOk;
}

u32 VSTK_PRPRO_GetSendCheckMasterAliveSeriNum() { return vars.SendCheckMasterAliveSeriNum; }

STK_ERRCODE VSTK_PRPRO_SetSendCheckMasterAliveSeriNum(u32 serial) {
  log::Debug("[INFO][PRO]  : Set SendCheckMasterAliveSeriNum as %u.\r\n", serial);
  vars.SendCheckMasterAliveSeriNum = serial;
  return kOk;
}

u32 VSTK_PRPRO_CheckIfInSplitState() { return vars.SendCheckMasterAliveSeriNum >= parent::kFirstSplitSerial; }

STK_ERRCODE VSTK_PRPRO_SetRecvCheckMasterAliveSeriNum(u32 serial) {
  if (VSTK_PRPRO_CheckIfCheckMasterAliveSeriNumIsRecved(serial) == 1) return kOk;
  for (u32 index = 0; index < parent::kReceivedSerialCount; ++index) {
    u32& entry = vars.RecvCheckMasterAliveSeriNum[index];
    if (Numbers(parent::kFirstSplitSerial, parent::kLastSplitSerial).Contains(entry)) continue;
    entry = serial;
    log::Debug("[INFO][PRO]  : Set CheckMasterAlive serial number. Index: %u, SeriNum: %u.\r\n", index, serial);
    break;
  }
  return kOk;
}

u32 VSTK_PRPRO_CheckIfCheckMasterAliveSeriNumIsRecved(u32 serial) {
  for (const u32 entry : vars.RecvCheckMasterAliveSeriNum) {
    if (entry == serial) return 1;
  }
  return 0;
}

STK_ERRCODE VSTK_PRPRO_ClearRecvCheckMasterAliveSeriNum() {
  for (u32& entry : vars.RecvCheckMasterAliveSeriNum) entry = 0;
  return kOk;
}

u32 VSTK_PRPRO_GetRecvCheckMasterAliveCnt() { return vars.RecvCheckMasterAliveCnt; }

STK_ERRCODE VSTK_PRPRO_SetRecvCheckMasterAliveCnt(u32 count) {
  log::Debug("[INFO][PRO]  : Set RecvCheckMasterAliveCnt as %u.\r\n", count);
  vars.RecvCheckMasterAliveCnt = count;
  return kOk;
}

u32 VSTK_PRPRO_GetResendAppointMasterIndex() { return vars.ResendAppointMasterIndex; }

STK_ERRCODE VSTK_PRPRO_SetResendAppointMasterIndex(u32 index) {
  log::Debug("[INFO][PRO]  : Set ResendAppointMasterIndex as %u.\r\n", index);
  vars.ResendAppointMasterIndex = index;
  return kOk;
}

u32 VSTK_PRPRO_GetForceDeleteUnitFlag() { return vars.ForceDeleteUnitFlag; }

STK_ERRCODE VSTK_PRPRO_SetForceDeleteUnitFlag(u32 mode) {
  log::Debug("[INFO][PRO]  : Set ForceDeleteUnitFlag as %d.\r\n", mode);
  vars.ForceDeleteUnitFlag = mode;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SetAppointedMaster(u32 stack_id, const Mac* mac) {
  if (mac == nullptr) return kNullArgument;
  log::Debug("[INFO][PRO]  : Set appointed master. STKID: %u, MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", stack_id,
             *mac);
  vars.AppointedMasterID = stack_id;
  vars.AppointedMasterMAC = *mac;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_GetAppointedMaster(u32* stack_id, Mac* mac) {
  if (stack_id == nullptr || mac == nullptr) return kNullArgument;
  *stack_id = vars.AppointedMasterID;
  *mac = vars.AppointedMasterMAC;
  return kOk;
}

u32 VSTK_PRPRO_GetLateSplitState() { return vars.LateSplitState; }

STK_ERRCODE VSTK_PRPRO_SetLateSplitState(u32 state) {
  if (state == parent::kLateSplitStart && !pro::IsStandby()) return kOk;
  log::Debug("[INFO][PRO]  : Set LateSplitState as %d.\r\n", state);
  vars.LateSplitState = state;
  return kOk;
}

u32 VSTK_PRPRO_CheckIfInLateSplitState() {
  return Numbers(parent::kLateSplitStart, parent::kLateSplitLast).Contains(vars.LateSplitState);
}

u32 VSTK_PRPRO_GetVirtualLCNum() { return vars.VirtualLCNum; }

STK_ERRCODE VSTK_PRPRO_SetVirtualLCNum(u32 number) {
  log::Debug("[INFO][PRO]  : Set VirtualLCNum as %u.\r\n", number);
  vars.VirtualLCNum = number;
  return kOk;
}

u32 VSTK_PRPRO_GetStandbyReqLcInfo() { return g_ulVstkStandbyReqLcInfo; }

void VSTK_PRPRO_SetStandbyReqLcInfo() {
  g_ulVstkStandbyReqLcInfo = 1;
  log::Debug("[INFO][PRO]  : Set VstkStandbyReqLcInfo as STK_TRUE.\r\n");
}

STK_ERRCODE VSTK_PRPRO_SetRMReachOldMasterState(u32 slot, u32 state) {
  if (!vstk::IsLeafSlot(slot) || (state != vstk::CANNOTREACH && state != vstk::CANREACH)) return kBadParameter;
  log::Debug(
      "[INFO][PRO]  : Set remote's ReachOldMasterState. RemoteSlotID: %u, State: %d (CANNOTREACH:%d,CANREACH:%d).\r\n",
      slot, state, vstk::CANNOTREACH, vstk::CANREACH);
  if (VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot)) leaf->OldMstState = state;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_ClearAllRMReachOldMasterState() {
  for (auto& leaf : parent::Leaves()) leaf.OldMstState = vstk::CANREACH;
  return kOk;
}

u32 VSTK_PRPRO_CheckIfAllRMCannotReachOldMaster() {
  for (const auto& leaf : parent::Leaves()) {
    if (leaf.OldMstState != vstk::CANREACH) continue;
    log::Debug("[INFO][PRO]  : Remote still can reach old master. RemoteSlotID: %u.\r\n", leaf.Slot);
    return 0;
  }
  return 1;
}

STK_ERRCODE VSTK_PRPRO_SetRMAppointNewMasterACKFlag(u32 slot, u32 flag) {
  if (!vstk::IsLeafSlot(slot) || (flag != vstk::NOTACKED && flag != vstk::ACKED)) return kBadParameter;
  log::Debug(
      "[INFO][PRO]  : Set remote's AppointNewMasterACKFlag. RemoteSlotID: %u, Flag: %d (NOTACKED:%d,ACKED:%d).\r\n",
      slot, flag, vstk::NOTACKED, vstk::ACKED);
  if (VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot)) leaf->NewMstAckFlag = flag;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_ClearAllRMAppointNewMasterACKFlag() {
  for (auto& leaf : parent::Leaves()) leaf.NewMstAckFlag = vstk::NOTACKED;
  return kOk;
}

u32 VSTK_PRPRO_CheckIfAllRMAppointNewMasterIsACKed() {
  for (const auto& leaf : parent::Leaves()) {
    if (leaf.NewMstAckFlag != vstk::NOTACKED) continue;
    log::Debug("[INFO][PRO]  : Remote's AppointNewMasterFlag is still not acked. RemoteSlotID: %u.\r\n", leaf.Slot);
    return 0;
  }
  return 1;
}

void VSTK_PRPRO_DiagLogDumpSyncInfo(char* buffer) {
  if (buffer != nullptr) DumpVariables({buffer});
}

void VSTK_PRPRO_GetDiagLogDumpSyncInfo() { DumpVariables({}); }

}  // namespace swarm
