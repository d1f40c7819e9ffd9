/*
 * Enters port reports in g_stAllPortLink and answers questions from it. A record belongs to one
 * fabric port and holds the leaf behind it, a count of up ports and the member entries; an entry
 * can also be a mere confirmation of a port that is not up, which the count leaves out. The same
 * table decides how long a leaf found alone is held: when a down report empties a record, the held
 * leaves are checked against what is left. Fabric port numbers are checked before they select a
 * record.
 */
#include "vstk/parent/link/table/update.h"

#include <array>

#include "base/log.h"
#include "lcm/member_port.h"
#include "pub/debug_log.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

using namespace parent;

namespace {

using Entry = VSTK_PRLCM_PORT_LINK_S::Entry;

bool CheckFabricPort(const VSTK_PRLCM_PORT_LINK_INFO_S& report) {
  if (vstk::IsFabricPort(report.LocalLogPort)) return true;
  log::Debug("[ERR][LCM]   : Master receive invalid report packet, LocalLogPort: %x\r\n", report.LocalLogPort);
  return false;
}

void LogNotUp(const VSTK_PRLCM_PORT_LINK_S& links, const Entry& entry) {
  log::Debug("[ERR][LCM]   : PanelPort(%x) is not up, UpPortCnt: %u, DownReason: %u\r\n", entry.PanelPort,
             links.UpPortCnt, entry.DownReason);
}

// The cap keeps the count from exceeding the number of member positions.
void CountUpPort(VSTK_PRLCM_PORT_LINK_S& links) {
  if (links.UpPortCnt < vstk::kMaxFabricMemberPorts) ++links.UpPortCnt;
}

// Leaves that were found alone while another parent's link toward them was still on its way. Link thread only.
std::array<bool, vstk::kLastLeafSlot + 1> g_held_alone{};

bool HasLinkRecord(u32 slot) {
  for (const VSTK_PRLCM_PORT_LINK_S& links : g_stAllPortLink.Link) {
    // PeerSlot counts only while a port is up; a record with no up port may still name a leaf.
    if (links.UpPortCnt != 0 && links.PeerSlot == slot) return true;
  }
  return false;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_MasterUpdateLinkInfo(const VSTK_PRLCM_PORT_LINK_INFO_S* report) {
  if (report == nullptr) return kNullArgument;
  if (!CheckFabricPort(*report)) return kFailed;
  if (report->PortState == lcm::kPortUp) return VSTK_PRLCM_MasterLinkUpProc(report);

  VSTK_PRLCM_PORT_LINK_S& links = LinksOf(report->LocalLogPort);
  Entry* entry = FindEntry(links, report->PanelPort);
  if (entry == nullptr) {
    log::Debug("[ERR][LCM]   : Can not find the port(%x) when port down, LocalLogPort: %u\r\n", report->PanelPort,
               report->LocalLogPort);
    return kFailed;
  }
  // An entry that is not up was never counted, so it is removed without lowering UpPortCnt. With
  // two ports up, the first down report takes the count from 2 to 1 and clears one entry; the
  // second finds 1 and clears the whole record.
  if (entry->PortState != lcm::kPortUp) {
    LogNotUp(links, *entry);
  } else if (links.UpPortCnt > 1) {
    --links.UpPortCnt;
  } else {
    // With the last up port, the peer's data and any remaining confirmations go too. The record
    // must be empty before the check, which searches the table for up links toward the held
    // leaves.
    links = {};
    CheckHeldAloneLeaves();
    return kOk;
  }
  *entry = {};
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MasterLinkUpProc(const VSTK_PRLCM_PORT_LINK_INFO_S* report) {
  if (report == nullptr) return kNullArgument;
  if (!CheckFabricPort(*report)) return kFailed;
  VSTK_PRLCM_PORT_LINK_S& links = LinksOf(report->LocalLogPort);
  // Taken before CountUpPort raises the count, because it also decides further down whether the
  // peer's types are stored.
  const bool first = links.UpPortCnt == 0;
  // While a port is up, the record is tied to one peer MAC, and a port that leads elsewhere is
  // refused with the table unchanged. With no port up, any peer is accepted.
  if (!first && links.PeerMAC != report->PeerMAC) {
    log::Debug("[ERR][LCM]   : The port(%x) cannot change up, LocalLogPort: %x\r\n", report->PanelPort,
               report->LocalLogPort);
    log::Debug(
        "[ERR][LCM]   : Master's peerMac: %02x:%02x:%02x:%02x:%02x:%02x, NewPort's PeerMac: %02x:%02x:%02x:%02x:%02x:%02x, Master's peerDevType: %d, NewPort's peerDevType: %d.\r\n\r\n",
        links.PeerMAC, report->PeerMAC, links.PeerDevType, report->PeerDevType);
    return kFailed;
  }

  Entry* entry = FindEntry(links, report->PanelPort);
  const bool known = entry != nullptr;
  // A port is counted once: when it gets a new entry, or when its confirmation turns into an up
  // entry. A repeated report for a port that is already up only refreshes the data.
  if (!known) {
    entry = FreeEntry(links);
    if (entry == nullptr) return kFailed;
    entry->PanelPort = report->PanelPort;
    CountUpPort(links);
  } else if (entry->PortState != lcm::kPortUp) {
    LogNotUp(links, *entry);
    CountUpPort(links);
  }
  entry->PortState = lcm::kPortUp;
  entry->DownReason = kVerdictAccepted;
  entry->PeerMAC = report->PeerMAC;
  entry->LogPort = static_cast<u8>(report->PeerLogPort);  // what the logical-port check compares with

  // Also when the first port was known: a new master still holds the confirmations that it got from the old one.
  links.PeerMAC = report->PeerMAC;
  links.PeerSlot = static_cast<u8>(report->PeerSlot);
  // A further port that joins an up link leaves the peer's types as the earlier ports set them.
  if (known || first) {
    links.PeerDevType = static_cast<u8>(report->PeerDevType);
    links.PeerBoardType = report->PeerBoardType;
  }
  return kOk;
}

u32 VSTK_PRLCM_CheckIfPortUPIsRecorded(u32 fabric_port, STK_PANEL_PORT port) {
  if (!vstk::IsFabricPort(fabric_port)) return 0;
  const VSTK_PRLCM_PORT_LINK_S& links = LinksOf(fabric_port);
  for (const Entry& entry : links.Member) {
    // A confirmation alone is not enough; the entry has to be up in the table. The result is 1 or
    // 0, not an error code.
    if (!entry.Holds(port) || entry.PortState != lcm::kPortUp) continue;
    log::Key(": Port is recorded in the global link info and can totally pro up. Port: 0x%x, Fabricport: %u.\r\n\r\n",
             port, fabric_port);
    return 1;
  }
  log::Debug(
      "[ERR][LCM]   : Port is not recorded in the global link info and can not totally pro up. Port: 0x%x, Fabricport: %u.\r\n",
      port, fabric_port);
  log::Debug("[ERR][LCM]   : List total link info of the fabricport:\r\n");
  for (const Entry& entry : links.Member) {
    log::Debug("[ERR][LCM]   :   Port: 0x%x, ProState: %d, DownReason: %d, param: %u\r\n", entry.PanelPort,
               entry.PortState, entry.DownReason, STK_GetLogCnt());
  }
  return 0;
}

bool parent::HasUpLinkOnOtherParent(u32 fabric_port, u32 slot, u32 stack_id) {
  if (!vstk::IsFabricPort(fabric_port)) return false;
  const VSTK_PRLCM_PORT_LINK_S& links = LinksOf(fabric_port);
  if (links.UpPortCnt == 0 || links.PeerSlot != slot) return false;
  for (const Entry& entry : links.Member) {
    if (entry.IsFree() || entry.PortState != lcm::kPortUp) continue;
    // The slot in the panel port tells which parent the member port is on, so this parent's own
    // links do not count.
    if (swarm::PanelPort(entry.PanelPort).Slot() != stack_id) return true;
  }
  return false;
}

void parent::HoldAloneLeaf(u32 slot) {
  // The array is indexed by the slot itself, so a number outside the leaf range is ignored rather
  // than used.
  if (vstk::IsLeafSlot(slot)) g_held_alone[slot] = true;
}

void parent::ReleaseAloneLeaf(u32 slot) {
  if (vstk::IsLeafSlot(slot)) g_held_alone[slot] = false;
}

// A hold ends in one of two ways: the topology has found the leaf, or no record has an up link
// toward it, and only the second reports it as alone. While a link remains, the hold stays for a
// later check.
void parent::CheckHeldAloneLeaves() {
  for (u32 slot = vstk::kFirstLeafSlot; slot <= vstk::kLastLeafSlot; ++slot) {
    if (!g_held_alone[slot]) continue;
    if (VSTK_PRTOPO_PUB_IsRemoteExist(slot) == 1) {
      g_held_alone[slot] = false;
    } else if (!HasLinkRecord(slot)) {
      // Cleared before the notification, so one hold leads to one notification at most.
      g_held_alone[slot] = false;
      log::Debug("[INFO][LCM]  : The last link of a held leaf is down and it is deleted as alone. RMSlotID: %u.\r\n",
                 slot);
      VSTK_PRTOPO_ADP_NotifyAloneUnit(1, &slot);
    }
  }
}

STK_ERRCODE VSTK_PRLCM_GetPeerBoardType(STK_PANEL_PORT port, u32* board_type) {
  if (board_type == nullptr) return kLcmNullArgument;
  for (const VSTK_PRLCM_PORT_LINK_S& links : g_stAllPortLink.Link) {
    for (const Entry& entry : links.Member) {
      // Entries that are not up match as well, so the type can be asked for while a port is only
      // confirmed.
      if (entry.PanelPort != port) continue;
      *board_type = links.PeerBoardType;
      return kOk;
    }
  }
  return kFailed;
}

}  // namespace swarm
