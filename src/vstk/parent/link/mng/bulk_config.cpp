#include "vstk/parent/link/mng/bulk_config.h"

#include <algorithm>

#include "base/log.h"
#include "lcm/link/detect.h"
#include "lcm/link/hello.h"
#include "pub/os/queue.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/mng/trunk_config.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/send.h"

namespace swarm {

using namespace parent;

namespace {

using Message = VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S;
using Trunk = VSTK_PRLCM_MUL_PORT_CFG_S;

constexpr u32 kBlockHeadSize = sizeof(STK_TLV_HEAD_S);
constexpr u32 kOneTrunkLength = sizeof(Message) + kBlockHeadSize + sizeof(Trunk);
constexpr u32 kPortBlockType = 0;

template <typename Item>
Entries<const Item> ListOf(const STK_TLV_HEAD_S& block) {
  return {static_cast<const Item*>(static_cast<const void*>(&block + 1)),
          static_cast<u32>(block.Length / sizeof(Item))};
}

const STK_TLV_HEAD_S& TrunkBlockOf(const Message& message) {
  return *static_cast<const STK_TLV_HEAD_S*>(static_cast<const void*>(ListOf<u8>(message.PortBlock).end()));
}

// Whether both lists lie inside what arrived.
bool IsWhole(const Message& message, u32 length) {
  const u64 arrived = std::min<u64>(length, sizeof(STK_QUEUE_MSG_S::Body));
  if (arrived >= sizeof(Message)) {
    const u64 trunks_start = u64{message.PortBlock.Length} + sizeof(Message) + kBlockHeadSize;
    if (trunks_start <= arrived && trunks_start + TrunkBlockOf(message).Length <= arrived) return true;
  }
  log::Debug("[ERR][LCM]   : Invalid message length, length: %u\r\n", length);
  return false;
}

bool CheckTrunkCount(u32 count) {
  if (count <= vstk::kFabricPortCount) return true;
  log::Debug("[ERR][LCM]   : Too many trunk, TrunkCnt %u\r\n", count);
  return false;
}

bool CheckTrunkId(u32 trunk) {
  if (vstk::IsFabricPort(trunk)) return true;
  log::Debug("[INFO][LCM]  : Invalid trunkID, TrunkID: %u\r\n", trunk);
  return false;
}

bool CheckBlockLengths(u32 after_head, const Message& message) {
  const u32 port_bytes = message.PortBlock.Length;
  const u32 trunk_bytes = TrunkBlockOf(message).Length;
  if (after_head < port_bytes) {
    log::Debug("[ERR][LCM]   : Invalid packet length, TtlLen: %u, Length: %u\r\n", after_head, port_bytes);
  } else if (trunk_bytes + kBlockHeadSize != after_head - port_bytes) {
    log::Debug("[ERR][LCM]   : Invalid trunk length, TtlLen: %u, Length: %u\r\n", after_head - port_bytes, trunk_bytes);
  } else if (trunk_bytes % sizeof(Trunk) != 0) {
    log::Debug("[ERR][LCM]   : Invalid trunk length, Length: %u\r\n", trunk_bytes);
  } else {
    return true;
  }
  return false;
}

template <typename Ports>
bool IsListed(STK_PANEL_PORT port, const Ports& ports) {
  return std::any_of(std::begin(ports), std::end(ports), [port](STK_PANEL_PORT listed) {
    return PanelPort(listed).WithChassis(0) == PanelPort(port).WithChassis(0);
  });
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvMulTrunkCfgChg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, kOneTrunkLength, "RecvMulTrunkCfgChg");
  const Message& bulk = *static_cast<const Message*>(message);
  if (!IsWhole(bulk, length)) return kFailed;
  log::Debug("[INFO][LCM]  : Message total length is %u\r\n", bulk.TotalLength);
  VSTK_PRLCM_PortConfitProc(&bulk, length);

  log::Debug("[INFO][LCM]  : Trunk group number is %d, port length is %u\r\n", bulk.PortBlock.Type,
             bulk.PortBlock.Length);
  if (bulk.TotalLength < kBlockHeadSize) {
    log::Debug("[ERR][LCM]   : Invalid packet length, TtlLen: %u\r\n", bulk.TotalLength);
    return kFailed;
  }
  const u32 after_head = bulk.TotalLength - kBlockHeadSize;
  VSTK_PRLCM_PhyPortProc(&bulk.PortBlock, after_head);
  if (!CheckBlockLengths(after_head, bulk)) return kFailed;

