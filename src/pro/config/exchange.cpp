/*
 * Asks the master for its configuration, checks the answer against the local ports and then either
 * goes on joining the stack or gives up. An answer is first filtered or forwarded, then converted
 * to host order, its shutdown list stored, and only then compared. Two flags in the local protocol
 * record steer this: the acknowledge flag blocks further answers until the timeout handler clears
 * it, and the wait flag puts off leaving the stack. The outcome also sets the resource reboot
 * flag, which reads as 0 on a master.
 */
#include "pro/config/exchange.h"

#include "adp/port/manager.h"
#include "cfg/image.h"
#include "cfg/text/attributes.h"
#include "pro/config/check.h"
#include "pro/config/clash.h"
#include "pro/converters.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kClashWaitSteps = 120;
constexpr u32 kKeepOwnSplitPorts = 0xA5A5A5A5;  // the master has no split settings for this member
// The least length of an answer that says it carries a shutdown list: the full packet without the
// list, plus the list's TLV header. The assertion stops the build if a layout change moves this
// boundary.
constexpr u32 kLengthUpToTheList =
    kFullLength<STK_PRO_CFG_ANSWER_PKT_S> - sizeof(STK_PRO_SHUTDOWN_LIST_S) + sizeof(STK_TLV_HEAD_S);
static_assert(kLengthUpToTheList == 1488);

bool MayAsk() { return !pro::IsMaster() && STK_IsBoardMaster() == 1; }

void GiveUpJoining() {
  // Has to go out first: the notice is sent only by a switch that is not master, and
  // STK_PRO_IntoCfgClashProcess makes this switch one.
  STK_PRO_SendCfgConflictMsgToMater();
  // With the wait flag set the master is told of the conflict, but this switch stays in the stack
  // for now.
  if (STK_PRO_GetCfgClashWaitFlag() == 0) STK_PRO_IntoCfgClashProcess();
  STK_SetResoureRebootFlag(0);
}

// A no_off_cfg of 1 clears the reboot flag and tells the driver to keep the member's own split
// ports; any other value sets the reboot flag and leaves the split settings alone.
void GoOnJoining(u32 no_off_cfg) {
  log::Debug("[INFO]       : The cfg is consistent and check off cfg. OffCfg:%u\r\n", no_off_cfg);
  STK_PRO_SetCfgClashWaitFlag(0);
  if (no_off_cfg != 1) {
    STK_SetResoureRebootFlag(1);
    return;
  }
  log::Debug("[INFO]       : Master has no off cfg of local device.\r\n");
  STK_SetResoureRebootFlag(0);
  STK_CPM_SetSplitAttrFlagToDrv(kKeepOwnSplitPorts);
}

}  // namespace

u32 g_uiCfgRequestTimtOutCnt;
u32 g_bResourceMismatchReboot;

// Fills a packet to the master with the local configuration image, stack ID and MAC, in host
// order; the caller converts it just before sending. The records and the image are checked before
// memory is taken, and a missing one gives kNoRecords.
STK_ERRCODE pro::NewOwnCfgPacket(u32 type, Owned<STK_PRO_CFG_PKT_S>& packet) {
  const Records records;
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (!records || image == nullptr) return kNoRecords;
  packet = NewProPacket<STK_PRO_CFG_PKT_S>(type);
  if (!packet) return kProNoMemory;
  AddressToMaster(packet->Ctrl);
  packet->Member.Cfg = *image;
  packet->StackId = records.local->StackId;
  packet->Mac = records.local->Mac;
  return kOk;
}

// Works in place, so call it once for a packet and before reading its fields. The peer version is
// tested on the packet as received, and a match leaves the fields as they are.
void pro::TakeCfgPacket(STK_PRO_CFG_PKT_S& packet) {
  if (STK_PRO_IsK17PeerVersionFor3955(&packet.Ctrl) != 1) STK_PRO_CfgRequestNetToHost(&packet.Ctrl);
}

