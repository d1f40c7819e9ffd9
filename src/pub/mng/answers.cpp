/*
 * Answers questions about the stack by filling fixed big-endian layouts from the link manager's
 * local record. Most entry points hand a lambda to `Answer`, which checks the request and the
 * record, makes the reply, runs the lambda on its fields and sends it. The board topology goes
 * through the same steps by itself, because it returns other codes and writes the peer's slot back
 * into the shared record. The helpers write only the fields they have a value for and count
 * upwards in place, so they rely on a reply whose fields start at zero.
 */
#include <algorithm>

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/frame/heartbeat.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/local_info.h"
#include "lcm/topology/table.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/mng/reports.h"

namespace swarm {
namespace {

// Stands for a topology that is neither ring nor chain, and for a peer slot that could not be
// told.
constexpr u32 kUnknown = 0xFFFFFFFF;

// The length that a request of nothing but a context is received with.
constexpr u32 kContextRequestLength = sizeof(STK_TLV_HEAD_S) + sizeof(pub::RequestContext);

// The numbers used in the reply. They are separate from the link manager's own topology types,
// which `ReportedTopology` translates.
enum TopologyKind : u32 { kKindRing = 0, kKindChain = 1 };

struct StackInfoFields {
  be32 MasterStackId;
  be32 StackId;
  be32 Role;
  be32 Reserved1;
  be32 Topology;
  be32 DeviceCode;
  Mac SysMac;
  u8 Reserved2[2];
};
static_assert(sizeof(StackInfoFields) == 32);

// The three arrays run in parallel: entry i of each describes the same member port, and
// `MemberCount` tells how many entries are filled.
struct StackPortBlock {
  be32 LinkState;
  be32 ProState;
  be32 NeighbourStackId;
  be32 MemberCount;
  be32 MemberPort[lcm::kMaxMemberPorts];
  be32 MemberLinkState[lcm::kMaxMemberPorts];
  be32 MemberProState[lcm::kMaxMemberPorts];
};

struct TopologyFields {
  be32 Reserved1;
  be32 StackId;
  be32 Reserved2[2];
  StackPortBlock Ports[kStackPortCount];
};
// 16 bytes come first, then two blocks of 400: four words and three arrays of 32 words each.
static_assert(sizeof(TopologyFields) == 816);

struct BoardLink {
  be32 Number;
  be32 Present;
  be32 DestMember;
  be32 DestSlot;
  be32 DestPort;
  be32 Reserved[3];
};

// 88 bytes: two words, two links of 32 bytes and two pairs of counters.
struct BoardRecord {
  be32 Member;
  be32 Slot;
  BoardLink Links[kStackPortCount];
  struct {
    be32 Sent;
    be32 Received;
  } Detects[kStackPortCount];
};

// `BoardCount` tells how many records are filled: 0 when the peer's slot or presence could not be
// read, 1 for the local board alone, 2 for both.
struct BoardTopologyFields {
  be32 BoardCount;
  BoardRecord Local;
  BoardRecord Peer;
};
static_assert(sizeof(BoardTopologyFields) == 180);

struct HeartbeatFields {
  be32 Operation;
  be32 Switch;
};

// The two overloads let `Answer` take either a bare context or a context with a query behind it.
const pub::RequestContext& ContextOf(const pub::RequestContext& request) { return request; }

template <typename Query>
const pub::RequestContext& ContextOf(const pub::Request<Query>& request) {
  return request.Context;
}

// Checks the request, has `fill` write the fields from the link manager's record, and sends them.
template <typename Fields, typename Request, typename Fill>
STK_ERRCODE Answer(pub::MngMessageType type, const Request* request, Fill fill) {
  // A missing request and a missing record give the same code. Both are tested before `ContextOf`
  // reads the request.
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (request == nullptr || local == nullptr) return kNullArgument;
  if (!pub::CheckContext(ContextOf(*request))) return kLcmBadLength;
  const pub::Reply<Fields> reply(kModuleLcm, type, ContextOf(*request));
  if (!reply) return kLcmCallFailed;
  // `fill` returns nothing, so it cannot stop the answer: what it leaves alone is sent as it
  // stands.
  fill(*reply, *local);
  return reply.Send() == kOk ? kOk : kFailed;
}

const pub::RequestContext* AsContext(const void* request) { return static_cast<const pub::RequestContext*>(request); }

// Without a route table the topology counts as unknown, and so does any type other than link and
// ring.
u32 ReportedTopology() {
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  const u32 type = table != nullptr ? table->TopoType : u32{lcm::kTopoUnknown};
  if (type == lcm::kTopoLink) return kKindChain;
  return type == lcm::kTopoRing ? u32{kKindRing} : kUnknown;
}

// The port counts as up as soon as one member is up. The cap keeps the index inside the arrays:
// with a `MemberPortNum` of 40, the limit passed on is 32.
void Describe(StackPortBlock& block, const STK_LCM_STACKPORT_S& port) {
  block.ProState = port.ProState;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(port, std::min(port.MemberPortNum, lcm::kMaxMemberPorts))) {
    const u32 i = block.MemberCount++;
    block.MemberPort[i] = member.PanelPort;
    block.MemberLinkState[i] = member.LinkState;
    block.MemberProState[i] = member.ProState;
    if (member.LinkState == lcm::kPortUp) block.LinkState = lcm::kPortUp;
  }
}

// When the board is not on the local net, its links are described from an empty table, so they
// show as not present but still carry their numbers.
void DescribeBoard(BoardRecord& board, const STK_LCM_LOCAL_INFO_S& local, u32 slot, bool on_local_net) {
  // The link manager knows the neighbours of one net only.
  const STK_LCM_NBR_INFO_S table = on_local_net ? local.NbrInfo : STK_LCM_NBR_INFO_S{};
  board.Member = local.StackId;
  board.Slot = slot;
  for (const u32 number : StackPortIds()) {
    const u32 i = number - 1;
    // The neighbour table holds the far chip and not the far slot, so the slot is looked up from
    // the stack ID and the chip.
    const u32 far_slot = STK_PRO_GetMMBSlotByNetChip(table.NbrStackId[i], table.NetPort[i].NbrChip);
    board.Links[i] = {number,   table.ExistFlag[i] != 0,       table.NbrStackId[i],
                      far_slot, table.NetPort[i].NbrStackport, {}};
  }
}

// Each stack port is represented by the counters of its first member only. A port without members
// is passed over.
void CountDetects(BoardRecord& board, const STK_LCM_LOCAL_INFO_S& local) {
  for (auto [number, port] : lcm::StackPorts(local)) {
    const STK_LCM_MEMPORT_S* first = port.MemberHead;
    if (first == nullptr) continue;
    board.Detects[number - 1] = {first->DetectSndCnt, first->DetectRecvCnt};
    log::Other("[OTHER_INFO]:LCM send manage topo to component ,SIP[0][%u] SendDetect = [%lu].\r\n", number - 1,
               first->DetectSndCnt);
    log::Other("[OTHER_INFO]:LCM send manage topo to component ,SIP[0][%u] RecvDetect = [%lu].\r\n", number - 1,
               first->DetectRecvCnt);
  }
}

void LogLocalBoard(const BoardRecord& board) {
  // This binding needs exactly two links, so it stops building if `kStackPortCount` changes.
  const auto& [one, two] = board.Links;
  log::Other(
      "[OTHER_INFO]:uiMember = [%lu].\r\nuiSlot = [%lu].\r\n"
      "uiLinkNum1 = [%lu].\r\nuiLink1 = [%lu].\r\nuiDestMember1 = [%lu].\r\nuiDestSlot1 = [%lu].\r\nuiDestPort1 = [%lu].\r\n"
      "uiLinkNum2 = [%lu].\r\nuiLink2 = [%lu].\r\nuiDestMember2 = [%lu].\r\nuiDestSlot2 = [%lu].\r\nuiDestPort2 = [%lu].\r\n",
      board.Member, board.Slot, one.Number, one.Present, one.DestMember, one.DestSlot, one.DestPort, two.Number,
      two.Present, two.DestMember, two.DestSlot, two.DestPort);
}

void LogPeerBoard(const BoardRecord& board) {
  log::Other("[OTHER_INFO]:Member = [%lu].\r\n", board.Member);
  log::Other("[OTHER_INFO]:Slot = [%lu].\r\n", board.Slot);
  for (const BoardLink& link : board.Links) {
    log::Other("[OTHER_INFO]:Link%u = [%lu].\r\n", link.Number, link.Present);
    log::Other("[OTHER_INFO]:DestMember%u = [%lu].\r\n", link.Number, link.DestMember);
    log::Other("[OTHER_INFO]:DestSlot%u = [%lu].\r\n", link.Number, link.DestSlot);
    log::Other("[OTHER_INFO]:DestPort%u = [%lu].\r\n", link.Number, link.DestPort);
  }
  log::Other("[OTHER_INFO]:SendDetect2 = [%lu].\r\n", board.Detects[1].Sent);
  log::Other("[OTHER_INFO]:RecvDetect2 = [%lu].\r\n", board.Detects[1].Received);
}

// The peer's slot is stored in the link manager's record itself, which is why `local` is not const
// here.
void DescribeBoards(BoardTopologyFields& fields, STK_LCM_LOCAL_INFO_S& local) {
  u32 peer_present = 0;
  STK_ERRCODE rc = STK_GetPeerBoardSlotID(&local.PeerSlotId);
  // Presence is asked for only once the slot is known. Its result replaces `rc`, so the exit below
  // serves a failure of either call.
  if (rc == kOk && local.PeerSlotId != kUnknown) rc = STK_GetPeerBoardPresent(&peer_present);
  if (rc != kOk || local.PeerSlotId == kUnknown) {
    log::Debug("[ERR][LCM]   : Get Peer Board Slot ID failed and Ret = [%lu].\r\n", rc);
    return;
  }

  // Just one of the two boards gets the neighbour table: the local one if this chip is on the
  // local net, otherwise the peer.
  const bool on_local_net = STK_GetNetChipId() == lcm::kLocalNet;
  DescribeBoard(fields.Local, local, local.SlotId, on_local_net);
  CountDetects(fields.Local, local);
  LogLocalBoard(fields.Local);
  ++fields.BoardCount;
  if (peer_present == 0) return;
  DescribeBoard(fields.Peer, local, local.PeerSlotId, !on_local_net);
  LogPeerBoard(fields.Peer);
  ++fields.BoardCount;
}

// The number comes from the request, so it is checked before it selects a port. Null means that
// the query goes back without values from the record.
const STK_LCM_STACKPORT_S* SelectPort(const STK_LCM_LOCAL_INFO_S& local, u32 number) {
  return Numbers(1, lcm::kStackModeRecord).Contains(number) ? &local.Port(number) : nullptr;
}

// Takes a null port, so that the result of `SelectPort` can be passed straight in.
const STK_LCM_MEMPORT_S* SelectMember(const STK_LCM_STACKPORT_S* port, STK_PANEL_PORT panel_port) {
  if (port == nullptr) return nullptr;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(*port)) {
    if (lcm::IsSamePort(member.PanelPort, panel_port)) return &member;
  }
  return nullptr;
}

