/*
 * Packs alarms for the management process and describes the layout of its messages.
 * STK_WriteAlamInfo finds the alarm's row in g_astAlarminfo, packs its arguments as that row
 * prescribes and passes them to STK_SendAlarmToMng. The same rows drive the layout description and
 * the walk over the parameters for byte order, but these find a row by its index, not by its alarm
 * ID. A change to a row therefore affects senders, descriptions and conversion together.
 */
#include "pub/mng/alarm_record.h"

#include <cstdarg>

#include "base/log.h"
#include "base/ranges.h"
#include "base/text.h"
#include "pub/mng/channel.h"
#include "pub/mng/reply.h"

namespace swarm {
namespace {

// In the structure that the management process describes an alarm by, the parameters follow a fixed part.
constexpr u16 kAlarmFixedPart = 132;
constexpr u32 kPartHeadSize = 4;

struct AlarmFields {
  be32 AlarmId;
  char ObjectName[64];
  be32 Value1;
  be32 Value2;
  u8 Reserved1[28];
  be32 Value3;
  be32 Value4;
  u8 Value5;
  u8 Value6;
  u8 Reserved2[6];
  u8 Parameters[pub::kAlarmAreaSize];
};
// The fixed fields take 4 + 64 + 8 + 28 + 8 + 2 + 6 = 120 bytes, so Parameters starts at offset
// 120.
static_assert(sizeof(AlarmFields) == 632);

// Parameters packed without gaps. The last byte always stays zero.
class ParameterArea {
 public:
  bool Add(const void* value, std::size_t size) {
    // Refusing an exact fit is what keeps the last byte zero: with 4 bytes left, 3 can be added
    // but 4 cannot. It also keeps used_ below the size of the area, so the subtraction cannot
    // wrap.
    if (size >= sizeof(bytes_) - used_) return false;
    std::memcpy(bytes_ + used_, value, size);
    used_ += size;
    return true;
  }
  const u8* Bytes() const { return bytes_; }

