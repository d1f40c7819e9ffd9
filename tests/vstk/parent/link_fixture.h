/*
 * Builds the records that the parent's link tests start from and keeps pointers to them, so that a
 * test can change a state directly and then call a procedure. The packets these procedures send
 * are gathered by the base fixture.
 */
#pragma once

#include "lcm/local_info.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/parent_fixture.h"

namespace swarm::test {

// The master, with both stack ports up and two of fabric port 1's three configured members up to leaf 101.
class FabricLinkTest : public ParentTest {
 protected:
  void SetUp() override {
    Start();
    OpenManagementChannel();
    ASSERT_EQ(STK_ResendMsgMutexInit(), kOk);
    stack_.StackId = 1;
    stack_.SysMac = ParentMac(1);
    stack_.Port(1).ProState = stack_.Port(2).ProState = lcm::kPortUp;
    g_pstLCMLocalInfo = &stack_;
    local_ = parent::NewLocalInfo();
    *local_ = {.DomainId = 10, .StackId = 1, .MAC = ParentMac(1), .RunState = STK_STATE_RUNNING};
    // The assignment replaces the whole record, member list included, so it has to come before the
    // members are appended. The counts are set by hand: MemberNum is 3 although the list holds
    // two.
    port_ = &parent::PortOf(*local_, 1);
    *port_ = {.id = 1, .ProState = lcm::kPortUp, .MemberNum = 3, .ProUpNum = 2, .PhyUpNum = 1, .BindSlot = 101};
    for (u32 index : {0, 1}) {
      member_[index] = parent::NewMember(StackPort(index));
      member_[index]->LinkState = member_[index]->ProState = lcm::kPortUp;
      member_[index]->PeerMAC = LeafMac(101);
      member_[index]->PeerStackportID = 1;
      parent::AppendMember(*port_, *member_[index]);
    }
  }

  STK_LCM_LOCAL_INFO_S stack_{};
  VSTK_PRLCM_LOCAL_INFO_S* local_ = nullptr;
  VSTK_PRLCM_FABRIC_PORT_S* port_ = nullptr;
  STK_LCM_MEMPORT_S* member_[2] = {};
};

}  // namespace swarm::test
