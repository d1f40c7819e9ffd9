#include "adp/frame/defence.h"

#include <algorithm>

#include "adp/dump_lines.h"
#include "base/ranges.h"
#include "base/shared_count.h"
#include "pub/mng/channel.h"
#include "pub/mng/reply.h"

namespace swarm {
namespace {

using Entry = STK_PKT_DEFENSIVE_S;

// A port is shut after `Seconds` seconds in a row with at least `Frames` frames each.
struct Limit {
  u32 Entry::*Count;
  u32 Entry::*Run;
  u32 Frames;
  u32 Seconds;
  u32 DownType;
};

// In the order in which they are picked.
constexpr Limit kLimits[] = {
    {&Entry::ErrCount, &Entry::ErrInner, 30, 5, kErrorDownBadFrames},
    {&Entry::ErrCir, &Entry::ErrCirCnt, 60, 3, kErrorDownBadFrameBurst},
    {&Entry::ProCount, &Entry::ProInner, 100, 5, kErrorDownManyFrames},
    {&Entry::ProCir, &Entry::ProCirCnt, 150, 3, kErrorDownFrameBurst},
};

constexpr u32 kLeafPortFlooded = 16;  // a leaf's management process has a numbering of its own

struct ErrorDownFields {
  be32 ChipNet;
  be32 PanelPort;
  be32 DownType;
  be32 Reserved[2];
};
static_assert(sizeof(ErrorDownFields) == 20);

Entries<Entry> UsedEntries() {
  u32 count = 0;
  while (count < STK_MAX_PORT_NUM_ONE_DEVICE && g_stRecvPktDefensiveStat[count].PanelPort != 0) ++count;
  return FirstOf(g_stRecvPktDefensiveStat, count);
}

Entry* Find(STK_PANEL_PORT port, u32 chip_net) {
  for (Entry& entry : UsedEntries()) {
    if (entry.PanelPort == PanelPort(port).OnBoard() && entry.ChipNet == chip_net) return &entry;
  }
  return nullptr;
}

Entry* FindForCounting(STK_PANEL_PORT port, u32 chip_net) {
  return STK_ADP_GetMngRunstate() == 0 ? nullptr : Find(port, chip_net);
}

}  // namespace

STK_PKT_DEFENSIVE_S g_stRecvPktDefensiveStat[STK_MAX_PORT_NUM_ONE_DEVICE];

STK_PKT_DEFENSIVE_S* STK_ADP_GetPacketDefensiveInfo() { return g_stRecvPktDefensiveStat; }

void STK_ADP_AddPanelPortDefensive(STK_PANEL_PORT port, u32 chip_net) {
  if (port == 0) return;
  const STK_PANEL_PORT on_board = PanelPort(port).OnBoard();
  for (Entry& entry : g_stRecvPktDefensiveStat) {
    if (entry.PanelPort == on_board) return;
    if (entry.PanelPort != 0) continue;
    log::Debug("[INFO]       : Port added to defensive protect, PanelPort = %#x, ChipNet = %u.\r\n", port, chip_net);
    entry.ChipNet = chip_net;
    entry.PanelPort = on_board;
    return;
  }
  log::Debug(
      "[ERR]        : The value of STK_MAX_PORT_NUM_ONE_DEVICE(%d) is too short for this version, please update "
      "it.\r\n",
      STK_MAX_PORT_NUM_ONE_DEVICE);
}

void STK_ADP_DelPanelPortDefensive(STK_PANEL_PORT port, u32 chip_net) {
  Entry* entry = Find(port, chip_net);
  if (entry == nullptr) return;
  log::Debug("[INFO]       : Port deleted from defensive protect, uiPanelPort = %u, uiChipNet = %u.\r\n", port,
             chip_net);
  // The free entries move too, which keeps the walk inside the table whatever another thread does to it.
  *std::copy(entry + 1, std::end(g_stRecvPktDefensiveStat), entry) = {};
}

void STK_ADP_RecvErrorPkt(STK_PANEL_PORT port, u32 chip_net) {
  if (Entry* entry = FindForCounting(port, chip_net)) {
    CountShared(entry->ErrCount);
    CountShared(entry->ErrCir);
  }
}

void STK_ADP_RecvProPkt(STK_PANEL_PORT port, u32 chip_net) {
  if (Entry* entry = FindForCounting(port, chip_net)) {
    CountShared(entry->ProCount);
    CountShared(entry->ProCir);
  }
}

// The receive callback counts the frames and the timer takes the counts each second: each count is taken and set to 0
// at once, so that no frame counted in between is lost.
STK_ERRCODE STK_ADP_PacketTimeCnt() {
  for (Entry& entry : UsedEntries()) {
    for (const Limit& limit : kLimits) {
      const u32 count = std::atomic_ref(entry.*limit.Count).exchange(0, std::memory_order_relaxed);
      entry.*limit.Run = count >= limit.Frames ? entry.*limit.Run + 1 : 0;
    }
    u32 down_type = kErrorDownNone;
    STK_ADP_CheckIfNeedErrorDown(&entry, &down_type);
    if (down_type != kErrorDownNone) entry.DownType = down_type;
  }
  return kOk;
}

void STK_ADP_CheckIfNeedErrorDown(STK_PKT_DEFENSIVE_S* entry, u32* down_type) {
  if (entry == nullptr || down_type == nullptr) return;
  *down_type = kErrorDownNone;
  for (const Limit& limit : kLimits) {
    if (entry->*limit.Run != limit.Seconds) continue;
    entry->*limit.Run = 0;
    *down_type = limit.DownType;
    return;
  }
}

STK_ERRCODE STK_ADP_SendBatchErrordown() {
  for (Entry& entry : UsedEntries()) {
    if (STK_ADP_SendErrorDownMsgToStackmng(entry.PanelPort, entry.ChipNet, entry.DownType) == kOk) {
      entry.DownType = kErrorDownNone;
    }
  }
  return kOk;
}

STK_ERRCODE STK_ADP_SendErrorDownMsgToStackmng(STK_PANEL_PORT port, u32 chip_net, u32 down_type) {
  if (!Numbers(kErrorDownBadFrames, kErrorDownFrameBurst).Contains(down_type)) return kFailed;
  const u32 type = STK_ADP_GetMngType() == pub::kMngKindStack ? u32{pub::kMngPortFlooded} : kLeafPortFlooded;
  const pub::Report<ErrorDownFields> message(kModuleAdp, type);
  if (!message) return kFailed;
  *message = {chip_net, port, down_type, {}};
  log::Key(": Send errordown msg to mng, ChipNet is %d, Port is 0x%x, DownType is %d\r\n", chip_net, port, down_type);
  return message.Send() == kOk ? kOk : kFailed;
}

void STK_ADP_PacketDefensiveInfo(char* dump) {
  if (dump == nullptr) return;
  adp::AppendTitle(dump, "**************************** Stack Adp Global Information **********************\r\n");
  adp::AppendDashes(dump);
  log::Append(dump, "PanelPort ErrCount ErrInner ProCount ProInner ErrCir ErrCirCnt ProCir ProCirCnt \r\n");
  const Entries<Entry> entries = UsedEntries();
  for (const Entry& entry : entries) {
    log::Append(dump, "%9x %8u %8u %8u %8u %6u %9u %6u %9u\r\n", entry.PanelPort, entry.ErrCount, entry.ErrInner,
                entry.ProCount, entry.ProInner, entry.ErrCir, entry.ErrCirCnt, entry.ProCir, entry.ProCirCnt);
  }
  adp::AppendDashes(dump);
  log::Append(dump, "*********************************** TOTAL: %3u *********************************\r\n",
              entries.count);
}

}  // namespace swarm
