#include <gmock/gmock.h>

#include "base/log.h"
#include "base/model.h"
#include "pro/dump.h"
#include "pro/election/dad.h"
#include "pro/member/chassis.h"
#include "pro/member/query.h"
#include "pro/protocol_fixture.h"

namespace swarm {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class RecordsTest : public test::ProtocolTest {};

TEST_F(RecordsTest, TheTaskDumpShowsTheThreadsQueuesAndTicks) {
  Start();
  STK_PRO_TASK_INFO_S& task = *STK_PRO_GetProThreadInfo();
  task.TimerQueId = 41;
  task.TickTimerCount = 1234;
  task.ThreadId = 77;
  std::string text(log::kDumpSize, '\0');
  EXPECT_EQ(STK_PRO_LocalSwitchTaskInfo(text.data()), kOk);
  EXPECT_THAT(text, HasSubstr("************************* Stack Local Task Information *************************\r\n"
                              "********************************************************************************\r\n"
                              "--------------------------------------------------------------------------------\r\n"
                              "Receive Queue Id               :"));
  EXPECT_THAT(text, HasSubstr("Timer Queue Id                 :41\r\n"));
  EXPECT_THAT(text, HasSubstr("Tick Timer Count               :1234\r\nThread Id                      :77\r\n---"));
  EXPECT_EQ(STK_PRO_LocalSwitchTaskInfo(nullptr), kOk);

  test::Forget();
  STK_PRO_GetLocalSwitchTaskInfo();
  EXPECT_EQ(test::LogText(log::kKeyStream), text.c_str());
}

TEST_F(RecordsTest, TheLoggedDumpsAreTheAnswersLessTheDadFlags) {
  Join(1, 2, 1, 2);
  std::string members(log::kDumpSize, '\0');
  STK_PRO_LocalSwitchInfo(members.data());
  std::string global(log::kDumpSize, '\0');
  STK_PRO_GlobalSwitchInfo(global.data());

  test::Forget();
  STK_PRO_GetGlobalSwitchInfo();
  EXPECT_EQ(test::LogText(log::kKeyStream), global.c_str());

  test::Forget();
  STK_PRO_GetLocalSwitchInfo();
  const std::string logged = test::LogText(log::kKeyStream);
  EXPECT_THAT(members, HasSubstr("DadEnhancedFlag UplinkPortTypeFlag ErrordownFlag\r\n"));
  EXPECT_THAT(logged, Not(HasSubstr("DadEnhancedFlag")));
  EXPECT_THAT(logged, HasSubstr("StackID: 2\r\n"));
  EXPECT_LT(logged.size(), std::string(members.c_str()).size());
}

TEST_F(RecordsTest, TheBoardFlagsTakeOnlyTheirValuesAndShowInTheDump) {
  EXPECT_EQ(STK_PRO_GetBoardDadEnhancedStat(), 0xFFU);
  EXPECT_EQ(STK_PRO_SetBoardErrorDownStat(1), pro::kNoValue);
  Start();
  struct Row {
    u32 (*Set)(u32);
    u32 (*Get)();
    u32 Value;
    u32 Result;
    u32 Kept;
  };
  const auto uplink = [](u32 value) { return STK_PRO_SetBoardUplinkPortStat(static_cast<u8>(value)); };
  const Row rows[] = {
      {STK_PRO_SetBoardDadEnhancedStat, STK_PRO_GetBoardDadEnhancedStat, 1, kOk, 1},
      {STK_PRO_SetBoardDadEnhancedStat, STK_PRO_GetBoardDadEnhancedStat, 2, pro::kNoValue, 1},
      {STK_PRO_SetBoardErrorDownStat, STK_PRO_GetBoardErrorDownStat, 1, kOk, 1},
      {uplink, STK_PRO_GetBoardUplinkPortStat, 2, kOk, 2},
      {uplink, STK_PRO_GetBoardUplinkPortStat, 2, kFailed, 2},
      {uplink, STK_PRO_GetBoardUplinkPortStat, 0, pro::kNoValue, 2},
      {uplink, STK_PRO_GetBoardUplinkPortStat, 3, pro::kNoValue, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    EXPECT_EQ(row.Set(row.Value), row.Result);
    EXPECT_EQ(row.Get(), row.Kept);
  }
  std::string members(log::kDumpSize, '\0');
  STK_PRO_LocalSwitchInfo(members.data());
  EXPECT_THAT(members, HasSubstr("     1         2         1\r\n\r\n"));

  u8 type = 9;
  EXPECT_EQ(STK_PRO_SetErrorDownType(5, 1), kOk);
  EXPECT_EQ(STK_PRO_GetErrorDownType(5, &type), kOk);
  EXPECT_EQ(type, 0U);
  EXPECT_EQ(STK_PRO_ClearErrorDownType(17, 1), kFailed);
  EXPECT_TRUE(test::Logged("[ERR]        : The slot id is illegal when unset error-down type. SlotId: 17\r\n"));
}

TEST_F(RecordsTest, MembersAreOnlineByTheirRecordOrAsTheLocalOne) {
  Join(2, 3, 1);
  Member(2) = {};
  Member(3).DeviceType = 0;
  struct Row {
    u32 Id;
    u32 Online;
  };
  for (const auto& [id, online] : {Row{1, 1}, Row{2, 1}, Row{3, 1}, Row{4, 0}, Row{0, 0}, Row{17, 0}})
    EXPECT_EQ(STK_PRO_MemberIsOnline(id), online) << id;
  EXPECT_EQ(STK_PRO_GetParentNum(), 1U) << "member 3 names no device type and this member's record is empty";
  EXPECT_EQ(STK_PRO_GetStkDomainID(3), kDomain);
  EXPECT_EQ(STK_PRO_GetStkDomainID(17), kFailed);

  EXPECT_EQ(STK_PRO_DelStackInfo(0), kOk);
  EXPECT_EQ(Local().StackId, 0U);
  EXPECT_EQ(STK_PRO_DelStackInfo(17), kFailed);
}

TEST_F(RecordsTest, TheMainBoardSlotFollowsTheChassisSize) {
  Join(1, 3, 1);
  struct Row {
    u32 DeviceType;
    u32 Chip;
    u32 Slot;
  };
  for (const auto& [type, chip, slot] :
       {Row{kDeviceKM41704, 0, 5}, Row{kDeviceKM93504, 1, 6}, Row{kDeviceKM41708S, 0, 9}, Row{kDeviceKM93508, 1, 10},
        Row{kDeviceKM41712E, 0, 13}, Row{kDeviceKM41716, 1, 18}, Row{kDeviceKM93516, 0, 17}, Row{22, 0, 0}}) {
    Member(2).DevType = type;
    EXPECT_EQ(STK_PRO_GetMMBSlotByNetChip(2, chip), slot) << type;
  }
  Member(2).DevType = kDeviceKM41704;
  EXPECT_EQ(STK_PRO_GetMMBSlotByNetChip(0, 0), 0U);
  EXPECT_EQ(STK_PRO_GetMMBSlotByNetChip(17, 0), 0U);
}

TEST_F(RecordsTest, TheHeartbeatCountsOnlyWithABoardPartner) {
  Start();
  struct Row {
    bool SecondBoard;
    u32 SlaveRegistered;
    u32 BatchBackedUp;
    u32 Counted;
  };
  for (const auto& [second, registered, backed_up, counted] :
       {Row{false, 1, 0, 1}, Row{false, 0, 1, 0}, Row{true, 0, 1, 1}, Row{true, 1, 0, 0}}) {
    around_.IsSecondBoard = second;
    STK_SetStkBoardSlaveRegFlag(registered);
    STK_SetStkBatchBackupFlag(backed_up);
    STK_PRO_ClearHeartBeatCount();
    STK_PRO_PlusHeartBeatCount();
    STK_PRO_PlusHeartBeatCount();
    EXPECT_EQ(STK_PRO_GetHeartBeatCount(), 2 * counted) << second << registered << backed_up;
  }
}

TEST_F(RecordsTest, RolesAreReadIntoTheCallersWord) {
  Join(2, 3, 1, 2);
  Local().PeerRole = STK_ROLE_SLAVE;
  u32 role = 9;
  EXPECT_EQ(STK_PRO_GetSelfStackRole(&role), kOk);
  EXPECT_EQ(role, u32{STK_ROLE_STANDBY});
  EXPECT_EQ(STK_PRO_GetPeerStackRole(&role), kOk);
  EXPECT_EQ(role, u32{STK_ROLE_SLAVE});
  EXPECT_EQ(STK_PRO_GetSelfStackRole(nullptr), kFailed);

  for (const auto& [set, kept] : {std::pair{1U, 1U}, {0U, 0U}, {2U, 0U}}) {
    STK_PRO_SetBoardRole(set);
    EXPECT_EQ(STK_PRO_GetBoardRole(&role), kOk);
    EXPECT_EQ(role, kept) << set;
  }
  EXPECT_EQ(STK_PRO_GetBoardRole(nullptr), kFailed);

  u32 slots = 9;
  EXPECT_EQ(STK_PRO_GetSlotCntByStackId(3, &slots), kOk);
  EXPECT_EQ(slots, 0U);
  EXPECT_EQ(STK_PRO_GetSlotCntByStackId(17, &slots), kFailed);
  EXPECT_EQ(STK_PRO_GetSlotCntByStackId(3, nullptr), kFailed);
}

}  // namespace
}  // namespace swarm
