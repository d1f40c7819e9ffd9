// From the chip driver's receive callback to the queue of the thread that owns the packet.
#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "platform/chip_frames.h"

namespace swarm {

namespace adp {

// What STK_RecvPacket answers for a bad frame, or one that could not be queued.
inline constexpr u32 kFrameDropped = 1;

}  // namespace adp

// Runs in the driver's context and never blocks.
STK_API u32 STK_RecvPacket(u32 unit, u8* frame, u32 length, const platform::RxInfo* info, u32 cookie);
STK_API STK_ERRCODE STK_RecvPktStart();
STK_API STK_ERRCODE STK_RecvPktStop();
STK_API STK_ERRCODE STK_GlobalVarInit();

STK_API STK_ERRCODE STK_GetPktQueue(u32 module, u32 type, i32* queue);
STK_API STK_ERRCODE STK_GetPROPktQueue(u32 type, i32* queue);
STK_API STK_ERRCODE STK_GetLCMPktQueue(u32 type, i32* queue);
STK_API STK_ERRCODE VSTK_GetPROPktQueue(u32 type, i32* queue);
STK_API STK_ERRCODE VSTK_GetLCMPktQueue(u32 type, i32* queue);

// The kind of neighbour packet that an acknowledgement flag stands for, or 0.
STK_API u32 STK_ChangeNbrAckFlag2NbrPktType(u32 ack_flag);
// Where an older peer's packets would be adapted; none needs it.
STK_API void STK_ADP_ProcVerComFor3955(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head,
                                       const STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
