#include <algorithm>

#include "base/log.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/startup/startup_check.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

// Stores the default of a row, and gives it.
u32 Repair(cfg::Row<be32> row, u32 value) {
  cfg::WriteRow(row, value);
  return value;
}

u32 CheckedStackId() {
  u32 id = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowStackId, &id); rc != kOk) {
    log::DebugAndKey(
        "[ERR]        : Read stack ID(%u) from NVRAM failed! Initial stack ID as 1 and set into NVRAM.\r\n", id);
    log::Failure(log::kAdp, rc, "Stack ID read from NVRAM is invalid. STACKID: %d.", id);
    return Repair(cfg::kRowStackId, cfg::kDefaultStackId);
  }
  if (pub::IsLegalStackId(id)) return id;
  log::DebugAndKey(
      "[ERR]        : Read stack ID(%u) from NVRAM is invalid! Initial stack ID as 1 and set into NVRAM.\r\n", id);
  return Repair(cfg::kRowStackId, cfg::kDefaultStackId);
}

u32 CheckedDomain() {
  u32 domain = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowDomainId, &domain); rc != kOk) {
    log::Debug("[INFO]       : Read domain ID 0x%x from NVRAM failed, initial it as invalid value(%d).\r\n", domain,
               cfg::kNoDomain);
    log::Key(": Read domain ID(%u) from NVRAM failed! Initial it as invalid value.\r\n", domain).Startup(log::kTwoEnds);
    log::Failure(log::kAdp, rc, "Domain ID read from NVRAM is invalid. DOMAINID: %d.", domain);
    domain = Repair(cfg::kRowDomainId, cfg::kNoDomain);
  }
  if (cfg::IsDomain(domain)) return domain;
  log::Debug("[INFO]       : The domain ID 0x%x from NVRAM is invalid, initial it as default value(%d).\r\n", domain,
             cfg::kNoDomain);
  log::Key(": Read domain ID(%u) from NVRAM is invalid! Initial it as invalid value.\r\n", domain)
      .Startup(log::kTwoEnds);
  return Repair(cfg::kRowDomainId, cfg::kNoDomain);
}

u32 CheckedPriority() {
  u32 priority = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowPriority, &priority); rc != kOk) {
    log::DebugAndKey("[ERR]        : Read priority(%u) from NVRAM failed! Initial priority as 100.\r\n", priority);
    log::Failure(log::kAdp, rc, "Priority read from NVRAM is invalid. PRIORITY: %d.", priority);
    return Repair(cfg::kRowPriority, cfg::kDefaultPriority);
  }
  if (cfg::IsPriority(priority)) return priority;
  log::DebugAndKey("[ERR]        : Read priority(%u) from NVRAM is invalid! Initial priority as 100.\r\n", priority);
  return Repair(cfg::kRowPriority, cfg::kDefaultPriority);
}

void CheckEnable() {
  u32 enable = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowEnable, &enable); rc != kOk) {
    log::DebugAndKey("[ERR]        : Read enable flag(%x) from NVRAM failed! Initial enable flag.\r\n", enable);
    log::Failure(log::kAdp, rc, "Enable value read from NVRAM is invalid. VALUE: %d.", enable);
    Repair(cfg::kRowEnable, cfg::kStoredEnable);
  } else if (enable != cfg::kStoredEnable) {
    log::DebugAndKey("[ERR]        : Read enable flag(0x%x) from NVRAM is invalid! Initial enable flag.\r\n", enable);
    Repair(cfg::kRowEnable, cfg::kStoredEnable);
  }
}

}  // namespace

STK_ERRCODE STK_ReadNvramVersion() {
  u32 version = 0;
  if (cfg::ReadRow(cfg::kRowVersion, &version) != kOk || (version != 0 && version < cfg::kNvramVersion1)) {
    log::DebugAndKey("[ERR]        : Read NVRAM version (%x) failed! Set as current NVRAM version(0x%x)\r\n", version,
                     cfg::kNvramVersionCurrent);
    log::Notice(log::kAdp, "The version of NVRAM is invalid. VERSION: %#x.", version);
    version = Repair(cfg::kRowVersion, cfg::kNvramVersionCurrent);
  }
  if (STK_NvramCfgVar() == kOk) g_pstStkLocalInfo->NVRAMVersion = version;
  return kOk;
}

