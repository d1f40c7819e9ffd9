/*
 * Prints how the uplink ports are grouped and lets the operator change the grouping from a console
 * menu at boot. The choice lives in a persistent environment variable as a short text, and one
 * table links that text to the mode and the name shown. STK_UserUpLinkPortMode prints the board's
 * menu, the input loop collects a digit and Enter, STK_SetUpLinkPortMode turns the digit into a
 * mode, and STK_SetUplinkPortEnvVar stores it. The list that was printed must be the one passed to
 * the input loop, since a digit is a position in it.
 */
#include "cfg/uplink_port.h"

#include <algorithm>
#include <span>

#include "base/log.h"
#include "base/model.h"
#include "platform/host.h"
#include "pub/board/device_type.h"
#include "pub/fabric/board_model.h"
#include "pub/os/clock.h"
#include "pub/os/console.h"
#include "pub/os/environment.h"
#include "pub/os/startup_stamp.h"

namespace swarm {
namespace {

constexpr char kPortTypeKey[] = "vstack_port_type";
constexpr char kBackspace = '\b';
constexpr i32 kPollPause = 100 * pub::kMillisecond;

struct UplinkType {
  u32 Mode;
  const char* EnvText;
  const char* Name;
};

// Reading and writing the variable both go through these rows, so a changed EnvText makes values
// stored earlier unknown. kUplinkUnset and kUplinkUnchanged have no row on purpose of lookup:
// TypeOf gives null for them, and the callers handle that.
constexpr UplinkType kUplinkTypes[] = {
    {kUplink8x10GE, "1", "8*10GE"}, {kUplink4x40GE, "2", "4*40GE"}, {kUplink4x10GE, "4", "4*10GE"},
    {kUplink2x40GE, "5", "2*40GE"}, {kUplink6x40GE, "6", "6*40GE"},
};

// The position in a menu is the digit to type: here '2' selects kUplink2x40GE. Each menu ends with
// kUplinkUnchanged, so its highest digit continues the boot.
constexpr u32 kMenuOf395x[] = {kUplink4x10GE, kUplink2x40GE, kUplinkUnchanged};
constexpr u32 kMenuOf24x2Q[] = {kUplink4x10GE, kUplink8x10GE, kUplink2x40GE, kUplinkUnchanged};
constexpr u32 kMenuWithout40Ge[] = {kUplink4x10GE, kUplink8x10GE, kUplinkUnchanged};
constexpr u32 kMenuOf48x6Q[] = {kUplink4x10GE, kUplink8x10GE, kUplink4x40GE, kUplink6x40GE, kUplinkUnchanged};
constexpr u32 kPlainMenu[] = {kUplink4x10GE, kUplink8x10GE, kUplink4x40GE, kUplinkUnchanged};

const UplinkType* TypeOf(u32 mode) {
  const UplinkType* type = std::ranges::find(kUplinkTypes, mode, &UplinkType::Mode);
  return type == std::end(kUplinkTypes) ? nullptr : type;
}

bool Is395x() { return STK_GetDeviceTypeVar() == kDeviceRI3950RI || STK_GetDeviceTypeVar() == kDeviceZI3955DO; }

// The first test that holds decides, so the order matters for a board that meets several. The
// results of TypeOf are used unchecked, which works as long as each mode named here keeps its row
// in the table.
const char* DefaultTypeName() {
  if (VSTK_ADP_Is2400DeviceNotSupport40GE() == 1) return TypeOf(kUplink8x10GE)->Name;
  if (VSTK_ADP_IsDevice2410EI() == 1) return "AUTO-NEGOTIATION";
  if (Is395x() || VSTK_ADP_IsDevice24xx24x2Q() == 1) return TypeOf(kUplink2x40GE)->Name;
  return TypeOf(VSTK_ADP_IsDevice24xx48x6Q() == 1 ? kUplink6x40GE : kUplink4x40GE)->Name;
}

std::span<const u32> MenuOfThisBoard() {
  if (Is395x()) return kMenuOf395x;
  if (VSTK_ADP_IsDevice24xx24x2Q() == 1) return kMenuOf24x2Q;
  if (VSTK_ADP_Is2400DeviceNotSupport40GE() == 1) return kMenuWithout40Ge;
  if (VSTK_ADP_IsDevice24xx48x6Q() == 1) return kMenuOf48x6Q;
  log::Debug("[INFO]       : Device type is %u when user modify uplink port mode.\r\n", STK_GetDeviceTypeVar());
  return kPlainMenu;
}

void Announce(int console, const char* type_name) {
  constexpr u32 kUplinkStampId = 0x0400001B;
  STK_OutPutCOMMUART(console, "Configured uplink port ....................................... %s\r\n", type_name);
  pub::AddStartupStamp(kUplinkStampId, type_name);
}

}  // namespace

STK_ERRCODE STK_GetUplinkPortType(int console, const u32* switch_mode_flag) {
  if (switch_mode_flag == nullptr) return kAdpNullArgument;
  if (VSTK_ADP_IsDeviceSupportPortConfig() != 1) return kOk;
  const pub::EnvValue value = pub::ReadEnv(pub::Env::kPersistent, kPortTypeKey);
  log::Debug("[INFO]       : Get user vstack port type env return %d and value is %s.\r\n", value.Result,
             value ? +value.Text : "0");
  if (*switch_mode_flag != 0) return kOk;
  // A value that matches no row is not an error; the loop runs out and the board's default is
  // announced instead.
  for (const UplinkType& type : kUplinkTypes) {
    if (!value.Is(type.EnvText)) continue;
    Announce(console, type.Name);
    return kOk;
  }
  return STK_GetUplinkDefaultPortType(console);
}

STK_ERRCODE STK_GetUplinkDefaultPortType(int console) {
  Announce(console, DefaultTypeName());
  return kOk;
}

void STK_SetUplinkPortEnvVar(u32 mode) {
  const UplinkType* type = TypeOf(mode);
  // kUplinkUnset passes without a row and clears the stored choice. Another mode without one,
  // kUplinkUnchanged included, is logged and leaves the variable alone.
  if (type == nullptr && mode != kUplinkUnset) {
    log::Debug("[ERR]        : Invalid device config mode, DevModeUser: %u\r\n", mode);
    return;
  }
  pub::WriteEnv(pub::Env::kPersistent, kPortTypeKey, type == nullptr ? "" : type->EnvText);
  pub::SaveEnv(pub::Env::kPersistent);
}

STK_ERRCODE STK_UserUpLinkPortMode(int console) {
  if (VSTK_ADP_IsDeviceSupportPortConfig() != 1) return kOk;
  for (const char* line :
       {"\r\n\r\n", "Modify the uplink port type if needed. \r\n", "\r\n", "           Uplink Port Menu\r\n", "\r\n"}) {
    STK_OutPutCOMMUART(console, "%s", line);
  }
  const std::span<const u32> menu = MenuOfThisBoard();
  u32 choices = 0;
  for (const u32 mode : menu) {
    const UplinkType* type = TypeOf(mode);
    STK_OutPutCOMMUART(console, "        %u. %s \r\n", ++choices, type == nullptr ? "Continue to boot" : type->Name);
  }
  STK_OutPutCOMMUART(console, "\r\n");
  STK_OutPutCOMMUART(console, "Enter your choice(1-%u):", choices);
  // The limit is passed as a character: four entries give '4'. As a choice is a single key, a menu
  // can't have more than nine entries.
  return STK_UserUpLinkPortModeInputPro(console, '0' + choices, menu.data(), choices);
}

// `pending` holds the digit typed so far, 0 for none. Enter without a digit leaves the setting as
// it is and ends the loop. Once a digit is held, just Backspace and Enter have an effect, so
// another digit needs a Backspace first.
STK_ERRCODE STK_UserUpLinkPortModeInputPro(int console, u8 highest_choice, const u32* modes, u32 mode_count) {
  log::Debug("[KEY]        : wait user to enter choice.\r\n\r\n").Key();
  u8 pending = 0;
  u8 done = 0;
  while (done == 0) {
    u8 key = 0;
    // A zero byte counts as no input. The pause keeps the wait from spinning on the console.
    if (STK_InPutCOMMUART(console, sizeof(key), &key) != 1 || key == 0) {
      STK_NanoSleep(kPollPause);
      continue;
    }
    if (pending != 0) {
      log::Debug("[KEY]        : Second Input is %d.\r\n\r\n", key).Key();
      if (key == kBackspace) {
        // Stepping back, printing a space and stepping back again wipes the echoed digit from the
        // screen.
        STK_OutPutCOMMUART(console, "%c %c", kBackspace, kBackspace);
        pending = 0;
        continue;
      }
      // The result is carried by `done`: a refused choice leaves it 0, and the loop goes on with
      // the digit still held.
      if (key == '\r') STK_SetUpLinkPortMode(console, pending, &done, modes, mode_count);
    } else if (key == '\r') {
      STK_OutPutCOMMUART(console, "\r\n");
      done = 1;
    } else if (key >= '1' && key <= highest_choice) {
      pending = key;
      STK_OutPutCOMMUART(console, "%c", key);
      log::Debug("[KEY]        : First Input is %d, cTempBuf is %d.\r\n\r\n", key, pending).Key();
    }
    STK_NanoSleep(kPollPause);
  }
  return kOk;
}

STK_ERRCODE STK_SetUpLinkPortMode(int console, u8 choice, u8* done, const u32* modes, u32 mode_count) {
  constexpr u32 kMostChoices = 7;
  if (done == nullptr || modes == nullptr) return kAdpNullArgument;
  STK_OutPutCOMMUART(console, "\r\n");
  // '3' gives 3 and so modes[2], which is kUplink4x40GE in the plain menu. A character below '0'
  // wraps to a huge unsigned number and fails the upper bound.
  const u32 number = choice - '0';
  if (number == 0 || number > std::min(kMostChoices, mode_count)) {
    log::Debug("[ERR]        : User input the choise value is invalid. Value: %d\r\n", number);
    return kFailed;
  }
  if (const u32 mode = modes[number - 1]; mode == kUplinkUnchanged) {
    log::Debug("[KEY]        : User select continue to boot.\r\n\r\n").Key();
  } else {
    STK_SetUplinkPortEnvVar(mode);
    log::Debug("[KEY]        : User set uplink port is %u.\r\n\r\n", mode).Key();
  }
  *done = 1;
  return kOk;
}

}  // namespace swarm
