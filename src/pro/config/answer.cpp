#include "cfg/image.h"
#include "cfg/ports/port_options.h"
#include "cfg/text/member_config.h"
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"
#include "pub/mng/channel.h"

namespace swarm {
namespace {

// The ID under which the saved text holds this switch's own lines: the one that it had before it was renumbered, until
// a save writes them under the ID that it runs with.
u32 OwnSavedId() {
  u8 old_id = cfg::kNoOldStackId;
  STK_CFG_GetOldStackID(&old_id);
  return pub::IsLegalStackId(old_id) ? old_id : STK_PRO_GetLocalStackID();
}

// The master answers with the lines that its text holds for the ID that the joiner runs with. The joiner's old ID is no
// guide: it may come from another stack, where it named another switch. Lines under the master's own saved ID are the
// master's, which it runs with itself, even when the joiner now has that ID: they say nothing of the joiner.
void AnswerFromSavedText(STK_PRO_CFG_PKT_S& request) {
  STK_PRO_SHUTDOWN_LIST_S list = pro::EmptyShutdownList();
  const u32 running_id = request.StackId;
  const u32 read_as = running_id == OwnSavedId() ? 0 : running_id;  // 0 names no member: nothing is read
  u32 interface_seen = 0;
  if (STK_CFG_ProcReadCfgByStackID(&request.Member, list.Port, read_as, &interface_seen) == kOk &&
      interface_seen == 0) {
    log::Debug("[INFO]       : Did not exist off cfg of stack %lu.\r\n", request.StackId);
    request.NoOffCfg = 1;
  }
  STK_PRO_SendCfgToSlave(&request.Ctrl, &list, 0);
}

STK_PRO_PORT_ATTR_S AttributesOf(const STK_PRO_MNG_CFG_PORT_S& port) {
  STK_PRO_PORT_ATTR_S attributes{port.PanelPort, port.Shutdown == 1, port.OtherCfg == 1, 0, 0};
  if (port.Copper == 1) {
    attributes.WorkMode = cfg::kWorkModeCopper;
    log::Debug("[INFO]       : panelport 0x%x work port mode is STK_CFG_PORT_WORK_COPPER.\r\n", port.PanelPort);
  }
  if (port.PortKind == pro::kPortKindNotStackPort) {
    attributes.PortKind = port.PortKind;
    log::Debug("[INFO]       : panelport 0x%x is not a stackport in master device.\r\n", port.PanelPort);
  }
  return attributes;
}

void TakeLogicPort(const STK_PRO_MNG_CFG_LOGIC_PORT_S& given, u32 index, STK_CFG_MEMBER_CFG_S& member) {
  const u32 count = FirstOf(given.Port, given.TotalNum).count;
  STK_NVRAM_LOGIC_PORT_S& section = member.Cfg.LogicPort(index + 1);
  section.TotalNum = member.Attr[index].TotalNum = count;
  log::Key(": The number of member port in logic %u is %u.\r\n\r\n", index, count);
  for (u32 i = 0; i < count; ++i) {
    section.MemPort[i] = given.Port[i].PanelPort;
    member.Attr[index].Port[i] = AttributesOf(given.Port[i]);
  }
}

void TakePhysicalPorts(const STK_PRO_MNG_CFG_MSG_S& given, STK_NVRAM_CFG_S& block, STK_PRO_SHUTDOWN_LIST_S& list) {
  const u32 count = FirstOf(given.PhyPort, given.PhyPortNum).count;
  block.TotalNum = count;
  log::Key(": The number of phy port is %u.\r\n\r\n", count);
  for (u32 i = 0; i < count; ++i) {
    block.MemPort[i] = given.PhyPort[i];
    list.Port[i].PanelPort = given.PhyPort[i];
    list.Port[i].Shutdown = static_cast<u8>(given.PhyPortShutdown[i]);
    log::Debug("[INFO][PRO]  : Stack port %x shutdown cfg flag is %u.\r\n", list.Port[i].PanelPort,
               list.Port[i].Shutdown);
  }
}

}  // namespace

STK_ERRCODE STK_PRO_RecvCfgRequstOfSlave(void* packet, u32 length) {
  auto* request = ViewPacket<STK_PRO_CFG_PKT_S>(packet);
  if (request == nullptr || pro::LocalRecord() == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<STK_PRO_CFG_PKT_S>(length, "CfgRequstOfSlave")) return kOk;
  if (!pro::IsForMe(request->Ctrl)) {
    log::Debug(
        "[INFO][PRO]  : PRO receive Cfg request: I am slave, just forward the request packet.src-mac:%x:%x:%x:%x:%x:%x, LogParam:%u.\r\n",
        request->Mac, STK_GetLogCnt());
    pro::Relay(*request, kProPktCfgRequest);
    return kOk;
  }
  pro::TakeCfgPacket(*request);
  log::Debug("[INFO][PRO]  : PRO receive Cfg request from slave. StackID: %lu, LogParam:%u.\r\n", request->StackId,
             STK_GetLogCnt());
  if (pub::IsMngRunning()) {
    log::Key(": STACKMNG is already start work.StackID: %lu, LogParam:%u.\r\n", request->StackId, STK_GetLogCnt());
    STK_PRO_SendCfgRequstToMng(&request->Ctrl);
  } else {
    AnswerFromSavedText(*request);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_SendCfgRequstToMng(const STK_CTRL_WORD_S* request) {
  const auto* asked = ViewPacket<STK_PRO_CFG_PKT_S>(request);
  if (asked == nullptr) return kOk;
  const auto message = New<STK_PRO_MNG_CFG_MSG_S>(kModulePro);
  if (!message) {
    log::Debug("[ERR]        : Failed to malloc memory for report stack info\n\r\n");
    return kProCallFailed;
  }
  message->Type = pro::kNoticeCfgRequest;
  message->Length = kFullLength<STK_PRO_MNG_CFG_MSG_S>;
  message->StackId = asked->StackId;
  message->Mac = asked->Mac;
  for (const u32 number : StackPortIds()) {
    const STK_NVRAM_LOGIC_PORT_S& section = asked->Member.Cfg.LogicPort(number);
    STK_PRO_MNG_CFG_LOGIC_PORT_S& listed = message->LogicPort[number - 1];
    listed.TotalNum = FirstOf(section.MemPort, section.TotalNum).count;
    for (u32 i = 0; i < cfg::kMaxLogicPortMembers; ++i) listed.Port[i].PanelPort = section.MemPort[i];
  }
  return STK_ThreadSendMsg(message.get(), message.size()) == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_RecvCfgAckFromMng(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  const auto& given = *static_cast<const STK_PRO_MNG_CFG_MSG_S*>(message);
  log::IsShort(length, sizeof(STK_TLV_HEAD_S) + sizeof(given), "RecvCfgAckFromMng", log::kErrPro);
  const auto view = New<STK_PRO_CFG_PKT_S>(kModulePro);
  if (!view) {
    log::Debug("[ERR]        : Failed to malloc memory when receive cfg ask from mng.\r\n");
    return kFailed;
  }
  STK_PRO_SHUTDOWN_LIST_S list = pro::EmptyShutdownList();
  for (u32 index = 0; index < kStackPortCount; ++index) TakeLogicPort(given.LogicPort[index], index, view->Member);
  TakePhysicalPorts(given, view->Member.Cfg, list);
  view->StackId = given.StackId;
  view->Mac = given.Mac;
  view->NoOffCfg = given.NoOffCfg;
  log::Key(": Send cfg message to slave. StackID: %u, NoOffCfg:%u\r\n\r\n", view->StackId, view->NoOffCfg);
  if (const STK_ERRCODE rc = STK_PRO_SendCfgToSlave(&view->Ctrl, &list, 1); rc != kOk) {
    log::Key(": Send cfg to slave failed. Ret=%#x\r\n\r\n", rc);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_SendCfgToSlave(const STK_CTRL_WORD_S* request, const STK_PRO_SHUTDOWN_LIST_S* list,
                                   u8 from_management) {
  const auto* asked = ViewPacket<STK_PRO_CFG_PKT_S>(request);
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (asked == nullptr || list == nullptr || local == nullptr) return kProNullArgument;
  STK_PRO_PrintCfgInfo(request);
  auto answer = pro::NewProPacket<STK_PRO_CFG_ANSWER_PKT_S>(kProPktCfgFromMaster);
  if (!answer) return kProNoMemory;
  pro::AddressTo(answer->Ctrl, asked->StackId, asked->Mac);
  answer->Member = asked->Member;
  answer->StackId = local->StackId;
  answer->Mac = local->Mac;
  answer->NoOffCfg = asked->NoOffCfg;
  answer->HasShutdownList = 1;
  answer->FromManagement = from_management;
  answer->ListTag = pro::kShutdownListTag;
  answer->ListLength = sizeof(*list);
  answer->List = *list;
  STK_PRO_CfgRequestHostToNet(&answer->Ctrl);
  const STK_ERRCODE rc = pro::Send(answer);
  if (rc == kOk) {
    log::Debug("[INFO]       : Send cfg to slave success. DestStkID:%u, DestMac:%02x:%02x:%02x:%02x:%02x:%02x\r\n",
               asked->StackId, asked->Mac);
  }
  return rc;
}

}  // namespace swarm
