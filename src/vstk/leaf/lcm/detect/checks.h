#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Runs the checks below in order. The first failure leaves its check code in the member. The bare "all processed"
// reason means that the sender is no parent and gets no answer.
STK_API STK_ERRCODE VSTK_RMLCM_LinkPortCheck(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member,
                                             u32 computed_crc);

// Refuses a fabric port with its negotiation flag set while this switch negotiates.
STK_API STK_ERRCODE VSTK_RMLCM_LogPortCfgCheck(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member);
// Records the peer port, and refuses the leaf's own request.
STK_API STK_ERRCODE VSTK_RMLCM_LocalPortCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                              VSTK_RMLCM_MEMBER_PORT_S* member);
// The sender's kind, fabric port and MACs.
STK_API STK_ERRCODE VSTK_RMLCM_ParentInfoCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                               VSTK_RMLCM_MEMBER_PORT_S* member);
// 0, or a leaf::ParentMacFault.
STK_API STK_ERRCODE STK_RMLCM_ParentMacCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                             VSTK_RMLCM_MEMBER_PORT_S* member);
// The domain, the allotted slot, the fabric port and the parent's kind.
STK_API STK_ERRCODE VSTK_RMLCM_ProInfoCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                            VSTK_RMLCM_MEMBER_PORT_S* member);
// Passes on a chassis leaf, and while the leaf knows no domain.
STK_API STK_ERRCODE VSTK_RMLCM_ParentDomainCheck(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member);
// 1 when the leaf has a valid slot and knows a parent.
STK_API u32 VSTK_RMLCM_LocalSlotValidCheck();
// Refuses a parent whose kind does not fit the leaf type now proposed.
STK_API STK_ERRCODE VSTK_RMLCM_ParentTypeCheck();
// Refuses a link that the parent has judged invalid.
STK_API STK_ERRCODE VSTK_RMLCM_CheckPeerPortDownResult(const VSTK_DETECT_PKT_S* request,
                                                       VSTK_RMLCM_MEMBER_PORT_S* member);
// Lets only 40GE ports pass while the port-type negotiation waits for one.
STK_API STK_ERRCODE VSTK_RMLCM_PortNegoCheck(u32 interface_type);

// 1 makes the checks trace their steps.
STK_API STK_ERRCODE VSTK_RMLCM_SetRMLinkCheckSwitch(u32 value);

namespace leaf {

enum ParentMacFault : u32 { kMasterMacInvalid = 0x3F1, kMasterMacForeign = 0x3F2, kParentOnOtherLogicPort = 0x3F3 };

}  // namespace leaf

}  // namespace swarm
