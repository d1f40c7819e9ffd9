#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/fabric/packets/lc_record.h"

namespace swarm {

namespace parent {

enum BoardSyncOperation : u32 {
  kBoardSyncAdd = 1,
  kBoardSyncDelete = 2,
  kBoardSyncRequest = 3,       // from the standby board
  kBoardSyncRecordAck = 4,     // from the standby board
  kBoardSyncRequestTaken = 5,  // the records follow one by one
};

}  // namespace parent

// One LC-INFO record between the two main boards of a chassis. The serial is in the control block.
struct VSTK_PRPRO_BOARD_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Operation;
  u8 Reserved[16];
  VSTK_PRPRO_LC_INFO_S Record;
};
static_assert(sizeof(VSTK_PRPRO_BOARD_SYNC_PKT_S) == 280);

// The standby board.
STK_API STK_ERRCODE VSTK_PRPRO_SendSynLCInfoRequesttoPeer();
STK_API STK_ERRCODE VSTK_PRPRO_SendChassisSynLCInfo(u32 operation, u32 slot);
STK_API STK_ERRCODE VSTK_PRPRO_SendSynSingleLCInfoAcktoPeer(u32 slot);
STK_API STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoFromChassisPeer(void* packet, u32 length);

// The active board. The check, once a second, sends every record that is not acknowledged yet.
STK_API STK_ERRCODE VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable();
STK_API STK_ERRCODE VSTK_PRPRO_SendAddSynSingleLCInfoToChassisPeerBoard(const VSTK_PRPRO_LC_INFO_S* record);
STK_API STK_ERRCODE VSTK_PRPRO_SendNoneLCInfoToStandby();
STK_API STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoACKFromChassisPeer(void* packet, u32 length);

}  // namespace swarm
