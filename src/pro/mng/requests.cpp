#include "pro/mng/requests.h"

#include <cstring>

#include "cfg/image.h"
#include "pro/config/clash.h"
#include "pro/dump.h"
#include "pro/election/lost_merge.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pro/thread_message.h"
#include "pub/board/compatibility.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/report_lists.h"
#include "vstk/parent/link/mng/forward_table.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {
namespace {

constexpr u32 kAllIds = 0;
// How the leaf of a chassis parent lists itself.
constexpr u32 kChassisLeafId = 1;
constexpr u32 kChassisLeafRole = 4;
constexpr u32 kCheckFoundConflict = 0;

struct DumpText {
  char Text[log::kDumpSize];
};

bool IsWanted(u32 wanted_id, u32 id) { return wanted_id == kAllIds || wanted_id == id; }

STK_ERRCODE Send(const pub::MngMessage& answer) { return answer.Send() == kOk ? kOk : kFailed; }

STK_PRO_MNG_MEMBER_INFO_S EntryOf(const STK_PRO_SWITCH_INFO_S& member, u32 stack_id, u32 role) {
  u32 device_code = member.DeviceType;
  STK_SetDeviceTypeForPack(&device_code, member.MpuPackFlag);
  return {stack_id, member.Priority, role, device_code, member.Mac};
}

STK_ERRCODE AnswerWithTables(const pro::ForwardTablesRequest& request, const STK_FORWARD_INFO_S& tables) {
  if (!pub::CheckContext(request.Context)) return kProBadLength;
  const pub::ListReply<STK_PRO_MNG_FORWARD_INFO_S> answer(kModulePro, pro::kNoticeForwardTables, request.Context,
                                                          tables.Count);
  if (!answer) return kProCallFailed;
  u32 index = 0;
  for (const STK_FORWARD_NODE_S& node : Linked(tables.First, &STK_FORWARD_NODE_S::Next, tables.Count)) {
    STK_PRO_MNG_FORWARD_INFO_S& entry = answer[index++];
    entry.SourceId = request.Wanted.SourceId;
    entry.PacketKind = request.Wanted.PacketKind;
    std::memcpy(entry.Name, node.Name, sizeof(entry.Name));
    std::memcpy(entry.Table, node.Text, sizeof(entry.Table));
  }
  return Send(answer);
}

}  // namespace

STK_ERRCODE STK_PRO_RcvMngDiagnoseInfo(void* message, u32 length) {
  const auto* request = pro::CheckedBody<pro::DiagnoseRequest>(message, length, "RcvMngDiagnoseInfo");
  if (request == nullptr) return kProNullArgument;
  if (request->Module != pro::kDiagnoseProtocol) return kFailed;
  if (!pub::CheckContext(request->Context)) return kProBadLength;
  const pub::Reply<DumpText> answer(kModulePro, pub::kMngDiagnose, request->Context);
  if (!answer) return kProCallFailed;
  if (request->Dump >= pro::kDumpTableSize || g_pfStkProDialogRequest[request->Dump] == nullptr) return kFailed;
  g_pfStkProDialogRequest[request->Dump](answer->Text);
  return Send(answer);
}

STK_ERRCODE STK_PRO_RcvMngStackMemberInfo(void* message, u32 length) {
  const auto* request = pro::CheckedBody<pro::MemberListRequest>(message, length, "RcvMngStackMemberInfo");
  if (request == nullptr) return kProNullArgument;
  STK_PRO_MNG_MEMBER_INFO_S entries[pro::kMaxListedMembers] = {};
  u32 count = 0;
  STK_PRO_AddMemberInfoHead(request->StackId, entries, &count);
  if (!pub::CheckContext(request->Context)) return kProBadLength;
  const pub::ListReply<STK_PRO_MNG_MEMBER_INFO_S> answer(kModulePro, pro::kNoticeMemberList, request->Context, count);
  if (!answer) return kProCallFailed;
  for (u32 i = 0; i < count; ++i) answer[i] = entries[i];
  return Send(answer);
}

STK_ERRCODE STK_PRO_AddMemberInfoHead(u32 stack_id, STK_PRO_MNG_MEMBER_INFO_S* entries, u32* count) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (entries == nullptr || count == nullptr || local == nullptr) return kProNullArgument;
  *count = 0;
  if (vstk::IsChassisLeaf()) {
    if (IsWanted(stack_id, kChassisLeafId)) entries[(*count)++] = EntryOf(*local, kChassisLeafId, kChassisLeafRole);
  } else {
    for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
      if (!IsWanted(stack_id, member.StackId) || member.DeviceType == 0) continue;
      entries[(*count)++] = EntryOf(member, member.StackId, member.LocalRole);
    }
  }
  if (vstk::IsFabricEnabled()) STK_PRO_FillRmInfo(stack_id, entries, count);
  return kOk;
}

