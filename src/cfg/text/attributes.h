// The stack attributes that the saved text gives a member, and the stored facts that say which lines are ours.
#pragma once

#include "base/codes.h"
#include "cfg/text/member_config_layout.h"

namespace swarm {

namespace cfg {

inline constexpr u32 kDescriptionSize = 81;
inline constexpr STK_ERRCODE kLineAbsent = 0x11000001;

}  // namespace cfg

struct STK_CFG_STACK_ATTR_S {
  u32 Domain;
  u32 Priority;
  u32 LinkType;
  u32 CompetitionDelay;
};

// The base configuration is loaded from NVRAM on first use, and never again.
STK_API STK_ERRCODE STK_CFG_BaseCfgInit();
STK_API u32 STK_CFG_StackIDMatch(u32 stack_id);
STK_API STK_ERRCODE STK_CFG_GetStackID(u32* stack_id);
STK_API u32 STK_CFG_IsStackEnable();

STK_API STK_ERRCODE STK_ParseAttCfgOpt(STK_NVRAM_CFG_S* image, const char* block, u32 block_length);
STK_API STK_ERRCODE STK_CFG_GetStackAttrByStr(const char* text, u32 max_chars, STK_CFG_STACK_ATTR_S* attributes);
STK_API STK_ERRCODE STK_ADP_AttributeVal(const char* block, const char* keyword, u32 max_chars, u32* value);
STK_API STK_ERRCODE STK_GET_AttributeValDesc(const char* block, const char* keyword, u32 max_chars);
STK_API STK_ERRCODE STK_CFG_CreateStackPort(const char* block, u8* logic_port);

// The same for another member.
STK_API STK_ERRCODE STK_CFG_ParseAttributeCfg(STK_CFG_MEMBER_CFG_S* record, const char* block, u32 max_chars,
                                              u32 stack_id);
STK_API STK_ERRCODE STK_CFG_GetAttrValByStr(const char* block, const char* keyword, u32 max_chars, u32* value,
                                            u32 stack_id);

STK_API char g_acStackDescription[cfg::kDescriptionSize];
// Reads cfg::kDescriptionSize bytes.
STK_API void STK_SetDescription(const char* text);
STK_API char* STK_GetDescription();

STK_API STK_ERRCODE STK_SetLinkTypeEnv();
// The image's StackMode word, or kFailed without an image.
STK_API u32 STK_GetLinkType();

namespace cfg {

// Whether the members are joined by their main boards' SIP ports and not by line-card ports.
bool UsesSipPorts();

}  // namespace cfg

}  // namespace swarm
