#include "adp/chip/blocks.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/chip/module_ids.h"
#include "adp/port/chip_port.h"
#include "base/board_types.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/startup/startup_check.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "pub/board/limits.h"
#include "pub/board/trunks.h"
#include "vstk/common/chip/port_block.h"

namespace swarm {
namespace {

constexpr u32 kModIdEnd = 256;
constexpr u32 kSmallChipModIdEnd = 64;

bool CheckStackPort(u32 logic_port) {
  if (!IsStackPortId(logic_port)) log::Debug("[ERR]        : Wrong stack port input of function \r\n\r\n");
  return IsStackPortId(logic_port);
}

// The protocol-up members of a stack port.
struct UpPorts {
  explicit UpPorts(u32 logic_port) { Result = STK_GetAllProUpPhyportByStackport(logic_port, Ports, &Count); }
  bool HasSaneCount() const { return Numbers(1, lcm::kMaxMemberPorts).Contains(Count); }

  STK_ERRCODE Result = kOk;
  u32 Count = 0;
  STK_PANEL_PORT Ports[lcm::kMaxMemberPorts] = {};
};

STK_ERRCODE BlockOnPorts(const UpPorts& up, Entries<const u32> mod_ids, u32 block) {
  const u32 flag = adp::OnlyOne(block);
  u32 failures = 0;
  for (u32 mod_id : mod_ids) {
    for (STK_PANEL_PORT port : FirstOf(up.Ports, up.Count)) {
      const STK_ERRCODE rc = STK_XGS_SetModeByStackPort(port, mod_id, flag);
      if (rc == kOk) continue;
      ++failures;
      log::Debug(
          "[ERR]        : Failed to set block, ERRCODE: %x, PORT: %x, SRCMOD: %u, BLOCK: %d(0: NONBlock, "
          "1: Block)\r\n\r\n",
          rc, port, mod_id, flag);
      log::FailureRecord(log::kAdp, rc,
                         "Failed to set block. PORT: %x, SRCMOD: %u, BLOCK: %d(0: NONBlock, 1: Block)\r\n", port,
                         mod_id, flag)
          .Debug(log::kErr, log::kTwoEnds);
    }
  }
  if (failures == 0) return kOk;

  const u32 last_mod_id = mod_ids.end()[-1];
  log::Debug(
      "[ERR]        : Failed to set block; SETFAILCOUNT: %lu, GETFAILCOUNT: %lu, PHYPORTCNT: %lu, SRCMOD: %u, "
      "BLOCK: %d\r\n\r\n",
      failures, 0, up.Count, last_mod_id, block);
  log::Notice(log::kAdp,
              "Failed to set block. SETFAILCOUNT: %u, GETFAILCOUNT: %u, PHYPORTCNT: %u, SRCMOD: %u, BLOCK: %d.",
              failures, 0, up.Count, last_mod_id, block);
  return adp::kSomePortsFailed;
}

void BlockForeignModIds(const platform::PortName& port, u32 mod_id_end) {
  for (u32 mod_id = STK_GetMaxModNum(); mod_id < mod_id_end; ++mod_id) {
    const STK_ERRCODE rc = STK_ADP_SetPhyPortBlock(&port, mod_id, adp::kBlock);
    if (rc == kOk) continue;
    log::Debug(
        "[ERR]        : Set port in-direction block failed when blockling all mod. Ret: 0x%x, Card: %u, Card: %u, "
        "Port: 0x%x, SrcModID: %u.\r\n",
        rc, port.Card, port.Type, port.Port, mod_id);
  }
}

void BlockCardPorts(const platform::CardPorts& list, u32 card) {
  if (list.Count > platform::kMaxCardPorts) {
    log::Debug("[ERR]        : Too many port when block all port, PortCnt: %u, Card: %u.\r\n", list.Count, card);
  }
  const bool small_chip = g_enDeviceType == kDeviceZE3910DO || g_enDeviceType == kDeviceKM3910HI;
  u32 index = 0;
  for (const platform::PortName& port : FirstOf(list.Ports, list.Count)) {
    log::Debug("[INFO]       : Begin to block all port, PortCnt: %u, Card: %u, Type: %u, Port: 0x%x.\r\n", index,
               port.Card, port.Type, port.Port);
    if (port.Type == kIfGe) {
      log::Debug("[INFO]       : Do not process GE port, PortCnt: %u, Port: 0x%x.\r\n", index, port.Port);
    } else {
      BlockForeignModIds(port, small_chip ? kSmallChipModIdEnd : kModIdEnd);
    }
    ++index;
  }
  log::Debug("[INFO]       : End to block all port, PortCnt: %u.\r\n", index);
}

}  // namespace

STK_ERRCODE STK_XGS_SetModeByStackPort(STK_PANEL_PORT port, u32 source_mod, u32 block) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return kFailed;
  const STK_ERRCODE rc = FE_XGS_STK_SetBlock(chip.Unit, chip.Port, source_mod, block);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to set block, ERRCODE: %x, UNIT: %u, PORT: %u, SRCMOD: %u, BLOCK: %d(0: NONBlock, "
        "1: Block)\r\n\r\n",
        rc, chip.Unit, chip.Port, source_mod, block);
    log::FailureRecord(log::kAdp, rc,
                       "Failed to set block. UNIT: %u, PORT: %u, SRCMOD: %u, BLOCK: %d(0: NONBlock, 1: Block)\r\n",
                       chip.Unit, chip.Port, source_mod, block)
        .Debug(log::kErr, log::kTwoEnds);
  }
  return rc;
}

