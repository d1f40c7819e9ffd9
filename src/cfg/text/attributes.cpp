#include "cfg/text/attributes.h"

#include <limits>

#include "adp/board/box_answers.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_device.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/text/command_words.h"
#include "cfg/text/text_scan.h"
#include "pub/board/attributes.h"
#include "pub/board/limits.h"
#include "pub/os/environment.h"

namespace swarm {
namespace {

struct BaseConfig {
  bool Loaded;
  u32 StackId;  // the ID under which the text knows this member
  bool StackEnable;
};

BaseConfig g_base;

bool LoadBase() {
  if (g_base.Loaded) return true;
  const STK_ERRCODE rc = STK_CFG_BaseCfgInit();
  if (rc != kOk) log::Failure(log::kAdp, rc, "Failed to initialize base CFG.");
  return rc == kOk;
}

STK_ERRCODE ReadBaseRow(cfg::Row<be32> row, u32* value) {
  const STK_ERRCODE rc = cfg::ReadRow(row, value);
  if (rc != kOk) cfg::LogNvramReadFailure(rc);
  return rc;
}

STK_ERRCODE ReadBaseStackId(u32* stack_id) {
  u8 old_id = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetOldStackID(&old_id); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get old stack ID.");
    return rc;
  }
  if (!pub::IsLegalStackId(old_id)) return ReadBaseRow(cfg::kRowStackId, stack_id);
  log::Notice(log::kAdp, "Read old stack ID from NVRAM. STACKID: %u.", old_id).Key();
  *stack_id = old_id;
  return kOk;
}

// The line of an attribute in a block.
struct Line {
  STK_ERRCODE Result;
  const char* Rest = nullptr;  // what follows the keyword
  u32 HeadLength = 0;
};

Line FindHead(const char* block, const char* head) {
  const char* hit = std::strstr(block, head);
  if (hit == nullptr) return {cfg::kLineAbsent};
  const auto length = static_cast<u32>(std::strlen(head));
  return {kOk, hit + length, length};
}

Line FindOwnLine(const char* block, const char* keyword) {
  if (block == nullptr || keyword == nullptr) return {kFailed};
  u32 stack_id = 0;
  if (STK_CFG_GetStackID(&stack_id) != kOk) {
    log::Failure(log::kAdp, kAdpCallFailed, "Get stackID failed.");
    return {kFailed};
  }
  cfg::LineHead head;
  const bool fits = STK_CFG_IsStackEnable() == 1 ? cfg::FormatOrReport(head, "stack member %u %s", stack_id, keyword)
                                                 : cfg::FormatOrReport(head, "stack %s", keyword);
  return fits ? FindHead(block, head) : Line{kFailed};
}

STK_ERRCODE ReadNumber(const char* text, u32 max_chars, bool log_digits, u32* value) {
  u64 number = 0;
  for (; max_chars > 0 && !cfg::IsLineEnd(*text); --max_chars, ++text) {
    if (*text == ' ') continue;
    if (!cfg::IsDigit(*text)) return kFailed;
    number = number * 10 + (*text - '0');
    if (number > std::numeric_limits<u32>::max()) return kFailed;
    if (log_digits) log::Debug("[INFO]       : The attribute value is %#x.\r\n", number);
  }
  *value = static_cast<u32>(number);
  return kOk;
}

STK_ERRCODE NullPointer() {
  log::Failure(log::kAdp, kAdpNullArgument, "Pointer is NULL.");
  return kFailed;
}

const char* LinkTypeEnvText(u32 stack_mode) {
  if (stack_mode == cfg::kStackModeMainBoard) {
    log::Debug("[INFO]       : Link type is mainboard!\r\n");
    return "1";
  }
  if (stack_mode == cfg::kStackModeNormal) {
    log::Debug("[INFO]       : Link type is linecard!\r\n");
    return "2";
  }
  log::Debug("[INFO]       : Link type is unknown!\r\n");
  return "0";
}

}  // namespace

char g_acStackDescription[cfg::kDescriptionSize];

STK_ERRCODE STK_CFG_BaseCfgInit() {
  u32 magic = 0;
  if (const STK_ERRCODE rc = ReadBaseRow(cfg::kRowMagic, &magic); rc != kOk) return rc;
  if (magic != cfg::kBlockMagic) {
    log::Notice(log::kAdp, "Magical word in NVRAM is invalid. MAGIC: %lu.", magic).Key();
    g_base = {true, cfg::kDefaultStackId, false};
    return kOk;
  }
  u32 stack_id = 0;
  u32 enable = 0;
  if (const STK_ERRCODE rc = ReadBaseStackId(&stack_id); rc != kOk) return rc;
  if (const STK_ERRCODE rc = ReadBaseRow(cfg::kRowEnable, &enable); rc != kOk) return rc;
  if (enable != cfg::kStoredEnable) STK_SetMpuChassisId(cfg::kDefaultStackId);
  g_base = {true, stack_id, enable == cfg::kStoredEnable};
  return kOk;
}

