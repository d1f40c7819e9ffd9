#include "cfg/conflict.h"

#include "base/log.h"

namespace swarm {
namespace {

constexpr u32 kLastCheckResult = 49;
constexpr u32 kNoDownReason = 0;
constexpr u32 kDownForConflict = 2;

struct DownReason {
  u8 CheckResult;  // the link manager's
  u8 Reason;       // the management process's
};

constexpr DownReason kDownReasons[] = {{30, 1},  {33, 1},  {36, 2},  {12, 3},  {5, 4},   {6, 4},   {39, 5},  {40, 6},
                                       {7, 7},   {21, 7},  {19, 8},  {8, 9},   {11, 9},  {10, 10}, {24, 11}, {41, 11},
                                       {25, 12}, {26, 13}, {27, 14}, {28, 15}, {38, 16}, {42, 17}, {45, 18}};

}  // namespace

u32 g_uiCfgConflictFlag;
u32 g_uiCfgConflictPrintFlag;

void STK_SetCfgConflictFlag() { g_uiCfgConflictFlag = 1; }

u32 STK_GetCfgConflictFlag() { return g_uiCfgConflictFlag; }

void STK_FreshCfgConflictFlag(u32 value) { g_uiCfgConflictFlag = value; }

void STK_SetCfgConflictPrintFlag() { g_uiCfgConflictPrintFlag = 1; }

u32 STK_GetCfgConflictPrintFlag() { return g_uiCfgConflictPrintFlag; }

u32 STK_GetMngDownReason(u32 check_result) {
  if (check_result > kLastCheckResult) {
    log::Debug("[ERR]        : Invalid member port down reason, CheckRlst: %d\r\n", check_result);
    return kNoDownReason;
  }
  if (g_uiCfgConflictFlag == 1) return kDownForConflict;
  for (const DownReason& row : kDownReasons) {
    if (row.CheckResult == check_result) return row.Reason;
  }
  return kNoDownReason;
}

}  // namespace swarm
