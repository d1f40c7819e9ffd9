#include "lcm/records.h"

#include <algorithm>

#include "adp/board/system_mac.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/record_pool.h"
#include "cfg/image.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/startup/startup_check.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/queries.h"
#include "lcm/queues.h"
#include "lcm/statistics.h"
#include "lcm/statistics_record.h"
#include "lcm/topology/table.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"

namespace swarm {

STK_LCM_THREAD_INFO_S* g_pstLCMLocalThreadInfo;
STK_LCM_LOCAL_INFO_S* g_pstLCMLocalInfo;
lcm::TopoNode* g_pstLCMTopoUnit;
STK_LCM_TOPO_TABLE_S* g_pstLCMTopoTable;
STK_LCM_STATISTIC_S* g_pstStatictisInfo;

using namespace lcm;

namespace {

// Room for the stack twice over, and for the units that a rebuild has just released to rest a while.
constexpr u32 kTopoNodeCapacity = 4 * STK_MEMBER_NUM_MAX;

RecordPool<STK_LCM_THREAD_INFO_S> thread_pool;
RecordPool<STK_LCM_LOCAL_INFO_S> local_pool;
RecordPool<TopoNode, kTopoNodeCapacity> node_pool;
RecordPool<STK_LCM_TOPO_TABLE_S> table_pool;
RecordPool<STK_LCM_STATISTIC_S> statistics_pool;

template <typename Pool, typename Record>
bool Renew(Pool& pool, Record*& record) {
  pool.Release(kModuleLcm, record);
  record = pool.Take(kModuleLcm);
  return record != nullptr;
}

void ReleaseLocalRecords() {
  thread_pool.Release(kModuleLcm, g_pstLCMLocalThreadInfo);
  local_pool.Release(kModuleLcm, g_pstLCMLocalInfo);
  node_pool.Release(kModuleLcm, g_pstLCMTopoUnit);
}

// Gives up start-up half-way through the member list of `record`.
STK_ERRCODE AbandonRecords(STK_LCM_STACKPORT_S& record) {
  for (STK_LCM_MEMPORT_S& member : Members(record)) {
    UnlinkMember(record, member);
    FreeMemberPort(&member);
  }
  ReleaseLocalRecords();
  return kLcmNoMemory;
}

void ResetBlocked(STK_LCM_STACKPORT_S& record, u32 member_count) {
  record = {};
  record.STPBlockState = kBlocked;
  record.SrcModBlockState = kBlocked;
  record.MemberPortNum = member_count;
}

bool AddConfiguredMember(STK_LCM_STACKPORT_S& record, STK_PANEL_PORT port, u32 stack_id) {
  STK_LCM_MEMPORT_S* member = NewMemberPort(PanelPort(port).WithSlot(stack_id));
  if (member != nullptr) AppendMember(record, *member);
  return member != nullptr;
}

STK_ERRCODE RestoreStackPort(STK_LCM_STACKPORT_S& record, const STK_NVRAM_LOGIC_PORT_S& stored, u32 stack_id) {
  ResetBlocked(record, stored.TotalNum);
  record.LinkCheckOk = 1;
  record.RecvHelloPort = kInvalidPort;
  for (const STK_PANEL_PORT port : FirstOf(stored.MemPort, stored.TotalNum)) {
    if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Wrong panelport from NVRAM in function STK_LCM_GlobalInit! The panelport is %x\r\n\r\n",
          port);
      log::FailureRecord(log::kLcm, rc, "Invalid panel port when LCM initialize global. PANELPORT: %#x.", port);
      continue;
    }
    if (!AddConfiguredMember(record, port, stack_id)) {
      log::Debug("[ERR][LCM]   : STK_LCM_GlobalInit malloc pstLCMMemport failed\r\n\r\n");
      return AbandonRecords(record);
    }
    STK_SetQosSchMod(record.MemberTail->PanelPort, kStackScheduling);
  }
  return kOk;
}

}  // namespace

TopoNode* lcm::NewTopoNode() { return node_pool.Take(kModuleLcm); }
void lcm::FreeTopoNode(TopoNode* node) { node_pool.Release(kModuleLcm, node); }

STK_LCM_LOCAL_INFO_S* STK_LCM_GetLCMLocalInfo() { return g_pstLCMLocalInfo; }
STK_LCM_THREAD_INFO_S* STK_LCM_GetLocalThreadInfo() { return g_pstLCMLocalThreadInfo; }
STK_LCM_THREAD_INFO_S* STK_LCM_GetLcmThreadInfo() { return g_pstLCMLocalThreadInfo; }
TopoNode* STK_LCM_GetTopoUnitInfo() { return g_pstLCMTopoUnit; }
STK_LCM_TOPO_TABLE_S* STK_LCM_GetRouteTableInfo() { return g_pstLCMTopoTable; }
STK_LCM_STATISTIC_S* STK_LCM_GetStatistic() { return g_pstStatictisInfo; }

STK_ERRCODE STK_LCM_GetTopoType(u32* type) {
  if (type == nullptr) return kNullArgument;
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) return kRecordNotAllocated;
  const u32 found = table->TopoType;
  if (found != kTopoLink && found != kTopoRing) return kFailed;
  *type = found;
  return kOk;
}