STK_ERRCODE STK_PRO_SendCfgRequestCondition() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) {
    log::Debug("[ERR][PRO]   : The pointer SwitchInfo is NULL.\r\n\r\n");
    return kFailed;
  }
  // The state has to be past electing here, while STK_PRO_SendCfgRequstToMater sends nothing once
  // it is past collecting. The two limits together bound the time for a request.
  const bool due =
      MayAsk() && STK_PRO_GetCfgRequestAckFlag() != 1 && local->State > STK_STATE_ELECTING && local->Assigned == 1;
  return due ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_SendCfgRequstToMater() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return pro::kNoRecords;
  // Being too late or not entitled to ask is no error: nothing is sent and the caller gets kOk.
  if (!MayAsk() || local->State > STK_STATE_COLLECTING) return kOk;
  Owned<STK_PRO_CFG_PKT_S> request;
  if (const STK_ERRCODE rc = pro::NewOwnCfgPacket(kProPktCfgRequest, request); rc != kOk) return rc;
  log::Debug("[INFO]       : Send cfg request pkt to master. StackID: %lu\r\n\r\n", request->StackId);
  STK_PRO_CfgRequestHostToNet(&request->Ctrl);
  return pro::Send(request);
}

STK_ERRCODE STK_PRO_CfgClashWaitTimeOutPro() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return kFailed;
  // Cleared before asking again, because STK_PRO_RecvCfgFromMasterCheck turns down an answer while
  // the flag is 1.
  info->CfgRequestAck = 0;
  STK_PRO_SendCfgRequstToMater();
  return kOk;
}

// kOk means the answer is for this switch and none has been taken yet. A forwarded packet gives
// kFailed too, so that the caller stops there.
STK_ERRCODE STK_PRO_RecvCfgFromMasterCheck(STK_CTRL_WORD_S* ctrl, u32 /*length*/) {
  if (ctrl == nullptr || pro::LocalRecord() == nullptr) return kProNullArgument;
  if (!MayAsk()) return kFailed;
  if (pro::IsForMe(*ctrl)) return STK_PRO_GetCfgRequestAckFlag() == 1 ? kFailed : kOk;

  log::Debug("[INFO][PRO]  : PRO receive Cfg packet: not for me, just forward the packet, LogParam:%u.\r\n",
             STK_GetLogCnt());
  const bool with_list = ViewPacket<STK_PRO_CFG_PKT_S>(ctrl)->HasShutdownList == 1;
  // The body length follows the list mark; sent with the shorter length, an answer would lose its
  // shutdown list on the way.
  STK_PRO_ForwardPacket(ctrl, kProPktCfgFromMaster,
                        with_list ? pro::kBodyLength<STK_PRO_CFG_ANSWER_PKT_S> : pro::kBodyLength<STK_PRO_CFG_PKT_S>);
  return kFailed;
}

STK_ERRCODE STK_PRO_RecvCfgFromMaster(void* packet, u32 length) {
  auto* answer = ViewPacket<STK_PRO_CFG_ANSWER_PKT_S>(packet);
  if (answer == nullptr) return kProNullArgument;
  // The list is optional, so the first test asks only for the packet without it; the longer
  // minimum applies once the mark is known.
  if (pro::IsShortPacket<STK_PRO_CFG_PKT_S>(length, "CfgFromMaster")) return kOk;
  if (STK_PRO_RecvCfgFromMasterCheck(&answer->Ctrl, length) != kOk) return kOk;
  pro::TakeCfgPacket(*answer);
  if (answer->HasShutdownList == 1) {
    // Returns before the acknowledge flag is set, so a later complete answer is still accepted.
    if (pro::IsShortPacket(length, kLengthUpToTheList, "CfgFromMaster PORT_SHUTDOWN")) return kOk;
    STK_PRO_SetAllStackPortShutdownCfg(&answer->List);
  }
  STK_PRO_SetCfgRequestAckFlag();
  log::Key(": STK_PRO_SetCfgRequestAckFlag. NoOffCfg:%u\r\n\r\n", answer->NoOffCfg);
  STK_PRO_PrintCfgInfo(&answer->Ctrl);

  // Both checks take the converted answer and return kOk for agreement, so the steps after them
  // are the same for either kind of port.
  const auto check = cfg::UsesSipPorts() ? STK_PRO_CheckSipCfg : STK_PRO_StackCfgCheck;
  if (check(&answer->Ctrl) == kOk) {
    GoOnJoining(answer->NoOffCfg);
  } else {
    GiveUpJoining();
  }
  return kOk;
}

