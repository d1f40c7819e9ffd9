/*
 * Checks how logs, alarms and trouble records travel from their writers to the management channel,
 * by reading back the records and raw messages that arrive there. The fixture leaves the channel
 * closed, so whatever a test writes before test::OpenManagementChannel takes the early path. Early
 * user logs and trouble records are held in memory until STK_WriteMemToLOG or
 * STK_WriteMemToTrouble replays them, while an early alarm from STK_WriteAlamInfo does not arrive
 * later. With the channel open, a writer splits its bracketed text into fields, or fills a message
 * with fixed offsets.
 */
#include "pub/mng/alarm_record.h"
#include "pub/mng/channel.h"
#include "pub/mng/log_writers.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "support/switch.h"

namespace swarm {
namespace {

using Texts = std::vector<std::string>;

// Opens no management channel; a test does that itself at the point where its early phase ends.
class OperatorRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn();
    test::LoadIdentity();
  }
};

// Reads up to the first zero byte. Only the offset is checked against the message's size, so the
// field must have its terminator inside the message.
std::string TextAt(const test::Bytes& message, size_t offset) {
  return reinterpret_cast<const char*>(&message.at(offset));
}

// The first log is 99 characters with its brackets, is not kept and takes no place. Of the 101
// short ones the first 100 are kept, so the last, 100, is lost. The second replay must add
// nothing, and the host's allocation count must end where it started.
TEST_F(OperatorRecords, TheFirstHundredEarlyLogsAreReplayedInOrder) {
  const i32 allocations = standin::Host().Allocations;
  pub::UserLog(pub::kUserLog, pub::kLogMemberLimit, "[%s]", std::string(97, '1').c_str());  // too long to keep
  for (u32 i = 0; i < 101; ++i) pub::UserLog(pub::kUserLog, pub::kLogMemberLimit, "[%u]", i);
  EXPECT_TRUE(test::RecordsWithId(pub::kLogMemberLimit).empty());

  test::OpenManagementChannel();
  STK_WriteMemToLOG();
  STK_WriteMemToLOG();
  const auto records = test::RecordsWithId(pub::kLogMemberLimit);
  ASSERT_EQ(records.size(), 100U);
  for (u32 i = 0; i < 100; ++i) EXPECT_EQ(records[i].Values, Texts{std::to_string(i)});
  EXPECT_EQ(records[0].Component, test::kMngCid);
  EXPECT_EQ(standin::Host().Allocations, allocations);
}

// Shows how bracketed text becomes values. Numbers are held to the signed 32-bit range and then
// printed unsigned: 2147483648 gives 2147483647, -2147483649 gives 2147483648 and -1 gives
// 4294967295. A field that is no number gives 0, and one without its opening bracket gives an
// empty text. Some alarms reorder or drop fields: [t][5][7] arrives as t, 7, 5.
TEST_F(OperatorRecords, EachWriterPassesItsFieldsAsTheHostExpects) {
  test::OpenManagementChannel();
  const struct {
    u32 type;
    u32 id;
    const char* text;
    const char* tags;
    Texts values;
    // For the link error and chip alarms this is derived from the last bracket, which is then not
    // among the values: chip alarm [3][5] is raised with reason 3, and [3][0] cleared with reason
    // 1.
    u32 reason;
  } cases[] = {
      {pub::kUserLog, pub::kLogIdRepeated, "[1][a] [x][b]", "%lu%s%lu%s", {"1", "a", "0", "b"}, 0},
      {pub::kUserLog,
       pub::kLogLogicPortUp,
       "[2147483648][4294967296][-2147483649]",
       "%u%u%u",
       {"2147483647", "2147483647", "2147483648"},
       0},
      {pub::kUserLog,
       pub::kLogLogicPortDown,
       "[-1][2147483647][4294967295]",
       "%u%u%u",
       {"4294967295", "2147483647", "2147483647"},
       0},
      {pub::kAlarmRaise, pub::kAlarmStackPortLinkError, "[p][q][6]", "%s%s", {"p", "q"}, 4},
      {pub::kAlarmClear, pub::kAlarmStackPortLinkError, "[p][q][7]", "%s%s", {"p", "q"}, 4},
      {pub::kAlarmRaise, pub::kAlarmLeafNumberExceeded, "[t][5][7]", "%s%d%d", {"t", "7", "5"}, 0},
      {pub::kAlarmRaise, pub::kAlarmLeafSingleHomed, "[1][101][0]", "%u%u%_VSID", {"1", "101", "0"}, 1},
      {pub::kAlarmRaise, pub::kAlarmPortSpeedDiffers, "no bracket][0]", "%s%_VSID", {"", "0"}, 0},
      {pub::kUserLog, pub::kLogBoardNotSupported, "[FWA][2]", "%s%s", {"FWA", "2"}, 0},
      {pub::kUserLog,
       pub::kLogFabricPortNotActive,
       "[Fabric-Port1][slot 101]",
       "%s%s",
       {"Fabric-Port1", "slot 101"},
       0},
      {pub::kAlarmRaise, pub::kAlarmChipSingleHomed, "[3][5]", "%u", {"3"}, 3},
      {pub::kAlarmClear, pub::kAlarmChipSingleHomed, "[3][0]", "%u", {"3"}, 1},
      {pub::kAlarmRaise, pub::kAlarmFabricPortNotActive, "[Fabric-Port2][0]", "%s%_VSID", {"Fabric-Port2", "0"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Drops the records of earlier rows, as several rows share an id and exactly one record is
    // expected.
    test::Forget();
    pub::UserLog(c.type, c.id, "%s", c.text);
    const auto records = test::RecordsWithId(c.id);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].Tags, c.tags);
    EXPECT_EQ(records[0].Values, c.values);
    EXPECT_EQ(records[0].Action, c.type);
    EXPECT_EQ(records[0].Reason, c.reason);
  }
}

