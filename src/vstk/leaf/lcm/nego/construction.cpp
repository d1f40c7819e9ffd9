/*
 * Builds and takes down the trunks and port settings of a leaf for its switch mode: tor, chassis,
 * or both while the type is open. VSTK_RMLCM_LeafTypeInit drives it: channels first, then the
 * ports, then the construction, the multicast group and the port negotiation. Most failures on
 * single trunks or ports are logged and passed over, so kOk from a construction does not mean that
 * each trunk exists. The negotiation code calls the constructions and VSTK_RMLCM_LeafDestruct
 * directly as well.
 */
#include "vstk/leaf/lcm/nego/construction.h"

#include "adp/chip/chips.h"
#include "adp/chip/groups.h"
#include "adp/chip/trunks.h"
#include "base/log.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/port_config_message.h"
#include "vstk/common/chip/eth_trunk.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/leaf/lcm/channels.h"
#include "vstk/leaf/lcm/nego/port_setup.h"
#include "vstk/leaf/lcm/nego/port_type.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/uplink_list.h"

namespace swarm {
namespace {

// The fabric trunks and the Eth-Trunks are numbered like the logic ports. The sub-trunks come after them.
constexpr Numbers kTrunks(1, vstk::kLeafLogicPortCount);
// With N logic ports, trunks 1 to N are followed by sub-trunks N + 1 to 2N, so the two ranges
// cannot overlap.
constexpr Numbers kSubTrunks(vstk::kLeafLogicPortCount + 1, 2 * vstk::kLeafLogicPortCount);

void CreateSubTrunk(u32 trunk) {
  const bool is_3900 = VSTK_ADP_IsDevice3950HI() == 1 || VSTK_ADP_IsDevice3955() == 1;
  if (const STK_ERRCODE rc = is_3900 ? STK_CreateSubTrunkFor3900(trunk) : STK_CreateTrunk(trunk); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to create vstk sub trunk. (trunkID: %d).ulRet:%d\r\n", trunk, rc);
    log::FailureRecord(log::kLcm, rc, "Failed to create vstk sub trunk. TRUNKID: %d.", trunk);
    // Without the trunk there is nothing to set an override on.
    return;
  }
  // The chip counts trunks from 0, so trunk 9 is 8 there.
  const u32 chip_trunk = trunk - 1;
  for (u32 unit : adp::Units()) {
    const STK_ERRCODE rc = STK_ADP_TrunkOverrideSet(unit, chip_trunk, 1);
    // A unit that fails is logged and the next one is still tried.
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to create subtrunk override bitmap. (chip %d, trunkID: %d)\r\n", unit, trunk);
    log::FailureRecord(log::kLcm, rc, "Failed to create subtrunk override bitmap. TRUNKID: %d.", trunk);
  }
}

void DeleteEthTrunks() {
  for (u32 trunk : kTrunks) {
    if (VSTK_DeleteEthTrunk(trunk) == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to delete vstk eth trunk. (trunkID: %d)\r\n", trunk);
  }
}

// Undoes the flood block that the tor construction sets as its last step.
void LiftFloodBlock() {
  VSTK_ADP_SetPortFloodBlock(0);
  log::Debug("[INFO][LCM]  : Set port flood block disable finish.\r\n");
}

// Also records the leaf type and the negotiation state, whatever the construction returned. A mode
// that fixes the type gets VSTK_LEAF_NEGO_INIT; the plain leaf mode leaves the type open, so it
// starts as tor with VSTK_LEAF_NEGO_START. Any other mode builds nothing and gives kOk.
STK_ERRCODE ConstructFor(u32 switch_mode) {
  STK_ERRCODE rc = kOk;
  switch (switch_mode) {
    case STK_RUNNING_STATE_TYPE_CHASSIS_LEAF:
      rc = VSTK_RMLCM_ChassisLeafConstruct();
      VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_CHASSIS);
      VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_INIT);
      break;
    case STK_RUNNING_STATE_TYPE_TOR_LEAF:
      rc = VSTK_RMLCM_TorLeafConstruct();
      VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_TOR);
      VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_INIT);
      break;
    case STK_RUNNING_STATE_TYPE_LEAF:
      VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_TOR);
      rc = VSTK_RMLCM_LeafConstruct();
      VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_START);
      break;
    default:
      break;
  }
  return rc;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_LeafTypeInit() {
  if (const STK_ERRCODE rc = VSTK_RMLCM_ChanelGlobalVarInit(); rc != kOk) return rc;
  const u32 mode = vstk::SwitchMode();
  log::Debug("[INFO][LCM]  : leaf vstack switch mode is %d.\r\n", mode);
  if (const STK_ERRCODE rc = VSTK_RMLCM_LeafPortInit(); rc != kOk) return rc;

  // A failed construction is only logged, and start-up goes on.
  const STK_ERRCODE constructed = ConstructFor(mode);
  log::Debug("[INFO][LCM]  : Leaf construct over and retcode is %u.\r\n", constructed);
  const STK_ERRCODE rc = STK_CreateMulicastGroup();
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed create group, Ret: %x\r\n", rc);
  // Runs even if the multicast group failed; the group's result is returned afterwards.
  VSTK_RMLCM_StartPortNego();
  return rc;
}