STK_ERRCODE STK_LCM_GetAllSipState(u32 net, u32 index, u32* state) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (state == nullptr || net != kLocalNet || index >= kStackPortCount || local == nullptr) return kFailed;
  if (const STK_LCM_MEMPORT_S* first = local->StackPort[index].MemberHead) *state = first->ProState;
  return kOk;
}

STK_ERRCODE STK_LCM_GlobalVarInit() {
  const bool allocated = Renew(thread_pool, g_pstLCMLocalThreadInfo) && Renew(local_pool, g_pstLCMLocalInfo) &&
                         Renew(node_pool, g_pstLCMTopoUnit) && Renew(table_pool, g_pstLCMTopoTable) &&
                         Renew(statistics_pool, g_pstStatictisInfo);
  lcm::ForgetUnconfirmedFoundLinks();
  return allocated ? kOk : kLcmNoMemory;
}

STK_ERRCODE STK_LCM_GlobalThreadInfoInit() {
  if (g_pstLCMLocalThreadInfo != nullptr || Renew(thread_pool, g_pstLCMLocalThreadInfo)) return kOk;
  log::Debug("[ERR][LCM]   : Failed to apply vstack thread info\r\n\r\n");
  return kLcmNoMemory;
}

STK_ERRCODE STK_LCM_GlobalVarRestor() {
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (nvram == nullptr || local == nullptr || own_unit == nullptr) return kLcmNullArgument;

  local->DomainId = nvram->DomainID;
  local->StackId = nvram->StackID;
  STK_ADP_SetIfnameStackId(static_cast<u8>(local->StackId));
  local->Enable = nvram->Enable;
  local->Priority = nvram->Priority;
  local->DevType = STK_GetDeviceTypeVar();
  local->RingPhase = kRingSettled;
  local->TopoSyncSendId = kSendToAllMembers;
  local->NbrLostSyncFlag = 0;
  local->SlaveToMasterFlag = 0;
  local->SlaveToMasterCnt = 0;
  if (STK_GetStackMAC(Mac::kSize, &local->SysMac) != kOk) {
    log::Debug("[ERR][LCM]   : Get Stack MAC failed!\r\n\r\n");
    return kCallFailed;
  }
  if (const STK_ERRCODE rc = STK_GetBoardSlotID(&local->SlotId); rc != kOk) {
    log::Debug("[ERR][LCM]   : Get Board Slot ID failed.(errno=%d\r\n\r\n", rc);
  }

  own_unit->TopoSyncAckFlag = 1;
  own_unit->StackId = local->StackId;
  own_unit->Mac = local->SysMac;

  if (const STK_ERRCODE rc = STK_LCM_TORGlobalInit(); rc != kStackPortsBuilt) return rc;
  log::Debug("[INFO][LCM]  : LCM global var init success.\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_TORGlobalInit() {
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (nvram == nullptr || local == nullptr) return kLcmNullArgument;
  if (const STK_ERRCODE rc = STK_LCM_TORStackportInit(nvram); rc != kOk) return rc;
  for (auto [number, port] : StackPorts(*local)) {
    if (const STK_ERRCODE rc = RestoreStackPort(port, nvram->LogicPort(number), nvram->StackID); rc != kOk) return rc;
  }
  return kStackPortsBuilt;
}

STK_ERRCODE STK_LCM_TORStackportInit(const STK_NVRAM_CFG_S* nvram) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (nvram == nullptr || local == nullptr) return kLcmNullArgument;

  STK_LCM_STACKPORT_S& record = local->Port(kStackModeRecord);
  ResetBlocked(record, std::min<u32>(nvram->TotalNum, cfg::kMaxMemberPorts));
  const be32* stored = STK_IsPortExtendDevice() == 1 ? STK_GetLocalStackPortFor1750() : nvram->MemPort;
  for (const STK_PANEL_PORT port : Entries<const be32>{stored, record.MemberPortNum}) {
    if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
      log::Debug("[ERR][LCM]   : Wrong panelport(%x) from NVRAM!\r\n\r\n", port);
      log::FailureRecord(log::kLcm, rc, "Invalid panel port when TOR initialize stack port. PANELPORT: %#x.", port);
      continue;
    }
    if (!AddConfiguredMember(record, port, nvram->StackID)) {
      log::Debug("[ERR][LCM]   : Malloc pstLCMMemport failed\r\n\r\n");
      return AbandonRecords(record);
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_InitAllMemPortTrunk() {
  if (!Model().IsNetworkProcessor()) return kOk;
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kLcmNullArgument;
  for (const u32 number : StackPortIds()) {
    const STK_NVRAM_LOGIC_PORT_S& stored = nvram->LogicPort(number);
    for (const STK_PANEL_PORT port : FirstOf(stored.MemPort, stored.TotalNum)) {
      if (STK_NVRAM_PortCheck(port) == kOk) {
        STK_SetTrunkOfMemPort(port, number);
      } else {
        log::Debug(
            "[ERR][LCM]   : Invalid panelport from NVRAM in function STK_LCM_InitAllMemPortTrunk! The panelport is %x\r\n\r\n",
            port);
      }
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_FreeGlobalVariable() {
  ReleaseLocalRecords();
  table_pool.Release(kModuleLcm, g_pstLCMTopoTable);
  return kOk;
}

void STK_LCM_GlobalVarFree() {
  STK_LCM_FreeGlobalVariable();
  statistics_pool.Release(kModuleLcm, g_pstStatictisInfo);
}

}  // namespace swarm
