/*
 * Holds the stored upgrade report to one byte-exact sample, in both directions: a filled
 * info_.Report must be written as these bytes, and the bytes must read back into the answers and
 * the dump. Other tests damage the sample, cut it short or make the write fail, and check which
 * file is left on disk. Stored and Store reach the file directly, past the code under test, so a
 * fault shared by its reader and writer still shows. An edit behind the header needs Seal
 * afterwards, unless the test wants the checksum to be wrong.
 */
#include <cerrno>
#include <filesystem>
#include <optional>

#include "pub/crc32.h"
#include "upg/dump.h"
#include "upg/mng/queries.h"
#include "upg/report/report_file.h"
#include "upg/report/report_time.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using namespace std::string_literals;
using UpgradeReport = test::UpgradeTest;

std::string Stored() { return standin::ReadFile(test::Folder().ReportFile()); }
void Store(const std::string& file) { standin::WriteFile(test::Folder().ReportFile(), file); }

// A finished upgrade with one member report, spelt out so that every CPU is held to the same bytes.
std::string SampleFile() {
  // A 12-byte header, the 640-byte report and one member report of 116 bytes. The header's second
  // word counts what follows it: 640 + 116 = 756, or 0x2F4.
  std::string file(12 + 640 + 116, '\0');
  // Overwrites in place, so the size stays at 768. Texts with zero bytes need the s suffix, since
  // a plain literal would end at its first zero.
  const auto put = [&](size_t offset, const std::string& bytes) { file.replace(offset, bytes.size(), bytes); };
  put(0, "\x7D\x7E\xDA\x0D\x00\x00\x02\xF4\x31\x41\xE0\x00"s);
  // Words are big-endian: 0x0E10 is the Rolltime of 3600, then come result 2 and the IDs 1 and 2.
  // These 16 bytes put the first package name at 0x14.
  put(12 + 0x004, "\x00\x00\x0E\x10\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x02old.pkg"s);
  put(12 + 0x114, "new.pkg");
  // Each time takes 12 bytes, so the end time starts at 0x220. 07 E8 is 2024 and 1D is day 29; 0B
  // 01 05 reads 11:01:05.
  put(12 + 0x214, "\x07\xE8\x02\x1D\x0A\x00\x00\x04\x00\x00\x01\x02\x07\xE8\x02\x1D\x0B\x01\x05"s);
  put(12 + 0x230, "\x02\x00\x00\x00\x00\x01"s);
  put(12 + 0x240, "\x80\x00\x00\x02"s);
  put(12 + 640, "\x00\x00\x00\x65\x00\x00\x00\x01\x00\x00\x00\x03"s);
  return file;
}

void Seal(std::string& file) {
  // The checksum covers what follows the header, not the length in it. Storing it as be32 keeps
  // its bytes the same on every CPU.
  const be32 crc = STK_CalculateCrc32(file.data() + 12, static_cast<u32>(file.size() - 12));
  std::memcpy(file.data(), &crc, sizeof(crc));
}

TEST_F(UpgradeReport, TheFileHasTheSameBytesOnEveryCpu) {
  Be(1);
  STK_UPG_REPORT_S& report = info_.Report;
  report = {.Rolltime = 3600,
            .UpgradeRslt = 2,
            .OldMasterID = 1,
            .OldStandByID = 2,
            .BasePacket = "old.pkg",
            .UpgradePackeage = "new.pkg",
            .StartTime = {2024, 2, 29, 10, 0, 0, 4, 0x102},
            .EndTime = {2024, 2, 29, 11, 1, 5},
            .OldMasterMAC = test::MacOf(1),
            .Chassis1OnLine = 0x80000002};
  upg::AddMemberReport(101, 1, upg::kStatusFinished);
  ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
  EXPECT_EQ(Stored(), SampleFile());
}