void FillCounters(pub::StatisticsQuery& query, const STK_LCM_STACKPORT_S& port) {
  if (query.Kind == pub::kOfStackPort) {
    query.Sent = port.HelloSndCnt;
    query.Received = port.HelloRecvCnt;
  }
  // Queries for a stack port end here too, as do kinds that are neither of the two.
  if (query.Kind != pub::kOfMemberPort || port.MemberHead == nullptr) return;
  // The request's port is brought to its on-board form before it is compared, and the reply
  // carries that form even if no member matches.
  query.PanelPort = STK_PANEL_PORT{PanelPort(query.PanelPort).OnBoard()};
  if (const STK_LCM_MEMPORT_S* member = SelectMember(&port, query.PanelPort); member != nullptr) {
    query.Sent = member->DetectSndCnt;
    query.Received = member->DetectRecvCnt;
  }
}

}  // namespace

STK_ERRCODE STK_LCMSendStackInfo(const void* request) {
  return Answer<StackInfoFields>(pub::kMngStackInfo, AsContext(request), [](auto& fields, const auto& local) {
    u32 code = kDevCodeUnknown;
    STK_GetSelfDevType(&code);
    fields.MasterStackId = STK_PRO_GetMasterStackId();
    fields.StackId = local.StackId;
    fields.Role = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
    fields.Topology = ReportedTopology();
    // A code above `kDevCodeLast` is reported as `kDevCodeNone`.
    fields.DeviceCode = code <= kDevCodeLast ? code : u32{kDevCodeNone};
    fields.SysMac = local.SysMac;
  });
}

