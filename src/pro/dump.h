#pragma once

#include "base/codes.h"

namespace swarm {

namespace pro {

using DumpFunction = STK_ERRCODE (*)(char* text);
inline constexpr u32 kDumpTableSize = 13;

}  // namespace pro

// By the dump number of a diagnose request.
STK_API const pro::DumpFunction g_pfStkProDialogRequest[pro::kDumpTableSize];

// These append to the text buffer of a diagnose answer.
STK_API STK_ERRCODE STK_PRO_LocalSwitchInfo(char* text);
STK_API STK_ERRCODE STK_PRO_GlobalSwitchInfo(char* text);
STK_API STK_ERRCODE STK_PRO_LocalSwitchTaskInfo(char* text);
STK_API STK_ERRCODE STK_PRO_LocalSwitchProInfo(char* text);

// The same dumps, to the key log.
STK_API void STK_PRO_GetLocalSwitchInfo();
STK_API void STK_PRO_GetGlobalSwitchInfo();
STK_API void STK_PRO_GetLocalSwitchTaskInfo();
STK_API void STK_PRO_GetLocalSwitchProInfo();

}  // namespace swarm
