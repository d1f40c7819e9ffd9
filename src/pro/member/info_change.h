#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// Tells the direct neighbours that the sender's main boards changed. The acknowledgement has the same layout.
struct STK_PRO_INFO_CHANGE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
  be32 DomainId;
  be32 Enable;
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 State;
  be32 Role;
  u8 Reserved2[8];
  be32 LocalSlot;
  be32 PeerSlot;
  be32 LocalRole;
  be32 PeerRole;
  be32 ConfSynFlag;
  be32 BatBackupFlag;
  be32 BoardSlaReg;
  u8 DeviceType;
  u8 Reserved3[3];
  u8 Padding[188];  // a receiver does without it
};
static_assert(sizeof(STK_PRO_INFO_CHANGE_PKT_S) == 428);
static_assert(offsetof(STK_PRO_INFO_CHANGE_PKT_S, DeviceType) == 0xEC);

STK_API STK_ERRCODE STK_PRO_SendStkInfoChange();
STK_API STK_ERRCODE STK_PRO_FillStkInfoChgPacket(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_DumpInfoChgPacket(const STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_SetAllInfoChgSyncFlag();
// 1 while another member has not acknowledged the last change.
STK_API u32 STK_PRO_IsNeedSyncInfoChg();
STK_API void STK_PRO_ClearInfoChgSyncAck(u32 stack_id);
STK_API STK_ERRCODE STK_PRO_RecvStkInfoChangeAckProc(void* packet, u32 length);

STK_API STK_ERRCODE STK_PRO_RecvStkInfoChangeProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_SetSwitchInfoFromInfoChgPacket(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_SetGlobalInfoFromInfoChgPacket(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_SendStkInfoChangeAck(const STK_CTRL_WORD_S* change);

}  // namespace swarm
