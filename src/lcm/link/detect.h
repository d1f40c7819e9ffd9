#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// Here and in the link checks, `packet` points at the control block of a received detect.

namespace lcm {

// Why a port takes its leave. Only the shutdown detect is repeated.
enum Farewell : u32 { kPortRemoved = 1, kPortShutDown = 2 };

// What the port-state checks of the stack and of the fabric parent answer for a detect they do not take.
inline constexpr STK_ERRCODE kLinkNotUp = 0x61;
inline constexpr STK_ERRCODE kTooBusy = 0x101;  // for a port not yet reported up

// A member port comes up on the second detect that passes its checks; a standby of an upgrade first holds back the
// first six from a peer on another chip.
inline constexpr u32 kDetectsToComeUp = 2;
inline constexpr u32 kDetectsHeldInUpgrade = 6;

// The board type as detects carry it: on some models the packaged model's.
u32 AnnouncedBoardType();
// The device type as detects and hellos carry it to a peer of that version.
u32 AnnouncedDeviceType(u32 device_type, u32 peer_version);

// A member port that has been shut down neither sends detects nor takes them.
bool IsShutDown(u32 net, STK_PANEL_PORT port);

// Blocks stack port 1 or 2 when the far end holds none of its cables up any more, and so has lost us as its neighbour
// while we may still keep it: the topology may have moved on without the link, and a member port that comes back must
// not open the port before a topology calculation does. Called when a cable leaves the trunk.
void BlockWhenTheFarEndHasLeft(u32 stack_port);

// When a cable of a port so blocked joins the trunk (or, on a cell fabric, could join it), before any topology has
// given the port a block state: the far end holds a cable again. It may never have lost the link, when its detect
// saying that it took the cable up was still on the way as our last cable went, and then no topology would follow to
// open the port. So the link is reported as found, as when the port comes up: the master works it into a topology and
// sends it, and the port takes that topology's block, open or blocked. Nothing opens the port before then.
void ReportFoundWhenTheFarEndIsBack(u32 stack_port);

}  // namespace lcm

// One detect out of every member port. The protocol thread calls it too.
STK_API STK_ERRCODE STK_LCM_SendDetect();
// Tells the peer at once that this end is up.
STK_API STK_ERRCODE STK_LCM_SendDetectByPort(STK_PANEL_PORT port);
// Tells the peer that the port is going away.
STK_API STK_ERRCODE STK_LCM_PanelPortSendDetect(STK_PANEL_PORT port, u32 stack_port, u32 farewell);

// Runs in the driver's receive context, so that a detect waiting in the queue already keeps its port alive.
STK_API STK_ERRCODE STK_LCM_DetectPktPrePro(void* packet);
STK_API STK_ERRCODE STK_LCM_RcvDetect(void* packet, u32 length);

// Steps of the reception.
STK_API STK_ERRCODE STK_LCM_DetectParaCheck(void* packet);
STK_API STK_ERRCODE STK_LCM_PortStateCheck(u32 net, const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_DetectCheckForISSUState(u32 detects_received, u32 peer_net);
STK_API STK_ERRCODE STK_LCM_PortTypeDiffAlarm(void* packet);
STK_API STK_ERRCODE STK_LCM_InitTorWithDunePortNegoInfo(u32 previous_check, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_ReportOnlyState(STK_PANEL_PORT port, u32 state, u32 stack_port, u32 stack_id);

// A port carries traffic while both ends are protocol-up: these put it into its trunk and take it out.
STK_API STK_ERRCODE STK_LCM_PortStateChg(void* packet, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_ProcKM2470PortStateChg(void* packet, STK_LCM_MEMPORT_S* member);

// Peers of one release know device type 31 as 30.
STK_API void STK_LCM_ParseK53DeviceTypeForSend(u32 device_type, u32 peer_version, u32* send_type);
STK_API u32 STK_LCM_IsPeerK53DeviceTypeForRcv(u32 device_type, u32 peer_version, u32 received_type);

}  // namespace swarm
