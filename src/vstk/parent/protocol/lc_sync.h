#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/fabric/packets/lc_record.h"

namespace swarm {

// The master's whole list for the other parents: Count records follow. The serial is in the control block.
struct VSTK_PRPRO_LC_INFO_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PayloadType;  // the head's packet type again
  u8 Reserved[16];
  be32 Count;
};
static_assert(sizeof(VSTK_PRPRO_LC_INFO_SYNC_PKT_S) == 196);

struct VSTK_PRPRO_LC_INFO_SYNC_ACK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PayloadType;
  u8 Reserved[16];
};
static_assert(sizeof(VSTK_PRPRO_LC_INFO_SYNC_ACK_PKT_S) == 192);

STK_API STK_ERRCODE VSTK_PRPRO_SendSynLCInfo();
// Replaces the list by a newer one and keeps this parent's single-homed alarms.
STK_API STK_ERRCODE VSTK_PRPRO_RecvSynLCInfo(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_SendSynLCInfoACK();
STK_API STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoACK(void* packet, u32 length);

// Acknowledges a module-ID arrangement to the master.
STK_API STK_ERRCODE VSTK_PRPRO_SendSynModArrageAck(u32 packet_index);

namespace parent {

// For the other parent deleted: its next lists may be numbered from the start.
void ForgetSerialOfListsTaken();

}  // namespace parent

}  // namespace swarm
