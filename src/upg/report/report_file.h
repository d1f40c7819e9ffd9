#pragma once

#include "base/codes.h"
#include "upg/report/report_record.h"

namespace swarm {

struct STK_UPG_REPORT_FILE_HEAD_S {
  be32 Crc;     // of the content
  be32 Length;  // of the content
  be32 StackVersion;
};

// The file holds only as many member reports as there are.
struct STK_UPG_REPORT_CONTENT_S {
  STK_UPG_REPORT_S Report;
  STK_UPG_MEMBER_REPORT_S Members[upg::kMaxStoredReports];
};
static_assert(sizeof(STK_UPG_REPORT_CONTENT_S) == 3656);

// A failed write leaves the older file.
STK_API STK_ERRCODE STK_UPG_WriteReportToLog();
// At start-up, when no upgrade is resumed. A report still in progress is closed as failed.
STK_API STK_ERRCODE STK_UPG_ReadReportFromLog();
STK_API STK_ERRCODE STK_UPG_RestoreReport(const STK_UPG_REPORT_CONTENT_S* content, u32 length);

namespace upg {

inline constexpr char kReportFile[] = "../../../kernos/data/upgrade.data";

// The report block of a sound file, as it was last written; false when there is none.
bool ReadStoredReport(STK_UPG_REPORT_S& report);
// The upgrade's state in the sound report file as it was last written, before the start-up rebuilds it; idle when
// there is none.
u32 ReadReportedState();
// Removes the report file, before the start-up reads it.
void RemoveStoredReport();
// Whether the sound report file, before the start-up reads it, says that this member led an upgrade as its old master
// and ended it alone, its master group failed, less than the upgrade's roll-back time ago: the side of its old
// standbys may still upgrade then, and no longer once that time has run out. Nothing is logged or deleted.
bool SideMayUpgradeAfterEndingAlone(const Mac& own);

}  // namespace upg

}  // namespace swarm