STK_ERRCODE STK_ReadNvramAttrOther() {
  u32 mode = 0;
  if (cfg::ReadRow(cfg::kRowStackMode, &mode) != kOk || mode != cfg::kStackModeNormal) {
    log::DebugAndKey("[ERR]        : Read stack mode flag(0x%x) from NVRAM failed! Initial stack mode flag.\r\n", mode);
    mode = Repair(cfg::kRowStackMode, cfg::kStackModeNormal);
  }
  if (STK_NvramCfgVar() == kOk) g_pstStkLocalInfo->StackMode = mode;

  u32 link_type = 0;
  if (cfg::ReadRow(cfg::kRowLinkType, &link_type) != kOk || link_type > cfg::kMaxLinkType) {
    log::DebugAndKey("[ERR]        : Read STK_ATTR_LINK_TYPE(0x%x) from NVRAM failed! Initial link type as 0.\r\n",
                     link_type);
    link_type = Repair(cfg::kRowLinkType, 0);
  }

  be32 vlans[cfg::kVlanCount] = {};
  if (cfg::ReadRow(cfg::kRowVlan, &vlans) != kOk ||
      std::ranges::any_of(vlans, [](u32 vlan) { return vlan > cfg::kMaxStoredVlan; })) {
    log::Debug("[ERR]        : Read Vlan of attribute configuration from NVRAM failed!\r\n");
    std::ranges::fill(vlans, 0U);
    cfg::WriteRow(cfg::kRowVlan, vlans);
  }
  log::Debug("[KEY]        : Read other stack configuration from NVRAM: StackMode: %#x, LinkType: %u success.\r\n\r\n",
             mode, link_type)
      .Key();
  return kOk;
}

STK_ERRCODE STK_ReadNvramAttrCfg() {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_ReadNvramAttrOther();
  STK_NVRAM_CFG_S& image = *g_pstStkLocalInfo;
  image.StackID = CheckedStackId();
  image.DomainID = CheckedDomain();
  image.Priority = CheckedPriority();
  CheckEnable();
  image.Enable = cfg::kImageEnable;
  log::Key(": Read stack configuration from NVRAM: DomainID: %u, StackID: %d, Enable: %d, Priority: %d\r\n",
           image.DomainID, image.StackID, image.Enable, image.Priority)
      .Startup(log::kTwoEnds);
  log::Notice(log::kAdp, "Get stack configuration from NVRAM. DOMAIN: %u, STACKID: %d, ENABLE: %d, PRIORITY: %d.",
              image.DomainID, image.StackID, image.Enable, image.Priority);
  return kOk;
}

STK_ERRCODE STK_StackAttrCfgCheck() {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_NVRAM_CFG_S& image = *g_pstStkLocalInfo;
  image.Enable = cfg::kImageEnable;
  image.StackMode = cfg::kStackModeNormal;
  if (!pub::IsLegalStackId(image.StackID)) {
    log::Debug("[INFO]       : The stackID is invalid, set 1.\r\n");
    image.StackID = Repair(cfg::kRowStackId, cfg::kDefaultStackId);
  }
  if (!cfg::IsPriority(image.Priority)) {
    log::Debug("[INFO]       : The priority is invalid, set STK_DEFAULT_PRIORITY.\r\n");
    image.Priority = cfg::kDefaultPriority;
  }
  if (!cfg::IsDomain(image.DomainID)) {
    log::Debug("[INFO]       : The domain id is invalid, set STK_INVALID_DOMAIN_ID\r\n");
    image.DomainID = cfg::kNoDomain;
  }
  return kOk;
}

}  // namespace swarm
