#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pro/config/packets.h"

namespace swarm {

struct STK_PRO_MNG_CFG_PORT_S {
  be32 PanelPort;
  u8 Reserved1[4];
  u8 Shutdown;
  u8 OtherCfg;
  u8 Copper;
  u8 PortKind;
  u8 Reserved2[4];
};

struct STK_PRO_MNG_CFG_LOGIC_PORT_S {
  u8 Reserved1;
  u8 TotalNum;
  u8 Reserved2[2];
  STK_PRO_MNG_CFG_PORT_S Port[cfg::kMaxLogicPortMembers];
  u8 Reserved3[4];
};

// The master's question to the management process about a member's ports, and the answer. From the type word on.
struct STK_PRO_MNG_CFG_MSG_S {
  be32 Type;
  be32 Length;
  be32 StackId;
  swarm::Mac Mac;
  u8 Reserved1[2];
  STK_PRO_MNG_CFG_LOGIC_PORT_S LogicPort[2];
  be32 PhyPortNum;
  be32 PhyPort[cfg::kMaxMemberPorts];
  be32 PhyPortShutdown[cfg::kMaxMemberPorts];  // the low byte counts
  u8 Reserved2[8];
  be32 NoOffCfg;
  u8 Reserved3[24];
};
static_assert(sizeof(STK_PRO_MNG_CFG_MSG_S) == 1612);
static_assert(offsetof(STK_PRO_MNG_CFG_MSG_S, LogicPort[1].Port) == 0x220);
static_assert(offsetof(STK_PRO_MNG_CFG_MSG_S, NoOffCfg) == 0x630);

STK_API u32 g_uiCfgRequestTimtOutCnt;  // steps in which a request was due
STK_API u32 g_bResourceMismatchReboot;
// The control block of a zeroed STK_PRO_CFG_PKT_S, for the second check after a SIP clash wait.
STK_API STK_CTRL_WORD_S* g_pstRequestCfgData;

// On the joining member. The condition gives kOk while a request is due.
STK_API STK_ERRCODE STK_PRO_SendCfgRequestCondition();
STK_API STK_ERRCODE STK_PRO_SendCfgRequstToMater();
STK_API STK_ERRCODE STK_PRO_CfgClashWaitTimeOutPro();
STK_API STK_ERRCODE STK_PRO_RecvCfgFromMaster(void* packet, u32 length);
// kOk when this member takes the answer; one for another member is relayed.
STK_API STK_ERRCODE STK_PRO_RecvCfgFromMasterCheck(STK_CTRL_WORD_S* ctrl, u32 length);

// On the master.
STK_API STK_ERRCODE STK_PRO_RecvCfgRequstOfSlave(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_SendCfgRequstToMng(const STK_CTRL_WORD_S* request);
STK_API STK_ERRCODE STK_PRO_RecvCfgAckFromMng(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_SendCfgToSlave(const STK_CTRL_WORD_S* request, const STK_PRO_SHUTDOWN_LIST_S* list,
                                           u8 from_management);
STK_API STK_ERRCODE STK_PRO_PrintCfgInfo(const STK_CTRL_WORD_S* ctrl);

// The conflict notice, resent until it is acknowledged.
STK_API STK_ERRCODE STK_PRO_SendCfgConflictMsgToMater();
STK_API STK_ERRCODE STK_PRO_RecvCfgConflictMsgFromSlave(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_SendCfgConflictAckMsgToSlave(const STK_CTRL_WORD_S* notice);
STK_API STK_ERRCODE STK_PRO_RecvCfgConflictAckMsgFromMaster(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvClearCfgAck(const STK_CTRL_WORD_S* ctrl);

STK_API u32 STK_PRO_GetCfgRequestAckFlag();
STK_API void STK_PRO_SetCfgRequestAckFlag();
STK_API u32 STK_PRO_GetCfgClashWaitFlag();
STK_API void STK_PRO_SetCfgClashWaitFlag(u32 flag);
// The longest clash wait, in steps.
STK_API u32 STK_PRO_GetCfgCrashTime();
STK_API STK_CTRL_WORD_S* STK_PRO_GetReqCfgData();
STK_API void STK_SetResoureRebootFlag(u32 flag);
STK_API u32 STK_GetResoureRebootFlag();

namespace pro {

inline constexpr STK_ERRCODE kNoRecords = ProError(0);

// A packet to the master that carries this member's ID, MAC and configuration.
STK_ERRCODE NewOwnCfgPacket(u32 type, Owned<STK_PRO_CFG_PKT_S>& packet);
// Converts a received packet, unless its sender's release sends it unconverted.
void TakeCfgPacket(STK_PRO_CFG_PKT_S& packet);

}  // namespace pro

}  // namespace swarm
