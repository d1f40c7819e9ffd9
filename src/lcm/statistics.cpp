/*
 * Refreshes the shared statistics record from three sources, each copied on its own, so one that
 * fails does not hold back the others.
 */
#include "lcm/statistics.h"

#include "adp/chip/counters.h"
#include "adp/frame/statistics.h"
#include "lcm/statistics_record.h"

namespace swarm {

void STK_LCM_SetStatistic() {
  STK_LCM_STATISTIC_S* statistics = STK_LCM_GetStatistic();
  if (statistics == nullptr) return;

  if (const STK_PKT_STAT_S* packets = STK_GetPktStatisticInfo()) statistics->Packets = *packets;
  if (const STK_TIPC_PKT_STAT_S* tipc = STK_GetTIPCPktStatisticInfo()) statistics->Tipc = *tipc;
  lcm::ChipCounters chip{};
  // Read into a local first, so that a failed read cannot spoil the last good counters.
  if (STK_GetXGSPktStatisticInfo(&chip, sizeof(chip)) == kOk) statistics->Chip = chip;
}

}  // namespace swarm
