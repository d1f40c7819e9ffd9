#include "pub/board/attributes.h"

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "lcm/topology/unit.h"
#include "pub/board/driver.h"
#include "pub/debug_log.h"
#include "pub/fabric/run_state.h"
#include "pub/os/device_node.h"

namespace swarm {
namespace {

constexpr u32 kUnread = 0xFFFFFFFF;

// An attribute whose value is made of words.
struct Attribute {
  explicit Attribute(u32 type) { result = STK_GetBoardAttribute(type, sizeof(words), words, &length); }

  STK_ERRCODE result = kFailed;
  u32 length = 0;
  be32 words[16] = {};
};

STK_ERRCODE FirstWord(const Attribute& attribute, u32* value) {
  *value = attribute.result == kOk ? attribute.words[0].Get() : kUnread;
  return attribute.result == kOk ? kOk : kFailed;
}

STK_ERRCODE FirstWordLogged(u32 type, u32* value) {
  const Attribute attribute(type);
  if (attribute.result != kOk) {
    log::Debug("[ERR]        : Get board attribute failed, Return: 0x%x, T: 0x%x, LogParam:%u.\r\n", attribute.result,
               type, STK_GetLogCnt());
  }
  return FirstWord(attribute, value);
}

u32 HasClusterRole(adp::ClusterRole wanted) {
  u32 role = adp::kClusterMaster;
  const STK_ERRCODE rc = STK_GetBoardBSWRole(&role);
  if (rc == kOk) return role == wanted;
  log::Debug("[ERR]        : Get board role failed, the errno is 0x%x\r\n", rc);
  log::Failure(log::kAdp, rc, "Failed to get board role.");
  return 0;
}

}  // namespace

bool pub::RunsAsLineCard() {
  const u32 mode = STK_GetDevRunState();
  return mode == STK_RUNNING_STATE_TYPE_LEAF || mode == STK_RUNNING_STATE_TYPE_CHASSIS_LEAF;
}

STK_ERRCODE STK_GetDeviceType(u32* board_type) {
  return board_type == nullptr ? kNullArgument : FirstWord(Attribute(TLV_IOFI_BOARD_DEVICE_TYPE), board_type);
}

STK_ERRCODE STK_GetBoardSlotID(u32* slot) {
  if (slot == nullptr) return kNullArgument;
  Attribute attribute(TLV_IOFI_BOARD_SLOT_ID);
  if (attribute.length != sizeof(*slot)) attribute.result = kFailed;
  return FirstWord(attribute, slot);
}

STK_ERRCODE STK_GetBoardStartMode(u32* mode) {
  return mode == nullptr ? kNullArgument : FirstWordLogged(TLV_IOFI_BOARD_START_MODE, mode);
}

STK_ERRCODE STK_GetBoardStatus(u32* status) {
  return status == nullptr ? kFailed : FirstWordLogged(TLV_IOFI_BOARD_STATUS, status);
}

STK_ERRCODE STK_GetBoardRole(u32* role) {
  return role == nullptr ? kNullArgument : FirstWord(Attribute(TLV_IOFI_BOARD_ROLE), role);
}

STK_ERRCODE STK_GetEthStatInfo(u32* counters) {
  if (counters == nullptr) {
    log::Debug("[ERR]        : Eth statistic value is NULL\r\n");
    return kNullArgument;
  }
  const Attribute attribute(TLV_IOFI_BOARD_ETH_PKT_COUNT);
  if (attribute.result != kOk) {
    log::Debug("[ERR]        : Get board attribute failed, TLV_IOFI_BOARD_ETH_PKT_COUNT: %u, Return: %u\r\n",
               TLV_IOFI_BOARD_ETH_PKT_COUNT, attribute.result);
    log::Failure(log::kAdp, attribute.result, "Failed to get board attribute.");
    return kFailed;
  }
  if (attribute.length != pub::kEthCounterCount * sizeof(be32)) {
    log::Debug("[ERR]        : Query device type failed, Bytes returned: %u\r\n", attribute.length);
    return kFailed;
  }
  for (u32 i = 0; i < pub::kEthCounterCount; ++i) counters[i] = attribute.words[i];
  return kOk;
}

void STK_RecordEthStat() {
  using enum pub::EthCounter;
  u32 count[kEthCounterCount] = {};
  if (STK_GetEthStatInfo(count) != kOk) return;
  log::Other("[OTHER_INFO]:Eth1StackRecv: %u, Eth2StackRecv: %u, Eth1StackSend: %u, Eth2StackSend: %u, \r\n",
             count[kEth1StackReceived], count[kEth2StackReceived], count[kEth1StackSent], count[kEth2StackSent]);
  log::Other("[OTHER_INFO]:Eth1TipcRecv: %u, Eth2TipcRecv: %u, Eth1TipcSend: %u, Eth2TipcSend: %u\r\n",
             count[kEth1TipcReceived], count[kEth2TipcReceived], count[kEth1TipcSent], count[kEth2TipcSent]);
}

STK_ERRCODE STK_SetBoardStatus(u32 status) {
  if (pub::RunsAsLineCard()) return kOk;
  return STK_SetBoardAttribute(status, TLV_IOFI_BOARD_STATUS) == kOk ? kOk : kCallFailed;
}

STK_ERRCODE STK_SetBoardSlot(u32 slot) {
  if (STK_SetBoardAttribute(slot, TLV_IOFI_BOARD_SLOT_ID) == kOk) return kOk;
  log::Debug("[ERR]        : Set board attribute failed, T:0x%x, V:0x%x\r\n", TLV_IOFI_BOARD_SLOT_ID, slot);
  return kCallFailed;
}

STK_ERRCODE STK_GetProductType(u32* product_type) {
  if (product_type == nullptr) {
    log::Debug("[ERR]        : Product type value is NULL\r\n");
    return kNullArgument;
  }
  u32 type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&type) != kOk) {
    log::Notice(log::kAdp, "Failed to get device type.");
    return kFailed;
  }
  if (!Model(type).IsValid()) {
    log::Debug("[ERR]        : Invalid device type, Device-Type: %d\r\n", type);
    log::Failure(log::kAdp, kAdpCallFailed, "Invalid device type. TYPE: %d.", type);
    return kFailed;
  }
  *product_type = Model(type).IsChassis() ? pub::kProductChassis : pub::kProductBox;
  return kOk;
}

