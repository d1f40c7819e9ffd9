#include "vstk/parent/link/mng/event_query.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "lcm/report/events.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kQueryLength = 32;

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvQueryPortEvent(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, kQueryLength, "RecvQueryPortEvent");
  const auto& query = static_cast<const VSTK_PRLCM_PORT_EVENT_QUERY_S*>(message)->Query;
  if (query.portType > kEventsOfMemberPort) {
    log::Debug("[ERR][LCM]   : Get portType from mng failed. (portType = %d)\r\n", query.portType);
    log::FailureRecord(log::kLcm, kFailed, "Get port type from STK-PRMNG failed. PORTTYPE: %d.", query.portType);
    return kFailed;
  }
  if (!vstk::IsFabricPort(query.FabricPort)) {
    log::Debug("[ERR][LCM]   : Get logicport from prmng failed. (logicport = %d, %d)\r\n", query.FabricPort,
               query.FabricPort);
    log::FailureRecord(log::kLcm, kFailed, "Get logic port from STK-PRMNG failed. LOGICPORT: %d.", query.FabricPort);
    return kFailed;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;

  if (query.portType == kEventsOfFabricPort) {
    const VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, query.FabricPort);
    log::Key(": PRLCM: query fabric-port event. (ulLogicPort = %d, ulEventNum = %d)\r\n", query.FabricPort,
             port.PortEventNum);
    return VSTK_PRLCM_SendPortEvent(&query, port.EventHead, port.PortEventNum, 0, query.Wanted);
  }
  const STK_LCM_MEMPORT_S* member = FindMember(query.FabricPort, query.PanelPort);
  const u32 count = member != nullptr ? member->PortEventNum : 0;
  log::Key(
      ": PRLCM: query fabric member port event. (ulLogicPort = %d, ulEventNum = %d, ulPanelPort = %#x, ulIsVerbose = %d)\r\n",
      query.FabricPort, count, query.PanelPort, query.Wanted);
  return VSTK_PRLCM_SendPortEvent(&query, member != nullptr ? member->EventHead : nullptr, count, 0, query.Wanted);
}

STK_ERRCODE VSTK_PRLCM_SendPortEvent(const VSTK_PRLCM_PORT_EVENT_QUERY_S::Selection* query,
                                     const VSTK_PRLCM_PORT_EVENT_S* first, u32 count, u32 /*unused*/, u32 wanted) {
  if (query == nullptr) return kLcmNullArgument;
  if (!pub::CheckContext(query->Context)) return kLcmBadLength;
  const u32 held = first != nullptr ? count : 0;
  const u32 sent = std::min(held, wanted);
  const pub::ListReply<VSTK_PRLCM_PORT_EVENT_RSP_S> reply(kModuleVstkLcm, kReplyPortEvents, query->Context, sent);
  if (!reply) return kLcmCallFailed;

  u32 position = 0;
  for (const VSTK_PRLCM_PORT_EVENT_S& event : Linked(first, &VSTK_PRLCM_PORT_EVENT_S::Next, held)) {
    if (++position <= held - sent) continue;
    const u32 number = position - (held - sent);
    VSTK_PRLCM_PORT_EVENT_RSP_S& entry = reply[number - 1];
    entry.SeqNum = number;
    CopyText(entry.Time, TextOf(event.Time));
    CopyText(entry.Info, TextOf(event.Event));
  }
  if (position < held) {
    log::Debug("[ERR][LCM]   : the port list is invalid. (ulIsVerbose = %d, ulEventNum = %d)\r\n", wanted, count);
    log::FailureRecord(log::kLcm, kFailed, "The port list is invalid. ISVERBOSE: %d, EVENTNUM: %d.", wanted, count);
    return kFailed;
  }
  log::Key(": --------3----send event--ulPortRealNum = %d\r\n", sent);
  for (u32 index = 0; index < sent; ++index) {
    log::Key(": ---Get fabric port event succeeded. (SeqNum=%u, time=%s, event=%s\r\n)\r\n", reply[index].SeqNum,
             reply[index].Time, reply[index].Info);
  }

  const STK_ERRCODE result = reply.Send();
  if (result == kOk) return kOk;
  const u32 total =
      sizeof(STK_TLV_HEAD_S) + 2 * sizeof(be32) + sent * sizeof(VSTK_PRLCM_PORT_EVENT_RSP_S) + sizeof(pub::ReplyTail);
  log::FailureRecord(log::kLcm, result,
                     "LCM->PRMNG: Send message failed after receive port event from STK-MNG. TOTALLEN: %u.", total);
  return kFailed;
}

}  // namespace swarm
