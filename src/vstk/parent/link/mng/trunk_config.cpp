#include "vstk/parent/link/mng/trunk_config.h"

#include "adp/chip/trunks.h"
#include "base/log.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/report/events.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/detect/config_sync.h"
#include "vstk/parent/link/member_limit.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/topology/events.h"
#include "vstk/parent/topology/store.h"

namespace swarm {

using namespace parent;

namespace {

using Message = VSTK_PRLCM_TRUNK_CFG_MSG_S;

void WarnOfMissingDomain() {
  u32 enabled = 0;
  VSTK_ADP_GetEnableFlagPr(&enabled);
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  if (enabled != 1 || self == nullptr || lcm::IsValidDomain(self->DomainId)) return;
  pub::WriteTrouble(kModuleVstkLcm, {.Event = pub::kTroubleParentDomainInvalid, .Value2 = 1},
                    "The current stack domain on the spine device is invalid, and the leaf device cannot join.");
}

void StoreChange(const Message& trunk) {
  u32 was_enabled = 0;
  VSTK_ADP_GetEnableFlag(&was_enabled);
  const VSTK_TRUNK_CFG_CHG_S change{trunk.TrunkID,  trunk.ExistFlag,   trunk.SlotID,
                                    trunk.HashType, trunk.DeteTimeOut, trunk.NegotiationFlag};
  VSTK_ADP_UpdateTrunkInfo(&change);
  VSTK_PRLCM_UltraSpecificationCheck();
  if (!pub::IsMngRunning()) return;
  VSTK_PRTOPO_PUB_InitPRCalcState(was_enabled);
  if (was_enabled == 0) WarnOfMissingDomain();
}

bool CheckTrunkId(const Message& trunk) {
  if (vstk::IsFabricPort(trunk.TrunkID)) return true;
  log::Debug("[ERR][LCM]   : Invalid logport when create trunk, BindSlot: %x, TrunkID: %u\r\n", trunk.SlotID,
             trunk.TrunkID);
  return false;
}

void Reconfigure(VSTK_PRLCM_FABRIC_PORT_S& port, const Message& trunk) {
  log::Debug("[INFO][LCM]  : The trunk exist, write config again\r\n");
  log::Debug(
      "[INFO][LCM]  : initial cfg: BindSlot = %u, HashType: %u, DetectOutTime: %u; current cfg: BindSlot = %u, HashType: %u, DetectOutTime: %u\r\n",
      port.BindSlot, port.HashMode, port.DetectTimeout, trunk.SlotID, trunk.HashType, trunk.DeteTimeOut);
  const u32 old_hash = port.HashMode;
  const u32 old_timeout = port.DetectTimeout;
  if (trunk.HashType != kUnset) {
    port.HashMode = trunk.HashType;
    STK_SetTrunkHashMode(vstk::LogicPortOf(trunk.TrunkID), 0, port.HashMode);
  }
  if (IsDetectTimeout(trunk.DeteTimeOut)) port.DetectTimeout = trunk.DeteTimeOut;
  if (!vstk::IsLeafSlot(trunk.SlotID) && vstk::IsLeafSlot(port.BindSlot)) {
    log::Debug("[INFO][LCM]  : Undo port bind member and alarm resume. BindSlot(CFG): %u, BindSlot(Current): %u\r\n",
               trunk.SlotID, port.BindSlot);
    VSTK_PRLCM_UndoBindIDAlarmResume(&port);
  }
  port.BindSlot = trunk.SlotID;
  if (port.HashMode != old_hash || port.DetectTimeout != old_timeout)
    VSTK_PRLCM_LogPortCfgSync(static_cast<u8>(port.id));
  if (trunk.NegotiationFlag != kUnset) port.NegotiationFlag = trunk.NegotiationFlag;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvMNGTrunkCfgChg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, sizeof(Message), "RecvMNGTrunkCfgChg");
  const Message& trunk = *static_cast<const Message*>(message);
  log::Debug(
      "[INFO][LCM]  : PRLCM receive new vstack trunk cfg message from MNG. TrunkID: %u, ExistFlag: %d, SlotID: %u, HashType: %d, DeteTimeOut: %u.\r\n\r\n",
      trunk.TrunkID, trunk.ExistFlag, trunk.SlotID, trunk.HashType, trunk.DeteTimeOut);
  if (!vstk::IsFabricPort(trunk.TrunkID)) {
    log::Debug("[ERR][LCM]   : Invalid trunkID, TrunkID: %u\r\n", trunk.TrunkID);
    return kFailed;
  }
  StoreChange(trunk);

