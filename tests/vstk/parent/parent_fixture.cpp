/*
 * Puts the program into the state of a running stack of two parents and takes the place of the
 * frame layer and the board queries. A test object enters itself in one file-wide pointer when it
 * is built. The wrapped functions look there at each call: while it is set they answer for the
 * test object, otherwise they pass the call on. Since there is one pointer, one such object can be
 * live at a time.
 */
#include "vstk/parent/parent_fixture.h"

#include "cfg/nvram/module_id_block.h"
#include "pro/election/degrade.h"
#include "pro/start_values.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/task.h"

namespace swarm::test {

namespace {

ParentTest* running = nullptr;
VSTK_SPINE_CFG_S spine;

}  // namespace

extern "C" {

// The linker's --wrap sends calls of a function to its __wrap_ name and keeps the original under
// __real_. It matches plain symbol names, hence the C linkage.
STK_ERRCODE __real_STK_SendPacket(void* packet, u32 length);
STK_ERRCODE __wrap_STK_SendPacket(void* packet, u32 length);
u8 __real_VSTK_PRO_GetAndRerutnVStkEnableMode();
u8 __wrap_VSTK_PRO_GetAndRerutnVStkEnableMode();
u32 __real_STK_IsBoardMaster();
u32 __wrap_STK_IsBoardMaster();
STK_ERRCODE __real_STK_GetPeerBoardSlotID(u32* slot);
STK_ERRCODE __wrap_STK_GetPeerBoardSlotID(u32* slot);
STK_ERRCODE __real_STK_GetPeerBoardPresent(u32* present);
STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present);

STK_ERRCODE __wrap_STK_SendPacket(void* packet, u32 length) {
  if (running == nullptr) return __real_STK_SendPacket(packet, length);
  // Keeps a copy, so a case can read the frame after the sender's buffer is gone.
  running->sent.emplace_back(static_cast<u8*>(packet), static_cast<u8*>(packet) + length);
  return kOk;
}

u8 __wrap_VSTK_PRO_GetAndRerutnVStkEnableMode() {
  return running != nullptr ? running->enable_mode : __real_VSTK_PRO_GetAndRerutnVStkEnableMode();
}

u32 __wrap_STK_IsBoardMaster() { return running != nullptr ? running->board_master : __real_STK_IsBoardMaster(); }

STK_ERRCODE __wrap_STK_GetPeerBoardSlotID(u32* slot) {
  if (running == nullptr) return __real_STK_GetPeerBoardSlotID(slot);
  *slot = ParentTest::kPeerBoardSlot;
  return kOk;
}

STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present) {
  if (running == nullptr) return __real_STK_GetPeerBoardPresent(present);
  *present = 1;
  return kOk;
}

}  // extern "C"

ParentTest::ParentTest() { running = this; }

ParentTest::~ParentTest() { running = nullptr; }

// Both members' records are filled in whichever role is asked for; the role only picks which of
// them becomes the local one. A failed ASSERT in here ends Start() but not the case that called
// it.
void ParentTest::Start(STK_PRO_ROLE_E role) {
  const u32 own_id = role == STK_ROLE_MASTER ? 1 : 2;
  PowerOn({.DeviceType = kDeviceKM1750EI, .StackId = own_id});
  LoadIdentity();
  ASSERT_EQ(STK_NvramModVar(), kOk);
  ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
  const pro::Records records;
  for (const u8 id : {1, 2}) {
    records.members[id].StackId = id;
    records.members[id].Mac = ParentMac(id);
    records.members[id].LocalRole = id == 1 ? STK_ROLE_MASTER : STK_ROLE_STANDBY;
    records.members[id].State = STK_STATE_RUNNING;
  }
  *records.local = records.members[own_id];
  records.global->ActiveMasterStackId = 1;
  records.global->ActiveMasterMac = ParentMac(1);
  records.global->StandbyMasterStackId = 2;
  records.global->StandbyMasterMac = ParentMac(2);

  // The hand-overs that the last case saw are gone, as after a boot.
  pro::ForgetHandOvers();
  g_stParAdpLocal.StackId = own_id;
  g_stVstkCfg.EnableFlag = 1;
  g_stVstkCfg.apstSpine[own_id - 1] = &spine;
  ASSERT_EQ(VSTK_PRPRO_Init(), kOk);
  // Comes last, so that a case finds only its own lines in the log.
  Forget();
}

// Gives the record in the list, not the one built here, so a case can change the leaf through the
// reference.
VSTK_PRPRO_LC_INFO_S& ParentTest::AddLeaf(u32 slot, u32 device_type) {
  const VSTK_PRPRO_LC_INFO_S record{.Slot = slot, .DevType = device_type, .MAC = LeafMac(static_cast<u8>(slot))};
  EXPECT_EQ(VSTK_PRPRO_AddLCInfobyLCNode(&record), kOk);
  return *VSTK_PRPRO_GetLCInfoPoint(slot);
}

std::vector<u32> ParentTest::Slots() {
  std::vector<u32> slots;
  for (const auto& leaf : parent::Leaves()) slots.push_back(leaf.Slot);
  // Also checks that the kept count agrees with a walk of the list.
  EXPECT_EQ(slots.size(), VSTK_PRPRO_GetLCInfoNum());
  return slots;
}

}  // namespace swarm::test
