/*
 * Decides which traffic each stack port of this device drops, so that neither a chain nor a ring
 * of members forms a loop. STK_SetBlockPoint takes the calculated topology port by port: in a
 * chain, ports with a linked neighbour are opened and the ends are blocked, while in a ring a port
 * drops the frames of one source member. Sources are blocked by module ID, or by domain on
 * cell-fabric devices. The result is also noted in the stack-port record, from which
 * STK_LCM_SetPhyportSrcMODBlockState programs member ports that come up later, so chip and record
 * have to change together.
 */
#include "lcm/topology/blocking.h"

#include <algorithm>
#include <array>
#include <utility>

#include "adp/chip/blocks.h"
#include "adp/chip/module_ids.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "lcm/topology/unit_list.h"
#include "pub/board/limits.h"
#include "pub/debug_log.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/front/topology_front.h"

namespace swarm {
namespace {

// By stack port: blocked for a far end that seemed to hold none of its cables, with no block state set since.
std::array<bool, kStackPortCount> blocked_for_far_end{};

// A failed lookup counts as holding nothing, so the loops below then put every module ID on the
// unblock side.
bool Holds(const adp::SlotModIds& mods, u32 mod) {
  return mods && std::find(mods.begin(), mods.end(), mod) != mods.end();
}

bool IsStackOfTwo() {
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  return units != nullptr && STK_TopoGetUnitNum(units) == lcm::kPair;
}

// Null covers both missing local info and a net or port out of range; the range is checked before
// the port is used as an index.
STK_LCM_STACKPORT_S* RecordOf(u32 net, u32 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  return local != nullptr && lcm::IsLocalStackPort(net, stack_port) ? &local->Port(stack_port) : nullptr;
}

bool HasMemberPortUp(const STK_LCM_STACKPORT_S& record) {
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
    if (member.ProState == lcm::kPortUp) return true;
  }
  return false;
}

// State and source are read as a pair when a member port comes up, so they are written together.
// Blocked with source 0 is how a block of all sources is noted.
void NoteSourceBlock(STK_LCM_STACKPORT_S& record, u32 state, u32 source) {
  record.SrcModBlockState = state;
  record.SrcModBlockSrcSlot = source;
}

// Blocks the source that the walk out of `walked_port` chose. It leaves the STP state to the ring formation.
STK_ERRCODE BlockInRing(STK_LCM_LOCAL_INFO_S& local, const lcm::TopoResult& result, u32 walked_port) {
  const u32 source = static_cast<u8>(result.RingBlockSrcSlot[walked_port - 1]);
  // In a ring each count is the number of other members that the port serves, so the two add up to
  // the ring size less one. Five members give 2 + 2 = 4, an even sum and so an odd ring; four give
  // 2 + 1 = 3.
  const bool odd_ring = (result.UnitNum[0] + result.UnitNum[1]) % 2 == 0;
  const u32 port = odd_ring ? OtherStackPort(walked_port) : walked_port;

  // No source was chosen for this direction, so there is nothing to drop and the port is only
  // opened.
  if (source == 0) {
    log::Notice(log::kAdp, "TOPO is ring and source slot is 0, no need to set block. STACKPORT: %u.", port);
    const STK_ERRCODE rc = STK_SetLogPortSTPBlock(port, adp::kUnblock);
    local.Port(port).STPBlockState = lcm::kUnblocked;
    return rc;
  }

  log::Debug("[INFO]       : Topo is ring, set stp block true. (LocalPort=%u, Stackport=%u, Srcslot=%u)\r\n",
             walked_port, port, source);
  // Cell-fabric devices block on the walked port itself, whatever the parity of the ring, and name
  // the source by its domain. The others use `port`, which an odd ring has moved to the opposite
  // side.
  if (Model().IsCellFabric()) {
    const STK_ERRCODE rc = STK_LCM_SetBlockByStackPort(static_cast<u8>(walked_port), source, adp::kBlock);
    NoteSourceBlock(local.Port(walked_port), lcm::kBlocked, source);
    return rc;
  }
  const STK_ERRCODE rc = STK_SetBlockPoint_TOPO_RING(source, port);
  // Noted whatever the chip answered, because member ports that come up later take their blocks
  // from the record.
  NoteSourceBlock(local.Port(port), lcm::kBlocked, source);
  return rc;
}

// Unblocks one module ID unless its block has to stay: for a pair of network-processor devices, or
// because the fabric's own topology set it and would lose it here. A failure is logged only, so
// that the caller goes on with the remaining IDs.
void ReleaseInRing(u32 source, u32 stack_port, u32 mod) {
  if (STK_IsCancelBlockByMod(source, mod) == 1) {
    log::Debug("[ERR][LCM]   : The mod need not cancel block, Slot: %u, ModID: %u, LogPort: %u\r\n", source, mod,
               stack_port);
  } else if (VSTK_TOPO_CheckIfMODIDHasBeenSetBlock(stack_port, mod) == 1) {
    log::DebugAndKey(
        "[INFO][LCM]  : The MODID has been blocked in VSTK topo and do not clear it. Stkport: %u, MODID: %u.\r\n",
        stack_port, mod);
  } else if (const STK_ERRCODE rc = STK_SetModeByStackPort(stack_port, mod, adp::kUnblock); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Clear port in-direction source MOD block failed when setting logic port state . RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n",
        rc, stack_port, mod);
  }
}

}  // namespace

