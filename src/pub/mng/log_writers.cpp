/*
 * Turns a log or alarm, given as an ID and one text of bracketed parameters, into a call of the
 * host's log or alarm service. A caller finds the writer for an ID in one of two tables and calls
 * it. The writer goes through `WriteLog` or `Alarm::Write`, which check the length, split the text
 * and hand the fields to a lambda that passes them on in the order of the host's format. Splitting
 * cuts the text in place, so it must be writable and cannot be split a second time.
 */
#include "pub/mng/log_writers.h"

#include <type_traits>

#include "base/log.h"
#include "base/text.h"
#include "platform/logs.h"
#include "pub/board/attributes.h"
#include "pub/mng/user_log.h"

namespace swarm {
namespace {

// Counts the terminator, so at most 398 characters reach `STK_GetSubStr`. The limit of 400 there
// matters only to callers that use it directly.
constexpr u32 kMaxParameterLength = 399;
constexpr u32 kMaxSplitCharacters = 400;

enum AlarmClass : u32 { kCommunicationAlarm = 1, kEquipmentAlarm = 4 };
constexpr u32 kNoReason = 0;
// Reasons count from 0. Link reasons 0 to 11 become the host's 1 to 6, and chip reasons 0 to 5
// become 1 to 3.
constexpr u32 kLastLinkReason = 11;
constexpr u32 kLastChipReason = 5;

// Not constant: named in the build error of a writer that reads a field beyond those it splits.
void NoSuchField() {}

// The number of one of `Count` fields, counted from 1, checked while compiling.
template <u32 Count>
struct FieldNumber {
  // Implicit, so that a writer can simply say `f.Text(3)`. With `Fields<2>` that does not build,
  // because the call of a function that is not constexpr cannot be evaluated while compiling.
  consteval FieldNumber(u32 number) : Index(number - 1) {  // NOLINT(google-explicit-constructor)
    if (number == 0 || number > Count) NoSuchField();
  }
  u32 Index;
};

// The `Count` fields of a parameter text.
template <u32 Count>
class Fields {
 public:
  // `length` includes the terminator and must be at least 1: "[a][b]" comes with 7, and 6
  // characters are split. The last byte is overwritten, so the text need not arrive terminated.
  // The fields point into the text and last only as long as it does.
  bool Split(char* text, u32 length) {
    text[length - 1] = '\0';
    return STK_GetSubStr(text, length - 1, Count, fields_) == kOk;
  }
  // A field that lacks its opening bracket is empty.
  const char* Text(FieldNumber<Count> number) const {
    return fields_[number.Index] != nullptr ? fields_[number.Index] : "";
  }
  u32 Number(FieldNumber<Count> number) const { return static_cast<u32>(DecimalOf(Text(number))); }

 private:
  char* fields_[Count] = {};
};

// Splits the text into `Count` fields and has `call` pass them to the host.
template <u32 Count, typename Call>
STK_ERRCODE WriteLog(u32 id, char* text, u32 length, Call call) {
  if (text == nullptr) return kNullArgument;
  // Must come before `Split`, which writes at `length - 1`.
  if (length == 0 || length > kMaxParameterLength) return kBadParameter;
  Fields<Count> fields;
  if (!fields.Split(text, length)) {
    log::Debug("[ERR]        : Failed to get substr, StrLen: %u, ParaNum: %u.\r\n", length - 1, Count);
    return kFailed;
  }
  // The host's code is returned to the caller unchanged.
  const u32 rc = call(fields);
  if (rc != kOk) log::Debug("[ERR]        : Failed to call function, Ret: %lx, LogId: %lx.\r\n", rc, id);
  return rc;
}

// One call of an alarm writer.
struct Alarm {
  // Raise or clear, whereas in the log writers `id` alone tells what happened.
  u32 type;
  u32 id;
  u32 cid;
  const platform::DateTime* time;

  // As WriteLog.
  template <u32 Count, typename Call>
  STK_ERRCODE Write(char* text, u32 length, Call call) const {
    if (text == nullptr) return kNullArgument;
    Fields<Count> fields;
    // Unlike `WriteLog`, a bad length gives `kFailed` here and not `kBadParameter`.
    if (length == 0 || length > kMaxParameterLength || !fields.Split(text, length)) return kFailed;
    const u32 rc = call(fields);
    if (rc != kOk) {
      log::Debug("[ERR]        : Failed to call function, Ret: %lx, LogType: %lx, LogId: %lx!!!\r\n", rc, type, id);
    }
    return rc;
  }

