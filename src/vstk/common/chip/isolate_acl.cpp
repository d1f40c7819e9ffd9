#include "vstk/common/chip/isolate_acl.h"

#include "adp/chip/chips.h"
#include "adp/chip/isolation.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "platform/chip_acl.h"

namespace swarm {
namespace {

constexpr u32 kClearEntry = 0;

bool UsesNewRules() { return STK_ADP_GetIsNewAclFlag() == 1; }

vstk::IsolateAcl& InUse(u32 type) {
  return (UsesNewRules() ? g_stParAdpLocal.NewRuleBank : g_stParAdpLocal.OldRuleBank)[type];
}
vstk::IsolateAcl& Aged(u32 type) {
  return (UsesNewRules() ? g_stParAdpLocal.OldRuleBank : g_stParAdpLocal.NewRuleBank)[type];
}

// Old-style entries are made once, at the start, so they are only emptied. New-style ones are made at each change.
void Retire(const vstk::IsolateAcl& aged, u32 unit, u32 pipe) {
  if (!UsesNewRules()) {
    for (const auto& sequence : aged.EntryId) STK_XGS_DelAclEntry(unit, sequence[pipe]);
  } else if (aged.UsingAclSeq < vstk::kIsolateSequenceCount) {
    STK_XGS_UpdateAclEntry(0, aged.EntryId[aged.UsingAclSeq][pipe], kClearEntry, nullptr, pipe);
  }
}

}  // namespace

u32 VSTK_ADP_GetIsolateAclEntryId(u32 type, u32 sequence, u32 pipe) { return InUse(type).EntryId[sequence][pipe]; }

void VSTK_ADP_SetIsolateAclEntryId(u32 type, u32 sequence, u32 pipe, u32 entry_id) {
  InUse(type).EntryId[sequence][pipe] = entry_id;
  if (UsesNewRules()) {
    log::Debug("[INFO][VADP] : Set new ulEntryId :%lu, uiSeque:%lu, uiPipe:%lu\r\n", entry_id, sequence, pipe);
  } else {
    log::Debug("[INFO][VADP] : Set old ulEntryId :%lu, uiSeque:%lu, uiPipe:%lu\r\n", entry_id, sequence, pipe);
  }
}

u32 VSTK_ADP_GetIsolateUsingAclSeq(u32 type) { return InUse(type).UsingAclSeq; }

void VSTK_ADP_SetIsolateUsingAclSeq(u32 type, u32 sequence) { InUse(type).UsingAclSeq = sequence; }

u32 VSTK_ADP_GetIsolateAgeAclEntryId(u32 type, u32 sequence, u32 pipe) { return Aged(type).EntryId[sequence][pipe]; }

u32 VSTK_ADP_GetIsolateAgeAclSeq(u32 type) { return Aged(type).UsingAclSeq; }

void VSTK_ADP_SetIsolateAgeAclSeq(u32 type, u32 sequence) {
  Aged(type).UsingAclSeq = sequence;
  if (UsesNewRules()) {
    log::Debug("[INFO][VADP] : Set old age ulUsingEntrySeq: %lu\r\n", sequence);
  } else {
    log::Debug("[INFO][VADP] : Set new age ulUsingEntrySeq: %lu\r\n", sequence);
  }
}

STK_ERRCODE VSTK_ADP_DelCPCARAclEntry() {
  for (u32 type = 0; type < vstk::kIsolateTypeCount; ++type) {
    for (u32 unit = 0; unit < STK_GetChipCount() && unit < vstk::kMaxChipUnits; ++unit) {
      u32 pipes = 0;
      FE_XGS_ACL_GetPipeNum(unit, &pipes);
      for (u32 pipe = 0; pipe < pipes && pipe < vstk::kMaxAclPipes; ++pipe) Retire(Aged(type), unit, pipe);
    }
    VSTK_ADP_SetIsolateAgeAclSeq(type, vstk::kNoAclSequence);
  }
  return kOk;
}

}  // namespace swarm
