// A leaf in its slot that is still collecting, under master 1 and standby 2. No thread runs: the test calls handlers.
#pragma once

#include <gmock/gmock.h>

#include "base/model.h"
#include "pro/election/degrade.h"
#include "pro/records.h"
#include "pro/start_values.h"
#include "pub/crc32.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/reply.h"
#include "support/switch.h"
#include "vstk/leaf/leaf_records.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/start_up.h"

namespace swarm::leaf {

inline constexpr pub::RequestContext kContext{sizeof(pub::RequestContext), {7, 8, 9}};

inline VSTK_PRPRO_LC_INFO_S& Self() { return *VSTK_RMPRO_GetSwitchInfo(); }
inline STK_PRO_GLOBAL_INFO_S& System() { return *STK_PRO_GetStkSwitchGlobalInfo(); }

inline void StartCollecting(ParentKind parents = kParentBox, u32 device_type = kDeviceZA2410DO) {
  test::PowerOn({.DeviceType = device_type});
  // The hand-overs that the last case saw are gone, as after a boot.
  pro::ForgetHandOvers();
  test::LoadIdentity();
  test::OpenManagementChannel();
  STK_GenerateCrc32Table();
  const bool is_tor = parents == kParentBox;
  g_stDevRunState.DevRunMode = is_tor ? STK_RUNNING_STATE_TYPE_TOR_LEAF : STK_RUNNING_STATE_TYPE_CHASSIS_LEAF;
  g_stDevRunState.LeafEnableMode = is_tor ? VSTK_ENABLE_MODE_PARENT : VSTK_ENABLE_MODE_LEAF;
  MakeLeaf(parents);
  ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
  ASSERT_EQ(VSTK_RMPRO_Init(), kOk);
  Self().Slot = kTestSlot;
  pro::LocalRecord()->Mac = Self().MAC;
  System().ActiveMasterStackId = 1;
  System().ActiveMasterMac = ParentMac(1);
  System().StandbyMasterStackId = 2;
  System().StandbyMasterMac = ParentMac(2);
}

template <typename Packet>
STK_ERRCODE Deliver(STK_ERRCODE (*handler)(void*, u32), Packet packet) {
  return handler(&packet.Ctrl, kFullLength<Packet>);
}

// The causes of the resets since the last call.
inline std::vector<u32> TakeResets() {
  std::vector<u32> causes;
  for (const standin::Reboot& reboot : standin::Reboots().Take()) causes.push_back(reboot.Cause);
  return causes;
}

}  // namespace swarm::leaf
