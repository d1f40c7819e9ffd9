#include "upg/report/report_file.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/log.h"
#include "base/memory.h"
#include "pub/board/version.h"
#include "pub/crc32.h"
#include "upg/exchange/exchange.h"
#include "upg/report/report.h"
#include "upg/report/report_time.h"

namespace swarm {
namespace {

using Content = STK_UPG_REPORT_CONTENT_S;

constexpr char kDraftFile[] = "../../../kernos/data/upgrade.data.tmp";

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The member may be reset right afterwards, so the draft is on the medium before it takes the file's place.
bool WriteDraft(const STK_UPG_REPORT_FILE_HEAD_S& head, const Content& content) {
  std::FILE* file = std::fopen(kDraftFile, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(&head, sizeof(head), 1, file) == 1 &&
                       std::fwrite(&content, head.Length, 1, file) == 1 && std::fflush(file) == 0 &&
                       fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
}

// The start-up's read logs what it finds wrong and deletes a file that is whole but wrong; a look beside it, as the
// election's at every start, does neither, and leaves that to the start-up's read.
enum class Reading : u8 { kLogged, kQuiet };

bool ReadPart(std::FILE* file, void* part, u32 size, Reading reading, log::Format<> failure) {
  if (std::fread(part, size, 1, file) == 1) return true;
  if (reading == Reading::kLogged) log::Debug(failure);
  return false;
}

void RemoveWrongFile(Reading reading) {
  if (reading == Reading::kLogged) std::remove(upg::kReportFile);
}

// The length of the content, or 0 when there is no sound file.
u32 ReadFile(Content& content, Reading reading = Reading::kLogged) {
  const bool logged = reading == Reading::kLogged;
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(upg::kReportFile, "rb"));
  if (!file) {
    if (logged) log::Debug("[UPG]        : The upgrade report file does not exist.\r\n");
    return 0;
  }
  STK_UPG_REPORT_FILE_HEAD_S head{};
  if (!ReadPart(file.get(), &head.Crc, sizeof(be32), reading, "[UPG]        : Read file CRC value fail.\r\n") ||
      !ReadPart(file.get(), &head.Length, sizeof(be32), reading, "[UPG]        : Read file length fail.\r\n") ||
      !ReadPart(file.get(), &head.StackVersion, sizeof(be32), reading,
                "[UPG]        : Read file stack version fail.\r\n")) {
    return 0;
  }
  if (head.Length > sizeof(content)) {
    RemoveWrongFile(reading);
    if (logged) {
      log::Debug("[UPG]        : The upgrade report file length is invalid, real length is %d, max length is %d.\r\n",
                 head.Length, sizeof(content));
    }
    return 0;
  }
  if (!ReadPart(file.get(), &content, head.Length, reading, "[UPG]        : Read file content fail.\r\n")) return 0;
  if (STK_CalculateCrc32(&content, head.Length) != head.Crc) {
    RemoveWrongFile(reading);
    if (logged) log::Debug("[UPG]        : The upgrade report file is invalid.\r\n");
    return 0;
  }
  return head.Length;
}

}  // namespace

STK_ERRCODE STK_UPG_WriteReportToLog() {
  const auto content = New<Content>(kModulePro);
  if (!content) return kFailed;
  content->Report = g_stUpgradeInfo.Report;
  const u32 members = upg::CopyMemberReports(content->Members);
  const u32 length = sizeof(STK_UPG_REPORT_S) + members * sizeof(STK_UPG_MEMBER_REPORT_S);
  const STK_UPG_REPORT_FILE_HEAD_S head{STK_CalculateCrc32(content.get(), length), length, STK_GetStackVersion()};
  if (WriteDraft(head, *content) && std::rename(kDraftFile, upg::kReportFile) == 0) return kOk;
  std::remove(kDraftFile);
  return kFailed;
}

STK_ERRCODE STK_UPG_ReadReportFromLog() {
  const auto content = New<Content>(kModulePro);
  if (!content) return kFailed;
  const u32 length = ReadFile(*content);
  if (length == 0) return kFailed;

  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  const u32 found_at_boot = report.UpgradeRslt;
  STK_UPG_RestoreReport(content.get(), length);
  if (report.UpgradeRslt == upg::kResultRunning) {
    report.UpgradeRslt = found_at_boot != upg::kResultNone ? found_at_boot : upg::kResultUnknownException;
    if (found_at_boot != upg::kResultNone) STK_UPG_SendProRollBack(found_at_boot);
    STK_UPG_EndUpgReport();
  }
  report.ReportFsmState = STK_UPG_STATE_IDLE;
  STK_UPG_WriteReportToLog();
  return kOk;
}

bool upg::SideMayUpgradeAfterEndingAlone(const Mac& own) {
  const auto content = New<Content>(kModulePro);
  if (!content || ReadFile(*content, Reading::kQuiet) < sizeof(content->Report)) return false;
  const STK_UPG_REPORT_S& stored = content->Report;
  if (stored.OldMasterMAC != own || stored.UpgradeRslt != kResultMasterTimeout) return false;
  // The side's master group began before this old master ended alone, and fails at the latest once its roll-back time
  // has run out. A clock that cannot say how long ago the end was, as one not set since the board started, leaves it
  // open.
  u32 ended = 0;
  u32 now = 0;
  if (!SecondsOf(stored.EndTime, ended) || !SecondsOf(Now(), now) || now < ended) return true;
  return now - ended < stored.Rolltime;
}

bool upg::ReadStoredReport(STK_UPG_REPORT_S& report) {
  const auto content = New<Content>(kModulePro);
  if (!content || ReadFile(*content) < sizeof(content->Report)) return false;
  report = content->Report;
  return true;
}

void upg::RemoveStoredReport() { std::remove(kReportFile); }

u32 upg::ReadReportedState() {
  STK_UPG_REPORT_S report{};
  return ReadStoredReport(report) ? report.ReportFsmState : STK_UPG_STATE_IDLE;
}

STK_ERRCODE STK_UPG_RestoreReport(const STK_UPG_REPORT_CONTENT_S* content, u32 length) {
  if (content == nullptr) return kFailed;
  if (length > sizeof(Content)) {
    log::Debug("[UPG]        : The upgrade report file length is invalid, buf length is %d, max length is %d.\r\n",
               length, sizeof(Content));
    return kFailed;
  }
  upg::AdoptReport(content->Report);
  u32 offset = sizeof(content->Report);
  for (const STK_UPG_MEMBER_REPORT_S& member : content->Members) {
    if (offset >= length) break;
    STK_UPG_AddReportNode(&member);
    offset += sizeof(member);
  }
  return kOk;
}

}  // namespace swarm
