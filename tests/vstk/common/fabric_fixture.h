#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <vector>

#include "base/model.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
#include "support/switch.h"

namespace swarm::test {

// One switch with its protocol records and no thread: the test calls the handlers. While it runs, the linker's --wrap
// puts its public members in the place of the frame layer, with every port up, and of the two sides' protocols.
class FabricTest : public ::testing::Test {
 public:
  std::vector<Bytes> sent;
  std::vector<u32> acknowledged;          // serials of the module-ID table
  VSTK_PRPRO_LC_INFO_HEAD_S leaf_list{};  // on a leaf, its first record is the own

 protected:
  FabricTest();
  ~FabricTest() override;

  // The board and its identity alone.
  static void PowerOn(const test::Setup& setup);
  // A running member of a stack, whose master is member 1.
  void Join(const test::Setup& setup, STK_PRO_ROLE_E role = STK_ROLE_MASTER);

  VSTK_PRPRO_LC_INFO_S& AddLeaf(u32 slot, u32 device_type = kDeviceZA2410DO);
  void RemoveLeaf(u32 slot);

  static std::vector<u32> ModsOf(u32 slot);
  static std::vector<u32> Reboots();
  // The send mode and out port of each packet sent.
  std::vector<std::pair<u32, u32>> Routes() const;

 private:
  void Relink();

  std::deque<vstk::LcNode> leaves_;
};

constexpr STK_PANEL_PORT Port10GE(u32 member, u32 number) { return PanelPort::Of(member, 0, kIf10Ge, number); }
constexpr STK_PANEL_PORT Port40GE(u32 member, u32 number) { return PanelPort::Of(member, 0, kIf40Ge, number); }

}  // namespace swarm::test
