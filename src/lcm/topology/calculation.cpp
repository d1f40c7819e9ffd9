/*
 * Works out from the members' neighbour tables whether the stack is a chain or a ring, and how
 * many members each stack port serves. STK_TopoCalculate clears old links and marks, links units
 * that name each other, then walks out of each stack port of the local unit, the head of the list,
 * until the path ends or comes back. On cell-fabric devices a ring of two is then cut at its
 * newest link and walked again. The walks leave Visited marks on the units they reach, and
 * STK_DeleteAloneTopoUnit later removes the units without one.
 */
#include "lcm/topology/calculation.h"

#include <algorithm>

#include "base/log.h"
#include "base/model.h"
#include "lcm/topology/last_link.h"
#include "lcm/topology/unit_list.h"
#include "pub/debug_log.h"
#include "vstk/common/front/topology_front.h"

namespace swarm {
namespace {

constexpr u32 kMaxWalk = 32;  // units that one direction may count

// The remainder keeps the index inside the table: a type of 4 prints as "link", and the number
// logged beside the name shows the real value.
const char* TypeName(u32 type) {
  constexpr const char* kNames[] = {"unknown", "link", "ring"};
  return kNames[type % CountOf(kNames)];
}

void DumpNeighbours(const lcm::TopoNode& unit) {
  const STK_LCM_NBR_INFO_S& table = unit.NbrInfo;
  log::Debug("[INFO]       :                               CurrentTopoUnit(chip:%u)\r\n", lcm::kLocalNet);
  log::Debug("[INFO]       : Exist  : %11u                     /%22u\r\n", table.ExistFlag[0], table.ExistFlag[1]);
  log::Debug("[INFO]       : StackID: %11u%22u%22u\r\n", table.NbrStackId[0], unit.StackId, table.NbrStackId[1]);
  log::Debug(
      "[INFO]       : Mac    : 0x%02x:%02x:%02x:%02x:%02x:%02x   0x%02x:%02x:%02x:%02x:%02x:%02x   0x%02x:%02x:%02x:%02x:%02x:%02x\r\n",
      table.NbrMac[0], unit.Mac, table.NbrMac[1]);
  log::Debug("[INFO]       : Port   :         (%u, %u)---------(%u, 1)         (%u, 2)-----------(%u, %u)\r\n\r\n",
             table.NetPort[0].NbrChip, table.NetPort[0].NbrStackport, lcm::kLocalNet, lcm::kLocalNet,
             table.NetPort[1].NbrChip, table.NetPort[1].NbrStackport);
}

STK_ERRCODE InvalidFarEnd(const lcm::TopoNode& unit, const lcm::NeighbourPort& far_end) {
  log::Debug(
      "[ERR]        : Current unit's nbr net or port is invalid. Check topo type failed.\n(Stack=%u, net=%u, port=%u)\r\n",
      unit.StackId, far_end.NbrChip, far_end.NbrStackport);
  log::Notice(log::kAdp, "Neighbor net or port is invalid. Check TOPO type failed. STACK: %u, NET: %u, PORT: %u.",
              unit.StackId, far_end.NbrChip, far_end.NbrStackport);
  return kFailed;
}

// The walk out of stack port 2 has to come to the same end as the one out of stack port 1.
STK_ERRCODE EndAsChain(lcm::TopoResult& result, u32 stack_port) {
  // Port 1 is walked first, so at port 2 TopoType holds what that walk found. At port 1 it can
  // still be an earlier calculation's value, and is therefore not compared.
  if (stack_port == lcm::kStackPort2 && result.TopoType == lcm::kTopoRing) {
    log::Debug("[ERR]        : Nbr unit becomes NULL, but last check topo type from other side as ring. (net=%u)\r\n",
               lcm::kLocalNet);
    log::Notice(log::kAdp, "Neighbor unit becomes NULL, but last check TOPO type from other side as ring. NETID: %u.",
                lcm::kLocalNet);
    return kFailed;
  }
  result.TopoType = lcm::kTopoLink;
  return kOk;
}

STK_ERRCODE EndAsRing(const lcm::TopoNode& local, lcm::TopoResult& result, u32 stack_port) {
  if (stack_port == lcm::kStackPort2 && result.TopoType == lcm::kTopoLink) {
    log::Debug("[ERR]        : Nbr unit returns Local,  but last check topo type from other side as link. (net=%u)\r\n",
               lcm::kLocalNet);
    log::Notice(log::kAdp, "Neighbor unit returns Local, but last check TOPO type from other side as link. NETID: %u.",
                lcm::kLocalNet);
    return kFailed;
  }
  result.TopoType = lcm::kTopoRing;
  // Has to run before the next line, which compares the port with result->Order.
  STK_TopoOrderCheck(&local, &result, lcm::kLocalNet);
  // Until here UnitNum holds the size of the whole ring as the walk counted it; now it becomes the
  // number of members served through this port.
  result.UnitNum[stack_port - 1] = STK_GetFarthestSwithNum(&result, lcm::kLocalNet, stack_port);
  return kOk;
}

// Counts the units from the local one, which is number 1. In a chain the count stays as the length
// of this direction, local unit included; in a ring EndAsRing replaces it.
STK_ERRCODE WalkOutOf(lcm::TopoNode& local, u32 stack_port, lcm::TopoResult& result) {
  u32& count = result.UnitNum[stack_port - 1];
  count = 1;
  for (lcm::Walk<lcm::TopoNode> walk{&local, stack_port};; walk.Step()) {
    // Marks the units reached from either port; one left unmarked by both walks is not connected
    // to this device.
    walk.Unit->Visited = 1;
    const lcm::NeighbourPort& far_end = walk.FarEnd();
    if (walk.Ahead() == nullptr) return EndAsChain(result, stack_port);
    if (far_end.NbrChip != lcm::kLocalNet) return InvalidFarEnd(*walk.Unit, far_end);
    // Tested before stepping, so the local unit is not counted twice: a ring of four ends with a
    // count of 4.
    if (walk.Ahead() == &local) return EndAsRing(local, result, stack_port);
    if (!IsStackPortId(far_end.NbrStackport)) return InvalidFarEnd(*walk.Unit, far_end);
    // Stops a path that goes round without meeting the local unit, which would otherwise never
    // end. A count of 32 still passes, and the 33rd unit fails.
    if (++count > kMaxWalk) {
      log::Debug(
          "[ERR]        : Total number of topo units exceeds maximum number. Check topo type failed.\n(net/port=%u/%u, current number=%u, maximum number=%u)\r\n",
          lcm::kLocalNet, stack_port, count, kMaxWalk);
      return kFailed;
    }
  }
}

// Cell-fabric devices cannot run a ring of two: it is worked out again, from `before`, without its newest link.
STK_ERRCODE OpenRingOfTwo(lcm::TopoNode* units, lcm::TopoResult before, lcm::TopoResult& result) {
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) {
    log::Debug("[ERR]        : Route table is null and can not calc further topo.\r\n");
    return kFailed;
  }
  if (result.TopoType == lcm::kTopoRing && STK_TopoGetUnitNum(units) == lcm::kPair) {
    // With the newest link gone from both units the second check finds a chain. It starts from
    // `before`, so nothing that the first check wrote about the ring is carried over.
    STK_DeleteLastLink(table, units);
    STK_TopoRingCheck(units, &before);
    result = before;
  } else {
    // A record left from an earlier ring would make STK_CheckOpenLogPort keep a port closed, even
    // where a pair has only that one cable left.
    table->LastUpLink = {};
  }
  return kOk;
}

bool NamesBothPorts(const lcm::LastLink& link) {
  return IsStackPortId(link.StackPort) && IsStackPortId(link.PeerStackPort);
}

}  // namespace

