/*
 * Keeps the master's record of the cards in each member current. A card change on the master goes
 * straight into its own records; on another member it leaves as a packet, which slaves relay and
 * the master stores. The master calls STK_PRO_SendStkInfoSynReport only after the table entry is
 * written.
 */
#include "pro/member/card_bitmap.h"

#include "adp/board/member_boards.h"
#include "pro/member/info_sync.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/board_types.h"

namespace swarm {

STK_ERRCODE STK_PRO_CardBmpChange() {
  const pro::Records records;
  if (!records) return kFailed;
  const u32 own_id = records.local->StackId;
  if (!pub::IsLegalStackId(own_id)) return kFailed;
  // From here on only the master continues; other members are tested for Assigned in the sender,
  // not for State.
  if (!pro::IsMaster()) return STK_PRO_SendCardBmp(own_id);
  if (records.local->State != STK_STATE_RUNNING) return kFailed;
  records.local->CardBmp = pro::QueryOrZero(STK_GetDeviceCardBmp);
  records.members[own_id].CardBmp = records.local->CardBmp;
  STK_PRO_SendStkInfoSynReport();
  return kOk;
}

STK_ERRCODE STK_PRO_SendCardBmp(u32 stack_id) {
  const pro::Records records;
  if (!pub::IsLegalStackId(stack_id) || !records) return kFailed;
  // A member without an assignment returns kOk with nothing sent, and its local CardBmp stays as
  // it was.
  if (pro::IsMaster() || records.local->Assigned != 1) return kOk;
  auto report = pro::NewProPacket<STK_PRO_CARD_BMP_PKT_S>(kProPktCardBmpInfo);
  if (!report) return kProNoMemory;
  const u32 bitmap = pro::QueryOrZero(STK_GetDeviceCardBmp);
  // Stored before the send, so a failed send still leaves the new bitmap in the local record.
  records.local->CardBmp = bitmap;
  pro::AddressToMaster(report->Ctrl);
  report->StackId = stack_id;
  report->CardBmp = bitmap;
  const STK_ERRCODE rc = pro::Send(report);
  if (rc == kOk) {
    log::Debug("[INFO][PRO]  : Sucess to send device card bitmap info to master.StackID: %d, CardMap: 0x%x\r\n",
               stack_id, bitmap);
  }
  return rc;
}

STK_ERRCODE STK_PRO_RecvCardBmpInfoProc(void* packet, u32 length) {
  const auto* report = ViewPacket<STK_PRO_CARD_BMP_PKT_S>(packet);
  const pro::Records records;
  if (report == nullptr || !records) return kProNullArgument;
  if (pro::IsShortPacket<STK_PRO_CARD_BMP_PKT_S>(length, "CardBmpInfo")) return kOk;
  if (!pro::IsMaster()) {
    log::Debug("[INFO][PRO]  : PRO Receive Device Card Bitmap Proc: I am slave, just forward the packet.\r\n");
    pro::Relay(*report, kProPktCardBmpInfo);
    return kOk;
  }
  if (!pro::IsForMe(report->Ctrl)) return kOk;
  log::Debug("[INFO][PRO]  : Master Receive Device Card Bitmap Proc. ulStackID: %d, ulDeviceCardBmp: 0x%x\r\n",
             report->StackId, report->CardBmp);
  // The ID comes from the packet and indexes the member table, so it is checked before anything is
  // stored.
  if (!pub::IsLegalStackId(report->StackId)) return kFailed;
  STK_SetTorCardType(report->StackId, report->CardBmp);
  records.members[report->StackId].CardBmp = report->CardBmp;
  STK_PRO_SendStkInfoSynReport();
  return kOk;
}

// Stops at the first member whose board type is unsupported. 0 is also the answer when the records
// are unavailable.
u32 STK_PRO_IsHaveNoSupportBoardType() {
  const pro::Records records;
  if (!records) return 0;
  for (const u32 id : MemberIds()) {
    if (STK_IsHaveNoSupportBoardType(records.members[id].BoardType) == 1) return 1;
  }
  return 0;
}

}  // namespace swarm
