/*
 * Takes a card's ports out of the stack when the card becomes unusable. A card notice stores the
 * new state, clears trouble entries of the card's stored ports, then blocks the card and removes
 * its member ports from the records. STK_LCM_DelPortOfUnUseCard reaches the same removal without a
 * notice, by asking for the cards' states when the management process starts.
 */
#include "lcm/port/cards.h"

#include "adp/chip/blocks.h"
#include "adp/port/manager.h"
#include "base/log.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/mng/message.h"
#include "lcm/port/card_table.h"
#include "lcm/port/config_change.h"
#include "lcm/port/membership.h"
#include "lcm/port/quit.h"
#include "lcm/port/stored_lists.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/trouble.h"
#include "lcm/stack_port.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/mng/port_config_message.h"
#include "pub/mng/trouble.h"
#include "pub/stack/neighbour_table.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kCardForm{"RcvCardUnavailable", 24};
constexpr u32 kCardShift = 8;  // within a position

void RemoveWithCard(STK_LCM_LOCAL_INFO_S& local, u32 logic_port, STK_LCM_MEMPORT_S& member, u32 card) {
  STK_LCM_STACKPORT_S& record = local.Port(logic_port);
  // Copied up front, so that the steps after the unlinking need not read the port from the member.
  const STK_PANEL_PORT port = member.PanelPort;
  STK_LCM_AddPanelPortInCard(card, port);
  STK_LCM_GetStackportInfo(static_cast<u8>(logic_port));

  if (IsStackPortId(logic_port)) {
    // Only a member that is up leaves the protocol and raises the down alarm; the trouble entry is
    // cleared for either kind.
    if (member.ProState == lcm::kPortUp && record.ProUpMemberPortNum != 0) {
      STK_MemPortQuitPro(&member, lcm::kLocalNet, static_cast<u8>(logic_port));
      STK_LCM_StackMemPortDownAlarm(&member, local.StackId, lcm::kAlarmClearLater);
    }
    STK_LCM_SetPortTroubleShoot(logic_port, port, local.StackId, pub::kTroubleClear);
  }
  // The member is counted out and unlinked while it still exists; freeing it has to stay last.
  lcm::CountMemberOut(record, logic_port);
  lcm::UnlinkMember(record, member);
  STK_LCM_UpdateLCMPortIntoADP(port, logic_port, lcm::kDeletePort);
  if (logic_port == lcm::kStackModeRecord)
    lcm::AcknowledgePortMode(lcm::kModeXe, port, lcm::MemberPortName(port, local.StackId).Text);
  lcm::FreeMemberPort(&member);
}

}  // namespace

STK_ERRCODE STK_LCM_RcvCardUnavailable(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::CardStateMessage>(message, length, kCardForm);
  if (notice == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Receive the card unavailable or reboot message.(Position=0x%x, state = %d)\r\n",
             notice->Position, notice->State);
  if (STK_IsDeviceSupportCard() == 0) return kOk;

  // The card number is the second-lowest byte: Position 0x01020300 shifted by 8 is 0x010203, and
  // the cast keeps 0x03.
  const u32 card = static_cast<u8>(notice->Position >> kCardShift);
  if (!lcm::IsCardNumber(card)) {
    log::Debug("[ERR][LCM]   : Invalid card number, card ID:%d.\r\n", card);
    return kFailed;
  }
  // The state is saved first, and if that fails the ports are not removed. A card in any state but
  // unusable needs no more than this step.
  if (STK_LCM_SetCardUsable(lcm::kLocalNet, card, notice->State) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to save the card usable state, card number:%d.\r\n", card);
    return kFailed;
  }
  if (notice->State == lcm::kCardUnusable) {
    STK_LCM_DelPortTroubleInfo(card);
    STK_LCM_CardUnusablePro(card);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_DelPortTroubleInfo(u32 card) {
  if (STK_IsDeviceSupportCard() == 0) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const be32* table = STK_GetLocalStackPortFor1750();
  if (local == nullptr || table == nullptr) return kFailed;

  for (STK_PANEL_PORT port : Entries<const be32>{table, cfg::kMaxStackModePorts}) {
    // 0 and kFreePort mark entries without a port, so they are passed over before a card number is
    // taken from the value.
    if (port == 0 || port == cfg::kFreePort || PanelPort(port).Card() != card) continue;
    if (STK_IsCardPortForStackPort(port) != kOk)
      STK_LCM_SetCardPortTroubleShoot(port, local->StackId, pub::kTroubleClear);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_CardUnusablePro(u32 card) {
  // Blocking comes first, so it is done even without local info, and before the records of the
  // ports go.
  STK_ADP_BlockAllPanelPort(card);
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (auto [number, record] : lcm::StackPortRecords(*local)) {
    for (STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      // The call frees the member, so nothing in this loop may touch it afterwards, and the walk
      // needs its next member before the body runs.
      if (PanelPort(member.PanelPort).Card() == card) RemoveWithCard(*local, number, member, card);
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_DelPortOfUnUseCard() {
  if (STK_IsDeviceSupportCard() == 0) return kOk;
  for (u32 card : Numbers(1, lcm::kCardCount)) {
    // The query must succeed as well as report unusable: a card whose state cannot be read keeps
    // its ports.
    u32 state = lcm::kCardUsable;
    if (STK_CPM_GetCpmCardStatus(card, &state) == kOk && state == lcm::kCardUnusable) STK_LCM_CardUnusablePro(card);
  }
  return kOk;
}

}  // namespace swarm
