#include "vstk/parent/link/port/block.h"

#include "base/log.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

struct SlotModules {
  explicit SlotModules(u32 slot) { Result = VSTK_PRO_RequireModIdbySlot(slot, &Count, Ids); }
  Entries<const u32> All() const { return FirstOf(Ids, Count); }

  STK_ERRCODE Result;
  u32 Count = 0;
  u32 Ids[vstk::kMaxModsPerSlot] = {};
};

bool IsBlockState(u32 state) { return state >= kBlockAll && state <= kBlockOwnSlot; }

void ClearSourceBlocks(u32 fabric_port, const VSTK_PRLCM_FABRIC_PORT_S& port) {
  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    const STK_ERRCODE result = VSTK_PRLCM_SetOutDirSrcMODBlockState(fabric_port, member.PanelPort, vstk::kUnblock);
    if (result == kOk) {
      log::Debug("[INFO][LCM]  : Clear out direction source MOD block succeeded. Fabricport: %u, Panelport: 0x%x\r\n",
                 fabric_port, member.PanelPort);
    } else {
      log::Debug(
          "[ERR][LCM]   : Clear out direction source MOD block failed. Retcode: 0x%x, Fabricport: %u, Panelport: 0x%x\r\n",
          result, fabric_port, member.PanelPort);
    }
  }
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_SetLogPortBlockState(u32 logic_port, u32 state, u32 source_slot) {
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR]        : Invalid egress logic port, port: %u\r\n\r\n", logic_port);
    return kFailed;
  }
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (!IsBlockState(state)) {
    log::Debug("[ERR][LCM]   : Invalid block mode, BlockState: %d, SrcSlot: %u\r\n\r\n", state, source_slot);
    return kFailed;
  }
  const u32 fabric_port = vstk::FabricPortOf(logic_port);
  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, fabric_port);
  if (state != kBlockAll) {
    if (VSTK_PRLCM_CancelAllPortBlock(logic_port, source_slot, &port) != kOk) {
      log::Key(": Failed to cancel bidirectional block and set source mod block, LogPort: %u, SrcSlotID: %u\r\n\r\n",
               logic_port, source_slot);
    }
    return kOk;
  }
  if (VSTK_PRLCM_SetAllPortBlock(&port) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set logic portbidirectional block, LogPort: %x\r\n\r\n", logic_port);
    return kFailed;
  }
  if (port.PortBlockState == kBlockOwnSlot) ClearSourceBlocks(fabric_port, port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SetAllPortBlock(VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  STK_ERRCODE result = kOk;
  for (const STK_LCM_MEMPORT_S& member : Members(*port)) {
    if (VSTK_ADP_SetPhyPortSTPBlock(member.PanelPort, vstk::kBlock) == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to set bidirectional block, PanelPort: %x\r\n\r\n", member.PanelPort);
    result = kFailed;
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_CancelAllPortBlock(u32 logic_port, u32 source_slot, VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  const SlotModules modules(source_slot);
  if (modules.Result != kOk) {
    log::DebugAndKey("[ERR][LCM]   : Failed to get dest mod, destslot: %u\r\n\r\n", source_slot);
    return kFailed;
  }
  STK_ERRCODE result = kOk;
  for (const STK_LCM_MEMPORT_S& member : Members(*port)) {
    if (!IsInService(member)) continue;
    for (const u32 module : modules.All())
      VSTK_ADP_SetPortBlockBySrcMod(member.PanelPort, logic_port, module, vstk::kBlock);
    if (VSTK_ADP_SetPhyPortSTPBlock(member.PanelPort, vstk::kUnblock) == kOk) continue;
    log::DebugAndKey("[ERR][LCM]   : Failed to cancel bidirectional block, PanelPort: %x\r\n\r\n", member.PanelPort);
    result = kFailed;
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_SetAllPortSrcModBlock(STK_PANEL_PORT port, u32 state, u32 fabric_port) {
  if (!IsBlockState(state)) {
    log::Debug("[ERR][LCM]   : Invalid block mode, BlockState: %d, PanelPort: %x\r\n\r\n", state, port);
    return kFailed;
  }
  const STK_ERRCODE blocked = state == kBlockAll
                                  ? VSTK_ADP_SetPhyPortSTPBlock(port, vstk::kBlock)
                                  : VSTK_PRLCM_SetOutDirSrcMODBlockState(fabric_port, port, vstk::kBlock);
  if (blocked != kOk) log::Debug("[ERR][LCM]   : Failed to set bidirectional block. PanelPort: 0x%x.\r\n\r\n", port);
  if (state == kBlockAll) return blocked == kOk ? kOk : kFailed;

  if (VSTK_ADP_SetPhyPortSTPBlock(port, vstk::kUnblock) == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to cancel bidirectional block. PanelPort: 0x%x.\r\n\r\n", port);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_SetOutDirSrcMODBlockState(u32 fabric_port, STK_PANEL_PORT port, u32 block) {
  if (!vstk::IsFabricPort(fabric_port) || block > vstk::kBlock) return kBadParameter;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const u32 slot = PortOf(*local, fabric_port).BlockSrcSlotID;
  if (slot == 0 || slot == kUnset) {
    log::Debug(
        "[ERR][LCM]   : SrcBlockSlotID is invalid when setting out direction source MOD block state. ulFabricport: %u, uiPanelPort: 0x%x, bBlockState: %d, SrcSlotID: %u.\r\n",
        fabric_port, port, block, slot);
    return kFailed;
  }
  const SlotModules modules(slot);
  if (modules.Result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get MODID list from PRO. RetCode: 0x%x, SlotID: %u.\r\n\r\n", modules.Result,
               slot);
    return kFailed;
  }
  for (const u32 module : modules.All()) {
    if (VSTK_ADP_SetPortBlockBySrcMod(port, vstk::LogicPortOf(fabric_port), module, block) == kOk) continue;
    log::Debug(
        "[ERR][LCM]   : Set port out direction source MOD block state failed. Panelport: 0x%x, Fabricport: %u, SrcMOD: %u, Blockstate: %d.\r\n\r\n",
        port, fabric_port, module, block);
  }
  return kOk;
}

}  // namespace swarm
