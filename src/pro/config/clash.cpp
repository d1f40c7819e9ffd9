/*
 * Decides whether a switch that stacks by SIP ports can follow the master's configuration, and
 * carries out the exit from the stack when it can't. The check builds the local SIP port list,
 * reads each port's protocol state and counts how many of the ports that are up the master's
 * answer marks as shut. The timeout handler runs the same check again on the packet from
 * STK_PRO_GetReqCfgData, and the wait flag settles whether a failure is reported. The code also
 * copies the master's shutdown list into a shared buffer and holds the preconfiguration state.
 */
#include "pro/config/clash.h"

#include "adp/other_devices.h"
#include "cfg/conflict.h"
#include "cfg/text/sip_ports.h"
#include "lcm/queries.h"
#include "pro/config/check.h"
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/election/console.h"
#include "pro/election/master_change.h"
#include "pro/link_notice.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"
#include "pub/mng/trouble.h"
#include "pub/os/console.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

constexpr u32 kSipPortsPerBoard = 2;

// The master's answer and the local scratch packet are both read through this view, so SIP ports
// are always taken from the first Attr entry, whichever slot they belong to.
Entries<const STK_PRO_PORT_ATTR_S> SipPortsOf(const STK_PRO_CFG_PKT_S& packet) {
  return FirstOf(packet.Member.Attr[0].Port, cfg::kSipPortCount);
}

// A port missing from the answer counts as not shut, and so does one with a Shutdown value other
// than 1. One such port that is up is enough for STK_PRO_CheckSipCfg to return kOk.
bool IsShutByMaster(const STK_PRO_CFG_PKT_S& answer, STK_PANEL_PORT port) {
  for (const STK_PRO_PORT_ATTR_S& entry : SipPortsOf(answer)) {
    if (entry.PanelPort == port) return entry.Shutdown == 1;
  }
  return false;
}

void ReportAllSipPortsShut(const Mac& master) {
  const log::Text text(
      "Configuration conflict in the startup stage: All sip ports which protocol state is up are shutdown on the master device configuration. Please check all sip ports' configuration. (MasterMAC = %02x%02x-%02x%02x-%02x%02x)",
      master);
  // The error-down is triggered only when the record could be made; without memory for it, a log
  // line is all that happens.
  if (pro::ReportCfgConflict(pub::kTroubleSipPortsShutDown, text)) {
    STK_PRO_CfgConflictTriggerErrorDown();
  } else {
    log::Key(": malloc failed.\r\n");
  }
}

}  // namespace

u32 g_enPreCFGConflict;

// The results of the steps are not looked at and the return is always kOk.
// STK_PRO_SipCfgClashWaitTimeOutProc reads the conflict flag after this call.
STK_ERRCODE STK_PRO_IntoCfgClashProcess() {
  STK_SetCfgConflictFlag();
  VSTK_PRO_OfflineAndClearAllLC();
  SKT_PRO_ClearStkInfo();
  STK_PRO_ChangeToActiveMaster();
  // The stack ports are the link thread's: it takes them down behind what the change of role has posted to it.
  pro::AskLinkManagerToDropStackPorts();
  STK_OutPut2Console("STACK configuration conflict check ........................... CONFLICT\r\n");
  pro::PrintCfgConflictAdvice();
  log::Debug("[INFO]       : The cfg is conflict, change to master.\r\n\r\n");
  return kOk;
}

// For example, with three ports up and two of them shut by the master, 3 != 2 gives kOk; with all
// three shut, 3 == 3 gives kFailed.
STK_ERRCODE STK_PRO_CheckSipCfg(const STK_CTRL_WORD_S* answer) {
  const auto* packet = ViewPacket<STK_PRO_CFG_PKT_S>(answer);
  if (packet == nullptr) return kBadParameter;
  const auto own = New<STK_PRO_CFG_PKT_S>(kModulePro);
  if (!own) return kNoMemory;
  STK_PRO_SetSipPortID(&own->Ctrl);

  u32 up = 0;
  u32 shut = 0;
  for (const STK_PRO_PORT_ATTR_S& entry : SipPortsOf(*own)) {
    u32 state = 0;
    // A port whose state can't be read is handled like one that is down: it enters neither count.
    if (STK_PRO_GetSipPortProState(entry.PanelPort, &state) != kOk || state == 0) {
      log::Debug("[INFO]       : The sip port protocol is down. Port:%#x\r\n", entry.PanelPort);
      continue;
    }
    ++up;
    if (IsShutByMaster(*packet, entry.PanelPort)) {
      log::Debug("[INFO]       : The sip port has shutdown. Port:%#x\r\n", entry.PanelPort);
      ++shut;
    }
  }
  log::Debug("[INFO]       : The CheckSipCfg conflict ShutdownPortNum: %d, UpPortNum: %d, LogCnt: %d\r\n", shut, up,
             STK_GetLogCnt());
  // shut grows only for a port already counted in up, so it can't exceed up, and a difference
  // means at least one live port stays open.
  if (up != shut) return kOk;
  // While the wait flag is 1 the failure is returned without a report. The timeout handler clears
  // the flag before it checks again, so the report comes then.
  if (STK_PRO_GetCfgClashWaitFlag() != 1) ReportAllSipPortsShut(packet->Mac);
  return kFailed;
}

