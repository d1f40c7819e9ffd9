#pragma once

#include "lcm/local_info.h"
#include "support/switch.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm::test {

// Member 1, started, with `width` member ports in each stack port. Its threads have made their queues,
// and rest until the test lets them run again.
inline void StartMember(u32 width = 1, u32 device_type = 22) {
  PowerOn({.DeviceType = device_type, .SavedText = StackText(device_type, 1, width)});
  ASSERT_EQ(StartUp(), kOk);
  Run(std::chrono::milliseconds(50));
  ASSERT_EQ(VSTK_PRO_LocalModIdInit(), kOk);  // as the end of the election would
  Forget();
}

// Leaves a member of stack port 1 as the link manager would after hearing a neighbour on it.
inline void MarkUp(STK_PANEL_PORT port) {
  LinkUp(port);
  STK_LCM_STACKPORT_S& stack_port = STK_LCM_GetLCMLocalInfo()->Port(1);
  STK_LCM_MEMPORT_S* member = lcm::FindMember(1, port);
  ASSERT_NE(member, nullptr);
  member->LinkState = member->ProState = stack_port.LinkState = stack_port.ProState = lcm::kPortUp;
  member->ReportState = lcm::kReportedUp;
  ++stack_port.PhyUpMemberPortNum;
  ++stack_port.ProUpMemberPortNum;
}

}  // namespace swarm::test
