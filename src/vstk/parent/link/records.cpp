/*
 * Holds the link manager's shared state and the setters and getters through which other parts
 * reach it. The local record is reached by a pointer that is null until parent::NewLocalInfo sets
 * it, so the functions that use its fields test it first. Logical port numbers are checked and
 * converted to fabric port numbers before they select a record. Most setters just store a value
 * that link handling reads later; a change of block state may also send a detect packet.
 */
#include "vstk/parent/link/records.h"

#include <utility>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/member_port.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/stack/member_record.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

// Null while there is no local record. Set by parent::NewLocalInfo and cleared by
// parent::FreeLocalInfo, which also release what it points to.
VSTK_PRLCM_LOCAL_INFO_S* g_pstPRLCMLocalInfo = nullptr;
VSTK_PRLCM_TIME_LOCAL_INFO_S g_stPRLCMTimeLocalInfo;
VSTK_PRLCM_PORT_INIT_STATE_S g_stPortInitState;
u32 g_uiValarmEnable = 0;

namespace {

VSTK_PRLCM_LOCAL_INFO_S* CheckedLocalInfo() {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) log::Debug("[ERR][LCM]   : g_pstPRLCMLocalInfo is NULL\r\n");
  return local;
}

}  // namespace

VSTK_PRLCM_LOCAL_INFO_S* VSTK_PRLCM_GetLCMLocalInfo() { return g_pstPRLCMLocalInfo; }

VSTK_PRLCM_TIME_LOCAL_INFO_S* VSTK_PRLCM_GetTimeLocalInfo() { return &g_stPRLCMTimeLocalInfo; }

VSTK_PRLCM_PORT_INIT_STATE_S* VSTK_PRLCM_GetPortInitStatus() { return &g_stPortInitState; }

void VSTK_PRLCM_SetValarmEnable(u32 enable) { g_uiValarmEnable = enable; }

u32 VSTK_PRLCM_GetValarmEnable() { return g_uiValarmEnable; }

// Copies role and run state from the election side's local record. They are snapshots, so they
// stay as they are until the next call.
STK_ERRCODE VSTK_PRLCM_UpdateGlobalInfo() {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  local->StackRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  local->RunState = STK_PRO_GetStkStatus(pro::kLocalRecord);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SetDomain(u32 domain) {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to set domain for g_pstPRLCMLocalInfo is NULL\r\n");
    return kLcmNullArgument;
  }
  log::Debug("[INFO][LCM]  : Set new domain, NewDomain: %u, OldDomain: %u\r\n", domain, local->DomainId);
  local->DomainId = domain;
  return kOk;
}

// The new ID takes effect at once for code that compares or builds slots with it, such as the
// port-up lookup in VSTK_PRLCM_PortStateChg and the test in VSTK_PRLCM_PortDownWhenPreReset.
STK_ERRCODE VSTK_PRLCM_SetStackID(u32 stack_id) {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to set stackID for g_pstPRLCMLocalInfo is NULL\r\n");
    return kLcmNullArgument;
  }
  log::Debug("[INFO][LCM]  : Set new stackid, New stackid: %u, Old stackid: %u\r\n", stack_id, local->StackId);
  local->StackId = stack_id;
  return kOk;
}

// Only stores the flag and does not touch the chip. A member port that enters service later is set
// up with the value kept here.
STK_ERRCODE VSTK_PRLCM_SetFloodIsolateState(u32 logic_port, u32 isolate) {
  log::Debug("[INFO][LCM]  : Set FloodIsolate flag, LogPort: %u, FloodIsolate: %u\r\n", logic_port, isolate);
  VSTK_PRLCM_LOCAL_INFO_S* local = CheckedLocalInfo();
  if (local == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port when set flood isolate state, LogPort: %u.\r\n", logic_port);
    return kFailed;
  }
  VSTK_PRLCM_FABRIC_PORT_S& port = parent::PortOf(*local, vstk::FabricPortOf(logic_port));
  log::Debug("[INFO][LCM]  : Primary FloodIsolate: %u\r\n", port.FloodIsolate);
  port.FloodIsolate = isolate;
  return kOk;
}

// Stores the state for the whole fabric port; its members get it when they enter service. Going
// from kBlockAll to kBlockOwnSlot with source slot 3 stores 3 as BlockSrcSlotID and sends a detect
// at once. Setting kBlockOwnSlot a second time sends none, as the old state is no longer
// kBlockAll.
STK_ERRCODE VSTK_PRLCM_SetPortBlockState(u32 logic_port, u32 state, u32 source_slot) {
  log::Debug("[INFO][LCM]  : Set source mod block flag, LogPort: %u, PortBlockState: %u, SrcSlot: %u\r\n", logic_port,
             state, source_slot);
  VSTK_PRLCM_LOCAL_INFO_S* local = CheckedLocalInfo();
  if (local == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port when set port block state, LogPort: %u.\r\n", logic_port);
    return kFailed;
  }
  const u32 fabric_port = vstk::FabricPortOf(logic_port);
  VSTK_PRLCM_FABRIC_PORT_S& port = parent::PortOf(*local, fabric_port);
  log::Debug("[INFO][LCM]  : Primary PortBlockState: %u, SrcSlotID: %u\r\n", port.PortBlockState, port.BlockSrcSlotID);

  // The old state is kept because the test for an immediate detect needs both values after the
  // record has changed.
  const u32 old_state = std::exchange(port.PortBlockState, state);
  // The source slot is meaningful just for these two states. kBlockAll resets it to kUnset, and
  // any other state leaves the stored slot as it was.
  if (state == parent::kBlockSource || state == parent::kBlockOwnSlot) port.BlockSrcSlotID = source_slot;
  if (state == parent::kBlockAll) port.BlockSrcSlotID = parent::kUnset;
  // The leaf opens its own end when a detect tells it that this one is open.
  if (old_state == parent::kBlockAll && state == parent::kBlockOwnSlot) {
    log::Debug("[INFO][LCM]  : Send immediate detect packets after refresh block state. Fabricport: %u.\r\n\r\n",
               fabric_port);
    VSTK_PRLCM_FabricportSendDetect(fabric_port, 1);
  }
  return kOk;
}

// A fabric port without members gives kOk and a null head, so callers must test the head as well
// as the result. The pointer leads into the live list and is not a copy.
STK_ERRCODE VSTK_PRLCM_GetPortHeadByLogPort(u32 logic_port, STK_LCM_MEMPORT_S** head) {
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port when get port head by logic port, LogPort: %u.\r\n", logic_port);
    return kFailed;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (head == nullptr || local == nullptr) return kLcmNullArgument;
  *head = parent::PortOf(*local, vstk::FabricPortOf(logic_port)).MemberHead;
  return kOk;
}

u32 VSTK_PRLCM_CheckIfFabricportHasNbr(u32 fabric_port) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr || !vstk::IsFabricPort(fabric_port)) return 0;
  // Neighbour tables count from 0 and fabric ports from 1, so port 1 uses entry 0. The range check
  // above keeps port 0 from wrapping round to a huge index.
  const u32 index = fabric_port - 1;
  // Either sign is enough: the flag being exactly 1, or a peer MAC that is neither all zeros nor
  // all ones.
  return local->Neighbours.NbrFlag[index] == 1 || parent::IsPeerMac(local->Neighbours.PeerMAC[index]);
}

}  // namespace swarm