STK_ERRCODE STK_SetModeByStackPort(u32 logic_port, u32 source_mod, u32 block) {
  if (!CheckStackPort(logic_port)) return kFailed;
  const UpPorts up(logic_port);
  if (up.Result != kOk) {
    log::Debug(
        "[ERR]        : Failed to query physical port info, ulRet: %lu; ucLogicPort: %lu, ucMod: %u, "
        "bBlock: %d\r\n\r\n",
        up.Result, logic_port, source_mod, block);
    return up.Result;
  }
  if (!up.HasSaneCount()) {
    log::Debug("[ERR]        : Port count exception, PhyPortCnt: %lu; LogicPort: %lu, ucMod: %u, Block: %d\r\n\r\n",
               up.Count, logic_port, source_mod, block);
    return kFailed;
  }
  return BlockOnPorts(up, {&source_mod, 1}, block);
}

STK_ERRCODE STK_CheckForSettingBlock(u32 logic_port, u32 source_slot) {
  if (!CheckStackPort(logic_port)) return kFailed;
  if (vstk::IsSlot(source_slot)) return kOk;
  log::Debug("[ERR]        : Invalid source slot: %u\r\n\r\n", source_slot);
  return kFailed;
}

STK_ERRCODE STK_SetBlock(u32 logic_port, u32 source_slot, u32 block) {
  if (STK_CheckForSettingBlock(logic_port, source_slot) != kOk) return kFailed;
  const UpPorts up(logic_port);
  if (up.Result != kOk) return up.Result;
  if (!up.HasSaneCount()) {
    log::Debug("[ERR]        : Port count exception, PhyPortCnt: %lu; LogicPort: %lu, SrcSlot: %u, Block: %d\r\n\r\n",
               up.Count, logic_port, source_slot, block);
    return kFailed;
  }
  const adp::SlotModIds mod_ids = adp::ModIdsOf(source_slot);
  if (!mod_ids) {
    log::Debug("[ERR]        : Failed to get mod when set block, SrcSlot: %u, Retcode: 0x%x\r\n", source_slot,
               mod_ids.Result);
  }
  return BlockOnPorts(up, FirstOf(mod_ids.Ids, mod_ids.Count), block);
}

STK_ERRCODE STK_SetPhyPortBlock(STK_PANEL_PORT port, u32, u32 source_slot, u32 block) {
  if (!vstk::IsSlot(source_slot)) {
    log::Debug("[ERR]        : Invalid SrcSlot: %u\r\n\r\n", source_slot);
    return kFailed;
  }
  const adp::SlotModIds mod_ids = adp::ModIdsOf(source_slot);
  if (!mod_ids) {
    log::Debug("[ERR]        : Failed to get dest mod, SrcSlot: %u, Ret: 0x%x\r\n", source_slot, mod_ids.Result);
  }
  const u32 flag = adp::OnlyOne(block);
  for (u32 mod_id : mod_ids) {
    const STK_ERRCODE rc = STK_XGS_SetPhyPortBlock(port, mod_id, flag);
    if (rc == kOk) continue;
    log::Debug(
        "[ERR]        : Failed to Set block, Ret:%x, Port: %x, SrcMod: %u, Block: %d(0: NotBlock, 1: Block)\r\n\r\n",
        rc, port, mod_id, flag);
    log::Failure(log::kAdp, rc, "Set block failed. Port: %x, SRCMOD: %u, BLOCK: %d.(0: NOT-Block, 1: Block)", port,
                 mod_id, flag);
  }
  return kOk;
}

STK_ERRCODE STK_XGS_SetPhyPortBlock(STK_PANEL_PORT port, u32 source_mod, u32 block) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit and port, PanelPort: %x, SrcMod: %u\r\n", port, source_mod);
    return kFailed;
  }
  const STK_ERRCODE rc = FE_XGS_STK_SetBlock(chip.Unit, chip.Port, source_mod, block);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to Set block, Ret:%x, Unit: %u, Port: %u, SrcMod: %u, Block: %d(0: NotBlock, "
        "1: Block)\r\n\r\n",
        rc, chip.Unit, chip.Port, source_mod, block);
    log::Failure(log::kAdp, rc, "Set block failed. UNIT: %u, Port: %u, SRCMOD: %u, BLOCK: %d.(0: NOT-Block, 1: Block)",
                 chip.Unit, chip.Port, source_mod, block);
  }
  return rc;
}

