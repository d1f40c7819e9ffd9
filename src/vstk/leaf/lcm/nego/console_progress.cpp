/*
 * Writes the start-up progress of a leaf to the console: the mode negotiation, the wait for a
 * first parent and the uplink port type. A progress line opens at 1% and is then rewritten with a
 * leading carriage return, but only when its percentage changes. The state lives in file-level
 * variables that nothing here resets, so a line starts once and the closing messages appear at
 * most once in the life of the process.
 */
#include "vstk/leaf/lcm/nego/console_progress.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/os/console.h"
#include "pub/os/startup_stamp.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/nego/device_mode.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kWhole = 100;
constexpr u32 kConnectedStamp = 0;  // the host has no ID for this milestone

// A console line that is rewritten in place.
struct Progress {
  bool started = false;
  // Matches the 1% that the opening line shows.
  u32 percent = 1;

  // False when the line already says so.
  bool Advance(u32 seconds, u32 limit) {
    // Clamping first keeps the result at 100 or below, and multiplying before dividing keeps the
    // fraction: with a limit of 200, second 50 gives 5000 / 200 = 25 and second 250 gives 100. The
    // limit must not be 0.
    const u32 now = std::min(seconds, limit) * kWhole / limit;
    // Stores the new value and compares it with the old one in a single step.
    return std::exchange(percent, now) != now;
  }
};

Progress negotiation;
Progress connection;
bool connection_done = false;
bool port_type_shown = false;

}  // namespace

void VSTK_RMLCM_PrintLeftTime2Console() {
  // The exchange sets the flag and gives its former value, so the first call opens the line
  // whatever the time is, and later calls update it.
  if (!std::exchange(negotiation.started, true)) {
    STK_OutPut2Console("Completing auto-negotiation................................... 1%%");
  } else if (negotiation.Advance(STK_GetNegoTime(), leaf::kNegotiationLimitSeconds)) {
    STK_OutPut2Console("\rCompleting auto-negotiation................................... %d%%",
                       static_cast<int>(negotiation.percent));
  }
}

STK_ERRCODE VSTK_RMLCM_LeafConnectTimeCount() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : RMLCM Local Info is NULL, quit leaf connect time count.\r\n");
    return kRecordNotAllocated;
  }
  // Nothing is shown once a logic port is up, or while the mode is still being negotiated.
  if (leaf::IsAnyLogicPortUp(*local) || vstk::IsNegotiatingMode(vstk::SwitchMode())) return kOk;
  if (VSTK_ADP_IsRemoteAbilityRole() != 1) return kOk;

  if (!std::exchange(connection.started, true)) {
    STK_OutPut2Console("Leaf Connecting To Spine ..................................... 1%%");
    return kOk;
  }
  const u32* seconds = VSTK_RMLCM_GetLostParTime();
  if (seconds == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to get parent time.\r\n");
    return kRecordNotAllocated;
  }
  // Early seconds round down to 0, which would take the shown 1% backwards, so 0 is stored but not
  // printed.
  if (connection.Advance(*seconds, leaf::kLostParentLimitSeconds) && connection.percent != 0) {
    STK_OutPut2Console("\rLeaf Connecting To Spine ..................................... %d%%",
                       static_cast<int>(connection.percent));
  }
  return kOk;
}

void VSTK_RMLCM_LeafConnectDoneToConsole() {
  // The flag is set before the other checks, so a first call that returns early, for example
  // during a negotiation, also uses up the line.
  if (std::exchange(connection_done, true)) return;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  // A negotiation has a progress line of its own.
  if (vstk::IsNegotiatingMode(vstk::SwitchMode()) || local == nullptr || local->LeafNegoFlag != 0) return;
  if (VSTK_RMLCM_GetLostParTime() == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to get parent time\r\n\r\n");
    return;
  }

  STK_OutPut2Console("\rLeaf Connecting To Spine ..................................... DONE\r\n");
  pub::AddStartupStamp(kConnectedStamp);
}

void VSTK_RMLCM_PortNegoRstToConsole() {
  // The order matters: the flag is touched only after the negotiation has finished, so earlier
  // calls do not use up the line.
  if (VSTK_RMLCM_GetPortNegoState() != VSTK_PORT_NEGO_FINISH || std::exchange(port_type_shown, true)) return;
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1) return;

  const u32 result = VSTK_RMLCM_GetPortNegoRst();
  if (result == VSTK_PORT_NEGO_RST_40GE) {
    STK_OutPut2Console("\nUplink port auto-negotiation result .......................... 4*40GE\r\n");
  } else if (result == VSTK_PORT_NEGO_RST_10GE) {
    STK_OutPut2Console("\nUplink port auto-negotiation result .......................... 8*10GE\r\n");
  } else {
    log::Debug("[INFO][LCM]  : Port nego result is %u\r\n", result);
  }
}

}  // namespace swarm
