// Taking a member port out of service when it floods the CPU.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

enum STK_ERROR_DOWN_TYPE_E : u32 {
  kErrorDownNone = 0,
  kErrorDownBadFrames = 1,
  kErrorDownBadFrameBurst = 2,
  kErrorDownManyFrames = 3,
  kErrorDownFrameBurst = 4,
};

// Four pairs of a count of this second and a run of seconds above its limit: two of bad frames, two of queued ones.
struct STK_PKT_DEFENSIVE_S {
  u32 ErrCount;
  u32 ErrInner;
  u32 ErrCir;
  u32 ErrCirCnt;
  u32 ProCount;
  u32 ProInner;
  u32 ProCir;
  u32 ProCirCnt;
  u32 ChipNet;
  STK_PANEL_PORT PanelPort;  // its low 16 bits; 0 ends the table
  u32 DownType;              // waiting to be reported
};

inline constexpr u32 STK_MAX_PORT_NUM_ONE_DEVICE = 256;

STK_API STK_PKT_DEFENSIVE_S g_stRecvPktDefensiveStat[STK_MAX_PORT_NUM_ONE_DEVICE];
STK_API STK_PKT_DEFENSIVE_S* STK_ADP_GetPacketDefensiveInfo();
STK_API void STK_ADP_PacketDefensiveInfo(char* dump);

STK_API void STK_ADP_AddPanelPortDefensive(STK_PANEL_PORT port, u32 chip_net);
STK_API void STK_ADP_DelPanelPortDefensive(STK_PANEL_PORT port, u32 chip_net);
// Nothing is counted until the management process runs.
STK_API void STK_ADP_RecvErrorPkt(STK_PANEL_PORT port, u32 chip_net);
STK_API void STK_ADP_RecvProPkt(STK_PANEL_PORT port, u32 chip_net);

// Once a second: marks the ports that have stayed above a limit.
STK_API STK_ERRCODE STK_ADP_PacketTimeCnt();
STK_API void STK_ADP_CheckIfNeedErrorDown(STK_PKT_DEFENSIVE_S* entry, u32* down_type);
// Reports the marked ports to the management process, which shuts them.
STK_API STK_ERRCODE STK_ADP_SendBatchErrordown();
STK_API STK_ERRCODE STK_ADP_SendErrorDownMsgToStackmng(STK_PANEL_PORT port, u32 chip_net, u32 down_type);

}  // namespace swarm