STK_ERRCODE STK_LCMSendTopoInfo(const void* request, u32 length) {
  log::IsShort(length, kContextRequestLength, "LCMSendTopoInfo");
  return Answer<TopologyFields>(pub::kMngTopology, AsContext(request), [](auto& fields, const auto& local) {
    fields.StackId = local.StackId;
    for (auto [number, port] : lcm::StackPorts(local)) {
      Describe(fields.Ports[number - 1], port);
      // `Describe` sees only the port and not its number, so the neighbour, which is indexed by
      // number, is filled in here.
      fields.Ports[number - 1].NeighbourStackId = local.NbrInfo.NbrStackId[number - 1];
    }
  });
}

// Unlike `Answer`, this tells a null request (`kLcmNullArgument`) from a missing record
// (`kFailed`).
STK_ERRCODE STK_LCMSendMngTopoInfo(const void* request, u32 length) {
  log::IsShort(length, kContextRequestLength, "LCMSendMngTopoInfo");
  if (request == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!pub::IsValidContext(*AsContext(request))) return kLcmBadLength;

  const pub::Reply<BoardTopologyFields> reply(kModuleLcm, pub::kMngBoardTopology, *AsContext(request));
  if (!reply) return kFailed;
  // Failing to learn about the peer is no error here: the reply then goes out with a `BoardCount`
  // of 0.
  DescribeBoards(*reply, *local);
  if (reply.Send() == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to report topology information.\r\n");
  return kFailed;
}

// The local record is not used, yet `Answer` still refuses the request when there is none.
STK_ERRCODE STK_LCMSendHeartBeatInfo(const void* request) {
  return Answer<HeartbeatFields>(pub::kMngHeartbeat, AsContext(request), [](auto& fields, const auto&) {
    fields = {pub::kHeartbeatGet, STK_GetStackHeartBeat()};
  });
}

// The reply is the query itself with its counters filled in. `asked` may be null at the cast; it
// is read only inside the lambda, which `Answer` runs after its null check.
STK_ERRCODE STK_LCMSendPktInfo(const void* request) {
  const auto* asked = static_cast<const pub::Request<pub::StatisticsQuery>*>(request);
  return Answer<pub::StatisticsQuery>(pub::kMngPacketStatistics, asked, [asked](auto& query, const auto& local) {
    query = asked->Query;
    if (const STK_LCM_STACKPORT_S* port = SelectPort(local, query.StackPort); port != nullptr)
      FillCounters(query, *port);
  });
}

STK_ERRCODE STK_LCMSendLinkTopoInfo(const void* request) {
  const auto* asked = static_cast<const pub::Request<pub::LinkQuery>*>(request);
  return Answer<pub::LinkQuery>(pub::kMngLinkTopology, asked, [asked](auto& query, const auto& local) {
    query = asked->Query;
    if (const auto* member = SelectMember(SelectPort(local, query.StackPort), query.PanelPort); member != nullptr) {
      query.ProState = member->ProState;
      query.PeerPanelPort = member->PeerPort;
      query.PeerStackId = member->PeerStackID;
    }
    // A link that is down has no peer port to report, even if the record still holds one. If no
    // member matched, the state tested is the one that came with the request.
    if (query.ProState == lcm::kPortDown) query.PeerPanelPort = kInvalidPort;
  });
}

}  // namespace swarm
