#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Entry points that a hot patch can replace. Until then each logs three lines and succeeds.

STK_API u8 g_stLmtReqForPatch[32];

STK_API STK_ERRCODE STK_Stub_RcvProPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE STK_Stub_RcvProPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE STK_Stub_RcvProPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE STK_Stub_RcvLcmPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE STK_Stub_RcvLcmPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE STK_Stub_RcvLcmPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_Stub_RcvProPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_Stub_RcvProPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_Stub_RcvProPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_StubPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_StubPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_StubPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg3(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_StubPatchMsg1(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_StubPatchMsg2(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_StubPatchMsg3(void* packet, u32 length);

// These also clear g_stLmtReqForPatch.
STK_API STK_ERRCODE STK_StubForLmtPatch1();
STK_API STK_ERRCODE STK_StubForLmtPatch2();
STK_API STK_ERRCODE STK_StubForLmtPatch3();
STK_API STK_ERRCODE STK_StubForLmtPatch4();
STK_API STK_ERRCODE STK_StubForLmtPatch5();
STK_API STK_ERRCODE STK_StubForLmtPatch6();
STK_API STK_ERRCODE STK_StubForLmtPatch7();
STK_API STK_ERRCODE STK_StubForLmtPatch8();

}  // namespace swarm