TEST_F(UpgradeReport, AStoredReportAnswersTheQueriesAndTheDump) {
  Be(2);
  Store(SampleFile());
  ASSERT_EQ(STK_UPG_ReadReportFromLog(), kOk);

  const pub::RequestContext context{28, {7}};
  Command(pro::kMngQueryUpgradeStatus, upg::StatusQuery{.Context = context});
  const test::Bytes answer = test::MngMessages(40).at(0);
  ASSERT_EQ(answer.size(), 960U);
  EXPECT_EQ(test::As<be32>(answer, 8), 2U);
  EXPECT_EQ(test::As<be32>(answer, 32), 60U);
  EXPECT_STREQ(test::As<upg::TimeTexts>(answer, 552).Start, "2024/02/29 10:00:00");
  // From 10:00:00 to 11:01:05 in the sample.
  EXPECT_STREQ(test::As<upg::TimeTexts>(answer, 552).Duration, "1 Hours 1 Minutes 5 Seconds");
  EXPECT_EQ(answer[936], 7);

  Command(pro::kMngQueryUpgradeReports, context);
  const test::Bytes reports = test::MngMessages(41).at(0);
  ASSERT_EQ(reports.size(), 192U + 124);
  EXPECT_EQ(reports[16 + 31], 1) << "chassis 1 comes first, also on chassis 2";
  EXPECT_EQ(test::As<be32>(reports, 156), 101U);

  Command(pro::kMngQueryRollbackTime, pub::RequestContext{24, {}});
  EXPECT_TRUE(test::MngMessages(43).empty());

  std::string dump(log::kDumpSize, '\0');
  STK_UPG_ReportInformation(dump.data());
  EXPECT_NE(dump.find("Rolltime:                3600\r\n"), std::string::npos);
  // Joining the ruled line and the row in one search text proves that the member's row comes
  // directly beneath the line.
  EXPECT_NE(dump.find("\r\n" + std::string(63, '-') + "\r\n    101       1      3 "), std::string::npos);
}

TEST_F(UpgradeReport, OnlyAFileThatIsWholeButWrongIsDeleted) {
  Be(1);
  const std::string sample = SampleFile();
  // Byte 700 lies in the member report, so the checksum no longer fits. 0x0E49 makes the length
  // 3657, one above 640 + 26 * 116 = 3656. The two short files end before their 756 bytes, or
  // inside the length field itself; those stay on disk.
  const struct {
    std::string File;
    const char* Line;
    bool Stays;
  } cases[] = {
      {std::string(sample).replace(700, 1, "x"), "The upgrade report file is invalid.", false},
      {std::string(sample).replace(6, 2, "\x0E\x49"), "real length is 3657, max length is 3656", false},
      {sample.substr(0, 700), "Read file content fail.", true},
      {sample.substr(0, 6), "Read file length fail.", true},
  };
  for (const auto& [file, line, stays] : cases) {
    Store(file);
    EXPECT_EQ(STK_UPG_ReadReportFromLog(), kFailed) << line;
    EXPECT_TRUE(test::Logged(line));
    EXPECT_EQ(std::filesystem::exists(test::Folder().ReportFile()), stays) << line;
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultNone) << line;
  }
}

TEST_F(UpgradeReport, AFileOfACutOffUpgradeIsClosedAndItsTextsAreTerminated) {
  Be(1);
  std::string file = SampleFile();
  // The result is the word at 0x08, so 0x0B is its low byte.
  file[12 + 0x0B] = upg::kResultRunning;
  // Fills both 256-byte names and leaves no terminator in either; the reader has to give up the
  // last byte of each, hence 255.
  file.replace(12 + 0x14, 512, 512, 'x');
  // Without the new checksum the file would be refused before its result and names are looked at.
  Seal(file);
  Store(file);
  ASSERT_EQ(STK_UPG_ReadReportFromLog(), kOk);
  EXPECT_EQ(Stored()[12 + 0x0B], upg::kResultUnknownException);
  EXPECT_EQ(std::strlen(info_.Report.BasePacket), 255U);
  EXPECT_EQ(std::strlen(info_.Report.UpgradePackeage), 255U);
}

