#include "pub/patch_slots.h"

#include <cstring>

#include "base/log.h"

namespace swarm {
namespace {

STK_ERRCODE Unpatched() {
  constexpr u32 kSum = 10;
  log::Debug("[INFO]       : -----------------------------------.\r\n");
  log::Debug("[INFO]       : ----------Sum = %d\r\n", kSum);
  log::Debug("[INFO]       : -----------------------------------.\r\n");
  return kOk;
}

STK_ERRCODE UnpatchedRequest() {
  const STK_ERRCODE rc = Unpatched();
  std::memset(g_stLmtReqForPatch, 0, sizeof(g_stLmtReqForPatch));
  return rc;
}

}  // namespace

u8 g_stLmtReqForPatch[32];

STK_ERRCODE STK_Stub_RcvProPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE STK_Stub_RcvProPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE STK_Stub_RcvProPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE STK_Stub_RcvLcmPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE STK_Stub_RcvLcmPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE STK_Stub_RcvLcmPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_Stub_RcvProPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_Stub_RcvProPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_Stub_RcvProPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRPRO_Stub_RcvProPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRLCM_StubPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRLCM_StubPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_PRLCM_StubPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMPRO_Stub_RcvProPatchMsg3(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMLCM_StubPatchMsg1(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMLCM_StubPatchMsg2(void*, u32) { return Unpatched(); }
STK_ERRCODE VSTK_RMLCM_StubPatchMsg3(void*, u32) { return Unpatched(); }

STK_ERRCODE STK_StubForLmtPatch1() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch2() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch3() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch4() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch5() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch6() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch7() { return UnpatchedRequest(); }
STK_ERRCODE STK_StubForLmtPatch8() { return UnpatchedRequest(); }

}  // namespace swarm