// The upper bound is the maximum less one, so the number that STK_GetMaxModNum returns is itself
// left out.
Numbers lcm::StackModIds() { return {STK_ADP_GetMinModNo(), STK_GetMaxModNum() - 1}; }

STK_ERRCODE STK_SetBlockPoint(const lcm::TopoNode* units, const lcm::TopoResult* result) {
  log::Debug("[INFO]       : Set block point to chip.\r\n").Startup(log::kTwoEnds);
  if (units == nullptr || result == nullptr) return kNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  // Stays kFailed when the topology is neither a chain nor a ring. Otherwise it ends as the result
  // of the port handled last, and a failure on one port does not keep the other from being
  // programmed.
  STK_ERRCODE rc = kFailed;
  for (u32 stack_port : StackPortIds()) {
    if (result->TopoType == lcm::kTopoLink) {
      rc = STK_SetBlockPoint_TOPO_LINK(units, lcm::kLocalNet, stack_port);
    } else if (result->TopoType == lcm::kTopoRing) {
      rc = BlockInRing(*local, *result, stack_port);
    } else {
      log::Debug("[ERR]        : Topo type is invalid. (Localnet=%u, Topotype=%d)\r\n", lcm::kLocalNet,
                 result->TopoType);
      log::Notice(log::kAdp, "TOPO type is invalid. NET: %u, TYPE: %u.", lcm::kLocalNet, result->TopoType);
    }
  }
  return rc;
}

// Sorts the port into one of three cases: without a neighbour it is an end of the chain and is
// blocked, with a neighbour that the topology links back it is opened, and with contradictory
// neighbour data the call fails. Only a missing peer unit makes the failing case block the port as
// well.
STK_ERRCODE STK_SetBlockPoint_TOPO_LINK(const lcm::TopoNode* units, u32 net, u32 stack_port) {
  if (units == nullptr) return kNullArgument;
  if (!IsStackPortId(stack_port)) return kFailed;
  const u32 index = stack_port - 1;
  const STK_LCM_NBR_INFO_S& neighbours = units->NbrInfo;

  if (neighbours.ExistFlag[index] == 0) {
    log::DebugAndKey("[INFO]       : Topo is link, no nbr set two direction block. (Netchip=%u, Stackport=%u)\r\n", net,
                     stack_port);
    const STK_ERRCODE rc = STK_SetAllSrcBlockPoint(net, stack_port);
    // Both steps run even if the first fails. The codes are added, so the sum of two failures is
    // no code of its own and is good only for comparing with kOk.
    return rc + STK_SetSTPBlockState(net, stack_port, lcm::kBlocked);
  }

  const u32 chip = neighbours.NetPort[index].NbrChip;
  const u32 peer_port = neighbours.NetPort[index].NbrStackport;
  const lcm::TopoNode* peer = units->Link[index];
  // The far end's port number comes from the neighbour table and is used below as an index into
  // the peer's table, so its range has to be checked first.
  if (!lcm::IsLocalStackPort(chip, peer_port) || peer == nullptr) {
    log::Debug(
        "[INFO]       : Topo is link, but peer device's nbr port info is wrong(Peerunit/Peerport=%u/%u)\nDo not set stp block false. (Localunit/Localport=%u/%u)\r\n",
        chip, peer_port, net, stack_port);
    // A neighbour that the topology does not link to us is outside this chain, as one that the master has just lost
    // is, and a port that was open towards it while it was a member would close the chain through it into a loop: the
    // port becomes an end of the chain.
    if (peer == nullptr) {
      STK_SetAllSrcBlockPoint(net, stack_port);
      STK_SetSTPBlockState(net, stack_port, lcm::kBlocked);
    }
    return kFailed;
  }
  // The peer has no neighbour noted on its end of the cable, so the port keeps the state it has.
  if (peer->NbrInfo.ExistFlag[peer_port - 1] != 1) {
    log::Notice(
        log::kAdp,
        "TOPO is link, but neighbor not exist, no need to set STP block false. PEER STACK: %u, UNITPORT: %u %u, LOCAL UNITPORT: %u %u.",
        neighbours.NbrStackId[index], chip, peer_port, net, stack_port);
    return kFailed;
  }

  log::Debug(
      "[INFO]       : Topo is link, and peer device's nbr info(StackID=%u, Peerunit/Peerport=%u/%u) exists\nSet stp block false. (Localunit/Localport=%u/%u)\r\n",
      neighbours.NbrStackId[index], chip, peer_port, net, stack_port);
  // A port held closed as the last link of a pair gets the STP block alone; its source blocks are
  // left as they are.
  if (STK_CheckOpenLogPort(stack_port, units) != 1) return STK_SetSTPBlockState(net, stack_port, lcm::kBlocked);
  // The source blocks go before the STP block, so that no source is still being dropped on purpose
  // when the port opens.
  const STK_ERRCODE rc = STK_ClearAllSrcBlockPoint(net, stack_port);
  return rc + STK_SetSTPBlockState(net, stack_port, lcm::kUnblocked);
}

