#pragma once

#include "base/codes.h"

namespace swarm {

// These append to the text buffer of a diagnose answer.
STK_API STK_ERRCODE STK_UPG_LocalInformation(char* text);
STK_API STK_ERRCODE STK_UPG_ReportInformation(char* text);

// The same dumps to the debug log, without the rows of the lists.
STK_API void STK_UPG_GetLocalInformation();
STK_API void STK_UPG_GetReportInformation();

}  // namespace swarm