// The texts have a field too few, a field too many, trailing characters after the last bracket, a
// reason of 12, and nothing at all. The chip alarm is well formed but its reason 6 is out of
// range, where 5 is still accepted. That makes six refusals, each logged with its return code.
TEST_F(OperatorRecords, AMalformedAlarmNeverReachesTheHost) {
  test::OpenManagementChannel();
  for (const char* text : {"[p][q]", "[p][q][0][x]", "[p][q][0]\r\n", "[p][q][12]", ""}) {
    pub::UserLog(pub::kAlarmRaise, pub::kAlarmStackPortLinkError, "%s", text);
  }
  pub::UserLog(pub::kAlarmRaise, pub::kAlarmChipSingleHomed, "%s", "[3][6]");
  EXPECT_TRUE(test::RecordsWithId(pub::kAlarmStackPortLinkError).empty());
  EXPECT_TRUE(test::RecordsWithId(pub::kAlarmChipSingleHomed).empty());
  EXPECT_TRUE(test::Logged("[ERR]        : Invalid alarm reason, AlarmReason: 6\r\n"));
  EXPECT_EQ(test::TimesLogged("[KEY]        : Write user log return 0x11000000"), 6U);
}

// The early record is written before STK_MsgInit, which must not clear it. The 64-character name
// arrives cut to 63.
TEST_F(OperatorRecords, AnEarlyTroubleRecordOutlivesTheChannelsInit) {
  const std::string name(64, 'n');
  pub::WriteTrouble(kModuleLcm, {name, 26, 1, 2, 3, 4}, "Port %u is down.", 5);
  pub::WriteTrouble(kModuleLcm, {}, "%s", std::string(999, 'x').c_str());  // too long to keep
  STK_MsgInit();
  test::OpenManagementChannel();
  STK_WriteMemToTrouble();

  const auto messages = test::MngMessages(36);
  ASSERT_EQ(messages.size(), 1U);
  const test::Bytes& message = messages[0];
  ASSERT_EQ(message.size(), 1124U);
  EXPECT_EQ(TextAt(message, 8), name.substr(1));
  for (const auto& [offset, value] :
       {std::pair{4, 1116U}, {72, 26U}, {76, 2U}, {80, 1U}, {1112, 3U}, {1120, 0x04000000U}}) {
    EXPECT_EQ(test::As<be32>(message, offset), value) << offset;
  }
  EXPECT_EQ(TextAt(message, 84).size(), 23U);
  EXPECT_EQ(TextAt(message, 112), "Port 5 is down.");

  // Once the channel is running the text is sent straight away and all 999 characters arrive, so
  // the limit that dropped it earlier belongs to the memory and not to the message.
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindLeaf);
  pub::WriteTrouble(kModuleLcm, {}, "%s", std::string(999, 'x').c_str());
  EXPECT_EQ(TextAt(test::MngMessages(17).at(0), 112).size(), 999U);
}

// The early write returns kOk but is neither sent nor kept, and the 511 characters are refused, so
// two of the four writes arrive. The alarm's id decides how the parameter at offset 128 is laid
// out: text for the first, a big-endian number for the second.
TEST_F(OperatorRecords, AnAlarmsRowDecidesItsParameters) {
  STK_ALARM_RECORD_S record{"Stack-Port1/2", pub::kAlarmSingleMemberPort, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(STK_WriteAlamInfo(&record, "", "early"), kOk);
  test::OpenManagementChannel();
  EXPECT_EQ(STK_WriteAlamInfo(&record, "", std::string(511, 'x').c_str()), kFailed);
  STK_WriteAlamInfo(&record, "", "name");
  record.AlarmId = pub::kAlarmSingleSipPort;
  STK_WriteAlamInfo(&record, "", 5U);

  const auto messages = test::MngMessages(45);
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0].size(), 640U);
  EXPECT_EQ(TextAt(messages[0], 128), "name");
  EXPECT_EQ(test::As<be32>(messages[1], 128), 5U);

  // The caller provides the array of parts, and the call fills it through the description. The
  // second part starts at 132 and is 68 long, so it ends at 200, the structure's length.
  STKMI_TLV_DESC_S parts[9] = {};
  STKMI_MSG_DESC_S description{0, 0, 0, 0, parts};
  ASSERT_EQ(STKMI_PUB_GetAlarmMsgTLVDesc(1, &description), kOk);
  EXPECT_EQ(std::tuple(description.PartCount, description.StructLength, description.TotalLength),
            std::tuple(2U, 200U, 212U));
  EXPECT_EQ(std::tuple(parts[1].Type, parts[1].Length, parts[1].Offset), std::tuple(2, 68, 132U));
}

}  // namespace

}  // namespace swarm
