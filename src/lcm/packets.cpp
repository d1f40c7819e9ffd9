/*
 * Addresses link packets, sends them and registers them for repetition, taking the length from the
 * packet's own head.
 */
#include "lcm/packets.h"

#include "adp/frame/send.h"
#include "lcm/link/upgrade_hold.h"
#include "pub/resend.h"

namespace swarm {

namespace lcm {
namespace {

constexpr u32 kBetweenBoards = 1;  // first word of the control block

}  // namespace

// A packet held from the old master is not sent yet gives kOk, so the caller goes on as after a
// normal send.
STK_ERRCODE Send(STK_PKT_HEAD_S& head) {
  if (IsHeldFromOldMaster(head)) return kOk;
  return STK_SendPacket(&head, head.Total());
}

void AddressToPeerBoard(STK_CTRL_WORD_S& ctrl, u32 peer_slot, const Mac& source) {
  ctrl.Flag = kBetweenBoards;
  ctrl.SendMode = STK_SEND_MODE_PEER_BOARD;
  ctrl.DestSlot = peer_slot;
  ctrl.SrcMac = source;
}

// Makes no send call itself. Step 2 with 4 times means one repeat a second, four in all.
STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, u32 key, u32 times, u32 step) {
  const STK_RESEND_MSG_INFO_S info{.MessageKey = key,
                                   .ModuleId = kModuleLcm,
                                   .MessageType = head.Type,
                                   .ResendTimes = times,
                                   .ResendStep = step,
                                   .MemoryProc = pub::kResendNoValue};
  return STK_RecordResendMessage(&info, &head, head.Total());
}

}  // namespace lcm

}  // namespace swarm