// Only a pair of cell-fabric devices can get 0; any other stack, or a missing route table, leaves
// the port open. Both devices have to close the same cable, so each compares itself with both ends
// of the record. With StackId 1, StackPort 2, PeerStackId 2 and PeerStackPort 1, device 1 closes
// its port 2 and device 2 its port 1.
u32 STK_CheckOpenLogPort(u32 stack_port, const lcm::TopoNode* units) {
  if (!Model().IsCellFabric() || STK_TopoGetUnitNum(units) != lcm::kPair) return 1;
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) {
    log::Debug("[ERR]        : Route table is null and can not check open logic port, LogPort: %u\r\n", stack_port);
    return 1;
  }

  // The head of the unit list is this device, so units->StackId is its own ID.
  const lcm::LastLink& link = table->LastUpLink;
  if (units->StackId == link.StackId && stack_port == link.StackPort) {
    log::Debug("[INFO]       : The last up link and not open logic port, StackId: %u, LogPort: %u\r\n", units->StackId,
               stack_port);
    return 0;
  }
  if (units->StackId == link.PeerStackId && stack_port == link.PeerStackPort) {
    log::Debug("[INFO]       : Peer is last up link and not open logic port, StackId: %u, LogPort: %u\r\n",
               units->StackId, stack_port);
    return 0;
  }
  return 1;
}

// One pass over all module IDs both sets and clears, so a block left by an earlier topology with
// another source is released while the new one is set. Failures are logged and the pass goes on.
STK_ERRCODE STK_SetBlockPoint_TOPO_RING(u32 source, u32 stack_port) {
  const adp::SlotModIds mods = adp::ModIdsOf(source);
  if (!mods) log::Debug("[ERR]        : Failed to get dest mod, SrcSlot: %u\r\n", source);

  for (u32 mod : lcm::StackModIds()) {
    if (!Holds(mods, mod)) {
      ReleaseInRing(source, stack_port, mod);
      continue;
    }
    if (const STK_ERRCODE rc = STK_SetModeByStackPort(stack_port, mod, adp::kBlock); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Set port in-direction source MOD block failed when setting logic port state . RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n",
          rc, stack_port, mod);
    }
    // Acts on network-processor devices in a stack of two, where the other stack port leads to the
    // same peer and has to drop this source too. Elsewhere the call returns without touching the
    // chip.
    STK_SetDul2480BlockPoint(source, OtherStackPort(stack_port), adp::kBlock, 0);
  }
  return kOk;
}

