/*
 * Asks for the board topology through the management channel and reads the answer as words at
 * fixed byte offsets. SetUp gives stack port 2 a neighbour and leaves stack port 1 without one, so
 * each answer holds both a filled and an empty link. The tests then add boards step by step: no
 * peer slot, a known slot with no board in it, and a seated peer board.
 */
#include "lcm/link_fixture.h"

namespace swarm {
namespace {

using namespace lcm;

// The management topology: a record for each main control board of the member, with the neighbours on its chip.
class BoardTopology : public LinkFixture {
 protected:
  static constexpr u32 kFarId = 5;
  static constexpr u32 kFarChip = 1;

  void SetUp() override {
    Start();
    test::OpenManagementChannel();
    STK_LCM_NBR_INFO_S& table = Local().NbrInfo;
    table.ExistFlag[1] = 1;
    table.NbrStackId[1] = kFarId;
    table.NetPort[1] = {kFarChip, kStackPort1};
    STK_PRO_GetSwitchInfo()[kFarId].DevType = kDeviceKM41708;
    Member(kStackPort1).DetectSndCnt = 11;
    Member(kStackPort1).DetectRecvCnt = 12;
    Member(kStackPort2).DetectSndCnt = 21;
    Member(kStackPort2).DetectRecvCnt = 22;
    // A count on the second cable of stack port 2. The answer must still show 21, so neither a sum
    // nor the last cable's value would pass.
    Member(kStackPort2, 1).DetectSndCnt = 99;
  }

  static test::Bytes AskForBoards() { return Ask(kLcmMngGetMngTopoInfo, kContext, pub::kMngBoardTopology); }

  // Byte offsets. The board count is the word at 8 and the records start at 12. A record is 8
  // bytes of member and slot, two links of 32 and four detect counts of 4, so 88 bytes, which puts
  // the second record at 100.
  static constexpr size_t kLocalBoard = 12;
  static constexpr size_t kPeerBoard = 100;
  static constexpr size_t kLinkSize = 32;
  static constexpr size_t kLinks = 8;
  static constexpr size_t kDetects = kLinks + 2 * kLinkSize;

  // Number, present, member, slot and port of a board's link on a stack port.
  static std::vector<u32> LinkOf(const test::Bytes& answer, size_t board, u32 stack_port) {
    // Stack ports count from 1. For port 2 of the local board the link starts at 12 + 8 + 32 = 52.
    const size_t link = board + kLinks + (stack_port - 1) * kLinkSize;
    std::vector<u32> words;
    for (size_t word = 0; word < 5; ++word) words.push_back(WordAt(answer, link + 4 * word));
    return words;
  }
};

TEST_F(BoardTopology, ABoxWithoutPeerBoardSlotSendsNoBoard) {
  const test::Bytes answer = AskForBoards();
  EXPECT_EQ(WordAt(answer, 0), pub::kMngBoardTopology);
  EXPECT_EQ(WordAt(answer, 8), 0U);
  // Everything behind the count must be zero, so no half-filled record is sent when the peer slot
  // cannot be found.
  EXPECT_EQ(test::Bytes(answer.begin() + kLocalBoard, answer.end()), test::Bytes(answer.size() - kLocalBoard));
  EXPECT_TRUE(test::Logged("[ERR][LCM]   : Get Peer Board Slot ID failed and Ret = [285212672].\r\n"));
}

TEST_F(BoardTopology, TheLocalBoardShowsItsNeighboursAndDetectCounts) {
  test::PlayControlBoard(test::ControlBoard::kMaster);
  const test::Bytes answer = AskForBoards();
  EXPECT_EQ(WordAt(answer, 8), 1U);
  EXPECT_EQ(WordAt(answer, kLocalBoard), kOwnId);
  EXPECT_EQ(WordAt(answer, kLocalBoard + 4), Local().SlotId);
  EXPECT_EQ(LinkOf(answer, kLocalBoard, 1), (std::vector<u32>{1, 0, 0, 0, 0}));
  EXPECT_EQ(LinkOf(answer, kLocalBoard, 2), (std::vector<u32>{2, 1, kFarId, 9 + kFarChip, kStackPort1}));
  // Sent and received for stack port 1, then the same for stack port 2: bytes 84 to 99, right up
  // to the second record.
  for (const auto& [offset, count] : {std::pair{0, 11U}, {4, 12U}, {8, 21U}, {12, 22U}})
    EXPECT_EQ(WordAt(answer, kLocalBoard + kDetects + offset), count) << offset;
  // The board is played only after SetUp, so this slot was learned while the query was answered.
  EXPECT_EQ(Local().PeerSlotId, test::kPeerBoardSlot);
  EXPECT_TRUE(test::Logged("SIP[0][1] SendDetect = [21]"));
  EXPECT_TRUE(test::Logged("uiDestMember2 = [5]."));
  EXPECT_EQ(test::Bytes(answer.begin() + kPeerBoard, answer.end()), test::Bytes(answer.size() - kPeerBoard));
}

TEST_F(BoardTopology, APresentPeerBoardHasARecordOfItsOwnChip) {
  test::PlayControlBoard(test::ControlBoard::kMaster);
  test::SeatPeerBoard();
  const test::Bytes answer = AskForBoards();
  EXPECT_EQ(WordAt(answer, 8), 2U);
  EXPECT_EQ(LinkOf(answer, kLocalBoard, 2), (std::vector<u32>{2, 1, kFarId, 9 + kFarChip, kStackPort1}));
  // Both boards belong to one member and carry the same ID; only the slot tells the records apart.
  EXPECT_EQ(WordAt(answer, kPeerBoard), kOwnId);
  EXPECT_EQ(WordAt(answer, kPeerBoard + 4), test::kPeerBoardSlot);
  // The link manager keeps the neighbours of its own chip only, and counts no detects for the other board.
  EXPECT_EQ(LinkOf(answer, kPeerBoard, 1), (std::vector<u32>{1, 0, 0, 0, 0}));
  EXPECT_EQ(LinkOf(answer, kPeerBoard, 2), (std::vector<u32>{2, 0, 0, 0, 0}));
  for (const size_t offset : {0, 4, 8, 12}) EXPECT_EQ(WordAt(answer, kPeerBoard + kDetects + offset), 0U);
  EXPECT_TRUE(test::Logged("[OTHER_INFO]:Slot = [7].\r\n"));
  EXPECT_TRUE(test::Logged("[OTHER_INFO]:RecvDetect2 = [0].\r\n"));
}

}  // namespace
}  // namespace swarm
