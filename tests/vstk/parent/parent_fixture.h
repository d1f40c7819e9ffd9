#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "base/model.h"
#include "pro/records.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/packets/lc_record.h"
#include "support/switch.h"

namespace swarm::test {

constexpr Mac ParentMac(u8 id) { return {{2, 0, 0, 0, 0, id}}; }
constexpr Mac LeafMac(u8 slot) { return {{2, 0, 0, 0, 1, slot}}; }

// A running parent without threads: the test calls the handlers. While it runs, the linker's --wrap puts its public
// members in the place of the frame layer and of what only a chassis answers.
class ParentTest : public ::testing::Test {
 public:
  static constexpr u32 kPeerBoardSlot = 18;

  std::vector<Bytes> sent;
  u8 enable_mode = VSTK_ENABLE_MODE_PARENT;
  bool board_master = true;

 protected:
  ParentTest();
  ~ParentTest() override;

  // As member 1, the master, or as member 2, the standby.
  static void Start(STK_PRO_ROLE_E role = STK_ROLE_MASTER);
  static VSTK_PRPRO_LC_INFO_S& AddLeaf(u32 slot, u32 device_type = kDeviceZA2410DO);
  static std::vector<u32> Slots();
};

}  // namespace swarm::test
