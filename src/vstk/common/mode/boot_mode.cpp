/*
 * Settles at boot whether the switch runs as a stack switch, as a leaf or has to negotiate, and
 * records the outcome. STK_InitDevMode tries the sources in order: the switch's ability, the
 * configured mode, a saved configuration, the last mode, and finally negotiation. The helpers put
 * the result into the shared g_stDevRunState and *mode, then show a banner. STK_SetDrvDevInfo
 * later reads that state and writes the settled mode to the boot keys, so it must run after the
 * mode was chosen.
 */
#include "vstk/common/mode/boot_mode.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/log.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/text/saved_text.h"
#include "platform/host.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/os/clock.h"
#include "pub/os/console.h"
#include "pub/os/environment.h"
#include "pub/os/startup_stamp.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/mode/boot_keys.h"

namespace swarm {
namespace {

// How the boot banner and the start-up stamps name a mode.
struct Banner {
  // Goes into the start-up stamps, while the other two are complete console lines.
  const char* Word;
  const char* AsConfigured;
  const char* AsCurrent;
};
constexpr Banner kStackBanner = {"STACK", "Configured switch mode ....................................... STACK\r\n",
                                 "Current switch mode .......................................... STACK\r\n"};
constexpr Banner kLeafBanner = {"LEAF", "Configured switch mode ....................................... LEAF\r\n",
                                "Current switch mode .......................................... LEAF\r\n"};
constexpr Banner kNegotiationBanner = {
    "AUTO-NEGOTIATION", "Configured switch mode ....................................... AUTO-NEGOTIATION\r\n",
    "Current switch mode .......................................... AUTO-NEGOTIATION\r\n"};

// These two name the kind of leaf outright, unlike vstk::kLeafValue, which leaves it to the model.
constexpr std::string_view kTorLeafValue = "2";
constexpr std::string_view kChassisLeafValue = "3";
constexpr u8 kLastNegotiatedAsLeaf = 1;

enum StampId : u32 {
  kStampModeSettled = 0x04000017,
  kStampConfiguredMode = 0x04000019,
  kStampCurrentMode = 0x0400001A
};

// Kept apart from ShowBanner so that a mode can be stamped without printing anything.
void StampModes(const Banner& configured, const Banner& current) {
  pub::AddStartupStamp(kStampConfiguredMode, configured.Word);
  pub::AddStartupStamp(kStampCurrentMode, current.Word);
}

void ShowBanner(int console, const Banner& configured, const Banner& current) {
  STK_OutPutCOMMUART(console, "\r\n");
  STK_OutPutCOMMUART(console, "%s", configured.AsConfigured);
  STK_OutPutCOMMUART(console, "%s", current.AsCurrent);
  StampModes(configured, current);
}

// Leaves DevCfgState and DevNegoState to the callers; those that act on a configuration set
// DevCfgState to 1 first.
void RunAsStack(u32* mode, u32* stack_flag) {
  g_stDevRunState.DevStartMode = STK_DEV_START_MODE_STACK;
  *mode = g_stDevRunState.DevRunMode = STK_RUNNING_STATE_TYPE_SWITCH;
  *stack_flag = 1;
}

// Has no stack flag to set, so on the leaf paths the caller's flag keeps the value it came with.
void RunAsLeaf(u32 leaf_mode, u32* mode) {
  g_stDevRunState.DevStartMode = STK_DEV_START_MODE_LEAF;
  *mode = g_stDevRunState.DevRunMode = leaf_mode;
  g_stDevRunState.DevNegoState = STK_DEV_NEGO_STATE_NOT_NEED;
  g_stDevRunState.DevCfgState = 1;
}

// The kind of leaf when none is named: chassis leaf on a 2450T, plain leaf on other models.
u32 OwnLeafMode() {
  return VSTK_ADP_IsDevice2450T() == 1 ? STK_RUNNING_STATE_TYPE_CHASSIS_LEAF : STK_RUNNING_STATE_TYPE_LEAF;
}

// Tests by opening the file for reading. Any failure counts as no configuration, but only a
// missing file is logged.
bool HasSavedConfiguration() {
  if (FILE* file = std::fopen(cfg::kSavedTextPath, "r")) {
    std::fclose(file);
    return true;
  }
  if (errno == ENOENT) {
    log::Debug("[KEY]        : The saved CFG file does not exist, maybe need negotiating.\r\n\r\n")
        .Key()
        .NoticeRecord(log::kAdp)
        .Debug(log::kInfo);
  }
  return false;
}

// A switch that last ran as a leaf skips the negotiation if NVRAM bears that out.
bool ResumeAsLeaf(int console, u32* mode) {
  if (!vstk::ReadBootKey(vstk::kLastModeKey).Is(vstk::kLeafValue)) return false;
  // Sets the leaf state without a banner, since the NVRAM row still has to confirm it.
  STK_InitNegoLeafModeEnv(console, mode);
  // Starts as 0, which differs from kLastNegotiatedAsLeaf, so a row that yields nothing leads to
  // negotiation.
  u8 last_result = 0;
  cfg::ReadRow(cfg::kRowLeafNegoResult, &last_result);
  if (last_result != kLastNegotiatedAsLeaf) {
    log::Debug("[KEY]        : Last negotiation result is LC and but invalid, need negotiating.\r\n\r\n").Key();
    return false;
  }
  log::Debug("[KEY]        : Last negotiation result is LC and valid, not need negotiating.\r\n\r\n").Key();
  ShowBanner(console, kNegotiationBanner, kLeafBanner);
  return true;
}

// Logs both results side by side and always returns kFailed, so callers can return it directly.
STK_ERRCODE FailToPublish(u32 saved, u32 notified) {
  log::Debug("[ERR][LCM]   : Failed to set running state, Ret: %d, NotifyRet: %d, RunState: %u\r\n", saved, notified,
             g_stDevRunState.DevRunMode);
  return kFailed;
}

}  // namespace

STK_ERRCODE STK_InitDevMode(int console, u32* mode, u32* stack_flag) {
  if (mode == nullptr || stack_flag == nullptr) return kNullArgument;
  g_stDevRunState.DevNegoState = STK_DEV_NEGO_STATE_IDLE;
  // A switch without the leaf ability is a stack switch at once: the boot keys are not read and no
  // banner is shown.
  if (VSTK_ADP_IsRemoteAbilityRole() != 1) {
    RunAsStack(mode, stack_flag);
    return kOk;
  }

  const pub::EnvValue configured = vstk::ReadBootKey(vstk::kUserModeKey);
  log::Debug("[INFO]       : Begin to init device mode, get vstack mode user env return %d and Handle is %u.\r\n",
             configured.Result, console);
  // A configured mode outranks everything below. "0" means stack, any other non-empty value goes
  // to the leaf path, and a failed read or an empty value falls through to the saved
  // configuration.
  if (configured) {
    log::Debug("[INFO]       : Get vstack mode user env success, and the value is %s.\r\n", configured.Text);
    if (configured.Is(vstk::kStackValue)) return STK_InitTorModeEnv(console, mode, stack_flag);
    if (!configured.IsEmpty()) return STK_InitLeafModeEnv(console, mode, configured.Text);
  }

  // A saved configuration settles on stack mode without negotiating. The banner then shows
  // auto-negotiation as configured and stack as current.
  if (HasSavedConfiguration()) {
    log::Debug("[KEY]        : Have config, as MMB not need negotiating.\r\n\r\n").Key();
    g_stDevRunState.DevCfgState = 1;
    RunAsStack(mode, stack_flag);
    ShowBanner(console, kNegotiationBanner, kStackBanner);
    return kOk;
  }

  // Starting values for the undecided case. They must come before ResumeAsLeaf, which replaces
  // them when the last run was as a leaf.
  g_stDevRunState.DevStartMode = STK_DEV_START_MODE_NEGO;
  *mode = g_stDevRunState.DevRunMode = STK_RUNNING_STATE_TYPE_UNKNOWN;
  if (!ResumeAsLeaf(console, mode)) STK_InitNegoModeEnv(console, mode);
  return kOk;
}

STK_ERRCODE STK_InitTorModeEnv(int console, u32* mode, u32* stack_flag) {
  if (mode == nullptr || stack_flag == nullptr) return kNullArgument;
  g_stDevRunState.DevCfgState = 1;
  RunAsStack(mode, stack_flag);
  log::Debug("[KEY]        : Config device as TOR, not need negotiating.\r\n\r\n").Key();
  ShowBanner(console, kStackBanner, kStackBanner);
  return kOk;
}

STK_ERRCODE STK_InitLeafModeEnv(int console, u32* mode, const char* value) {
  if (mode == nullptr || value == nullptr) return kNullArgument;
  // The string_view makes this compare the text; two plain char pointers would compare addresses.
  const bool plain_leaf = value == std::string_view(vstk::kLeafValue);
  // "1" follows the model: a plain leaf here, but on a 2450T it falls to the next branch and
  // becomes a chassis leaf, the same as "3".
  if (plain_leaf && OwnLeafMode() == STK_RUNNING_STATE_TYPE_LEAF) {
    RunAsLeaf(STK_RUNNING_STATE_TYPE_LEAF, mode);
    log::Debug("[INFO]       : Config device as LC, not need negotiating.\r\n");
  } else if (plain_leaf || value == kChassisLeafValue) {
    RunAsLeaf(STK_RUNNING_STATE_TYPE_CHASSIS_LEAF, mode);
    log::Debug("[INFO]       : Config device as chassis LC, not need negotiating.\r\n");
  } else if (value == kTorLeafValue) {
    RunAsLeaf(STK_RUNNING_STATE_TYPE_TOR_LEAF, mode);
    log::Debug("[INFO]       : Config device as tor LC, not need negotiating.\r\n");
  } else {
    // An unknown value such as "7" is stamped as leaf but chooses nothing: *mode and the run state
    // stay as they were and the result is still kOk.
    StampModes(kLeafBanner, kLeafBanner);
    return kOk;
  }
  ShowBanner(console, kLeafBanner, kLeafBanner);
  return kOk;
}

// Prints no banner, as ResumeAsLeaf does that only after its NVRAM check.
STK_ERRCODE STK_InitNegoLeafModeEnv(int /*console*/, u32* mode) {
  if (mode == nullptr) return kNullArgument;
  RunAsLeaf(OwnLeafMode(), mode);
  return kOk;
}

STK_ERRCODE STK_InitNegoModeEnv(int console, u32* mode) {
  if (mode == nullptr) return kNullArgument;
  *mode = g_stDevRunState.DevRunMode =
      VSTK_ADP_IsDevice2450T() == 1 ? STK_RUNNING_STATE_TYPE_CHASSIS_UNKNOWN : STK_RUNNING_STATE_TYPE_UNKNOWN;
  // Waiting, in contrast to the "not need" that RunAsLeaf sets; the mode stays one of the two
  // unknown ones until it is settled.
  g_stDevRunState.DevNegoState = STK_DEV_NEGO_STATE_WAIT;
  log::Debug("[KEY]        : Have no config, need negotiating.\r\n\r\n").Key();
  ShowBanner(console, kNegotiationBanner, kNegotiationBanner);
  return kOk;
}

STK_ERRCODE STK_SetDrvDevInfo() {
  const u32 start_mode = g_stDevRunState.DevStartMode;
  const u32 run_mode = g_stDevRunState.DevRunMode;
  log::Debug("[INFO][LCM]  : Set drv devinfo, DevStartMode: %u, DevRunMode: %u.\r\n", start_mode, run_mode);
  // Nothing is settled yet, so no key is written and the caller gets kOk.
  if (start_mode == STK_DEV_START_MODE_NEGO || start_mode == STK_RUNNING_STATE_TYPE_CHASSIS_UNKNOWN) return kOk;
  const bool is_leaf = vstk::IsLeafMode(run_mode);
  // Accepts leaf, stack and negotiating run modes. For any other mode nothing is written, and both
  // results are reported as failed.
  if (!is_leaf && run_mode != STK_RUNNING_STATE_TYPE_SWITCH && !vstk::IsNegotiatingMode(run_mode)) {
    return FailToPublish(kFailed, kFailed);
  }

  // Whatever is not a leaf is published as "0", a negotiating run mode included.
  const char* value = is_leaf ? vstk::kLeafValue : vstk::kStackValue;
  // ResumeAsLeaf reads this key at the next start, and only "1" lets it skip the negotiation.
  const u32 saved = vstk::WriteBootKey(vstk::kLastModeKey, value);
  vstk::SaveBootKeys();
  // The host's line-card update waits for this key.
  const u32 notified = pub::WriteEnv(pub::Env::kMemory, "vstack_negotiation_result", value);
  if (is_leaf) {
    log::Debug("[INFO][LCM]  : Notify updatelpu LC mode return %d.\r\n", notified);
  } else {
    log::Debug("[INFO][LCM]  : Notify updatelpu MMB mode return %d.\r\n", notified);
  }
  pub::AddStartupStamp(kStampModeSettled);
  // Both writes must have worked for kOk. The stamp above is added either way.
  return saved == kOk && notified == kOk ? kOk : FailToPublish(saved, notified);
}

// A failed write or save shows only in the log; the result is kOk for any value that is not null.
STK_ERRCODE VSTK_ADP_SetDeviceMode(const char* value) {
  if (value == nullptr) return kNullArgument;
  if (vstk::WriteBootKey(vstk::kLastModeKey, value) == kOk) {
    log::Debug("[INFO]       : Set env vstack_mode as %s to env succeeded.\r\n", value);
  } else {
    log::Debug("[ERR]        : Set env vstack_mode failed, the env is %s\r\n", value);
  }
  if (vstk::SaveBootKeys() == kOk) {
    log::Debug("[INFO]       : Save env vstack_mode success, the env is %s\r\n", value);
  } else {
    log::Debug("[ERR]        : Save env vstack_mode failed, the env is %s\r\n", value);
  }
  return kOk;
}

void STK_SleepXSecond(u32 seconds) {
  // Sleeps in half seconds, so 3 seconds take 6 rounds and 0 returns at once. Widening to u64
  // before doubling keeps counts from 2^31 up from wrapping.
  for (u64 halves = u64{seconds} * 2; halves > 0; --halves) STK_NanoSleep(pub::kHalfSecond);
}

}  // namespace swarm