  template <typename... Values>
  u32 ToHost(pub::AlarmId own_id, AlarmClass alarm_class, u32 reason, const char* tags, Values... values) const {
    // Any type other than clear raises the alarm.
    const u32 action = type == pub::kAlarmClear ? platform::kAlarmClear : platform::kAlarmRaise;
    // The host gets the writer's `own_id`; the `id` the writer was called with serves only the
    // debug line. The values must match `tags` in number, order and type.
    return SRV_Alarm(cid, action, alarm_class, time, own_id, reason, 0, tags, values...);
  }

  // The alarms whose parameters are a port's name and a virtual system.
  STK_ERRCODE WriteForPort(pub::AlarmId own_id, char* text, u32 length) const {
    return Write<2>(text, length, [&](const auto& f) {
      return ToHost(own_id, kEquipmentAlarm, kNoReason, "%s%_VSID", f.Text(1), f.Number(2));
    });
  }
};

// Reporters raise with an even reason and clear with the odd one after it; the host knows both by one number.
constexpr u32 HostReason(u32 reason) { return reason / 2 + 1; }

// `type_identity_t` keeps `number` out of the deduction, so `Count` comes from `fields` alone and
// a plain 3 or 5 can be passed.
template <u32 Count>
bool CheckLinkReason(const Fields<Count>& fields, std::type_identity_t<FieldNumber<Count>> number) {
  if (fields.Number(number) <= kLastLinkReason) return true;
  log::Debug("[ERR]        : Invalid alarm reason, Reason: %s\r\n", fields.Text(number));
  return false;
}

// Gives null for an ID without a row, which the caller must test before calling.
template <typename Writer, std::size_t N>
Writer* Find(const STK_LOG_FUNC_S<Writer> (&table)[N], u32 id) {
  for (const auto& row : table) {
    if (row.Id == id) return row.Write;
  }
  return nullptr;
}

}  // namespace

// A writer may serve several rows, since it passes on the ID it is called with. A new row needs a
// writer whose field count equals that of the reporter's text, or the split fails.
const STK_LOG_FUNC_S<STK_LOG_WRITER> g_astSTACKLogFunc[] = {
    {pub::kLogLeafConfigConflict, STK_LeafCfgConflictTrap},
    {pub::kLogMemberLeft, STK_LeafLeaveTrap},
    {pub::kLogBoardNotSupported, STK_FWABoardNotSupportLog},
    {pub::kLogMemberDeviceTypes, STK_OneStringLog},
    {pub::kLogRebootReason, STK_OneStringLog},
    {pub::kLogMemberPortDown, STK_OneStringLog},
    {pub::kLogMemberPortUp, STK_OneStringLog},
    {pub::kLogConfigConflict, STK_OneStringLog},
    {pub::kLogDeviceNumberExceeded, STK_DevNumberExceedLog},
    {pub::kLogMemberLimit, STK_StackMemberLimitLog},
    {pub::kLogIdRepeated, STK_IDRepeatedLog},
    {pub::kLogMemberAdded, STK_StackMemberAddLog},
    {pub::kLogCompeteResult, STK_StackCompeteResultLog},
    {pub::kLogLogicPortUp, STK_StackLogicPortLinkUpOrDownLog},
    {pub::kLogLogicPortDown, STK_StackLogicPortLinkUpOrDownLog},
    {pub::kLogFastUpgradeError, STK_StackFastUpgradeErrorLog},
    {pub::kLogFabricPortNotActive, STK_FabricPortConfNotActiveLog},
};

// Each of these writers names its own alarm ID, so unlike the log writers none can be shared
// between rows.
const STK_LOG_FUNC_S<STK_ALARM_WRITER> g_astSTACKAlarmFunc[] = {
    {pub::kAlarmStackPortLinkError, STK_StackLogicStackPortLinkErr},
    {pub::kAlarmChipSingleHomed, STK_StackChipSingleHomedAlarm},
    {pub::kAlarmLeafNumberExceeded, STK_LeafMaxNumberExceededAlarm},
    {pub::kAlarmFabricPortLinkError, STK_FabricLogicFabricPortLinkErr},
    {pub::kAlarmFabricMemberPortProtocol, STK_FabricMemberPortProtocolAlarm},
    {pub::kAlarmFabricLinkProtocol, STK_FabricLinkProtocolAlarm},
    {pub::kAlarmLeafSingleHomed, STK_LeafSingleHomedAlarm},
    {pub::kAlarmFabricPortNotActive, STK_FabricPortConfNotActiveAlarm},
    {pub::kAlarmPortSpeedDiffers, STK_PortSpeedDiffInLogicPortAlarm},
    {pub::kAlarmStackMemberPortProtocol, STK_StackMemberPortProtocolAlarm},
};

STK_LOG_WRITER* STK_GetSTACKLogFunc(u32 id) { return Find(g_astSTACKLogFunc, id); }

STK_ALARM_WRITER* STK_GetSTACKAlarmFunc(u32 id) { return Find(g_astSTACKAlarmFunc, id); }

// Cuts the text at each closing bracket and points `fields` at what follows the opening ones. For
// "[a][b]" with a length of 6 and a count of 2, the fields start at 1 and 4, and the bytes at 2
// and 5 become terminators. On failure the text may already be cut and some fields set.
STK_ERRCODE STK_GetSubStr(char* text, u32 length, u32 count, char** fields) {
  if (text == nullptr || fields == nullptr) return kNullArgument;
  u32 walked = 0;
  u32 found = 0;
  for (; walked < length && walked < kMaxSplitCharacters && found < count; ++walked) {
    // A second opening bracket moves the start, so "[a[b]" gives "b". The loop condition keeps
    // `found` below `count`, and so inside the array.
    if (text[walked] == '[') fields[found] = &text[walked + 1];
    // A closing bracket ends a field even when no bracket opened it. That entry is then not
    // written, so the array should arrive cleared.
    if (text[walked] != ']') continue;
    text[walked] = '\0';
    ++found;
  }
  // Both must hold. "[a]x" with a count of 1 stops after 3 of 4 characters and fails, as does a
  // text with too few fields.
  if (walked == length && found == count) return kOk;
  log::Debug("[ERR]        : Invalid string format, CharCnt: %u, StrLen: %u, SubStrCnt: %u, StrCnt: %u.\r\n", walked,
             length, found, count);
  return kFailed;
}

// One of the log writers that pass on the virtual system. Others leave that parameter unnamed and
// take it only to fit the table's signature.
STK_ERRCODE STK_LeafCfgConflictTrap(u32 virtual_system, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<1>(id, text, length,
                     [&](const auto& f) { return SRV_EventLogVs(cid, virtual_system, id, "%s", f.Text(1)); });
}

STK_ERRCODE STK_LeafLeaveTrap(u32 virtual_system, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<3>(id, text, length, [&](const auto& f) {
    return SRV_EventLogVs(cid, virtual_system, id, "%u%u%s", f.Number(1), f.Number(2), f.Text(3));
  });
}

// Goes to the operation log, not to the event log that most writers here use.
STK_ERRCODE STK_FWABoardNotSupportLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<2>(id, text, length,
                     [&](const auto& f) { return SRV_OperLog(cid, id, "%s%s", f.Text(1), f.Text(2)); });
}

