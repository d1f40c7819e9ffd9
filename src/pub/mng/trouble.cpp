/*
 * Records trouble events for the management process, stamped with the local time at which they
 * were written. STK_WriteTroubleShoot formats the text and then either sends the event at once or
 * keeps it in the Troubles list of g_stAdpMsgLocalVar while that process is not running.
 * STK_WriteMemToTrouble later sends the kept events through the same STK_SendTroubleShoot, and
 * STK_TroubleInit drops them unsent.
 */
#include "pub/mng/trouble.h"

#include <cstdarg>
#include <ctime>

#include "base/log.h"
#include "base/text.h"
#include "platform/safe_string.h"
#include "pub/mng/channel.h"
#include "pub/mng/reply.h"
#include "pub/os/clock.h"

namespace swarm {
namespace {

constexpr u32 kLeafTroubleType = 17;
constexpr u32 kTextSize = 1000;

using Stamp = decltype(STK_TROUBLE_NODE_S::Stamp);

// The wire order differs from the record's: Value2 stands before Value1. The other fields take
// 1088 of the 1116 bytes, which leaves 28 for the stamp.
struct TroubleFields {
  char ObjectName[64];
  be32 EventId;
  be32 Value2;
  be32 Value1;
  Stamp Time;
  char Text[kTextSize];
  be32 Value3;
  u8 Reserved1[4];
  u8 Value4;
  u8 Reserved2[3];
};
static_assert(sizeof(TroubleFields) == 1116);

// The stamp is 19 characters of date and time, a dot and three padded digits, 24 bytes with the
// terminator. If the local time cannot be worked out, only the dot and the digits remain and the
// result is still true.
bool StampNow(Stamp& stamp) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  Stamp seconds = {};
  tm local{};
  if (localtime_r(&now.tv_sec, &local) != nullptr) strftime(seconds, sizeof(seconds), "%Y-%m-%d:%H-%M-%S", &local);
  log::FormatTo(stamp, "%s.%03u", seconds, now.tv_nsec / pub::kMillisecond);
  return true;
}

}  // namespace

STK_ERRCODE STK_WriteTroubleShoot(const STK_TROUBLE_RECORD_S* record, const char* format, ...) {
  char text[kTextSize] = {};
  va_list arguments;
  va_start(arguments, format);
  const int formatted = vsprintf_s(text, sizeof(text), format, arguments);
  va_end(arguments);
  // A text that cannot be formatted ends the event here, neither sent nor kept.
  if (formatted < 0) return kFailed;

  Stamp stamp = {};
  if (!StampNow(stamp)) {
    log::Debug("[ERR]        : Get time failed when write port event to buffer.\r\n");
    return kFailed;
  }
  // The outcome of sending or keeping is not passed on: kOk means that the text and the stamp were
  // made.
  if (pub::IsMngRunning()) {
    STK_SendTroubleShoot(record, stamp, text);
  } else {
    STK_ThreadSaveTroubleInfo(record, stamp, pub::TerminatedLength(text), text);
  }
  return kOk;
}

STK_ERRCODE STK_SendTroubleShoot(const STK_TROUBLE_RECORD_S* record, const char* stamp, const char* text) {
  if (record == nullptr || stamp == nullptr || text == nullptr) return kFailed;
  // The leaf's management process numbers its types differently, so the type depends on which kind
  // is running.
  const u32 type = STK_ADP_GetMngType() == pub::kMngKindStack ? u32{pub::kMngTrouble} : kLeafTroubleType;
  const pub::Report<TroubleFields> report(kModuleAdp, type);
  if (!report) return kAdpCallFailed;

  if (const std::size_t length = std::strlen(text); length > kTextSize) {
    log::Debug("[ERR]        : The length if enent info if too long, EventLen: %u\r\n", length);
  }
  CopyText(report->ObjectName, TextOf(record->ObjectName));
  CopyText(report->Time, stamp);
  CopyText(report->Text, text);
  report->EventId = record->EventId;
  report->Value1 = record->Value1;
  report->Value2 = record->Value2;
  report->Value3 = record->Value3;
  report->Value4 = record->Value4;
  return report.Send() == kOk ? kOk : kFailed;
}

// Drops a text of 1000 bytes or more without a word; 999 is the longest that is kept, which leaves
// room for a terminator in the message.
void STK_ThreadSaveTroubleInfo(const STK_TROUBLE_RECORD_S* record, const char* stamp, u32 length, const char* text) {
  if (record == nullptr || stamp == nullptr || text == nullptr || length >= kTextSize) return;
  STK_TROUBLE_NODE_S node{*record, {}, nullptr};
  // Works on the node's copy, as the caller's record is const.
  Terminate(node.Record.ObjectName);
  CopyText(node.Stamp, stamp);
  pub::Keep(g_stAdpMsgLocalVar.Troubles, node, text, length);
}

void STK_WriteMemToTrouble() {
  if (g_stAdpMsgLocalVar.Troubles.Count == 0) {
    log::Debug("[INFO]       : Troubleshoot number is 0.\r\n");
    return;
  }
  pub::Drain(g_stAdpMsgLocalVar.Troubles, [](STK_TROUBLE_NODE_S& node) {
    // The event goes out with the stamp of its recording, not of this send. A failure is only
    // logged, and the callback returns nothing, so Drain does not learn of it.
    if (STK_SendTroubleShoot(&node.Record, node.Stamp, pub::TextAfter(node)) != kOk) {
      log::Debug("[INFO]       : Send troubleshoot failed.\r\n");
    }
  });
}

STK_ERRCODE STK_TroubleInit() {
  pub::Discard(g_stAdpMsgLocalVar.Troubles);
  return kOk;
}

bool pub::WriteTroubleText(u32 module, const Trouble& trouble, const char* text) {
  const auto record = New<STK_TROUBLE_RECORD_S>(module);
  if (!record) return false;
  *record = {{}, trouble.Event, trouble.Value1, trouble.Value2, trouble.Value3, trouble.Value4};
  CopyText(record->ObjectName, trouble.Object);
  // The text is passed as an argument, not as the format, so a percent sign in it stays plain
  // text. False from this function means only that the record got no memory.
  STK_WriteTroubleShoot(record.get(), "%s", text);
  return true;
}

}  // namespace swarm