  if (trunk.ExistFlag == vstk::kTrunkCreate) {
    if (VSTK_PRLCM_CreateTrunk(&trunk) == kOk) return kOk;
    log::Debug("[ERR][LCM]   : Failed to add trunk, TrunkID: %u\r\n", trunk.TrunkID);
  } else if (trunk.ExistFlag == vstk::kTrunkDelete) {
    if (VSTK_PRLCM_DeleteTrunk(&trunk) == kOk) return kOk;
    log::Debug("[ERR][LCM]   : Failed to delete trunk, TrunkID: %u\r\n", trunk.TrunkID);
  } else {
    log::Debug("[ERR][LCM]   : Invalid operate mode, TrunkID: %u\r\n", trunk.TrunkID);
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_CreateTrunk(const VSTK_PRLCM_TRUNK_CFG_MSG_S* message) {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kNoConfigRecords;
  if (!CheckTrunkId(*message)) return kFailed;
  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, message->TrunkID);
  if (port.id == message->TrunkID) {
    Reconfigure(port, *message);
    return kOk;
  }
  port.id = message->TrunkID;
  port.HashMode = message->HashType;
  port.BindSlot = message->SlotID;
  port.DetectTimeout = message->DeteTimeOut;
  port.NegotiationFlag = message->NegotiationFlag;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DeleteTrunk(const VSTK_PRLCM_TRUNK_CFG_MSG_S* message) {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kNoConfigRecords;
  if (!CheckTrunkId(*message)) return kFailed;
  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, message->TrunkID);
  if (!vstk::IsFabricPort(port.id)) log::Debug("[INFO][LCM]  : The trunk may be not exist, delete the logic port\r\n");

  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    const STK_ERRCODE result = ChangePort(vstk::kLeaveFabricPorts, 0, member.PanelPort, STK_GetAdpStackID());
    if (result != kOk) log::Debug("[ERR][LCM]   : Del stack port cfg failed, ret: %d\r\n", result);
  }
  VSTK_PRLCM_FabPortProtocolAlarmResume(&port);
  VSTK_PRLCM_InitLogPort(&port, vstk::LogicPortOf(message->TrunkID));
  return kOk;
}

void VSTK_PRLCM_InitLogPort(VSTK_PRLCM_FABRIC_PORT_S* port, u32 logic_port) {
  if (port == nullptr) return;
  while (VSTK_PRLCM_PORT_EVENT_S* event = port->EventHead) {
    port->EventHead = event->Next;
    Free(kModuleVstkLcm, event);
    log::Debug("[INFO][LCM]  : Free event memory\r\n");
  }
  for (STK_LCM_MEMPORT_S& member : Members(*port)) DeleteMember(*port, member);
  *port = {.id = kUnset,
           .BlockSrcSlotID = kUnset,
           .PeerSlot = kUnset,
           .PeerStackPortId = kUnset,
           .SendPort = kInvalidPort,
           .DetectTimeout = kUnset,
           .HashMode = kUnset,
           .PortBlockState = kBlockAll};

  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[INFO][LCM]  : Fabric port id is invaild. Port: %u\r\n", logic_port);
  } else if (VSTK_PRTOPO_TOTAL_INFO_S* store = VSTK_PRTOPO_GetPRTopoTotalInfo()) {
    LeafOn(*store, logic_port).IsolateState = 0;
  }
}

STK_ERRCODE VSTK_PRLCM_GetIndexByTrunk(u32 trunk_id, u32* index) {
  if (index == nullptr) return kLcmNullArgument;
  *index = kUnset;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  for (auto [number, port] : FabricPorts(*local)) {
    if (port.id != trunk_id) continue;
    *index = number;
    return kOk;
  }
  return kFailed;
}

}  // namespace swarm
