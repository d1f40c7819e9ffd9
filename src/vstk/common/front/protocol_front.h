#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/fabric/enable_mode.h"

namespace swarm {

namespace lcm {
struct AloneList;
}

struct VSTK_PRPRO_LC_INFO_S;
struct VSTK_PRPRO_LC_INFO_HEAD_S;

// The fabric's protocol, for callers that do not know the fabric role. Each hands over to the parent's or the leaf's.
// Where the role has none the result is 0, a null pointer or, for a queue, -1.

STK_API STK_ERRCODE VSTK_PRO_Init();
// Safe in the timer's context.
STK_API STK_ERRCODE VSTK_PRO_TimerHander();
// One pass of the fabric protocol in the protocol thread.
STK_API STK_ERRCODE VSTK_PRO_ThreadRxUnit(void* buffer, u32* heartbeat);

STK_API int VSTK_PRO_GetInterThreadMsgQueId();
STK_API int VSTK_PRO_GetHeartbeatPacketQueueID();
STK_API int VSTK_PRO_GetRecvPacketQueueID();

// A leaf's own record, or the first of a parent's list.
STK_API VSTK_PRPRO_LC_INFO_S* VSTK_PRO_GetLCInfoHead();
STK_API VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRO_GetRemoteInfoHead();

STK_API STK_ERRCODE VSTK_PRO_NotifyLocalRemoteToReboot(u32 cause);
STK_API STK_ERRCODE VSTK_PRO_SendSynLCInfo();
STK_API STK_ERRCODE VSTK_PRO_ForwardPacket2AllRemote(void* packet);
STK_API STK_ERRCODE VSTK_PRO_ForwardRecvPacket2Remote(const void* payload, u32 type, u32 length);
STK_API STK_ERRCODE VSTK_PRO_OfflineAndClearAllLC();
STK_API STK_ERRCODE VSTK_PRO_NotifyChangeToMasterToLinkedRemote();
STK_API STK_ERRCODE VSTK_PRO_SetAllActiveRemoteSlotPresent();
STK_API u32 VSTK_PRO_GetVirtualLCNum();
STK_API u32 VSTK_PRO_CheckIfInLateSplitState();

// 1 when the units may be deleted now, as they always may elsewhere than on a parent.
STK_API u32 VSTK_PRO_DeleteUnitCheck(lcm::AloneList* alone);
// Keeps only the entries that name a member or a leaf.
STK_API STK_ERRCODE VSTK_PRO_RefreshAloneUnit(lcm::AloneList* alone);

STK_API STK_ERRCODE VSTK_PRO_DiagLogDumpRemoteInfo(char* buffer);
STK_API STK_ERRCODE VSTK_PRO_DiagLogDumpLCPresentBitmap(char* buffer);
STK_API STK_ERRCODE VSTK_PRO_DiagLogDumpThreadInfo(char* buffer);
STK_API STK_ERRCODE VSTK_PRO_DiagLogDumpSyncInfo(char* buffer);

// Gives a control block the defaults of a fabric packet. The member records must exist.
STK_API void VSTK_PRO_FillPacketHead(STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
