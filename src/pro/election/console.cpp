#include "pro/election/console.h"

#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/board_names.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "pro/election/timeouts.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/fabric/run_state.h"
#include "pub/os/console.h"

namespace swarm {
namespace {

constexpr DeviceSet kSilentModels{kDeviceKM5160EI, kDeviceKM2465SI};
constexpr const char* kRoleNames[] = {"MASTER", "MASTER", "STANDBY", "SLAVE", "MASTER"};
constexpr u32 kComplete = 100;

bool g_progress_shown;
u32 g_last_percentage = 1;

template <typename... Args>
void Print(log::Format<Args...> text, const Args&... args) {
  STK_OutPut2Console("%s", log::Text(text, args...).c_str());
}

u32 PercentageDone(u32 steps_left, u32 total) {
  if (total == 0) return kComplete;
  const u32 percentage_left = steps_left * kComplete / total;
  return percentage_left > kComplete ? kComplete : kComplete - percentage_left;
}

}  // namespace

bool pro::ShowsElectionOnConsole() { return !kSilentModels.Contains(STK_GetDeviceTypeVar()); }

void pro::PrintCfgConflictAdvice() {
  Print(
      "Failed to join the stack because local configuration conflicted with the master device's configuration. Run "
      "the \"display stack troubleshooting current\" command to view detailed information.\r\n");
}

void STK_PRO_DumpBaseCfg2Console() {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk || vstk::IsLeafMode(mode)) return;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (local == nullptr || image == nullptr) return;

  char domain[16] = "INVALID";
  if (Numbers(1, cfg::kMaxDomain).Contains(image->DomainID)) {
    if (const u32 length = log::FormatTo(domain, "%u", image->DomainID); length >= sizeof(domain)) {
      log::Debug("[ERR][PRO]   : Failed to write local variable. Write Length bigger than buffer. DATALEN: %u.\r\n",
                 length);
      return;
    }
  }
  Print("\r\n");
  Print("Initializing stack ........................................... DONE\r\n");
  Print("Stack member ID .............................................. %lu\r\n", image->StackID);
  Print("Stack domain ID .............................................. %s\r\n", domain);
  Print("Stack priority ............................................... %lu\r\n", image->Priority);
  Print("Default MAC .................................................. %02x-%02x-%02x-%02x-%02x-%02x\r\n", local->Mac);
}

void STK_PRO_PrintLeftTime2Console() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (STK_IsLCDirectLinkType() != 1 || info == nullptr) return;
  if (!std::exchange(g_progress_shown, true)) {
    Print("Competing with other devices in the BSW ...................... 1%%");
    return;
  }
  const u32 percentage = PercentageDone(info->ElectionTime, STK_PRO_GetLCElectTime());
  if (std::exchange(g_last_percentage, percentage) != percentage) {
    Print("\rCompeting with other devices in the BSW ...................... %d%%", percentage);
  }
}

void STK_PRO_PrintCompResult2Console() {
  const pro::Records records;
  if (!records || !pro::ShowsElectionOnConsole()) return;
  if (STK_IsLCDirectLinkType() == 1 && STK_IsBoardMaster() == 1) {
    records.info->ElectionTime = 0;
    STK_PRO_PrintLeftTime2Console();
    Print("\r\n");
  } else {
    Print("Competing with other devices in the stack .................... DONE\r\n");
  }
  const u32 role = records.local->LocalRole;
  if (role >= CountOf(kRoleNames) || STK_PRO_GetChassisStkRole(pro::kLocalRecord) >= CountOf(kRoleNames)) return;
  Print("Stack role ................................................... %s\r\n", kRoleNames[role]);
  if (STK_GetCfgConflictPrintFlag() == 1) pro::PrintCfgConflictAdvice();
}

}  // namespace swarm