 private:
  u8 bytes_[pub::kAlarmAreaSize] = {};
  std::size_t used_ = 0;
};

// The member pointer lets one loop search by AlarmId or by Index. The first match wins, and
// nullptr means none.
const STK_ALARM_INFO_S* FindRow(u32 STK_ALARM_INFO_S::*key, u32 value) {
  for (const STK_ALARM_INFO_S& row : g_astAlarminfo) {
    if (row.*key == value) return &row;
  }
  return nullptr;
}

// Takes the arguments in the order of the row's parameters, so the caller must pass exactly the
// types that the row lists. False means that the area was too small; it may then be partly filled.
bool Pack(const STK_ALARM_INFO_S& row, va_list arguments, ParameterArea& area) {
  for (const auto& parameter : FirstOf(row.Parameters, row.ParameterCount)) {
    if (parameter.Type == pub::kAlarmNumber) {
      const be32 number = va_arg(arguments, u32);
      if (!area.Add(&number, sizeof(number))) return false;
      continue;
    }
    // A parameter of another type consumes no argument. It is skipped, as is a null text, and the
    // next parameter is packed directly behind the previous one.
    const char* text = parameter.Type == pub::kAlarmText ? va_arg(arguments, const char*) : nullptr;
    if (text == nullptr) {
      log::Debug("[INFO]       : Alarm Message type %d is invalid.\r\n", parameter.Type);
    } else if (!area.Add(text, pub::TerminatedLength(text))) {
      return false;
    }
  }
  return true;
}

void ConvertParameters(void* alarm, void (*convert)(void*, u32)) {
  if (alarm == nullptr) return;
  // The first word of the structure is taken as the row's index.
  const STK_ALARM_INFO_S* row = STKMI_PUB_GetAlarmParaTable(*static_cast<const be32*>(alarm));
  if (row == nullptr) return;
  u32 passed = 0;
  for (const auto& parameter : FirstOf(row->Parameters, row->ParameterCount)) {
    // Keeps a conversion from starting beyond the parameter area.
    if (passed >= pub::kAlarmAreaSize) break;
    convert(static_cast<u8*>(alarm) + kAlarmFixedPart + passed, parameter.Type);
    passed += parameter.Length;
  }
}

}  // namespace

// Each row fixes what STK_WriteAlamInfo expects after the format: one text for index 1, nothing
// for index 2, one u32 for index 4. The parameter count must agree with the list behind it.
const STK_ALARM_INFO_S g_astAlarminfo[] = {
    {1, pub::kAlarmSingleMemberPort, 1, {{pub::kAlarmText, 64}}},
    {2, pub::kAlarmLinkTopology, 0, {}},
    {3, pub::kAlarmNamedSpare, 1, {{pub::kAlarmText, 64}}},
    {4, pub::kAlarmSingleSipPort, 1, {{pub::kAlarmNumber, 4}}},
};

// Each offset is the sum of the lengths before it: 0, then 36, then 36 + 4 = 40.
STKMI_TLV_DESC_S g_astCSTACKMStkMSTKPortTb[] = {{1, 36, 0, 0}, {2, 4, 36, 1}, {3, 8, 40, 2}};
STKMI_TLV_DESC_S g_astCSTACKMStkMSTKTroubleTb[] = {{1, 1124, 0, 0}};
// The lengths follow the rule in STKMI_PUB_GetAlarmMsgTLVDesc: 36 + 4 + 8 = 48 for the structure,
// and 48 + (3 + 1) * 4 = 64 in total. The second row gives 1124 + 2 * 4 = 1132. Changing a part
// means updating both numbers.
const STKMI_MSG_DESC_S g_astCSTACKMSTKMTblmDesc[] = {
    {1, 3, 64, 48, g_astCSTACKMStkMSTKPortTb},
    {2, 1, 1132, 1124, g_astCSTACKMStkMSTKTroubleTb},
};

STK_ERRCODE STK_WriteAlamInfo(const STK_ALARM_RECORD_S* record, const char* format, ...) {
  if (record == nullptr) return kNullArgument;
  const STK_ALARM_INFO_S* row = FindRow(&STK_ALARM_INFO_S::AlarmId, record->AlarmId);
  if (row == nullptr) return kFailed;

  ParameterArea area;
  va_list arguments;
  // The format serves only as the anchor for the argument list; its text is not read.
  va_start(arguments, format);
  const bool fits = Pack(*row, arguments, area);
  // Comes before the check so that the list is ended on both paths.
  va_end(arguments);
  if (!fits) return kFailed;
  // Without the management process the alarm is dropped, and the result of sending is ignored, so
  // kOk says only that the arguments were packed.
  if (pub::IsMngRunning()) STK_SendAlarmToMng(record, area.Bytes());
  return kOk;
}

STK_ERRCODE STK_SendAlarmToMng(const STK_ALARM_RECORD_S* record, const u8* parameters) {
  if (record == nullptr || parameters == nullptr) return kFailed;
  const pub::Report<AlarmFields> report(kModuleAdp, pub::kMngAlarm);
  if (!report) return kAdpCallFailed;
  report->AlarmId = record->AlarmId;
  CopyText(report->ObjectName, TextOf(record->ObjectName));
  report->Value1 = record->Value1;
  report->Value2 = record->Value2;
  report->Value3 = record->Value3;
  report->Value4 = record->Value4;
  report->Value5 = record->Value5;
  report->Value6 = record->Value6;
  // Copies this many bytes however few were packed, so the caller's buffer must be at least that
  // long.
  std::memcpy(report->Parameters, parameters, pub::kAlarmAreaSize - 1);
  return report.Send() == kOk ? kOk : kFailed;
}

const STK_ALARM_INFO_S* STKMI_PUB_GetAlarmParaTable(u32 index) { return FindRow(&STK_ALARM_INFO_S::Index, index); }

STK_ERRCODE STKMI_PUB_GetAlarmIDFormIndex(u32 index, u32* alarm_id) {
  const STK_ALARM_INFO_S* row = STKMI_PUB_GetAlarmParaTable(index);
  // An unknown index leaves *alarm_id alone and still returns kOk, so a caller has to preset it to
  // notice.
  if (row != nullptr && alarm_id != nullptr) *alarm_id = row->AlarmId;
  return kOk;
}

const STKMI_MSG_DESC_S* STKMI_PUB_GetMsgTLVDesc(u32 message_type) {
  for (const STKMI_MSG_DESC_S& description : g_astCSTACKMSTKMTblmDesc) {
    if (description.MessageType == message_type) return &description;
  }
  return nullptr;
}

STK_ERRCODE STKMI_PUB_GetAlarmMsgTLVDesc(u32 index, STKMI_MSG_DESC_S* description) {
  const STK_ALARM_INFO_S* row = STKMI_PUB_GetAlarmParaTable(index);
  if (row == nullptr || row->ParameterCount > CountOf(row->Parameters)) return kFailed;
  // The caller provides the array behind Parts, with room for the row's parameter count plus one.
  if (description == nullptr || description->Parts == nullptr) return kFailed;

  u16 parts = 0;
  u32 offset = 0;
  const auto add_part = [&](u32 length) {
    // Parts are numbered from 1, and each starts where the previous one ended.
    description->Parts[parts] = {static_cast<u16>(parts + 1), static_cast<u16>(length), offset, 0};
    ++parts;
    offset += length;
  };
  add_part(kAlarmFixedPart);
  for (const auto& parameter : FirstOf(row->Parameters, row->ParameterCount))
    add_part(kPartHeadSize + parameter.Length);

  description->PartCount = parts;
  description->StructLength = offset;
  // For index 1 the parts are 132 and 4 + 64 = 68 bytes long, so the structure is 200 and the
  // total 200 + (2 + 1) * 4 = 212.
  description->TotalLength = offset + (parts + 1U) * kPartHeadSize;
  return kOk;
}

void STKMI_PUB_StkAlarmHostToNet(void* alarm) { ConvertParameters(alarm, STKMI_PUB_EndianHostToNet); }
void STKMI_PUB_StkAlarmNetToHost(void* alarm) { ConvertParameters(alarm, STKMI_PUB_EndianNetToHost); }
// Does nothing, so ConvertParameters leaves the bytes as they are; Pack has already stored numbers
// as be32.
void STKMI_PUB_EndianHostToNet(void* /*part*/, u32 /*type*/) {}
void STKMI_PUB_EndianNetToHost(void* /*part*/, u32 /*type*/) {}
void STKMI_PUB_StkPortHostToNet(void* /*message*/) {}
void STKMI_PUB_StkPortNetToHost(void* /*message*/) {}
void STKMI_PUB_StkTroubleHostToNet(void* /*message*/) {}
void STKMI_PUB_StkTroubleNetToHost(void* /*message*/) {}

}  // namespace swarm
