#include "vstk/parent/link/table/update.h"

#include "base/log.h"
#include "lcm/member_port.h"
#include "pub/debug_log.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/table/packets.h"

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

void CountUpPort(VSTK_PRLCM_PORT_LINK_S& links) {
  if (links.UpPortCnt < vstk::kMaxFabricMemberPorts) ++links.UpPortCnt;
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
  if (entry->PortState != lcm::kPortUp) {
    LogNotUp(links, *entry);
  } else if (links.UpPortCnt > 1) {
    --links.UpPortCnt;
  } else {
    links = {};
  }
  *entry = {};
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MasterLinkUpProc(const VSTK_PRLCM_PORT_LINK_INFO_S* report) {
  if (report == nullptr) return kNullArgument;
  if (!CheckFabricPort(*report)) return kFailed;
  VSTK_PRLCM_PORT_LINK_S& links = LinksOf(report->LocalLogPort);
  const bool first = links.UpPortCnt == 0;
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

  // Also when the first port was known: a new master still holds the confirmations that it got from the old one.
  links.PeerMAC = report->PeerMAC;
  links.PeerSlot = static_cast<u8>(report->PeerSlot);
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

STK_ERRCODE VSTK_PRLCM_GetPeerBoardType(STK_PANEL_PORT port, u32* board_type) {
  if (board_type == nullptr) return kLcmNullArgument;
  for (const VSTK_PRLCM_PORT_LINK_S& links : g_stAllPortLink.Link) {
    for (const Entry& entry : links.Member) {
      if (entry.PanelPort != port) continue;
      *board_type = links.PeerBoardType;
      return kOk;
    }
  }
  return kFailed;
}

}  // namespace swarm
