#pragma once

#include "base/codes.h"

namespace swarm {

struct VSTK_PRTOPO_PR_UNIT_S;
struct VSTK_PRTOPO_RM_UNIT_S;
struct VSTK_PRTOPO_SYNC_PKT_S;
struct VSTK_PRTOPO_TOTAL_INFO_S;

namespace parent {

enum DumpMode : u32 { kDumpToLog = 0, kDumpToBuffer = 1 };

}  // namespace parent

STK_API STK_ERRCODE VSTK_PRTOPO_DumpTotalInfo();
STK_API STK_ERRCODE VSTK_PRTOPO_DumpSyncPkt(const VSTK_PRTOPO_SYNC_PKT_S* body);
// Pieces that do not fit are left out. `length` is at most parent::kMaxDumpLength.
STK_API STK_ERRCODE VSTK_PRTOPO_GetTotalInfoByString(char* buffer, u32 length);

// The sections of a dump. `mode` is a parent::DumpMode.
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfLocalInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode);
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfPRUnitInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode);
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfPRUnit(const VSTK_PRTOPO_PR_UNIT_S* units, u32 mode);
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfRMUnitInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode);
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfRMUnit(const VSTK_PRTOPO_RM_UNIT_S* leaf, u32 mode);
STK_API STK_ERRCODE VSTK_PRTOPO_SprintfStaticInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode);

}  // namespace swarm