// Serves five rows of the table; the ID passed through tells the host which log it is.
STK_ERRCODE STK_OneStringLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<1>(id, text, length, [&](const auto& f) { return SRV_EventLog(cid, id, "%s", f.Text(1)); });
}

STK_ERRCODE STK_DevNumberExceedLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<1>(id, text, length, [&](const auto& f) { return SRV_EventLog(cid, id, "%lu", f.Number(1)); });
}

STK_ERRCODE STK_StackMemberLimitLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<1>(id, text, length, [&](const auto& f) { return SRV_EventLog(cid, id, "%u", f.Number(1)); });
}

// Numbers and texts alternate: fields 1 and 3 are numbers, 2 and 4 are texts.
STK_ERRCODE STK_IDRepeatedLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<4>(id, text, length, [&](const auto& f) {
    return SRV_EventLog(cid, id, "%lu%s%lu%s", f.Number(1), f.Text(2), f.Number(3), f.Text(4));
  });
}

STK_ERRCODE STK_StackMemberAddLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<3>(id, text, length, [&](const auto& f) {
    return SRV_EventLog(cid, id, "%u%u%s", f.Number(1), f.Number(2), f.Text(3));
  });
}

STK_ERRCODE STK_StackCompeteResultLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<3>(id, text, length,
                     [&](const auto& f) { return SRV_EventLog(cid, id, "%s%s%s", f.Text(1), f.Text(2), f.Text(3)); });
}

// Used for both up and down, which differ only in the ID.
STK_ERRCODE STK_StackLogicPortLinkUpOrDownLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<3>(id, text, length, [&](const auto& f) {
    return SRV_EventLog(cid, id, "%u%u%u", f.Number(1), f.Number(2), f.Number(3));
  });
}

STK_ERRCODE STK_FabricPortConfNotActiveLog(u32 virtual_system, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<2>(id, text, length, [&](const auto& f) {
    return SRV_EventLogVs(cid, virtual_system, id, "%s%s", f.Text(1), f.Text(2));
  });
}

