// Finding commands, whole or abbreviated, in a block of the saved text.
#pragma once

#include <initializer_list>

#include "base/codes.h"

namespace swarm {

// Where VSTK_CFG_GetFabricPortID looks; any form but the first means the second.
enum VSTK_FABRIC_PORT_FORM_E : u32 { kFabricPortOwnView = 1, kFabricPortBinding = 2 };

// kOk when the next word of `text` is a prefix of `command_word`.
STK_API STK_ERRCODE STK_CFG_MatchCommandWord(const char* text, const char* command_word, u32* matched_length,
                                             u32* end_offset);
STK_API STK_ERRCODE STK_CFG_MatchFabricPort(const char* text, u32* end_offset, u32* consumed_length, u32* port_number);

// The command in the block, or null. May blank a description line, so that free text is not taken for a command.
STK_API const char* STK_Adp_PortCfgStrStr(char* block, const char* pattern);
// The abbreviated form alone, for the patterns that have one.
STK_API const char* STK_Adp_SimplePortCfgStrStr(const char* block, const char* pattern);

// Each gives the start of the first matching line, or null.
STK_API const char* STK_Adp_PortModeStackStrStr(const char* block);
STK_API const char* STK_Adp_StackPortStrStr(const char* block);
STK_API const char* STK_Adp_SimShutDownStrStr(const char* block);
STK_API const char* STK_Adp_SimInterfaceStrStr(const char* block);
// `number_offset` counts from the start of the block, `words_end` from the line returned.
STK_API const char* STK_Adp_FabricPortStrStr(const char* block, u32* number_offset);
STK_API const char* STK_Adp_SimFabricPortStrStr(const char* block, u32* number_offset);
STK_API const char* STK_Adp_PortBindMemberStrStr(const char* block, u32* words_end);

STK_API STK_ERRCODE VSTK_CFG_GetFabricPortID(char* block, u32 form, u32* fabric_port);
STK_API STK_ERRCODE STK_CFG_GetLgcPortByStr(const char* block, const char* pattern, u32* logic_port, u32* member);

// `start` counts from 1.
STK_API void STK_SubStr(const char* source, int start, int count, char* destination);

namespace cfg {

// What follows the words, each abbreviated to no fewer than `shortest` characters; null when the text begins otherwise.
const char* AfterCommandWords(const char* text, std::initializer_list<const char*> words, u32 shortest = 1);
// Whether an interface view has "shutdown" and no "undo shutdown".
bool IsShutDown(char* block);

}  // namespace cfg

}  // namespace swarm
