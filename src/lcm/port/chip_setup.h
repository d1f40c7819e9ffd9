#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Start-up: makes every configured member port a disabled, blocked stack port and creates the trunks.
STK_API STK_ERRCODE STK_LCM_ChipPortInit();
STK_API STK_ERRCODE STK_LCM_KM2470ChipPortInit();
STK_API STK_ERRCODE STK_LCM_CreateParentTrunk();
STK_API STK_ERRCODE STK_LCM_InitMemPortSwitchType();
STK_API STK_ERRCODE STK_LCM_SetMacLearningMode(STK_PANEL_PORT port);
// Enables them, once the trunks exist.
STK_API STK_ERRCODE STK_LCM_SetPortEnable();
STK_API STK_ERRCODE STK_LCM_ChipPortInit41700SipBlock();

// Every second: lights the ports whose optical modules were not ready at start-up.
STK_API STK_ERRCODE STK_LCM_ReLightEnable();
// Every second: sets the speed of the SIP ports until that has succeeded.
STK_API STK_ERRCODE STK_LCM_935SipSetSpeed();

namespace lcm {

// What turning a port's light on gives while its optical module is not ready.
inline constexpr STK_ERRCODE kOpticsNotReady = 0x12121212;

// The modes of STK_SetPortSwitchType: only a port of a logical stack port does without negotiation.
enum SwitchType : u32 { kNegotiating = 0, kNotNegotiating = 1 };

// The operations of STK_PortAddDelInvalidQue.
enum InvalidQueueChange : u32 { kAddToInvalidQueue = 1, kDeleteFromInvalidQueue = 2 };

}  // namespace lcm

}  // namespace swarm