  STK_ERRCODE result = kOk;
  const Entries<const Trunk> trunks = ListOf<Trunk>(TrunkBlockOf(bulk));
  for (u32 index = 0; index < std::min(trunks.count, vstk::kFabricPortCount); ++index) {
    Trunk trunk = trunks.first[index];
    if (VSTK_PRLCM_RecvMulPortCfgChg(&trunk) == kOk) continue;
    log::Debug("[ERR][LCM]   : Process error, TrunkCount: %u\r\n", index);
    result = kFailed;
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_PortConfitProc(const VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  if (!IsWhole(*message, length)) return kFailed;
  const STK_TLV_HEAD_S& trunk_block = TrunkBlockOf(*message);
  const u32 both_blocks = message->PortBlock.Length + trunk_block.Length + 2 * kBlockHeadSize;
  if (message->TotalLength != both_blocks) {
    log::Debug("[ERR][LCM]   : Invalid message, HeadLen: %u, RealLen: %u\r\n", message->TotalLength, both_blocks);
    return kFailed;
  }
  return VSTK_PRLCM_LogPortConfitProc(&trunk_block);
}

STK_ERRCODE VSTK_PRLCM_LogPortConfitProc(const STK_TLV_HEAD_S* trunk_block) {
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  if (spine == nullptr) {
    log::Debug("[ERR][LCM]   : Have no vstack config\r\n");
    return kFailed;
  }
  const Entries<const Trunk> trunks = ListOf<Trunk>(*trunk_block);
  if (!CheckTrunkCount(trunks.count)) return kFailed;
  for (const u32 number : FabricPortIds()) {
    if (!spine->LogicPort[number - 1].Exists()) continue;
    if (std::any_of(trunks.begin(), trunks.end(), [number](const Trunk& trunk) { return trunk.TrunkID == number; }))
      continue;
    log::Debug("[INFO][LCM]  : Trunk%u conflict, delete it\r\n", number);
    VSTK_PRLCM_TRUNK_CFG_MSG_S deletion{.TrunkID = number, .ExistFlag = vstk::kTrunkDelete};
    VSTK_PRLCM_RecvMNGTrunkCfgChg(&deletion, sizeof(deletion));
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_PhyPortProc(const STK_TLV_HEAD_S* port_block, u32 length) {
  if (port_block->Type != kPortBlockType) {
    log::Debug("[ERR][LCM]   : Invalid message type, Type: %d\r\n", port_block->Type);
    return kFailed;
  }
  if (port_block->Length == 0) {
    log::Debug("[INFO][LCM]  : Invalid message type, Type: %d\r\n", port_block->Type);
    return kFailed;
  }
  if (port_block->Length > length || port_block->Length % sizeof(be32) != 0) {
    log::Debug("[ERR][LCM]   : Invalid message length, length: %u\r\n", port_block->Length);
    return kFailed;
  }
  for (const STK_PANEL_PORT port : ListOf<be32>(*port_block)) {
    const STK_ERRCODE result = ChangePort(vstk::kToStackMode, 0, port, PanelPort(port).Slot());
    if (result != kOk) log::Debug("[ERR][LCM]   : Port change HG mode failed, ret: %d\r\n", result);
    // A long list must not starve the stack's own links.
    STK_LCM_SendHello();
    STK_LCM_SendDetect();
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvMulPortCfgChg(VSTK_PRLCM_MUL_PORT_CFG_S* trunk) {
  if (trunk == nullptr) return kLcmNullArgument;
  if (VSTK_PRLCM_LocalLogPortProc(trunk) != kOk)
    log::Debug("[ERR][LCM]   : Failed to process local logic port config\r\n");
  const u32 number = CheckTrunkId(trunk->TrunkID) ? trunk->TrunkID.Get() : 0;
  if (number != 0) {
    VSTK_PRLCM_TRUNK_CFG_MSG_S binding{.TrunkID = number,
                                       .ExistFlag = vstk::kTrunkCreate,
                                       .SlotID = trunk->SlotID,
                                       .HashType = kUnset,
                                       .DeteTimeOut = kUnset,
                                       .NegotiationFlag = kUnset};
    VSTK_PRLCM_RecvMNGTrunkCfgChg(&binding, sizeof(binding));
  }
  if (trunk->PortNum > vstk::kMaxFabricMemberPorts) {
    log::Debug("[ERR][LCM]   : invalid port count, PortNum: %u\r\n", trunk->PortNum);
    trunk->PortNum = vstk::kMaxFabricMemberPorts;
  }
  for (const STK_PANEL_PORT port : FirstOf(trunk->PanelPort, trunk->PortNum)) {
    if (IsOwnPort(port)) ChangePort(vstk::kJoinFabricPort, number, port, STK_GetAdpStackID());
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_LocalLogPortProc(const VSTK_PRLCM_MUL_PORT_CFG_S* trunk) {
  if (trunk == nullptr) return kLcmNullArgument;
  if (!CheckTrunkId(trunk->TrunkID)) return kFailed;
  for (const u32 stack_id : MemberIds()) {
    const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(stack_id);
    if (spine == nullptr) continue;
    // A copy, because each removal packs the stored list.
    const VSTK_LOGIC_PORT_CFG_S configured = spine->LogicPort[trunk->TrunkID - 1];
    for (const STK_PANEL_PORT port : configured.MemberPort) {
      if (port == 0 || port == kInvalidPort || IsListed(port, trunk->PanelPort)) continue;
      log::Debug("[INFO][LCM]  : The fabric port config conflict, PanelPort: %x\r\n", port);
      ChangePort(vstk::kLeaveFabricPorts, 0, port, stack_id);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_AllPortConfitProc(const STK_TLV_HEAD_S* port_block, const STK_TLV_HEAD_S* trunk_block) {
  if (port_block == nullptr || trunk_block == nullptr) return kLcmNullArgument;
  if (port_block->Length % sizeof(be32) != 0 || port_block->Length > pub::kMaxQueueText) {
    log::Debug("[ERR][LCM]   : Invalid port length, Length %u\r\n", port_block->Length);
    return kFailed;
  }
  const Entries<const Trunk> trunks = ListOf<Trunk>(*trunk_block);
  if (!CheckTrunkCount(trunks.count)) return kFailed;
  const auto ports =
      New<STK_PANEL_PORT>(kModuleVstkLcm, port_block->Length + vstk::kFabricPortCount * sizeof(Trunk::PanelPort));
  if (!ports) {
    log::Debug("[INFO][LCM]  : Failed to malloc port memory\r\n");
    return kLcmCallFailed;
  }

  const Entries<const be32> listed = ListOf<be32>(*port_block);
  STK_PANEL_PORT* end = std::copy(listed.begin(), listed.end(), ports.get());
  for (const Trunk& trunk : trunks) {
    if (trunk.PortNum > vstk::kMaxFabricMemberPorts) {
      log::Debug("[ERR][LCM]   : Invalid port number, PortNum %u\r\n", trunk.PortNum);
    } else {
      end = std::copy_n(trunk.PanelPort, trunk.PortNum.Get(), end);
    }
  }
  return VSTK_PRLCM_AllDevConfitProc(ports.get(), static_cast<u32>(end - ports.get()));
}

STK_ERRCODE VSTK_PRLCM_AllDevConfitProc(const STK_PANEL_PORT* ports, u32 count) {
  const Entries<const STK_PANEL_PORT> listed{ports, count};
  for (const u32 stack_id : MemberIds()) {
    const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(stack_id);
    if (spine == nullptr) continue;
    STK_PANEL_PORT configured[vstk::kMaxStackModePorts];
    std::copy_n(spine->StackModePort, vstk::kMaxStackModePorts, configured);
    for (const STK_PANEL_PORT port : FirstOf(configured, spine->StackModePortCount())) {
      if (IsListed(port, listed)) continue;
      log::Debug("[INFO][LCM]  : The port config conflict, PanelPort: %x\r\n", port);
      ChangePort(vstk::kLeaveFabricPorts, 0, port, PanelPort(port).Slot());
    }
  }
  return kOk;
}

}  // namespace swarm