STK_ERRCODE STK_StackFastUpgradeErrorLog(u32 /*virtual_system*/, u32 id, u32 cid, char* text, u32 length) {
  return WriteLog<1>(id, text, length, [&](const auto& f) { return SRV_OperLog(cid, id, "%s", f.Text(1)); });
}

STK_ERRCODE STK_StackLogicStackPortLinkErr(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                           u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<3>(text, length, [&](const auto& f) {
    // The reason is the last field and is checked before anything reaches the host. The `kFailed`
    // returned here makes `Write` log the IDs as well.
    if (!CheckLinkReason(f, 3)) return kFailed;
    // The reason travels as an argument of its own, not among the tagged values. Reasons 4 and 5
    // both arrive as 3.
    return alarm.ToHost(pub::kAlarmStackPortLinkError, kCommunicationAlarm, HostReason(f.Number(3)), "%s%s", f.Text(1),
                        f.Text(2));
  });
}

STK_ERRCODE STK_StackChipSingleHomedAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                          u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<2>(text, length, [&](const auto& f) {
    const u32 reason = f.Number(2);
    // Field 2 is unsigned after conversion, so this one test bounds it on both sides.
    if (reason > kLastChipReason) {
      log::Debug("[ERR]        : Invalid alarm reason, AlarmReason: %ld\r\n", reason);
      return kFailed;
    }
    return alarm.ToHost(pub::kAlarmChipSingleHomed, kEquipmentAlarm, HostReason(reason), "%u", f.Number(1));
  });
}

STK_ERRCODE STK_LeafMaxNumberExceededAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                           u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<3>(text, length, [&](const auto& f) {
    // The host takes the last two fields in reverse: "[a][2][3]" is passed on as a, 3, 2.
    return alarm.ToHost(pub::kAlarmLeafNumberExceeded, kEquipmentAlarm, kNoReason, "%s%d%d", f.Text(1), f.Number(3),
                        f.Number(2));
  });
}

STK_ERRCODE STK_FabricLogicFabricPortLinkErr(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                             u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<5>(text, length, [&](const auto& f) {
    if (!CheckLinkReason(f, 5)) return kFailed;
    // Fields 1 to 3 are texts, 4 is the virtual system and 5 the reason, which is left out of the
    // tagged values.
    return alarm.ToHost(pub::kAlarmFabricPortLinkError, kCommunicationAlarm, HostReason(f.Number(5)), "%s%s%s%_VSID",
                        f.Text(1), f.Text(2), f.Text(3), f.Number(4));
  });
}

STK_ERRCODE STK_LeafSingleHomedAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                     u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<3>(text, length, [&](const auto& f) {
    // The reason given to the host is the product type, not a field of the text, so without a
    // product type the alarm is not sent.
    u32 product = 0;
    if (STK_GetProductType(&product) != kOk) {
      log::Debug("[ERR]        : Invalid product type when active leaf single homed alarm.\r\n");
      return kFailed;
    }
    return alarm.ToHost(pub::kAlarmLeafSingleHomed, kEquipmentAlarm, product, "%u%u%_VSID", f.Number(1), f.Number(2),
                        f.Number(3));
  });
}

// The text holds a single field and no virtual system, so `WriteForPort`, which splits two, does
// not fit.
STK_ERRCODE STK_StackMemberPortProtocolAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                             u32 length) {
  const Alarm alarm{type, id, cid, time};
  return alarm.Write<1>(text, length, [&](const auto& f) {
    return alarm.ToHost(pub::kAlarmStackMemberPortProtocol, kEquipmentAlarm, kNoReason, "%s", f.Text(1));
  });
}

// This writer and the three after it differ only in the alarm ID. With "[p][0]" each passes on the
// text p and the number 0, without a reason.
STK_ERRCODE STK_FabricMemberPortProtocolAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                              u32 length) {
  return Alarm{type, id, cid, time}.WriteForPort(pub::kAlarmFabricMemberPortProtocol, text, length);
}

STK_ERRCODE STK_FabricLinkProtocolAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                        u32 length) {
  return Alarm{type, id, cid, time}.WriteForPort(pub::kAlarmFabricLinkProtocol, text, length);
}

STK_ERRCODE STK_FabricPortConfNotActiveAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                             u32 length) {
  return Alarm{type, id, cid, time}.WriteForPort(pub::kAlarmFabricPortNotActive, text, length);
}

STK_ERRCODE STK_PortSpeedDiffInLogicPortAlarm(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text,
                                              u32 length) {
  return Alarm{type, id, cid, time}.WriteForPort(pub::kAlarmPortSpeedDiffers, text, length);
}

}  // namespace swarm