STK_ERRCODE STK_GetProductChassisSubType(u32* sub_type) {
  if (sub_type == nullptr) {
    log::Debug("[ERR]        : Product type value is NULL\r\n");
    return kNullArgument;
  }
  u32 type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&type) != kOk) {
    log::Notice(log::kAdp, "Failed to get device type when get product chassis sub type.");
    return kFailed;
  }
  if (!Model(type).IsChassis()) {
    log::Debug("[ERR]        : Invalid Chassis device type, Device-Type: %d\r\n", type);
    log::Failure(log::kAdp, kAdpCallFailed, "Invalid Chassis device type. TYPE: %d.", type);
    return kFailed;
  }
  *sub_type = Model(type).Family;
  return kOk;
}

STK_ERRCODE STK_SetSlotPresentState(u8 slot, u32 state) {
  if (!IsMemberId(slot)) return kFailed;
  const char* name = g_apcSlotName[slot - 1];
  const pub::DeviceNode node(name, platform::kOpenForSet);
  if (!node) {
    log::Debug("[ERR]        : Open device(%s) failed, errno: %d\r\n", name, node.Error());
    return kFailed;
  }
  const pub::SetOutcome outcome = pub::SetAttributeOn(node.Descriptor(), TLV_IOFI_SLOT_PRESENT_STATE, state);
  if (outcome.IoctlResult != 0) {
    log::Debug("[ERR]        : Fail to set slot present state, errCode: %d, Type: %u\r\n", outcome.IoctlResult,
               TLV_IOFI_SLOT_PRESENT_STATE);
  }
  return outcome.Accepted() ? kOk : kFailed;
}

STK_ERRCODE STK_SetSlotPresent() {
  if (pub::RunsAsLineCard()) return kOk;
  pub::SlotState states[kMaxMembers + 1] = {};
  for (const lcm::TopoNode& unit : lcm::Units(STK_LCM_GetTopoUnitInfo(), kMaxMembers + 1)) {
    if (const u32 id = unit.StackId; IsMemberId(id)) states[id] = pub::kSlotPresent;
  }

  for (const u32 slot : MemberIds()) {
    const pub::SlotState state = states[slot];
    if (const STK_ERRCODE rc = STK_SetSlotPresentState(static_cast<u8>(slot), state); rc != kOk) {
      log::Failure(log::kAdp, rc, "Failed to set slot present state. STACKID: %lu, STATE: %lu.", slot, state);
      log::Debug("[ERR]        : Set slot present state(%lu, %lu) failed!\r\n", slot, state);
      return kFailed;
    }
    if (state == pub::kSlotPresent)
      log::Debug("[INFO]       : Set slot %lu present state to %lu succeeded.\r\n", slot, state);
  }
  return kOk;
}

u32 STK_IsBoardMaster() { return HasClusterRole(adp::kClusterMaster); }

u32 STK_IsBoardSlave() { return HasClusterRole(adp::kClusterSlave); }

}  // namespace swarm