STK_ERRCODE STK_PRO_FillRmInfo(u32 slot, STK_PRO_MNG_MEMBER_INFO_S* entries, u32* count) {
  if (entries == nullptr || count == nullptr) return kNullArgument;
  const VSTK_PRPRO_LC_INFO_HEAD_S* leaves = VSTK_PRPRO_GetSwitchInfo();
  if (leaves == nullptr) return kProNullArgument;
  const bool has_topology = VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_PARENT;
  for (const VSTK_PRPRO_LC_INFO_S& leaf : vstk::LcRecords(leaves->First)) {
    if (*count >= pro::kMaxListedMembers) break;
    if (!IsWanted(slot, leaf.Slot) || leaf.LeafDevCode == 0) continue;
    if (has_topology && VSTK_PRTOPO_PUB_IsRemoteExist(leaf.Slot) != 1) {
      log::Debug("[ERR][PRO]   : Stack member info not exit in topo, (StackId = %d).\r\n", leaf.Slot);
      continue;
    }
    entries[(*count)++] = {.StackId = leaf.Slot, .DeviceCode = leaf.LeafDevCode, .Mac = leaf.MAC};
  }
  return kOk;
}

STK_ERRCODE STK_PRO_RcvMngForwardInfo(void* message, u32 length) {
  STK_FORWARD_INFO_S* tables = STK_GetSpineForwardTableInfo();
  if (tables == nullptr) return kFailed;
  const auto* request = pro::CheckedBody<pro::ForwardTablesRequest>(message, length, "RcvMngForwardInfo");
  if (request == nullptr) return kProNullArgument;
  VSTK_PRLCM_StoreSpineForwardTableInfo(request->Wanted.SourceId);
  const STK_ERRCODE rc = AnswerWithTables(*request, *tables);
  STK_DelForwardTable(tables);
  return rc;
}

STK_ERRCODE STK_PRO_RecvMngResillegalLink(void* /*message*/, u32 /*length*/) {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  local->SysErrordown = pro::kErrorDownNone;
  log::Debug("[INFO]       : Remove the illegal flag for recovery errordown process succeed !\r\n");
  return kOk;
}

STK_ERRCODE STK_PRO_RecvMngBatchBackup(void* /*message*/, u32 /*length*/) {
  STK_PRO_SetBatchBackupFinish(1);
  log::Debug("[INFO][PRO]  : PRO Receive batchback finishing from stackmng !\r\n");
  return kOk;
}

STK_ERRCODE STK_PRO_RcvMngSaveCfgRst(void* message, u32 length) {
  const be32* result = pro::CheckedBody<be32>(message, length, "RcvMngSaveCfgRst");
  if (result == nullptr) return kProNullArgument;
  if (g_uiCfgDifFlag != 1) return kOk;
  log::Key(": [STK] [PRO] RcvMngSaveCfgRst pstCheckRslt->uiCfgCheckRst = %d.\r\n\r\n", *result);
  if (*result == pro::kSaveRunning) {
    g_uiCfgSaveStatus = 1;
    g_uiCfgDifTimeOutCnt = 0;
  } else if (*result == pro::kSaveDone || *result == pro::kSaveFailed) {
    // The next start reads the text just saved, under the ID that this member has now.
    if (*result == pro::kSaveDone) cfg::KeepOldStackIdToTheSave();
    pro::ResetAfterLostMerge();
  }
  return kOk;
}

STK_ERRCODE STK_PRO_RcvMngPreCfgChkResult(void* message, u32 length) {
  const be32* result = pro::CheckedBody<be32>(message, length, "RcvMngPreCfgChkResult");
  if (result == nullptr) return kProNullArgument;
  log::Debug("[INFO]       : PRO receive pre-configuration check result from MNG success .\r\n");
  if (STK_PRO_GetPreConfigConflictState() == pro::kPreCfgUnchecked) {
    STK_PRO_SetPreConfigConflictState(pro::kPreCfgFirstResult);
  }
  log::Debug("[INFO]       : Pre-configuration check result. Check Result: %u .\r\n", *result);

  const u32 state = STK_PRO_GetPreConfigConflictState();
  if (*result == kCheckFoundConflict) {
    if (state != pro::kPreCfgFirstResult) return kOk;
    STK_PRO_SetPreConfigConflictState(pro::kPreCfgConflict);
    log::Debug("[INFO]       : The current state is conflict at first time\r\n");
  } else if (state == pro::kPreCfgFirstResult) {
    STK_PRO_SetPreConfigConflictState(pro::kPreCfgNoConflict);
    log::Debug("[INFO]       : The current state is not conflict at first time, the standby will transfer.\r\n");
  } else if (state == pro::kPreCfgConflict) {
    STK_PRO_SetPreConfigConflictState(pro::kPreCfgNoConflict);
    log::Debug(
        "[INFO]       : The previous state is conflict, current state is not conflict, the standby will transfer.\r\n");
  }
  return kOk;
}

}  // namespace swarm