STK_ERRCODE STK_PRO_SetSipPortID(STK_CTRL_WORD_S* scratch) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (scratch == nullptr || local == nullptr) return kBadParameter;
  STK_PRO_LOGIC_PORT_ATTR_S& ports = ViewPacket<STK_PRO_CFG_PKT_S>(scratch)->Member.Attr[0];
  const auto sip_port = [local](u32 slot, u32 index) -> STK_PANEL_PORT {
    return PanelPort().WithChassis(local->StackId).WithSlot(slot).WithNumber(index);
  };
  // Entries 0 and 1 take ports 0 and 1 of the local slot, entries 2 and 3 those of the peer slot.
  // A PeerSlot of 0 means there is no peer, and its two entries become 0.
  for (u32 index = 0; index < kSipPortsPerBoard; ++index) {
    ports.Port[index].PanelPort = sip_port(local->LocalSlot, index);
    ports.Port[kSipPortsPerBoard + index].PanelPort = local->PeerSlot == 0 ? 0 : sip_port(local->PeerSlot, index);
  }
  ports.TotalNum = cfg::kSipPortCount;
  return kOk;
}

// Turns slot and port number into the network and stack port that link management knows. Odd slots
// give net 0 and even slots net 1; port 1 is stack port 1 and port 0 is stack port 2. Slot 7, port
// 0 thus asks for net 0, stack port 2. Nothing here presets *state, so the caller should, as
// STK_PRO_CheckSipCfg does with 0.
STK_ERRCODE STK_PRO_GetSipPortProState(STK_PANEL_PORT sip_port, u32* state) {
  if (state == nullptr) return kNullArgument;
  const PanelPort port(sip_port);
  log::Debug("[INFO]       : Get slot %u and port %u, panelPort:%#x\r\n", port.Slot(), port.Number(), port);
  if (port.Number() >= kSipPortsPerBoard) return kFailed;
  const u8 stack_port = port.Number() == 1 ? 1 : 2;
  const u32 net = 1 - port.Slot() % 2;
  STK_LCM_GetStackportProState(net, stack_port, state);
  log::Debug("[INFO]       : Get sip port state, Net:%u, Index:%u, ProState:%lu, Port:%#x\r\n", net, stack_port, *state,
             port);
  return kOk;
}

STK_ERRCODE STK_PRO_SipCfgClashWaitTimeOutProc() {
  // Must come before the check, which stays silent about a conflict while this flag is 1.
  STK_PRO_SetCfgClashWaitFlag(0);
  const STK_CTRL_WORD_S* kept = STK_PRO_GetReqCfgData();
  if (kept == nullptr) return kFailed;
  if (STK_PRO_CheckSipCfg(kept) != kOk) STK_PRO_IntoCfgClashProcess();
  // Tested apart from the check's result, so a conflict flag that was already set is passed on as
  // well.
  if (STK_GetCfgConflictFlag() == 1) STK_PRO_SendConflictFlagToSlave();
  return kOk;
}

// Taken only by a board master in a switch that is not the stack master. A short packet gives kOk
// but leaves the stored list as it was.
STK_ERRCODE STK_PRO_RecvShutdownCfgOfAllStackPort(void* packet, u32 length) {
  auto* received = ViewPacket<STK_PRO_SHUTDOWN_CFG_PKT_S>(packet);
  if (received == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsMaster()) return kFailed;
  if (pro::IsShortPacket<STK_PRO_SHUTDOWN_CFG_PKT_S>(length, "ShutdownCfgOfAllStackPort")) return kOk;
  // Converts the received buffer in place, so it has to run once, before the list is copied.
  STK_PRO_ShutDownCfgNetToHost(&received->Ctrl);
  log::Debug("[INFO][PRO]  : Slave receive shutdown cfg of all stack port.\r\n");
  STK_PRO_SetAllStackPortShutdownCfg(&received->List);
  return kOk;
}

STK_PRO_SHUTDOWN_LIST_S* STK_PRO_GetAllStackPortShutdownCfg() { return g_pstAllStackPortInfo; }

STK_ERRCODE STK_PRO_SetAllStackPortShutdownCfg(const STK_PRO_SHUTDOWN_LIST_S* list) {
  if (list == nullptr) {
    log::Debug("[ERR][PRO]   : Input shutdown message point is NULL\r\n");
    return kFailed;
  }
  // The list is copied by value into the existing buffer, so the caller keeps its packet. While
  // there is no buffer nothing is stored, and the result is still kOk.
  if (STK_PRO_SHUTDOWN_LIST_S* stored = g_pstAllStackPortInfo) {
    log::Debug("[INFO][PRO]  : Upgrade shutdown cfg of all stack port on the local data.\r\n");
    *stored = *list;
  }
  return kOk;
}

void STK_PRO_SetPreConfigConflictState(u32 state) { g_enPreCFGConflict = state; }

u32 STK_PRO_GetPreConfigConflictState() { return g_enPreCFGConflict; }

// A box has no other board to tell of these two.
STK_ERRCODE STK_PRO_NotifyStackBoardNoOffCfg() { return kOk; }

STK_ERRCODE STK_PRO_NotifyFcmCfgConflictCheckEnd() { return kOk; }

}  // namespace swarm