STK_ERRCODE STK_ADP_SetPhyPortBlock(const platform::PortName* name, u32 source_mod, u32 block) {
  if (source_mod >= kModIdEnd) {
    log::Debug("[ERR]        : Invalid SrcMod: %u, Card: %u, Type: %u, Port: %u\r\n", source_mod, name->Card,
               name->Type, name->Port);
    return kFailed;
  }
  u32 unit = 0;
  u32 port = 0;
  if (const i32 rc = CPM_Cpmi_TypeCardPortToUnitPort(name, &unit, &port); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to query unit and port, Ret: %x; Type: %x, Card: %x, PortNum: %x, Mod: %u\r\n",
               rc, name->Type, name->Card, name->Port, source_mod);
    return STK_ChgFEErrCode(rc);
  }
  const u32 flag = adp::OnlyOne(block);
  const STK_ERRCODE rc = FE_XGS_STK_SetBlock(unit, port, source_mod, flag);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to Set block, Ret: %x, Unit: %u, Port: %u, SrcMod: %u, Block: %d(0: NotBlock, "
        "1: Block)\r\n",
        rc, unit, port, source_mod, flag);
  }
  return rc;
}

STK_ERRCODE STK_GetPhyPortSrcmodBlockState(STK_PANEL_PORT port, u32* state, u32* mod_ids, u32* count) {
  constexpr u32 kEntries = platform::kBlockReadBackEntries;
  if (state == nullptr || mod_ids == nullptr || count == nullptr || *count < kEntries) return kFailed;
  *state = adp::kBlockUnknown;
  *count = 0;
  std::fill_n(mod_ids, kEntries, 0);

  if (STK_NVRAM_PortCheck(port) != kOk) {
    log::Debug("[ERR]        : Wrong panel port(%x)\r\n\r\n", port);
    return kFailed;
  }
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed\r\n\r\n", port);
    return kFailed;
  }
  u32 listed[kEntries] = {};
  u32 states[kEntries];
  std::fill_n(states, kEntries, adp::kBlockUnknown);
  if (const i32 rc = FE_XGS_STK_GET_SRC_MOD_INGRESS_MASK_BLOCK(chip.Unit, chip.Port, listed, states); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed get port block state, Unit: %u, Port: %u, Ret: %x\r\n\r\n", chip.Unit, chip.Port,
               rc);
    log::Failure(log::kAdp, rc, "Get port block state failed. UNIT: %u, Port: %u,Ret: %x.", chip.Unit, chip.Port, rc);
    return kFailed;
  }
  for (u32 i = 0; i < kEntries; ++i) {
    if (states[i] == adp::kBlock) mod_ids[(*count)++] = listed[i];
  }
  *state = *count != 0 ? adp::kBlock : adp::kUnblock;
  return kOk;
}

STK_ERRCODE STK_SetPhyPortTwoDirBlock(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_SetPhyPortSTPBlock(port, adp::kBlock); rc != kOk) {
    log::Debug(
        "[ERR]        : Set port STP block failed when setting port two direction block. RETCODE: 0x%x, "
        "PORT: 0x%x.\r\n\r\n",
        rc, port);
  }
  for (u32 mod_id = STK_ADP_GetMinModNo(); mod_id < STK_GetMaxModNum(); ++mod_id) {
    const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod_id, adp::kBlock);
    if (rc == kOk) continue;
    log::Debug(
        "[ERR]        : Set port in-direction source MOD block failed when setting port two direction block. "
        "RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n\r\n",
        rc, port, mod_id);
  }
  return kOk;
}

void STK_ADP_BlockAllPanelPort(u32 card) {
  const auto list = New<platform::CardPorts>(kModuleAdp);
  if (!list) return;

  u32 first = 0;
  u32 last = 0;
  if (Model().HasTypedCards()) {
    first = card == adp::kAllCards ? 1 : card;
    last = card == adp::kAllCards ? adp::kMaxCards : card;
  }
  for (u32 number : Numbers(first, last)) {
    *list = {};
    if (const i32 rc = CPM_Cpmi_GetAllPortInfoByCardId(number, list.get()); rc == FE_E_NONE) {
      log::Debug("[INFO]       : Begin to block all port, PortCnt: %u, CardID: %u.\r\n", list->Count, card);
      BlockCardPorts(*list, number);
    } else if (number == last) {
      log::Debug("[ERR]        : Failed to get all port from cpm, Ret: %x, MinCard: %u\r\n", rc, number + 1);
    }
  }
}

}  // namespace swarm
