#include "pro/election/compare.h"

#include <compare>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/text.h"
#include "pro/election/spdu.h"
#include "pro/records.h"

namespace swarm {
namespace {

// Orders are read as "is the first better than the second": greater means better.
using Order = std::strong_ordering;

constexpr Order LowerWins(const auto& first, const auto& second) { return second <=> first; }

u32 VersionNumberAt(const STK_PRO_SPDU_S& spdu, u32 offset) {
  const char digits[] = {spdu.Version[offset], spdu.Version[offset + 1], spdu.Version[offset + 2], '\0'};
  return static_cast<u16>(std::strtol(digits, nullptr, 10));
}

Order CompareVersions(const STK_PRO_SPDU_S& spdu, const STK_PRO_GLOBAL_INFO_S& global) {
  char sender[pro::kVersionSize];
  pro::CopySpduVersion(sender, spdu);
  // Only as far as the master's text goes: one that merely continues it is no better.
  return std::memcmp(sender, global.Version, TextOf(global.Version).size()) <=> 0;
}

Order CompareWithMaster(const STK_PRO_SPDU_S& spdu, const STK_PRO_GLOBAL_INFO_S& global) {
  if (spdu.State != global.ActiveMasterState) return spdu.State.Get() <=> global.ActiveMasterState;
  if (spdu.Priority != global.ActiveMasterPriority) return spdu.Priority.Get() <=> global.ActiveMasterPriority;
  if (const Order order = CompareVersions(spdu, global); std::is_neq(order)) return order;
  return (spdu.PeerPresent != 0) <=> (global.ActiveMasterMMBNum != 1);
}

u32 RankingOf(Order order) {
  if (std::is_eq(order)) return pro::kNoWinner;
  return std::is_gt(order) ? pro::kFirstWins : pro::kSecondWins;
}

// For candidates and member records alike.
u32 RankByStateAndPriority(const auto& a, const auto& b) {
  if (a.State != b.State) return RankingOf(u32{a.State} <=> u32{b.State});
  if (a.Priority != b.Priority) return RankingOf(u32{a.Priority} <=> u32{b.Priority});
  return RankingOf(LowerWins(a.Mac, b.Mac));
}

}  // namespace

u32 STK_PRO_IsHigherPriority(const STK_CTRL_WORD_S* ctrl) {
  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(ctrl);
  const pro::Records records;
  if (spdu == nullptr || !records) return kProNullArgument;
  if (records.local->CCFlag == 1) return 1;
  if (spdu->CCFlag == 1) return 0;
  if (u32 sender_wins = 0; STK_PRO_CompPriorityByLTFRemoteNum(ctrl, &sender_wins) == kOk) return sender_wins;
  if (const u32 sender_wins = STK_PRO_CompareStatePriorityVerPeerOnline(ctrl); sender_wins != kFailed) {
    return sender_wins;
  }
  const i32 order = STK_PRO_CompareMacAddr(&spdu->Mac, &records.global->ActiveMasterMac);
  if (order == 0) log::NoticeRecord(log::kPro, "Device MAC is the same to me.");
  return order < 0;
}

STK_ERRCODE STK_PRO_CompPriorityByLTFRemoteNum(const STK_CTRL_WORD_S* ctrl, u32* sender_wins) {
  // Releases 1 and 2 of version 100 leave the leaf count out of their SPDUs.
  constexpr u32 kVersionOffset = 1;
  constexpr u32 kReleaseOffset = 5;
  constexpr u32 kFirstVersion = 100;
  constexpr u32 kLastReleaseWithoutCount = 2;

  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(ctrl);
  if (spdu == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || sender_wins == nullptr) {
    log::Debug("[ERR][PRO]   : Failed to get local switch info.\r\n");
    return kFailed;
  }
  const auto own_leaves = static_cast<u8>(pro::QueryOrZero(STK_PRO_GetRemoteNum));
  log::Debug("[INFO][PRO]  : Running State: %d. Local ulRemoteNum: %d. Remote Number from SPDU: %d\r\n", local->State,
             own_leaves, spdu->RemoteNum);
  if (local->State != STK_STATE_RUNNING || spdu->State != STK_STATE_RUNNING) return kFailed;
  const u32 release = VersionNumberAt(*spdu, kReleaseOffset);
  if (VersionNumberAt(*spdu, kVersionOffset) == kFirstVersion && release <= kLastReleaseWithoutCount) return kFailed;
  if (spdu->RemoteNum == own_leaves) return kFailed;

  *sender_wins = spdu->RemoteNum > own_leaves;
  if (*sender_wins != 0) {
    log::Debug(
        "[INFO][PRO]  : My priority is lower. Version:%d. Local ulRemoteNum: %d. Remote Number from SPDU: %d\r\n",
        release, own_leaves, spdu->RemoteNum);
  } else {
    log::Debug("[INFO][PRO]  : My priority is higher. Local ulRemoteNum: %d. Remote Number from SPDU: %d\r\n",
               own_leaves, spdu->RemoteNum);
  }
  return kOk;
}

u32 STK_PRO_CompareStatePriorityVerPeerOnline(const STK_CTRL_WORD_S* ctrl) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (ctrl == nullptr || global == nullptr) return kFailed;
  const Order order = CompareWithMaster(*ViewPacket<STK_PRO_SPDU_S>(ctrl), *global);
  return std::is_eq(order) ? kFailed : RankingOf(order);
}

i32 STK_PRO_CompareMacAddr(const Mac* a, const Mac* b) {
  if (a == nullptr || b == nullptr) return static_cast<i32>(kFailed);
  return std::memcmp(a->bytes, b->bytes, Mac::kSize);
}

u32 STK_PRO_PrioritCompare(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b) {
  if (a == nullptr || b == nullptr) return kProNullArgument;
  const u32 ranking = RankByStateAndPriority(*a, *b);
  if (ranking == pro::kNoWinner) log::NoticeRecord(log::kPro, "Device MAC is the same.");
  return ranking;
}

u32 STK_PRO_PriorCompareByLeaf(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b) {
  if (a == nullptr || b == nullptr) return kProNullArgument;
  return a->LeafNum != b->LeafNum ? RankingOf(a->LeafNum <=> b->LeafNum) : STK_PRO_PrioritCompare(a, b);
}

u32 STK_PRO_PriorCompareByErrDwn(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b) {
  if (a == nullptr || b == nullptr) return kProNullArgument;
  if (a->ErrorDownFlag != b->ErrorDownFlag) return RankingOf(LowerWins(a->ErrorDownFlag, b->ErrorDownFlag));
  return STK_PRO_PriorCompareByLeaf(a, b);
}

u32 STK_PRO_PriorCompareByUplinkPort(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b, u32 uplink_port_type) {
  if (a == nullptr || b == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProBadValue;
  if (local->DadEnhancedFlag == 1 && local->UplinkPortTypeFlag != uplink_port_type) {
    return RankingOf(LowerWins(u32{local->UplinkPortTypeFlag}, uplink_port_type));
  }
  return STK_PRO_PriorCompareByErrDwn(a, b);
}

u32 STK_PRO_PriorityCompare(u32 id_a, u32 id_b) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr || id_a > kMaxMembers || id_b > kMaxMembers) return pro::kNoWinner;
  return RankByStateAndPriority(members[id_a], members[id_b]);
}

}  // namespace swarm
