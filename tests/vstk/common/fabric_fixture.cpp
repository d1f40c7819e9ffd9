/*
 * Stands in for the frame layer and the protocol code around the fabric functions, keeping what
 * they would send and supplying the leaf records they ask for. The constructor registers the
 * fixture in one pointer, through which the wrapped C functions reach its members. PowerOn brings
 * up the board and its identity, and Join adds the stack records on top. Leaf records live in the
 * fixture and are chained anew after each change.
 */
#include "vstk/common/fabric_fixture.h"

#include "adp/frame/frame.h"
#include "cfg/nvram/module_id_block.h"
#include "pro/start_values.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm::test {
namespace {

// The wrapped functions have no parameter for the fixture and find it here. They use the pointer
// unchecked, so code that reaches them must run during a fixture's lifetime, one fixture at a
// time.
FabricTest* running = nullptr;

}  // namespace

#pragma GCC diagnostic ignored "-Wmissing-declarations"
extern "C" {

// With the linker's --wrap, calls of STK_SendPacket land in the __wrap_ function, and the __real_
// name reaches the wrapped one. C linkage keeps these names exactly as the linker expects them.
STK_ERRCODE __real_STK_SendPacket(void* packet, u32 length);
STK_ERRCODE __wrap_STK_SendPacket(void* packet, u32 length) {
  // An over-long packet goes to the real function, so that its own handling of the length is
  // tested; it does not appear in sent.
  if (length > adp::kMaxPacketLength) return __real_STK_SendPacket(packet, length);
  running->sent.emplace_back(static_cast<u8*>(packet), static_cast<u8*>(packet) + length);
  return kOk;
}

VSTK_PRPRO_LC_INFO_HEAD_S* __wrap_VSTK_PRPRO_GetRemoteInfoHead() { return &running->leaf_list; }
VSTK_PRPRO_LC_INFO_S* __wrap_VSTK_PRPRO_GetLCInfoHead() { return running->leaf_list.First; }
VSTK_PRPRO_LC_INFO_S* __wrap_VSTK_RMPRO_GetLCInfoHead() { return running->leaf_list.First; }

VSTK_PRPRO_LC_INFO_S* __wrap_VSTK_PRPRO_GetLCInfoPoint(u32 slot) {
  for (VSTK_PRPRO_LC_INFO_S& leaf : vstk::LcRecords(running->leaf_list.First)) {
    if (leaf.Slot == slot) return &leaf;
  }
  return nullptr;
}

STK_ERRCODE __wrap_VSTK_PRPRO_SendSynModArrageAck(u32 serial) {
  running->acknowledged.push_back(serial);
  return kOk;
}
STK_ERRCODE __wrap_VSTK_RMPRO_SendSynModArrageAck(u32 serial) { return __wrap_VSTK_PRPRO_SendSynModArrageAck(serial); }

}  // extern "C"

FabricTest::FabricTest() { running = this; }

FabricTest::~FabricTest() { running = nullptr; }

void FabricTest::PowerOn(const test::Setup& setup) {
  test::PowerOn(setup);
  LoadIdentity();
}

void FabricTest::Join(const test::Setup& setup, STK_PRO_ROLE_E role) {
  PowerOn(setup);
  ASSERT_EQ(STK_NvramModVar(), kOk);
  ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  members[0].StackId = setup.StackId;
  members[0].LocalRole = role;
  members[0].State = STK_STATE_RUNNING;
  // The own record is needed at index 0 and at the own stack ID, so member 2 fills entries 0 and
  // 2. The copy comes last to include the fields set above.
  members[setup.StackId] = members[0];
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = 1;
}

VSTK_PRPRO_LC_INFO_S& FabricTest::AddLeaf(u32 slot, u32 device_type) {
  // A deque keeps references to its elements valid when one is appended, so leaves returned
  // earlier stay usable. Removing a leaf can invalidate them.
  vstk::LcNode& leaf = leaves_.emplace_back();
  leaf.Slot = slot;
  leaf.DevType = device_type;
  Relink();
  return leaf;
}

void FabricTest::RemoveLeaf(u32 slot) {
  std::erase_if(leaves_, [&](const vstk::LcNode& leaf) { return leaf.Slot == slot; });
  Relink();
}

// Rebuilds the chain from nothing, because erasing may move the nodes that the old links point to.
// The order is that of adding, so a leaf has to add its own record first.
void FabricTest::Relink() {
  leaf_list = {};
  for (vstk::LcNode& leaf : leaves_) {
    leaf.Next = nullptr;
    (leaf_list.Last != nullptr ? leaf_list.Last->Next : leaf_list.First) = &leaf;
    leaf_list.Last = &leaf;
    ++leaf_list.TotalRMNumber;
  }
}

std::vector<u32> FabricTest::ModsOf(u32 slot) {
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (VSTK_PRO_RequireModIdbySlot(slot, &count, mods) != kOk) return {};
  return {mods, mods + count};
}

std::vector<u32> FabricTest::Reboots() {
  std::vector<u32> causes;
  for (const standin::Reboot& reboot : standin::Reboots().All()) causes.push_back(reboot.Cause);
  return causes;
}

std::vector<std::pair<u32, u32>> FabricTest::Routes() const {
  std::vector<std::pair<u32, u32>> routes;
  for (const Bytes& packet : sent) {
    const STK_CTRL_WORD_S ctrl = As<BarePacket>(packet).Ctrl;
    routes.emplace_back(ctrl.SendMode, ctrl.OutPort);
  }
  return routes;
}

}  // namespace swarm::test