STK_ERRCODE STK_SetDul2480BlockPoint(u32 member, u32 stack_port, u32 state, u32 force) {
  if (!Model().IsNetworkProcessor()) return kOk;
  if (!IsMemberId(member)) {
    log::Debug("[ERR][LCM]   : Invalid block slot, LogPort: %u, Slot: %u, BlockState: %u.\r\n", stack_port, member,
               state);
    return kFailed;
  }
  // `force` lifts only the limit to a stack of two. This device's own ID is passed over even with
  // it, and passing over counts as success.
  if (member == STK_GetAdpStackID() || (force != 1 && !IsStackOfTwo())) return kOk;

  log::Debug("[ERR][LCM]   : Block the other logic port to peer, LogPort: %u, Slot: %u, BlockState: %u\r\n", stack_port,
             member, state);
  return STK_SetBlock(stack_port, member, state);
}

// The conditions mirror those under which STK_SetDul2480BlockPoint blocks without `force`: network
// processor, stack of two, a member other than this one. Change the two together, or a block set
// there could be released by the ring code.
u32 STK_IsCancelBlockByMod(u32 member, u32 module_id) {
  if (!Model().IsNetworkProcessor()) return 0;
  if (!IsMemberId(member)) {
    log::Debug("[ERR][LCM]   : Invalid block slot when check cancel block, Slot: %u.\r\n", member);
    return 0;
  }
  return IsStackOfTwo() && member != STK_GetAdpStackID() && Holds(adp::ModIdsOf(member), module_id);
}

// The chip is written first and the record follows, so that after a refused block the record still
// shows the former state.
STK_ERRCODE STK_SetSTPBlockState(u32 net, u32 stack_port, u32 state) {
  STK_LCM_STACKPORT_S* record = RecordOf(net, stack_port);
  if (record == nullptr) return kFailed;

  log::Debug("[INFO]       : Set STP Block state. Net: %d, Port: %d, BlockState: %d, LogParam:%u.\r\n", net, stack_port,
             state, STK_GetLogCnt());
  if (log::IsTraced(log::kStartupTrace)) {
    log::Key("[STK_LOG_SWITCH_STARTUP]Set STP Block state. net=%d, port=%d, block state=%d, LogParam:%u.\r\n", net,
             stack_port, state, STK_GetLogCnt());
  }
  if (const STK_ERRCODE rc = STK_SetLogPortSTPBlock(stack_port, state); rc != kOk) {
    const auto line = [&] {
      return log::Event("Set STP block failed. NET: %u, PORT: %u, STATE: %d, LogParam:%u.", net, stack_port, state,
                        STK_GetLogCnt());
    };
    line().FailureRecord(log::kAdp, rc);
    line().Debug(log::kErr);
    // A stack port opened while none of its member ports is up has none to open yet, and fails so. Each member port
    // takes the record's state as it comes up and joins, so the record takes the state all the same: kept blocked,
    // a member port that comes up once a ring has formed would stay blocked, as no later topology opens the ports of
    // a formed ring.
    if (state != lcm::kUnblocked || HasMemberPortUp(*record)) return rc;
    record->STPBlockState = state;
    blocked_for_far_end[stack_port - 1] = false;
    return rc;
  }
  record->STPBlockState = state;
  // Any state set here replaces the reason for the earlier block, so the far-end note ends;
  // lcm::BlockForTheFarEnd sets it again after its own call.
  blocked_for_far_end[stack_port - 1] = false;
  return kOk;
}

// Touches no chip, so the caller answers for the record matching what the port really does. The
// far-end note ends here too, as it does when the chip is programmed.
STK_ERRCODE STK_SetSTPBlockStateFlag(u32 stack_port, u32 state) {
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR]        : Wrong stack port input of function, LogPort: %u \r\n\r\n", stack_port);
    return kFailed;
  }
  STK_LCM_STACKPORT_S* record = RecordOf(lcm::kLocalNet, stack_port);
  if (record == nullptr) return kFailed;
  record->STPBlockState = state;
  blocked_for_far_end[stack_port - 1] = false;
  return kOk;
}

