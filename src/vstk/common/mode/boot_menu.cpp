/*
 * Lets an operator at the console change the switch mode during boot. STK_ModifyDevMode opens a
 * short window for CTRL+Y, then shows the menu and runs STK_UserSwitchMode, which polls for keys
 * and collects a digit and its ENTER in a Selection. STK_ProcAfterUserSwitchMode compares the
 * confirmed choice with the stored keys and, only if they differ in a way that matters, writes the
 * new ones and resets the board. Otherwise the boot goes on with nothing but, after a leaf choice,
 * the port keys changed.
 */
#include "vstk/common/mode/boot_menu.h"

#include "base/log.h"
#include "base/ranges.h"
#include "cfg/uplink_port.h"
#include "pub/board/reboot.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/board_model.h"
#include "pub/os/clock.h"
#include "pub/os/console.h"
#include "pub/os/environment.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/common/mode/boot_mode.h"

namespace swarm {
namespace {

// Doubles as the mark for "no digit pending" in Selection, so it must differ from the menu digits.
constexpr u8 kNoKey = 0;
constexpr u8 kBackspace = 0x08;
constexpr u8 kEnter = 0x0D;
constexpr u8 kCtrlY = 0x19;
// The items are the characters typed, not their numbers. They must stay consecutive because the
// range checks run from kAutoItem to kContinueItem.
enum MenuItem : u8 { kAutoItem = '1', kStackItem = '2', kLeafItem = '3', kContinueItem = '4' };

constexpr u32 kPollsPerSecond = 10;
constexpr u32 kWindowSeconds = 3;
// 30 seconds at 10 polls each make 300 polls. The text in ShowMenu states the 30 seconds
// separately and has to be kept in step.
constexpr u32 kMenuPolls = 30 * kPollsPerSecond;

constexpr STK_ERRCODE kKeepReading = 0x62;

constexpr char kStartupModeKey[] = "vstack_startup_mode";
constexpr char kUserSetStackKey[] = "vstack_mode_user_set_stack";

// The positions of the current mode information, and what they hold.
enum ModeInfo : u32 { kUserMode, kStartupMode, kLastMode, kModeInfoSize };
constexpr char kStackMark = '0';
constexpr char kLeafMark = '1';
constexpr char kUnsetMark = '-';

// What a choice writes to the boot keys, and the mark that the configured mode shows once it is in
// force. The table is indexed by the choice itself, so the order of its rows matters.
struct ChoiceKeys {
  const char* Mode;  // both the configured and the last mode
  const char* StartupMode;
  char Mark;
};

// By STK_DEV_MODE_USER_CFG_E.
constexpr ChoiceKeys kChoiceKeys[] = {
    {vstk::kStackValue, "", kStackMark}, {vstk::kLeafValue, vstk::kLeafValue, kLeafMark}, {"", "", kUnsetMark}};

void PausePoll() { STK_NanoSleep(pub::kSecond / kPollsPerSecond); }

// Takes at most one byte. The key is cleared first, so it never carries over from an earlier poll.
bool ReadKey(int console, u8* key) {
  *key = kNoKey;
  return STK_InPutCOMMUART(console, sizeof *key, key) == 1;
}

// Counts the window down. True when the operator asked for the menu.
bool WaitForCtrlY(int console) {
  STK_OutPutCOMMUART(console, "Press CTRL+Y to modify the switch mode ....................... %d", kWindowSeconds);
  log::Key(": sleep 3s to wait user to modify the switch mode \r\n\r\n");
  for (u32 polls : Numbers(1, kWindowSeconds * kPollsPerSecond)) {
    PausePoll();
    u8 key = kNoKey;
    const bool read = ReadKey(console, &key);
    // Keys other than CTRL+Y and ENTER are read and dropped, and the countdown goes on.
    if (read && key == kCtrlY) return true;
    if (read && key == kEnter) {
      STK_OutPutCOMMUART(console, "\r\n");
      log::Key(": Input enter and use current switch mode \r\n\r\n");
      return false;
    }
    // The line is redrawn once a second: poll 10 shows 2 and poll 20 shows 1. Poll 30 would give
    // 0, which is left to the caller's "skip" line.
    const u32 seconds_left = kWindowSeconds - polls / kPollsPerSecond;
    if (polls % kPollsPerSecond == 0 && seconds_left > 0) {
      STK_OutPutCOMMUART(console, "\rPress CTRL+Y to modify the switch mode ....................... %d", seconds_left);
    }
  }
  return false;
}

void ShowMenu(int console) {
  constexpr const char* kLines[] = {
      "\r\n\r\n",
      "If you modify the switch mode, the switch will reboot. \r\n",
      "\r\n",
      "           Switch Mode Menu\r\n",
      "\r\n",
      "        1. Auto-negotiation mode \r\n",
      "        2. Stack mode \r\n",
      "        3. Leaf mode \r\n",
      "        4. Continue to boot \r\n",
      "\r\n",
      "You have 30 seconds to select the menu, the system will continue to boot when time is up.\r\n",
      "Enter your choice(1-4):",
  };
  for (const char* line : kLines) STK_OutPutCOMMUART(console, "%s", line);
  log::Key(": sleep 30s to wait user to enter choice \r\n\r\n");
}

// Leaves the menu for that of the uplink ports where the model has one. True when it has.
bool LeaveMenu(int console) {
  if (VSTK_ADP_IsDeviceSupportPortConfig() == 1) {
    STK_UserUpLinkPortMode(console);
    return true;
  }
  STK_OutPutCOMMUART(console, "\r\n");
  return false;
}

// Takes a digit already known to be 1, 2 or 3; whatever is not auto or stack ends up as leaf.
u32 ConfirmMode(u8 item) {
  if (item == kAutoItem) {
    log::Debug("[KEY]        : User set switch mode is Auto.\r\n\r\n").Key();
    return STK_DEV_MODE_USER_CFG_AUTO;
  }
  if (item == kStackItem) {
    log::Debug("[KEY]        : User set switch mode is stack.\r\n\r\n").Key();
    return STK_DEV_MODE_USER_CFG_SWITCH;
  }
  log::Debug("[KEY]        : User set switch mode is leaf.\r\n\r\n").Key();
  // A leaf choice drops the split and combined port settings and saves at once, before it is known
  // whether the mode change needs a reboot.
  vstk::ForgetSplitPorts();
  vstk::ForgetCombinedPorts();
  vstk::SaveBootKeys();
  return STK_DEV_MODE_USER_CFG_LEAF;
}

// Choice counts only once Changed is 1. A timeout or "continue" leaves Changed at 0, so the
// default of stack mode is never applied by itself.
struct Selection {
  u8 Pending = kNoKey;
  u32 Choice = STK_DEV_MODE_USER_CFG_SWITCH;
  u32 Changed = 0;
};

// True when the key ends the menu.
bool TakeKey(int console, u8 key, Selection& selection) {
  // ENTER with no digit pending means the same as item 4. A first digit is echoed and stored, then
  // handed on below, where it is not ENTER and so only keeps the menu open. A further digit does
  // not replace it: after 2, typing 3 changes nothing until backspace has removed the 2.
  if (selection.Pending == kNoKey) {
    if (key == kEnter) {
      LeaveMenu(console);
      return true;
    }
    if (!Numbers(kAutoItem, kContinueItem).Contains(key)) return false;
    STK_OutPutCOMMUART(console, "%c", key);
    // The key log shows the choice as it stood before this key.
    log::Debug("[KEY]        : First Input is %d, TempBuf is %d.\r\n\r\n", key, key);
    log::Key(": First Input is %d, TempBuf is %d.\r\n", key, selection.Pending);
    selection.Pending = key;
  }
  return STK_ProcUserInput1To4(console, &selection.Pending, &key, &selection.Choice, &selection.Changed) !=
         kKeepReading;
}

// Only "0" and "1" have marks of their own; other values share '-'.
char MarkOf(const char* key) {
  const pub::EnvValue value = vstk::ReadBootKey(key);
  if (value.Is(vstk::kStackValue)) return kStackMark;
  return value.Is(vstk::kLeafValue) ? kLeafMark : kUnsetMark;
}

}  // namespace

STK_ERRCODE STK_ModifyDevMode(int console) {
  u32 role = 0;
  // A failed role query is treated like a switch that cannot be a leaf: no menu, and the boot goes
  // on.
  if (VSTK_GetLTFAbilityRole(&role) != kOk || role != VSTK_ABILITY_ROLE_REMOTE) return kOk;
  if (WaitForCtrlY(console)) {
    ShowMenu(console);
    return STK_UserSwitchMode(console);
  }
  // Reached after ENTER as well as after the full three seconds.
  STK_OutPutCOMMUART(console, "\rPress CTRL+Y to modify the switch mode ....................... skip\r\n");
  PausePoll();
  return kOk;
}

STK_ERRCODE STK_UserSwitchMode(int console) {
  Selection selection;
  u32 polls = 0;
  // A key that ends the menu breaks out before the increment, so polls equals kMenuPolls only when
  // the time ran out.
  for (; polls < kMenuPolls; ++polls) {
    if (u8 key = kNoKey; ReadKey(console, &key)) {
      log::Debug("[KEY]        : Loop Choice is %u, Input is %d.\r\n\r\n", polls, key).Key();
      if (TakeKey(console, key, selection)) break;
    }
    PausePoll();
  }
  STK_ProcAfterUserSwitchMode(selection.Choice, polls, selection.Changed);
  return kOk;
}

STK_ERRCODE STK_ProcUserInput1To4(int console, u8* pending, u8* key, u32* choice, u32* changed) {
  log::Debug("[KEY]        : Second Input is %d.\r\n\r\n", *key).Key();
  // Clearing the pending digit sends the next key back to the first-digit branch of TakeKey. The
  // console sequence wipes the echoed digit.
  if (*key == kBackspace) {
    *pending = *key = kNoKey;
    STK_OutPutCOMMUART(console, "\b \b");
    PausePoll();
    return kKeepReading;
  }
  // Needs both an ENTER and a valid pending digit. With '2' pending, ENTER passes and gives stack
  // mode; any other key goes back for more.
  if (*key != kEnter || !Numbers(kAutoItem, kContinueItem).Contains(*pending)) return kKeepReading;
  // Leaves *changed alone, so the caller treats "continue" as no choice at all.
  if (*pending == kContinueItem) {
    if (!LeaveMenu(console)) log::Debug("[KEY]        : User select continue.\r\n\r\n").Key();
    return kOk;
  }
  STK_OutPutCOMMUART(console, "\r\n");
  *choice = ConfirmMode(*pending);
  *changed = 1;
  return kOk;
}

void STK_ProcAfterUserSwitchMode(u32 choice, u32 polls, u32 changed) {
  if (polls == kMenuPolls) log::Debug("[KEY]        : 30 seconds is up.\r\n\r\n").Key();
  u32 need_reboot = 0;
  // The checks run left to right, so the stored mode is read only for a confirmed choice, and
  // need_reboot is looked at only after it was filled in.
  if (changed != 1 || STK_JudgeModeChgNeedReboot(choice, &need_reboot) != kOk || need_reboot != 1) return;

  if (choice == STK_DEV_MODE_USER_CFG_SWITCH) {
    log::Debug("[KEY]        : user choose ctrl+y to modify device mode to STK_DEV_MODE_USER_CFG_SWITCH.\r\n\r\n")
        .Key();
    // Only written here; the save inside STK_SetDevEnvVar covers this key too, so that call has to
    // follow and the reset has to come after both.
    vstk::WriteBootKey(kUserSetStackKey, vstk::kStackValue);
  } else {
    log::Debug("[KEY]        : user choose ctrl+y to modify device mode to %u.\r\n\r\n", choice).Key();
    vstk::WriteBootKey(kUserSetStackKey, "");
  }
  STK_SetDevEnvVar(choice);
  STK_SleepXSecond(1);
  log::Debug("[KEY]        : Judge mode change need reboot, reset reason: switch mode.\r\n\r\n").Key();
  STK_SelfBoardReset(kRebootSwitchModeChanged);
}

STK_ERRCODE STK_JudgeModeChgNeedReboot(u32 choice, u32* need_reboot) {
  if (need_reboot == nullptr) return kNullArgument;
  if (choice >= CountOf(kChoiceKeys)) return kFailed;
  char info[kModeInfoSize];
  STK_GetCurDevModeInfo(info);
  // Auto needs this extra test because a remembered leaf would steer the next start. With marks
  // '-', '-', '1', choosing auto gives 1, while with '0' as the configured mark, choosing stack
  // gives 0 whatever the other two hold.
  const bool remembers_leaf = info[kStartupMode] == kLeafMark || info[kLastMode] == kLeafMark;
  *need_reboot =
      info[kUserMode] != kChoiceKeys[choice].Mark || (choice == STK_DEV_MODE_USER_CFG_AUTO && remembers_leaf);
  return kOk;
}

STK_ERRCODE STK_GetCurDevModeInfo(char info[kModeInfoSize]) {
  info[kUserMode] = MarkOf(vstk::kUserModeKey);
  info[kStartupMode] = MarkOf(kStartupModeKey);
  info[kLastMode] = MarkOf(vstk::kLastModeKey);
  return kOk;
}

// Writes all three keys before a single save. A choice outside the table is logged and leaves the
// stored keys untouched.
void STK_SetDevEnvVar(u32 choice) {
  if (choice >= CountOf(kChoiceKeys)) {
    log::Debug("[ERR]        : Invalid device config mode, DevModeUser: %u\r\n", choice);
    return;
  }
  vstk::WriteBootKey(vstk::kLastModeKey, kChoiceKeys[choice].Mode);
  vstk::WriteBootKey(vstk::kUserModeKey, kChoiceKeys[choice].Mode);
  vstk::WriteBootKey(kStartupModeKey, kChoiceKeys[choice].StartupMode);
  vstk::SaveBootKeys();
}

}  // namespace swarm
