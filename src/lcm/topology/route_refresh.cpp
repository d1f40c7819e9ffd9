#include "lcm/topology/routes.h"

#include "adp/chip/module_ids.h"
#include "adp/chip/routes.h"
#include "adp/chip/trunks.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/queues.h"
#include "pub/debug_log.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/common/front/topology_front.h"
#include "vstk/parent/link/records.h"

namespace swarm {
namespace {

void RefreshMember(u32 unit, u32 member, u32 out_port) {
  if (!adp::IsLogicPort(out_port)) return;
  const u32 trunk = adp::TrunkOf(out_port);
  if (vstk::IsFabricLogicPort(out_port)) {
    log::Debug("[ERR]        : Get fabric port number, need to process. LogicPort: %u, DestSlot: %u, Trunk: %u\r\n",
               out_port, member, trunk);
  } else {
    log::Debug("[ERR]        : Get stack port number, need to process. LogicPort: %u, DestSlot: %u, Trunk: %u\r\n",
               out_port, member, trunk);
  }

  const adp::SlotModIds mods = adp::ModIdsOf(member);
  if (!mods) {
    log::Debug("[ERR]        : Failed to get mod list, DestStackID: %u, Retcode: 0x%x\r\n", member, mods.Result);
    return;
  }
  for (u32 mod : mods) {
    if (const STK_ERRCODE rc = STK_XGS_SetModPortTrunkTable(unit, mod, trunk); rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to refresh mod port map table, Ret: 0x%x, Unit: %u, DstMod: %u, Trunk: %u, ModNum: %u\r\n",
          rc, unit, mod, trunk, mods.Count);
    } else {
      log::Debug("[INFO]       : Refresh mod port map table success, Unit: %u, DstMod: %u, Trunk: %u, ModNum: %u\r\n",
                 unit, mod, trunk, mods.Count);
    }
  }
}

void RefreshLeaf(u32 unit, u32 slot, u32 out_port) {
  if (!adp::IsLogicPort(out_port)) return;
  const u32 trunk = adp::TrunkOf(out_port);
  if (vstk::IsFabricLogicPort(out_port)) {
    log::Debug(
        "[ERR]        : Get fabric port number, need to process. uiOutPRBranchID: %u, DestSlot: %u, Trunk: %u\r\n",
        out_port, slot, trunk);
  } else {
    log::Debug(
        "[ERR]        : Get stack port number, need to process. uiOutPRBranchID: %u, DestSlot: %u, Trunk: %u\r\n",
        out_port, slot, trunk);
  }

  const adp::SlotModIds mods = adp::ModIdsOf(slot);
  if (!mods) {
    log::Debug("[ERR]        : Failed to get ltf mod list, DestStackID: %u, Retcode: 0x%x\r\n", slot, mods.Result);
    return;
  }
  for (u32 mod : mods) {
    if (const STK_ERRCODE rc = STK_XGS_SetModPortTrunkTable(unit, mod, trunk); rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to refresh ltf mod port map table, Ret: 0x%x, Unit: %u, DstMod: %u, Trunk: %u, ModNum: %u\r\n",
          rc, unit, mod, trunk, mods.Count);
    } else {
      log::Debug(
          "[INFO]       : Refresh ltf mod port map table success, Unit: %u, DstMod: %u, Trunk: %u, ModNum: %u\r\n",
          unit, mod, trunk, mods.Count);
    }
  }
}

}  // namespace

STK_ERRCODE STK_LCM_RefreshRouteTable(u32 unit, u32 port, u32 event) {
  if (event != lcm::kPortSplitEvent) return kOk;
  log::Debug(
      "[INFO]       : Enter in port dynamic split call back function. Unit: %u, Port: %u, Event: %u. LogCnt :%d.\r\n",
      unit, port, event, STK_GetLogCnt());
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) {
    log::Debug("[ERR]        : Route table info pointer is null. LogCnt :%d.\r\n", STK_GetLogCnt());
    return kNullArgument;
  }
  for (u32 member : MemberIds()) RefreshMember(unit, member, table->OutStackport[member]);

  const VSTK_PRLCM_LOCAL_INFO_S* fabric = VSTK_PRLCM_GetLCMLocalInfo();
  if (fabric == nullptr) return kOk;
  for (u32 fabric_port : Numbers(1, vstk::kFabricPortCount)) {
    const u32 slot = fabric->FabricPort[fabric_port - 1].PeerSlot;
    if (vstk::IsLeafSlot(slot)) RefreshLeaf(unit, slot, VSTK_TOPO_GetOutPRBranchID(vstk::LogicPortOf(fabric_port)));
  }
  return kOk;
}

STK_ERRCODE lcm::PostPortEvent(u32 unit, u32 port, u32 event) {
  if (event != kPortSplitEvent) return kOk;
  const i32 queue = STK_LCM_GetMsgThreadQueueID();
  if (queue == pub::kNoQueue) return STK_LCM_RefreshRouteTable(unit, port, event);
  if (const STK_ERRCODE rc = PostCallbackEvent(queue, kLcmMsgPortEvent, {unit, port, event}); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "The port split is lost to a full queue. UNIT: %u, PORT: %u.", unit, port);
    return rc;
  }
  return kOk;
}

STK_ERRCODE lcm::RecvPortEvent(void* payload) {
  const auto* notice = static_cast<const CallbackEvent*>(payload);
  if (notice == nullptr) return kLcmNullArgument;
  return STK_LCM_RefreshRouteTable(notice->Unit, notice->Number, notice->Event);
}

}  // namespace swarm