void lcm::BlockForTheFarEnd(u32 stack_port) {
  const STK_LCM_STACKPORT_S* record = RecordOf(kLocalNet, stack_port);
  if (record == nullptr) return;
  // A port that a topology blocked waits for a topology to open it anyway.
  const bool for_far_end = record->STPBlockState != kBlocked || blocked_for_far_end[stack_port - 1];
  // The call marks the record blocked and clears the note, which is why for_far_end is worked out
  // before it. A second call in a row finds the port blocked but the note still true, and so keeps
  // the note. If the chip refuses the block, record and note stay as they were.
  if (STK_SetSTPBlockState(kLocalNet, stack_port, kBlocked) == kOk) blocked_for_far_end[stack_port - 1] = for_far_end;
}

bool lcm::EndBlockForTheFarEnd(u32 stack_port) {
  // The range test comes first because it guards the index. The exchange reads and clears in one
  // step, so a second call gives false.
  return IsStackPortId(stack_port) && std::exchange(blocked_for_far_end[stack_port - 1], false);
}

// Blocks every module ID on the chip if a member port is up, and notes the block in the record in
// any case. Without a port to program the record is what counts: ports that come up later are
// blocked from it.
STK_ERRCODE STK_SetAllSrcBlockPoint(u32 net, u32 stack_port) {
  STK_LCM_STACKPORT_S* record = RecordOf(net, stack_port);
  if (record == nullptr) return kFailed;

  STK_PANEL_PORT ports[lcm::kMaxMemberPorts];
  u32 count = 0;
  // Asked only to learn whether any member port is up; the list itself is not used afterwards.
  if (const STK_ERRCODE listed = STK_GetAllProUpPhyportByStackport(static_cast<u8>(stack_port), ports, &count);
      listed != kOk) {
    log::Debug(
        "[INFO][LCM]  : Logic port has no pro up member ports and do not set all src MOD block. RETCODE: %#x, LOGICPORT: %#x.\r\n",
        listed, stack_port);
  } else if (!Model().IsNetworkProcessor()) {
    for (u32 mod : lcm::StackModIds()) {
      // One refused ID is logged and the others are still blocked, and the function returns kOk
      // all the same.
      if (const STK_ERRCODE rc = STK_SetModeByStackPort(stack_port, mod, adp::kBlock); rc != kOk) {
        log::Debug(
            "[ERR][LCM]   : Set port in-direction source MOD block failed when setting logic port all src MOD block . RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n",
            rc, stack_port, mod);
      }
    }
  }
  NoteSourceBlock(*record, lcm::kBlocked, 0);
  if (Model().IsCellFabric()) STK_LCM_SetBlockByStackPort(static_cast<u8>(stack_port), 0, adp::kUnblock);
  return kOk;
}

STK_ERRCODE STK_ClearAllSrcBlockPoint(u32 net, u32 stack_port) {
  if (!lcm::IsLocalStackPort(net, stack_port)) {
    log::Debug("[ERR]        : Clear all src block point fail. (net=%d, port=%d)\r\n", net, stack_port);
    return kFailed;
  }
  STK_LCM_STACKPORT_S* record = RecordOf(net, stack_port);
  if (record == nullptr) return kFailed;

  STK_ERRCODE last = kOk;
  for (u32 mod : lcm::StackModIds()) last = STK_SetModeByStackPort(stack_port, mod, adp::kUnblock);
  if (last != kOk) {
    log::Debug(
        "[ERR][LCM]   : Clear all port in-direction source MOD block failed when setting logic port state . RETCODE: 0x%x, PORT: 0x%x, MODNUM: %u.\r\n",
        last, stack_port, STK_GetMaxModNum());
  }
  if (Model().IsCellFabric()) STK_LCM_SetBlockByStackPort(static_cast<u8>(stack_port), 0, adp::kUnblock);
  // From here on, a member port that comes up has all module IDs unblocked.
  NoteSourceBlock(*record, lcm::kUnblocked, 0);
  return kOk;
}