STK_ERRCODE VSTK_RMLCM_TorLeafConstruct() {
  // If the ports cannot be set up, no trunk is created and the flood block is not set.
  if (const STK_ERRCODE rc = VSTK_RMLCM_TorLeafPortInit(); rc != kOk) return rc;
  VSTK_RMLCM_CreateTrunk();
  VSTK_ADP_SetPortFloodBlock(1);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_TorLeafDestruct() {
  // Takes the uplinks out of the mode that the tor construction uses, then removes them from the
  // VLANs. The flood block is lifted last, after both.
  VSTK_RMLCM_ChangePortMode(lcm::kModeXe);
  log::Debug("[INFO][LCM]  : RMCLM disable memport stack mode success.\r\n");
  VSTK_RMLCM_AllPortQuitVlan();
  log::Debug("[INFO][LCM]  : Delete vstk port in all vlan succeeded.\r\n");
  LiftFloodBlock();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ChassisLeafConstruct() {
  // Fetched before any trunk is created, so a missing port list leaves nothing half built.
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kFailed;
  for (u32 trunk : kTrunks) {
    if (VSTK_CreateEthTrunk(trunk) == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to create vstk eth trunk. (trunkID: %d)\r\n", trunk);
  }
  // Reached even if some Eth-Trunks failed, so the uplinks get blocked in any case.
  for (STK_PANEL_PORT port : leaf::Uplinks(*list)) leaf::BlockUplink(port, log::kLcm);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ChassisLeafDestruct() {
  // Leaves the uplinks in HiGig mode, the one a tor leaf runs in.
  VSTK_RMLCM_ChangePortMode(lcm::kModeHg);
  DeleteEthTrunks();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LeafConstruct() {
  // Neither result stops the other construction or reaches the caller; the log is the only place
  // that shows a failure.
  const STK_ERRCODE tor = VSTK_RMLCM_TorLeafConstruct();
  log::Debug("[INFO][LCM]  : Construct tor leaf return ret %u.\r\n", tor);
  const STK_ERRCODE chassis = VSTK_RMLCM_ChassisLeafConstruct();
  log::Debug("[INFO][LCM]  : Construct chassis leaf return ret %u.\r\n", chassis);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LeafDestruct() {
  // Undoes one part of each construction: the flood block of the tor leaf and the Eth-Trunks of
  // the chassis leaf.
  LiftFloodBlock();
  DeleteEthTrunks();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CreateTrunk() {
  for (u32 trunk : kTrunks) {
    const STK_ERRCODE rc = STK_CreateTrunk(trunk);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to create vstk trunk, TrunkID: %u.ulRet:%d\r\n", trunk, rc);
    log::FailureRecord(log::kLcm, rc, "Failed to create vstk trunk. TRUNKID: %d.", trunk);
  }
  // Comes after the loop over the main trunks and runs whether or not they were created.
  for (u32 trunk : kSubTrunks) CreateSubTrunk(trunk);
  return kOk;
}

}  // namespace swarm