// The caller has to fill in result->MasterStackId: the order check reads it and nothing here sets
// it. The links inside `units` are rebuilt and the result is written in place, so after a failure
// both may be half done.
STK_ERRCODE STK_TopoCalculate(lcm::TopoNode* units, lcm::TopoResult* result) {
  if (units == nullptr || result == nullptr) {
    log::Debug("[ERR]        : Calc topo failed. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  STK_InitTopoInfo(units);
  if (const STK_ERRCODE rc = STK_TopoLinkAllUnit(units); rc != kOk) return rc;

  // Copied before the ring check writes into the result, as a ring of two is worked out again from
  // this state.
  const lcm::TopoResult before = *result;
  if (const STK_ERRCODE rc = STK_TopoRingCheck(units, result); rc != kOk) return rc;
  if (Model().IsCellFabric() && OpenRingOfTwo(units, before, *result) != kOk) return kFailed;

  const u32 count = STK_TopoGetUnitNum(units);
  log::Debug("[INFO]       : Calc topo success, TopoUnitNum: %u, TopoType: %d.\r\n", count, result->TopoType);
  log::Key(": Calc topo success. (unitnum=%u, TopoType: %d).\r\n", count, result->TopoType);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Calc topo success. (unitnum=%u)\r\n\r\n", count);
  return kOk;
}

STK_ERRCODE STK_InitTopoInfo(lcm::TopoNode* units) {
  if (units == nullptr) return kLcmNullArgument;
  for (lcm::TopoNode& unit : lcm::Units(units)) {
    unit.Visited = 0;
    std::fill_n(unit.Link, kStackPortCount, nullptr);
    // The head of the list is the local unit, and its flag is left as it is.
    if (&unit != units) unit.TopoSyncAckFlag = 0;
  }
  return kOk;
}

STK_ERRCODE STK_TopoLinkAllUnit(lcm::TopoNode* units) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Link all topo unit. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  for (lcm::TopoNode& unit : lcm::Units(units)) {
    log::Debug("[INFO]       : Dump slot %u nbr info:\r\n", unit.StackId);
    for (u32 stack_port : StackPortIds()) {
      const lcm::UnitPort port{lcm::kLocalNet, stack_port, &unit};
      // One port with invalid data ends the whole calculation, while a neighbour that is merely
      // absent or one-sided returns kOk and just leaves the link out.
      if (STK_TopoLinkUnit(&port, units) != kOk) return kFailed;
    }
    DumpNeighbours(unit);
  }
  return kOk;
}

// Draws a link only when both units agree on it, and then sets both ends at once. Failure is kept
// for null arguments and for port numbers out of range.
STK_ERRCODE STK_TopoLinkUnit(const lcm::UnitPort* port, lcm::TopoNode* units) {
  if (port == nullptr || port->Unit == nullptr || units == nullptr) {
    log::Debug("[ERR]        : Link topo unit. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  if (!lcm::IsLocalStackPort(port->Net, port->StackPort)) {
    log::Debug("[ERR][LCM]   : Stack port is illegal in topo link unit. NetID: %u, PortID: %u.\r\n\r\n", port->Net,
               port->StackPort);
    return kFailed;
  }
  lcm::TopoNode& unit = *port->Unit;
  const u32 index = port->StackPort - 1;
  if (unit.NbrInfo.ExistFlag[index] != 1) {
    unit.Link[index] = nullptr;
    return kOk;
  }
  lcm::TopoNode* peer = STK_TopoGetUnit(&unit.NbrInfo.NbrMac[index], units);
  // The neighbour may not be in the unit list, or the link may already have been set from the
  // peer's side, since one call sets both ends.
  if (peer == nullptr || unit.Link[index] == peer) return kOk;

  const u32 chip = unit.NbrInfo.NetPort[index].NbrChip;
  const u32 peer_port = unit.NbrInfo.NetPort[index].NbrStackport;
  // The peer's port is used below as an index into its tables, so it has to be in range first.
  if (!lcm::IsLocalStackPort(chip, peer_port)) {
    log::Debug("[ERR]        : Topo link, nbr exist, but nbr NetPort invalid. (Nbr_Unit stack=%d, net=%d, port=%d)\r\n",
               peer->StackId, chip, peer_port);
    log::Notice(
        log::kAdp,
        "TOPO is link, exist neighbor, but the neighbor's NETPORT is invalid. NBR_UNIT STACKID: %u, NETID: %u, PORTID: %u.",
        peer->StackId, chip, peer_port);
    return kFailed;
  }
  if (peer->NbrInfo.ExistFlag[peer_port - 1] != 1) {
    log::Notice(log::kAdp, "TOPO is link, not exist neighbor. NBR_UNIT STACKID: %u, NETID: %u, PORTID: %u.",
                peer->StackId, chip, peer_port);
    return kOk;
  }
  // A link holds when both ends name each other, by MAC: a switch with the peer's MAC, cabled elsewhere, would take
  // the peer's own link from it. IDs are not compared, as a joiner's neighbours name it by an ID that lags its own.
  if (!lcm::NamesNeighbour(peer->NbrInfo, peer_port, unit.Mac)) {
    log::Debug(
        "[INFO]       : TOPO is link, but the neighbor names another device there. NBR_UNIT STACKID: %u, NETID: %u, "
        "PORTID: %u.\r\n",
        peer->StackId, chip, peer_port);
    return kOk;
  }
  unit.Link[index] = peer;
  peer->Link[peer_port - 1] = &unit;
  return kOk;
}

// Both directions have to agree on chain or ring; if they do not, the second walk fails and so
// does the check.
STK_ERRCODE STK_TopoRingCheck(lcm::TopoNode* local, lcm::TopoResult* result) {
  if (local == nullptr || result == nullptr) {
    log::Debug("[ERR]        : Check topo ring or link. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  for (u32 stack_port : StackPortIds()) {
    if (WalkOutOf(*local, stack_port, *result) != kOk) return kFailed;
  }
  const u32 type = result->TopoType;
  log::Debug("[INFO]       : The present topo type is %s, TopoType: %d(1: LINK, 2: RING).\r\n", TypeName(type), type);
  log::Key(": The present topo type is %s. (TopoType=%d)\r\n", TypeName(type), type);
  return kOk;
}

// Finds out whether this device's stack ports point round the ring the same way as the master's.
// It leaves by port 1 and looks at the master's port where it arrives. Arriving at port 2 means
// the same way, order 1; arriving at port 1 means that the two face each other, order 2.
STK_ERRCODE STK_TopoOrderCheck(const lcm::TopoNode* local, lcm::TopoResult* result, u32 net) {
  if (local == nullptr || result == nullptr) {
    log::Debug("[ERR]        : Check topo order. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  const u32 master = result->MasterStackId;
  if (local->StackId == master) {
    result->Order = lcm::kOrderAsMaster;
    log::Debug("[INFO]       : Check topo order, local is master. (net=%d, order=1), LogCnt :%d.\r\n", net,
               STK_GetLogCnt());
    return kOk;
  }

  lcm::Walk<const lcm::TopoNode> walk{local, lcm::kStackPort1};
  // If the master is not met within the largest number of members, or the path ends first, Order
  // keeps its former value and the result is still kOk.
  for (u32 hop = 0; hop < STK_MEMBER_NUM_MAX; ++hop, walk.Step()) {
    if (walk.Ahead() == nullptr) {
      log::Debug("[ERR]        : Check topo order, nbr unit is null.\r\n");
      break;
    }
    if (walk.Ahead()->StackId != master) continue;

    if (walk.FarEnd().NbrStackport == lcm::kStackPort1) {
      result->Order = lcm::kOrderReversed;
      log::Debug("[INFO]       : Check topo order. (stack=%d, net=%d, order=2), LogCnt :%d.\r\n", master, net,
                 STK_GetLogCnt());
    } else {
      result->Order = lcm::kOrderAsMaster;
      log::Debug("[INFO]       : Check topo order. (stack=%d, net=%d, order=1), LogCnt :%d.\r\n", master, net,
                 STK_GetLogCnt());
    }
    break;
  }
  return kOk;
}

STK_ERRCODE STK_GetSwitchNumParaCheck(const lcm::TopoResult* result, u32 net, u32 stack_port) {
  if (result == nullptr || !lcm::IsLocalStackPort(net, stack_port)) {
    log::Debug("[ERR]        : Get farthest switch number, input parameter invalid. NET: %d, PORT: %d\r\n", net,
               stack_port);
    return kFailed;
  }
  // A count of 0 means that no walk has filled it in, and the unsigned size less one would wrap to
  // a huge number.
  return result->UnitNum[stack_port - 1] == 0 ? kFailed : kOk;
}

// Gives the members that this port serves in a ring, or 0 for bad arguments. An odd ring splits
// evenly: five members give 2 for both ports. In a ring of four one port serves 4 / 2 = 2 and the
// other 3 / 2 = 1.
u32 STK_GetFarthestSwithNum(const lcm::TopoResult* result, u32 net, u32 stack_port) {
  if (STK_GetSwitchNumParaCheck(result, net, stack_port) != kOk) return 0;

  // In an even ring all members reach the one opposite them the same way round.
  const u32 ring_size = result->UnitNum[stack_port - 1];
  // Order doubles as a port number. On cell-fabric devices the port equal to Order serves the
  // opposite member, on the others the port that differs from it. Since Order is 2 on a member
  // cabled the other way round, all members choose the same direction.
  const bool serves_opposite = (stack_port == result->Order) == Model().IsCellFabric();
  return serves_opposite ? ring_size / 2 : (ring_size - 1) / 2;
}

STK_ERRCODE STK_DeleteLastLink(STK_LCM_TOPO_TABLE_S* table, lcm::TopoNode* units) {
  if (table == nullptr || units == nullptr) return kLcmNullArgument;
  const lcm::LastLink& link = table->LastUpLink;
  log::Debug("[INFO]       : The last up link info, Both stackID: %u %u, LastPort: %u, PeerPort: %u\r\n", link.StackId,
             link.PeerStackId, link.StackPort, link.PeerStackPort);
  if (!NamesBothPorts(link)) STK_LCM_ForceDownLogPort2();
  // `link` is a reference into the table, so this test reads the record afresh after the call
  // above. Both ports have to be valid from here on, as they serve as indexes.
  if (!NamesBothPorts(link)) return kFailed;

  for (lcm::TopoNode& unit : lcm::Units(units)) {
    // Both ends have to go, or a walk from one side would still see the ring. With StackId 1,
    // StackPort 2, PeerStackId 2 and PeerStackPort 1, unit 1 loses its link at port 2 and unit 2
    // the one at port 1, and the other cable remains.
    lcm::TopoNode*& back = unit.Link[link.PeerStackPort - 1];
    if (unit.StackId == link.StackId) {
      log::Debug("[INFO]       : Discard the report link, StackId: %u\r\n", unit.StackId);
      unit.Link[link.StackPort - 1] = nullptr;
    } else if (unit.StackId == link.PeerStackId && back != nullptr && back->StackId == link.StackId) {
      log::Debug("[INFO]       : Discard the peer link, StackId: %u\r\n", unit.StackId);
      back = nullptr;
    }
  }
  return kOk;
}

// Relies on the Visited marks of a finished ring check. Straight after STK_InitTopoInfo no unit is
// marked, and everything but the head would be removed.
STK_ERRCODE STK_DeleteAloneTopoUnit(lcm::TopoNode* units, lcm::AloneList* alone) {
  log::Debug("[INFO]       : Checking if it is necessary to delete alone topo unit.\r\n");
  if (units == nullptr || alone == nullptr) {
    log::Debug("[ERR]        : Delete alone topo unit. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  *alone = {};
  lcm::TopoNode* previous = units;
  // Starts behind the head, so the local unit cannot be removed, and there are at most
  // STK_MEMBER_NUM_MAX - 1 others.
  for (lcm::TopoNode& unit : lcm::Units(units->Next, STK_MEMBER_NUM_MAX - 1)) {
    if (unit.Visited != 0) {
      // Moves on only past units that stay. If two in a row are removed, the same predecessor is
      // linked first to the second and then to the one after it.
      previous = &unit;
      continue;
    }
    log::Notice(log::kAdp, "Delete alone. STACKID: %u.", unit.StackId);
    // The ID, the MAC and the Next pointer are all read from the unit, so these steps have to come
    // before it is freed.
    alone->StackId[alone->AloneNum++] = unit.StackId;
    VSTK_TOPO_DelPRUnit(&unit.Mac);
    lcm::LinkNext(*previous, unit.Next);
    lcm::FreeTopoNode(&unit);
  }
  return kOk;
}

}  // namespace swarm
