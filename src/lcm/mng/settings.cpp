/*
 * Applies stack-wide commands of the management process: heartbeat, domain, pre-reset and hash
 * settings. A handler views the message, rejects what it cannot use, then writes the value into
 * the shared local info or passes it to the chip and vstack functions. The domain and the enhanced
 * hash are held in several places, which their handlers update in one go.
 */
#include "lcm/mng/settings.h"

#include "adp/chip/trunks.h"
#include "adp/frame/heartbeat.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/mng/message.h"
#include "pro/records.h"
#include "pub/mng/reports.h"
#include "pub/stack/member_record.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/front/link_front.h"
#include "vstk/common/front/topology_front.h"
#include "vstk/parent/link/port/shutdown.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kHeartbeatForm{"RcvMngStackHeartbeat", 16};
constexpr lcm::MessageForm kDomainForm{"RcvMngDomainChange", 24};
constexpr lcm::MessageForm kPreResetForm{"RcvMngPreReset", 72};
constexpr lcm::MessageForm kTrunkHashForm{"RcvVStackPortCfgMsg", 44};
constexpr lcm::MessageForm kEnhancedHashForm{"RecvEnHashInfoPro", 24};

}  // namespace

// An unknown operation is logged and still gives kOk, as do the two known ones whatever their
// calls return.
STK_ERRCODE STK_LCM_RcvMngStackHeartbeat(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::HeartbeatMessage>(message, length, kHeartbeatForm);
  if (command == nullptr) return kLcmNullArgument;

  if (command->Operation == pub::kHeartbeatSet) {
    log::Debug("[INFO][LCM]  : MNG->LCM: Set stack heart beat\r\n\r\n");
    STK_SetStackHeartBeat(command->Value);
  } else if (command->Operation == pub::kHeartbeatGet) {
    log::Debug("[INFO][LCM]  : MNG->LCM: Get stack heart beat\r\n\r\n");
    STK_LCMSendHeartBeatInfo(&command->Context);
  } else {
    log::Debug("[INFO][LCM]  : MNG->LCM: Wrong msg type. (type = %x(Set:%x, Get:%x))\r\n\r\n", command->Operation,
               pub::kHeartbeatSet, pub::kHeartbeatGet);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngDomainChange(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::DomainMessage>(message, length, kDomainForm);
  if (command == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  const u32 domain = command->DomainId;
  // The only move allowed is from no domain to a valid one. A switch that has a domain refuses
  // even the same number again, and a refusal writes nothing.
  if (local == nullptr || members == nullptr || local->DomainId != cfg::kNoDomain || !lcm::IsValidDomain(domain))
    return kFailed;

  log::Debug("[INFO][LCM]  : Domain change from invalid to valid, the domain is %d.\r\n", domain)
      .NoticeRecord(log::kLcm)
      .Debug(log::kInfo);
  // Fetched before the first write, so that a missing configuration cannot leave the domain set in
  // some copies and not in others.
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;

  STK_PRO_SWITCH_INFO_S& self = members[pro::kLocalRecord];
  nvram->DomainID = domain;
  local->DomainId = domain;
  self.DomainId = domain;
  // The switch's own data also sits at the index of its member ID, and both records must agree.
  // The test keeps an invalid ID from being used as an index.
  if (IsMemberId(self.StackId)) members[self.StackId.Get()].DomainId = domain;
  VSTK_LCM_SetDomain(domain);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngPreReset(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::PreResetMessage>(message, length, kPreResetForm);
  if (notice == nullptr) return kLcmNullArgument;

  // The position is the whole four-byte message read as one big-endian word: StackId 1 and SlotId
  // 2 with zero reserved bytes print as 0x1020000. StackId is only logged; the two calls below act
  // on the slot alone.
  log::Debug("[KEY]        : Receive pre reset message from Stkm. Position: 0x%x, StkID: %u, SlotID: %u.\r\n\r\n",
             std::bit_cast<be32>(*notice), notice->StackId, notice->SlotId)
      .Key();
  VSTK_TOPO_RefreshForwLinkWhenPreReset(notice->SlotId);
  VSTK_PRLCM_PortDownWhenPreReset(notice->SlotId);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvVStackPortCfgMsg(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::TrunkHashMessage>(message, length, kTrunkHashForm);
  if (command == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!IsStackPortId(command->LogicPort)) {
    log::Debug("[ERR][LCM]   : The stack member ID is not the local stack ID, uiStackLgcPortID = %u.\r\n",
               command->LogicPort);
    return kFailed;
  }
  // Only the record changes here; this handler makes no chip call. The cast keeps the low eight
  // bits, so 0x102 would be stored as 2.
  local->Port(command->LogicPort).HashType = static_cast<u8>(command->HashType);
  return kOk;
}

STK_ERRCODE STK_LCM_RecvEnHashInfoPro(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::EnhancedHashMessage>(message, length, kEnhancedHashForm);
  if (command == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  log::Debug("[INFO][LCM]  : Receive Enhance hash info message. HashMode: %u, HashOffSet: %u\r\n", command->HashMode,
             command->HashOffset);
  for (u32 stack_port : StackPortIds()) {
    local->Port(stack_port).EnhHashMode = command->HashMode;
    local->Port(stack_port).EnhHashOffset = command->HashOffset;
  }
  // A HashMode of 3 is stored above as 3 and reaches the chip as 2. Without the zero test, 0 - 1U
  // would wrap to 0xFFFFFFFF. Only the mode's result is returned, and the vstack side is updated
  // whatever that result is.
  const STK_ERRCODE rc = command->HashMode != 0 ? STK_ADP_SetEnhHashMode(command->HashMode - 1U) : kOk;
  if (command->HashOffset != 0) STK_ADP_SetEnhHashOffset(command->HashOffset - 1U);
  VSTK_LCM_UpdateEnhashInfo(message);
  return rc;
}

STK_ERRCODE STK_LCM_Recv2480HashInfoPro(void* /*message*/, u32 /*length*/) { return kOk; }

}  // namespace swarm