TEST_F(UpgradeReport, TheFileTakesTheFirst26MemberReports) {
  Be(1);
  for (u32 slot : Numbers(101, 130)) upg::AddMemberReport(slot, 1, upg::kStatusWaiting);
  ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
  // Empties the list in memory, so that what is found below can come only from the file. Counted
  // from 101, the 26th slot is 126.
  STK_UPG_ClearLocalReportInfo();
  ASSERT_EQ(STK_UPG_ReadReportFromLog(), kOk);
  EXPECT_NE(STK_UPG_GetReportByStackID(126), nullptr);
  EXPECT_EQ(STK_UPG_GetReportByStackID(127), nullptr);
}

TEST_F(UpgradeReport, AFailedWriteLeavesTheOlderFileAndNoDraft) {
  Be(1);
  Store(SampleFile());
  const std::string draft = test::Folder().ReportFile() + ".tmp";
  // Opening the draft through this link works, but writing to /dev/full fails for lack of space,
  // so the failure comes after the open.
  std::filesystem::create_symlink("/dev/full", draft);
  EXPECT_EQ(STK_UPG_WriteReportToLog(), kFailed);
  // Asks for the link itself, as exists would follow it to /dev/full.
  EXPECT_FALSE(std::filesystem::is_symlink(draft));
  // Now the open fails, before any byte is written.
  standin::Refuse("open "s + upg::kReportFile + ".tmp", EROFS);
  EXPECT_EQ(STK_UPG_WriteReportToLog(), kFailed);
  EXPECT_EQ(Stored(), SampleFile());
}

// The side of the old standbys of an old master that ended its upgrade alone may still upgrade for the roll-back time
// from that end; the look at the file logs nothing and deletes nothing, which the start-up's read does.
TEST_F(UpgradeReport, AnOldMasterThatEndedAloneWaitsForItsSideOnlyWithinTheRollBackTime) {
  Be(1);
  u32 now = 0;
  ASSERT_TRUE(upg::SecondsOf(upg::Now(), now));
  const struct {
    const char* Name;
    u32 Result;
    u32 OldMaster;
    std::optional<u32> EndedAgo;  // none: no end time
    bool Waits;
  } kCases[] = {{"ended alone a minute ago", upg::kResultMasterTimeout, 1, 60, true},
                {"ended alone past the roll-back time", upg::kResultMasterTimeout, 1, 3601, false},
                {"ended alone, no end time", upg::kResultMasterTimeout, 1, std::nullopt, true},
                {"ended well", upg::kResultSuccess, 1, 60, false},
                {"another member's report", upg::kResultMasterTimeout, 2, 60, false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    // Clears the end time of the row before, which would otherwise stand in for the missing one in
    // the third row.
    info_.Report = {};
    info_.Report.UpgradeRslt = row.Result;
    info_.Report.Rolltime = upg::kDefaultRollbackSeconds;
    info_.Report.OldMasterMAC = test::MacOf(row.OldMaster);
    if (row.EndedAgo) info_.Report.EndTime = upg::TimeFromSeconds(now - *row.EndedAgo);
    // The question below is given only a MAC, so each row has to reach it through the file.
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
    EXPECT_EQ(upg::SideMayUpgradeAfterEndingAlone(test::MacOf(1)), row.Waits);
  }
  std::string wrong = SampleFile();
  wrong.replace(700, 1, "x");
  Store(wrong);
  EXPECT_FALSE(upg::SideMayUpgradeAfterEndingAlone(test::MacOf(1)));
  EXPECT_TRUE(std::filesystem::exists(test::Folder().ReportFile()));
  std::filesystem::remove(test::Folder().ReportFile());
  EXPECT_FALSE(upg::SideMayUpgradeAfterEndingAlone(test::MacOf(1)));
  // The start of the text that the start-up's read logs for an invalid file.
  EXPECT_FALSE(test::Logged("The upgrade report file"));
}

}  // namespace
}  // namespace swarm
