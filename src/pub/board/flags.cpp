#include "pub/board/flags.h"

#include "base/log.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kComponentKindBits = 0xFFFF0000;

u32 g_fes_working = 0;

}  // namespace

u32 g_bIfBlockHelloProc;
u32 g_ulStackRoleLock;
u32 g_ulFEStartWorkingFlag;
u32 g_uiIsFirstInfoPacket;
u32 g_uiADPStackMngCID;

STK_ERRCODE STK_SetBlockHelloProcFlag(u32 flag) {
  g_bIfBlockHelloProc = flag;
  log::Debug("[INFO]       : The hello proc block flag has been set!\r\n");
  return kOk;
}

u32 STK_GetBlockHelloProcFlag() { return g_bIfBlockHelloProc; }

STK_ERRCODE STK_SetStackRoleLock(u32 lock) {
  if (lock > 1) {
    log::Debug("[ERR]        : Wrong lock value. (LockValue=%d)\r\n", lock);
    return kFailed;
  }
  g_ulStackRoleLock = lock;
  return kOk;
}

void STK_SetFESWorkingFlagOfLCMAsYes() {
  log::Debug("[INFO]       : Set FES start working flag of LCM as STK_FES_HAS_STARTED_TO_WORK, LogCnt :%d.\r\n",
             STK_GetLogCnt());
  log::Key(": Set FES start working flag of LCM as STK_FES_HAS_STARTED_TO_WORK, LogCnt :%d.\r\n", STK_GetLogCnt());
  g_fes_working = STK_FES_HAS_STARTED_TO_WORK;
}

u32 STK_GetFESWorkState() { return g_fes_working; }

u32 STK_CheckFESWorkingFlagOfLCMIsYes() {
  const u32 flag = STK_GetFESWorkState();
  if (flag <= STK_FES_HAS_STARTED_TO_WORK) return flag;
  log::DebugAndKey("[ERR]        : Wrong FES start working flag:%d, return as BOOL_TRUE.\r\n", flag);
  return STK_FES_HAS_STARTED_TO_WORK;
}

void STK_SetFEWorkingState() {
  log::Event("Set FE start working flag as STK_FE_STARTED_TO_WORK.").KeyEvent();
  g_ulFEStartWorkingFlag = STK_FE_STARTED_TO_WORK;
}

u32 STK_GetFEWorkingState() { return g_ulFEStartWorkingFlag; }

STK_ERRCODE STK_SetFirstInfoPacket(u32 flag) {
  g_uiIsFirstInfoPacket = flag;
  return kOk;
}

u32 STK_GetFirstInfoPacket() { return g_uiIsFirstInfoPacket; }

STK_ERRCODE STK_SetADPStackMngCID(u32 cid) {
  if ((cid & kComponentKindBits) != STK_DEFAULT_STACKMNG_CID) {
    log::Debug("[INFO]       : The MngCID is not STACKMNG. (StackMngCID=0x%x, STK_DEFAULT_STACKMNG_CID=0x%x)\r\n", cid,
               STK_DEFAULT_STACKMNG_CID);
    return kFailed;
  }
  g_uiADPStackMngCID = cid;
  return kOk;
}

u32 STK_GetADPStackMngCID() { return g_uiADPStackMngCID | STK_DEFAULT_STACKMNG_CID; }

}  // namespace swarm