// Follows the record in three ways: blocked with a legal source drops only that member's module
// IDs, blocked without one drops all of them, and unblocked releases all of them.
STK_ERRCODE STK_LCM_SetPhyportSrcMODBlockState(STK_PANEL_PORT port, u32 net, u32 stack_port) {
  if (!lcm::IsLocalStackPort(net, stack_port)) return kBadParameter;
  const STK_LCM_STACKPORT_S* record = RecordOf(net, stack_port);
  if (record == nullptr) return kFailed;

  const bool blocked = record->SrcModBlockState == lcm::kBlocked;
  // Has to be tested before the loop below, which would block every ID and not just those of the
  // one source.
  if (blocked && pub::IsLegalStackId(record->SrcModBlockSrcSlot))
    return STK_LCM_SetSrcModBySlotID(port, record->SrcModBlockSrcSlot);

  for (u32 mod : lcm::StackModIds()) {
    const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, blocked ? adp::kBlock : adp::kUnblock);
    if (rc == kOk) continue;
    if (blocked) {
      log::Debug(
          "[ERR][LCM]   : Set port in-direction source MOD block failed when setting phyport state according to stkport. RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u, STKPORT: %u, %u.\r\n\r\n",
          rc, port, mod, net, stack_port);
    } else {
      log::Debug(
          "[ERR][LCM]   : Clear port in-direction source MOD block failed when setting phyport state according to stkport. RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u, STKPORT: %u, %u.\r\n\r\n",
          rc, port, mod, net, stack_port);
    }
  }
  return kOk;
}

// Writes each module ID, not just those of the member, so blocks that the port still carries for
// another source are cleared in the same pass.
STK_ERRCODE STK_LCM_SetSrcModBySlotID(STK_PANEL_PORT port, u32 member) {
  const adp::SlotModIds mods = adp::ModIdsOf(member);
  if (!mods) log::Debug("[ERR]        : Failed to get dest mod, SrcSlot: %u, ulRet: 0x%x\r\n\r\n", member, mods.Result);

  for (u32 mod : lcm::StackModIds()) {
    const bool blocked = Holds(mods, mod);
    // A refused ID is logged and the pass continues; the result is kOk either way.
    const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, blocked ? adp::kBlock : adp::kUnblock);
    if (rc == kOk) continue;
    if (blocked) {
      log::Debug(
          "[ERR][LCM]   : Set port in-direction source MOD block failed when setting phyport state according to stkport. RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n\r\n",
          rc, port, mod);
    } else {
      log::Debug(
          "[ERR][LCM]   : Clear port in-direction source MOD block failed when setting phyport state according to stkport. RETCODE: 0x%x, PORT: 0x%x, SRCMODID: %u.\r\n\r\n",
          rc, port, mod);
    }
  }
  return kOk;
}

// Needs at least one member port whose protocol is up; with none it fails, and callers that merely
// tidy up ignore the result.
STK_ERRCODE STK_LCM_SetBlockByStackPort(u8 stack_port, u32 domain, u32 block) {
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR]        : Wrong stack port input of function, LogicPort: %u\r\n", stack_port);
    return kFailed;
  }
  STK_PANEL_PORT ports[lcm::kMaxMemberPorts];
  u32 count = 0;
  if (const STK_ERRCODE rc = STK_GetAllProUpPhyportByStackport(stack_port, ports, &count); rc != kOk) {
    log::Debug("[ERR]        : Failed to query all up port, Ret: %x; LogicPort: %u, Domain: %u, Block: %d\r\n", rc,
               stack_port, domain, block);
    return rc;
  }
  // The loop below reads `count` entries of an array of kMaxMemberPorts, so a larger count would
  // run past its end.
  if (count == 0 || count > lcm::kMaxMemberPorts) {
    log::Debug("[ERR]        : Port count exception, PhyPortCnt: %u; LogicPort: %lu, Domain: %u, Block: %d\r\n", count,
               stack_port, domain, block);
    return kFailed;
  }

  // A port that fails does not stop the others. One failure is enough for kSomePortsFailed, which
  // tells the caller that the ports may now differ.
  u32 failures = 0;
  for (STK_PANEL_PORT port : FirstOf(ports, count)) {
    if (const STK_ERRCODE rc = STK_ProcInaccessibleTMDomain(port, stack_port, domain, block); rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to set block, ERRCODE: %x, PORT: %x, Domain: %u, BLOCK: %d(0: NONBlock, 1: Block)\r\n\r\n",
          rc, port, domain, block);
      ++failures;
    }
  }
  if (failures == 0) return kOk;
  log::Debug(
      "[ERR]        : Failed to set block; SETFAILCOUNT: %lu, GETFAILCOUNT: %lu, PHYPORTCNT: %lu, Domain: %u, BLOCK: %d\r\n\r\n",
      failures, 0, count, domain, block);
  return adp::kSomePortsFailed;
}

// These chips keep no table of inaccessible domains.
STK_ERRCODE FE_DUNE_STK_SetInaccessibleTMDomain() { return kOk; }

}  // namespace swarm
