#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Judges the master that a request announces, and starts a check of the old one where needed. `context` is only
// tested for NULL.
STK_API STK_ERRCODE STK_RMLCM_MasterMacCheck(const void* context, const VSTK_DETECT_BODY_S* body,
                                             VSTK_RMLCM_MEMBER_PORT_S* member);
// 1 when the known master beats the announced one: the higher priority wins, then the lower MAC.
STK_API u32 VSTK_RMLCM_LocalMasterIsBetter(const VSTK_DETECT_BODY_S* body);
// Turns down the logic ports toward the known master when a parent announces one that is at least as good.
STK_API STK_ERRCODE VSTK_RMLCM_MasterChgProc(const VSTK_DETECT_BODY_S* body);

// The fast check probes the old master on eleven ticks; two answers keep it.
STK_API STK_ERRCODE VSTK_RMLCM_StartFastCheckMasterPro(const Mac* new_master);
STK_API u32 VSTK_RMLCM_IsInFastCheckMasterPro();
// One tick of the check.
STK_API STK_ERRCODE VSTK_RMLCM_FastCheckMasterPro();
STK_API STK_ERRCODE VSTK_RMLCM_SendCheckMasterAliveReq();
STK_API STK_ERRCODE VSTK_RMLCM_RecvCheckMasterAliveAck(void* packet, u32 length);
// The two ends of the check.
STK_API STK_ERRCODE VSTK_RMLCM_ChangeToNewMasterPro();
STK_API STK_ERRCODE VSTK_RMLCM_MaintainOldMasterPro();

STK_API STK_ERRCODE VSTK_TurnLogicportProDownByPRMAC(const Mac* parent);

}  // namespace swarm