u32 STK_CFG_StackIDMatch(u32 stack_id) { return LoadBase() && g_base.StackId == stack_id; }

STK_ERRCODE STK_CFG_GetStackID(u32* stack_id) {
  if (stack_id == nullptr) return kFailed;
  if (LoadBase()) *stack_id = g_base.StackId;
  return kOk;
}

u32 STK_CFG_IsStackEnable() { return LoadBase() && g_base.StackEnable; }

STK_ERRCODE STK_ADP_AttributeVal(const char* block, const char* keyword, u32 max_chars, u32* value) {
  if (value == nullptr) return kFailed;
  const Line line = FindOwnLine(block, keyword);
  return line.Result == kOk ? ReadNumber(line.Rest, max_chars, false, value) : line.Result;
}

STK_ERRCODE STK_GET_AttributeValDesc(const char* block, const char* keyword, u32 max_chars) {
  const Line line = FindOwnLine(block, keyword);
  if (line.Result != kOk) return line.Result;
  const char* text = *line.Rest == '\0' || cfg::IsLineEnd(*line.Rest) ? line.Rest : line.Rest + 1;
  u32 length = 0;
  for (; line.HeadLength + length < max_chars && text[length] != '\0'; ++length) {
    log::Debug("[INFO]       : STK_GET_AttributeValDesc *chr = %d\r\n", text[length]);
    if (cfg::IsLineEnd(text[length])) break;
  }
  if (length > cfg::kDescriptionSize) {
    log::Debug("[ERR]        : Length bigger than MAX_DESCRIPTION_LEN. iCharNum: %d\r\n", length);
    return kFailed;
  }
  char description[cfg::kDescriptionSize];
  CopyText(description, {text, length});
  STK_SetDescription(description);
  return kOk;
}

STK_ERRCODE STK_CFG_GetStackAttrByStr(const char* text, u32 max_chars, STK_CFG_STACK_ATTR_S* attributes) {
  if (text == nullptr || attributes == nullptr) return NullPointer();
  bool any_line = STK_ADP_AttributeVal(text, "domain", max_chars, &attributes->Domain) != cfg::kLineAbsent;
  any_line |= STK_ADP_AttributeVal(text, "priority", max_chars, &attributes->Priority) != cfg::kLineAbsent;
  any_line |=
      STK_ADP_AttributeVal(text, "competition-delay", max_chars, &attributes->CompetitionDelay) != cfg::kLineAbsent;
  any_line |= STK_GET_AttributeValDesc(text, "description", max_chars) != cfg::kLineAbsent;

  const Line link_type = FindOwnLine(text, "link-type linecard");
  if (link_type.Result == kFailed) return kFailed;
  attributes->LinkType = cfg::kStackModeNormal;
  if (link_type.Result == cfg::kLineAbsent) return any_line ? kOk : kFailed;
  if (Model().Family == model::kChassis93500) {
    attributes->LinkType = cfg::kStackModeMainBoard;
    log::Debug("[INFO]       : 93500 set stackAttr(LinkType) by str = %d.\r\n", attributes->LinkType);
  }
  return kOk;
}

STK_ERRCODE STK_ParseAttCfgOpt(STK_NVRAM_CFG_S* image, const char* block, u32 block_length) {
  if (image == nullptr || block == nullptr) return kOk;
  const char* text = std::strstr(block, STK_CFG_IsStackEnable() == 1 ? "stack member" : "stack");
  STK_CFG_STACK_ATTR_S parsed{};
  if (text == nullptr || STK_CFG_GetStackAttrByStr(text, block_length, &parsed) != kOk) return kOk;

  image->Priority = parsed.Priority;
  if (!cfg::IsPriority(parsed.Priority)) {
    log::Debug("[INFO]       : The priority in cfg is invalid.\r\n");
    image->Priority = cfg::kDefaultPriority;
  }
  image->DomainID = parsed.Domain;
  if (!cfg::IsDomain(parsed.Domain)) {
    log::Debug("[INFO]       : The domain id in cfg is invalid.\r\n");
    image->DomainID = cfg::kNoDomain;
  }
  if (parsed.LinkType == cfg::kStackModeNormal) image->StackMode = parsed.LinkType;
  image->CompetitionDelay = parsed.CompetitionDelay <= cfg::kMaxCompetitionDelay ? parsed.CompetitionDelay : 0;
  log::Debug("[INFO]       : Parse the attribute cfg. domain: %u, prio: %u, linktype: %#x, RelayTime: %u.\r\n",
             parsed.Domain, parsed.Priority, parsed.LinkType, parsed.CompetitionDelay);
  return kOk;
}