STK_ERRCODE STK_PRO_PrintCfgInfo(const STK_CTRL_WORD_S* ctrl) {
  if (ctrl == nullptr) return kOk;
  const STK_CFG_MEMBER_CFG_S& member = ViewPacket<STK_PRO_CFG_PKT_S>(ctrl)->Member;
  log::Debug("[INFO]       : The physical port num is %u. LogCnt:%u\r\n", member.Cfg.TotalNum, STK_GetLogCnt());
  for (const u32 number : StackPortIds()) {
    // Logic port numbers start at 1 and the array at 0, so logic port 1 reads Attr[0]. The count
    // comes from the packet itself, which must already be in host order.
    const auto ports = FirstOf(member.Attr[number - 1].Port, member.Cfg.LogicPort(number).TotalNum);
    log::Debug("[INFO]       : The physical port num  %u in logic port %u.LogCnt:%u\r\n", ports.count, number,
               STK_GetLogCnt());
    for (const STK_PRO_PORT_ATTR_S& port : ports) {
      log::Debug("[INFO]       : The port id %#x, shutdown:%u, other cfg:%u. LogCnt:%u\r\n", port.PanelPort,
                 port.Shutdown, port.OtherCfg, STK_GetLogCnt());
    }
  }
  return kOk;
}

u32 STK_PRO_GetCfgRequestAckFlag() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return info == nullptr ? 0 : info->CfgRequestAck;
}

void STK_PRO_SetCfgRequestAckFlag() {
  if (STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo()) info->CfgRequestAck = 1;
}

// Without a protocol record this reads as 0, not waiting, so GiveUpJoining leaves the stack at
// once.
u32 STK_PRO_GetCfgClashWaitFlag() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return info == nullptr ? 0 : info->CfgClashWaitFlag;
}

void STK_PRO_SetCfgClashWaitFlag(u32 flag) {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  // Past the limit a wait can't be set again unless the switch uses SIP ports: with the timer at
  // 120 a flag of 1 is still taken, at 121 it is ignored. Clearing the flag is not limited.
  if (flag == 1 && info->CfgClashWaitTimer > STK_PRO_GetCfgCrashTime() && !cfg::UsesSipPorts()) return;
  info->CfgClashWaitFlag = flag;
}

u32 STK_PRO_GetCfgCrashTime() { return kClashWaitSteps; }

STK_CTRL_WORD_S* STK_PRO_GetReqCfgData() { return g_pstRequestCfgData; }

void STK_SetResoureRebootFlag(u32 flag) {
  g_bResourceMismatchReboot = flag;
  log::Debug("[INFO][PRO]  : Success to set resoureRebootFlag. Flag:%d \r\n", flag);
}

// A master answers 0 but leaves the stored flag as it is, so the old value shows again if the
// switch stops being master.
u32 STK_GetResoureRebootFlag() {
  if (pro::IsMaster()) {
    log::Debug("[INFO][PRO]  : Master success to get resoureRebootFlag.\r\n");
    return 0;
  }
  log::Debug("[INFO][PRO]  : Success to get resoureRebootFlag. Flag:%d \r\n", g_bResourceMismatchReboot);
  return g_bResourceMismatchReboot;
}

}  // namespace swarm
