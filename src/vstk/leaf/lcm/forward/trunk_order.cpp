#include "vstk/leaf/lcm/forward/trunk_order.h"

#include <utility>

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "pub/board/device_type.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/chip/trunk_ports.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kMaxTrunkPorts3910 = 4;

struct TrunkPorts {
  u32 count = 0;
  u32 ports[vstk::kMaxFabricMemberPorts] = {};

  bool Append(u32 port, u32 limit) {
    if (count >= limit) return false;
    ports[count++] = port;
    return true;
  }
};

bool HasUpMembers(leaf::LocalInfo& local, u32 first, u32 second) {
  return leaf::LogicPortAt(local, 1).ProUpMemberNum == first && leaf::LogicPortAt(local, 2).ProUpMemberNum == second;
}

// False when there are more than `limit`.
bool ListTrunkMembers(leaf::LocalInfo& local, u32 limit, TrunkPorts& list) {
  for (auto [number, port] : leaf::BothLogicPorts(local)) {
    if (port.ProUpMemberNum == 0) continue;
    for (const leaf::Member& member : leaf::Members(port)) {
      if (leaf::IsTrunkMember(member) && !list.Append(member.PanelPort, limit)) return false;
    }
  }
  return true;
}

STK_ERRCODE SetSingleChipTrunk(u32 limit, bool wider_port_first) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (HasUpMembers(*local, 0, 0)) return kOk;

  TrunkPorts list;
  if (!ListTrunkMembers(*local, limit, list)) return kFailed;
  // A member can be protocol-up before it is in the trunk; then there is no third entry to move.
  if (wider_port_first && HasUpMembers(*local, 1, 2) && list.count > 2) std::swap(list.ports[0], list.ports[2]);

  const STK_ERRCODE rc = STK_SetTrunkPortBitMap(0, vstk::kOuterTrunk, list.count, list.ports);
  if (rc != kOk) log::Debug("[ERR]        : Failed to set port bitmap of trunk, Ret: %x\r\n", rc);
  return rc;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_SetPortTrunkOrder() {
  if (leaf::HasChassisParent() || !vstk::IsLeafMode(vstk::SwitchMode())) return kOk;

  const u32 chips = STK_GetChipCount();
  if (chips > vstk::kMaxChipUnits) {
    log::Debug("[ERR][LCM]   : Invalid chip count, uiChipCnt: %d\r\n", chips);
    return kFailed;
  }
  if (chips == vstk::kMaxChipUnits) {
    VSTK_RMLCM_SetDualChipPortTrunk();
  } else if (chips == 1 && STK_GetDeviceTypeVar() == kDeviceZE3910DO) {
    VSTK_RMLCM_SetPortTrunkFor3910();
  } else if (chips == 1) {
    VSTK_RMLCM_SetPortTrunkFor2400();
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetPortTrunkFor3910() { return SetSingleChipTrunk(kMaxTrunkPorts3910, true); }

STK_ERRCODE VSTK_RMLCM_SetPortTrunkFor2400() { return SetSingleChipTrunk(vstk::kMaxFabricMemberPorts, false); }

STK_ERRCODE VSTK_RMLCM_SetDualChipPortTrunk() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!HasUpMembers(*local, 2, 2)) return kOk;

  TrunkPorts units[vstk::kMaxChipUnits];
  for (auto [number, port] : leaf::BothLogicPorts(*local)) {
    for (const leaf::Member& member : leaf::Members(port)) {
      if (!leaf::IsTrunkMember(member)) continue;
      const adp::ChipPort chip = adp::ChipPortOf(member.PanelPort);
      if (!chip) {
        log::Debug("[ERR]        : Failed to get port, PanelPort: %x\r\n\r\n", member.PanelPort);
        return kFailed;
      }
      if (chip.Unit >= CountOf(units) || !units[chip.Unit].Append(chip.Port, leaf::kUplinksPerUnit)) return kFailed;
    }
  }
  // The two chips list the parents in opposite orders.
  if (units[1].count == leaf::kUplinksPerUnit) std::swap(units[1].ports[0], units[1].ports[1]);

  for (u32 unit = 0; unit < CountOf(units); ++unit) {
    STK_SetDualChipTrunkPortBitMap(unit, vstk::kOuterTrunk, units[unit].count, units[unit].ports);
  }
  return kOk;
}

}  // namespace swarm