STK_ERRCODE STK_CFG_CreateStackPort(const char* block, u8* logic_port) {
  if (block == nullptr || logic_port == nullptr) return kAdpNullArgument;
  u32 stack_id = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetStackID(&stack_id); rc != kOk) {
    log::Debug("[ERR]        : Get stack id failed when parse create Stack-Port cfg.\r\n");
    return rc;
  }
  cfg::LineHead head;
  if (!cfg::FormatOrReport(head, "interface Stack-Port%u/", stack_id)) return kFailed;
  if (!cfg::Contains(block, head)) return kOk;
  const char* number = std::strchr(block, '/') + 1;
  if (!cfg::IsDigit(*number)) {
    log::Debug("[ERR]        : The Stack-Port is not number when parse create Stack-Port cfg.\r\n");
    return kOk;
  }
  *logic_port = cfg::NumberAt(number, 1);
  log::Debug("[INFO]       : Find create Stack-Port cfg in string, Stack-Port:%u.\r\n", *logic_port);
  return kOk;
}

STK_ERRCODE STK_CFG_GetAttrValByStr(const char* block, const char* keyword, u32 max_chars, u32* value, u32 stack_id) {
  if (block == nullptr || keyword == nullptr || value == nullptr) return NullPointer();
  cfg::LineHead head;
  if (!cfg::FormatOrReport(head, "stack member %u %s", stack_id, keyword)) return kFailed;
  const Line line = FindHead(block, head);
  if (line.Result == kOk) return ReadNumber(line.Rest, max_chars, true, value);
  log::Debug("[ERR]        : Can not found the match string (%s) from cfg when get attribute value by string.\r\n",
             head);
  return line.Result;
}

STK_ERRCODE STK_CFG_ParseAttributeCfg(STK_CFG_MEMBER_CFG_S* record, const char* block, u32 max_chars, u32 stack_id) {
  if (record == nullptr || block == nullptr) return kFailed;
  if (!cfg::Contains(block, "stack member")) return kOk;
  u32 domain = 0;
  u32 priority = 0;
  if (STK_CFG_GetAttrValByStr(block, "domain", max_chars, &domain, stack_id) == cfg::kLineAbsent) {
    log::Debug("[INFO]       : Not found the attribute with stack id %u\r\n", stack_id);
    return kOk;
  }
  STK_CFG_GetAttrValByStr(block, "priority", max_chars, &priority, stack_id);
  record->Cfg.DomainID = domain;
  record->Cfg.Priority = priority;
  return kOk;
}

void STK_SetDescription(const char* text) {
  if (text == nullptr) {
    log::Debug("[ERR]        : Failed to copy stack description, ret: %u\r\n", kNullArgument);
    return;
  }
  CopyText(g_acStackDescription, {text, strnlen(text, cfg::kDescriptionSize)});
}

char* STK_GetDescription() { return g_acStackDescription; }

STK_ERRCODE STK_SetLinkTypeEnv() {
  u32 product = 0;
  if (STK_GetProductType(&product) != kOk) {
    log::Debug("[ERR]        : Get Product type failed, when set env value of stack link-type!\r\n");
    return kFailed;
  }
  if (product == pub::kProductBox) return kOk;
  const u32 stack_mode = STK_GetLinkType();
  if (g_pstStkLocalInfo == nullptr) return kFailed;
  if (STK_CFG_IsStackEnable() != 1) return kOk;

  const char* text = LinkTypeEnvText(stack_mode);
  if (pub::WriteEnv(pub::Env::kMemory, "stack_link_type", text) != kOk) {
    log::Debug("[ERR]        : Set env stack_link_type failed, the env is %s\r\n", text);
  }
  if (pub::SaveEnv(pub::Env::kMemory) == kOk) {
    log::Debug("[INFO]       : Save env vstack_mode success.\r\n");
  } else {
    log::Debug("[ERR]        : Save env vstack_mode failed.\r\n");
  }
  return kOk;
}

u32 STK_GetLinkType() {
  if (const STK_NVRAM_CFG_S* image = g_pstStkLocalInfo) return image->StackMode;
  log::Debug("[ERR]        : Stack local information is NULL.\r\n");
  return kFailed;
}

bool cfg::UsesSipPorts() { return STK_GetLinkType() != kStackModeNormal; }

}  // namespace swarm
