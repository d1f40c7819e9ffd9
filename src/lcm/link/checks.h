#pragma once

#include "base/codes.h"

namespace swarm {

// Whether the peer behind a cable may form a stack with us over it. A failure leaves its reason in CheckRet.

struct STK_LCM_LOCAL_INFO_S;
struct STK_LCM_MEMPORT_S;

namespace lcm {

struct DetectBody;

// A stray detect on a link that is up: it counts neither for the link nor against it.
inline constexpr STK_ERRCODE kIgnoreDetect = 0x39;
inline constexpr STK_ERRCODE kLinkRefused = 0x11030111;

// The troubleshooting item that names both models. False without memory.
bool WriteDeviceTypeTrouble(u32 own_type, u32 peer_type, u8 stack_port, const char* line_end);

}  // namespace lcm

// These two run in the driver's receive context and write nothing.
STK_API STK_ERRCODE STK_LCM_DetectPktPreLinkPortCheck(void* packet);
STK_API u32 STK_LCM_MACAndPortIsConsistent(STK_LCM_MEMPORT_S* head, const lcm::DetectBody* detect);

// Learns the peer's pack-board flag while the stack port has no member up.
STK_API STK_ERRCODE STK_LCM_GetPackInfoValue(void* packet);
STK_API u32 STK_LCM_IsHaveMemPortUp(u32 stack_port);

STK_API STK_ERRCODE STK_LCM_LinkPortCheck(void* packet, STK_LCM_MEMPORT_S* member);

// Its steps. Those that return u32 give 1 for a pass.
STK_API u32 STK_LCM_DevTypeAndDomainIDIsConsistent(const lcm::DetectBody* detect, const STK_LCM_LOCAL_INFO_S* local,
                                                   STK_LCM_MEMPORT_S* member, u8 stack_port);
STK_API STK_ERRCODE STK_LCM_DomainIDIsConsistent(const lcm::DetectBody* detect, const STK_LCM_LOCAL_INFO_S* local,
                                                 STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_CheckDetectPacketForTor(void* packet, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_IssueTopoCheck(void* packet);
STK_API STK_ERRCODE STK_LCM_LinkPortCheckDevAndPort(const lcm::DetectBody* detect, STK_LCM_MEMPORT_S* member,
                                                    STK_LCM_MEMPORT_S* head, u32 net, u32 stack_port);
STK_API u32 STK_LCM_MACAndPortIsConsistentPro(const lcm::DetectBody* detect, STK_LCM_MEMPORT_S* member,
                                              STK_LCM_MEMPORT_S* head, u32 net, u32 stack_port);
STK_API u32 STK_LCM_LogicportAndChipIsValid(u32 stack_port, u32 chip);

}  // namespace swarm
