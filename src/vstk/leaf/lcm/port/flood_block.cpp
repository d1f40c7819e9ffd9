#include "vstk/leaf/lcm/port/flood_block.h"

#include "adp/chip/blocks.h"
#include "adp/chip/chips.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "pub/fabric/board_model.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/uplink_list.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kFloodDecided = 1;
constexpr u32 kPairedUplinks = 4;

// Sets of port numbers.
constexpr u32 Bit(u32 number) { return 1U << number; }
constexpr u32 kFirstPair = Bit(1) | Bit(2);
constexpr u32 kSecondPair = Bit(3) | Bit(4);

// Then ports 1 and 2 lie on different chips.
bool HasDualChip40GeUplinks() {
  if (VSTK_ADP_IsDeviceDoubleChip3955() != 1) return false;
  u32 type = 0;
  VSTK_ADP_GetUpLinkPortTypeFor3955(&type);
  return type == vstk::kUplink40GE;
}

void RecordDecision(u32 block) {
  g_stRMLCMLocal.FloodBlock = block;
  g_stRMLCMLocal.FloodState = kFloodDecided;
}

}  // namespace

u32 VSTK_RMLCM_FloodBlockCheck() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return 0;

  u32 count = 0;
  u32 up = 0;
  for (auto [logic_port, member] : leaf::AllMembers(*local)) {
    if (!leaf::IsReportedUp(member)) continue;
    const u32 number = PanelPort(member.PanelPort).Number();
    if (!Numbers(1, kPairedUplinks).Contains(number)) return 0;
    up |= Bit(number);
    ++count;
  }
  if (count != 2) return count > 2 ? 1 : 0;
  if (HasDualChip40GeUplinks()) return up == kFirstPair ? 1 : 0;
  return up == kFirstPair || up == kSecondPair ? 0 : 1;
}

void VSTK_RMLCM_UpdateUnitFloodProc() {
  if (STK_GetChipCount() == 1) {
    VSTK_RMLCM_SingleUnitFloodProc();
  } else {
    VSTK_RMLCM_DoubleUnitFloodProc();
  }
}

STK_ERRCODE VSTK_RMLCM_SingleUnitFloodProc() {
  if (g_stRMLCMLocal.FloodState != kFloodDecided) RecordDecision(adp::kUnblock);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DoubleUnitFloodProc() {
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;

  if (VSTK_RMLCM_FloodBlockCheck() == 1) {
    if (g_stRMLCMLocal.FloodBlock == adp::kBlock) return kOk;
    if (const STK_ERRCODE rc = STK_SetFloodBlock(adp::kBlock); rc != kOk) {
      log::Debug("[ERR][LCM]   : Failed to set port flood block, Ret: %x\r\n", rc);
      return kFailed;
    }
    log::Debug("[INFO][LCM]  : Set port flood block success.\r\n");
    RecordDecision(adp::kBlock);
    return kOk;
  }

  if (g_stRMLCMLocal.FloodBlock == adp::kUnblock && g_stRMLCMLocal.FloodState == kFloodDecided) return kOk;
  if (const STK_ERRCODE rc = STK_SetFloodBlock(adp::kUnblock); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to cancel port flood block, Ret: %x\r\n", rc);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Cancel port flood block.\r\n\r\n");
  RecordDecision(adp::kUnblock);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CancelLogPortBlock(const VSTK_RMLCM_LOGIC_PORT_S* port) {
  if (port == nullptr) return kOk;
  for (const leaf::Member& member : leaf::ProUpMembers(*port)) STK_SetPhyPortSTPBlock(member.PanelPort, adp::kUnblock);
  return kOk;
}

}  // namespace swarm
