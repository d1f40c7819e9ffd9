/*
 * Checks which stack-mode ports survive when the ports around them on the same core are not stack
 * ports too, and what stays in NVRAM when a single port is taken out. Configure() powers on a
 * model and puts one port list into memory and NVRAM. A case then runs the check or the deletion
 * and compares the lists left behind, the counts, the conflict flag and the messages to the
 * operator. The lists, the flag and the name table are global, so the cases set them up anew; only
 * the end of the last test builds on what its loop left.
 */
#include "adp/port/port_cores.h"

#include "base/model.h"
#include "base/port_codes.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_port_table.h"
#include "support/switch.h"

namespace swarm {
namespace {

using Ports = std::vector<STK_PANEL_PORT>;

// Removes free entries wherever they stand, so a comparison sees the order of the ports but not a
// hole between them.
template <std::size_t N>
Ports Used(const be32 (&list)[N]) {
  Ports ports(list, list + N);
  std::erase(ports, cfg::kFreePort);
  return ports;
}

// The tail is filled with the free mark from where the copy ended. The copy itself has no bound,
// so `ports` must not be longer than the list.
template <std::size_t N>
void Fill(be32 (&list)[N], const Ports& ports) {
  std::fill(std::copy(ports.begin(), ports.end(), list), list + N, cfg::kFreePort);
}

// Reads the file again at each call, so it shows what was really written and not the image in
// memory.
STK_NVRAM_CFG_S Stored() { return test::As<STK_NVRAM_CFG_S>(test::Folder().ReadNvram()); }

// The ports are members, and all of them in logical port 1, in memory and as far as the model stores them.
void Configure(u32 device_type, const Ports& ports) {
  test::PowerOn({.DeviceType = device_type});
  test::LoadIdentity();
  test::OpenManagementChannel();
  // Cleared here so that the flag a case reads afterwards was raised by the check itself.
  STK_FreshCfgConflictFlag(0);
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  Fill(g_auiStackModePort, ports);
  Fill(config->MemPort, ports);
  Fill(config->LogicPort1.MemPort, ports);
  config->TotalNum = config->LogicPort1.TotalNum = ports.size();
  ASSERT_EQ(STK_WriteStackConfig(config, sizeof *config), kOk);
  test::Forget();
}

// The messages are raw bytes, so they are searched for the text as a part; the wording around it
// is left open.
bool OperatorWasTold(std::string_view text) {
  for (const test::Bytes& message : test::MngMessages()) {
    if (std::string(message.begin(), message.end()).find(text) != std::string::npos) return true;
  }
  return false;
}

// A null Advice stands for no conflict. In the second row 10GE ports 5, 6 and 7 are configured
// without 8, so the three go, 0x201 stays, and the advice names the four that belong together. In
// the third row the cores hold two ports: 1 and 2 are complete, while 3 lacks 4.
TEST(PortCores, APortStaysOnlyWithItsWholeCore) {
  const struct {
    u32 DeviceType;
    Ports Configured;
    Ports Kept;
    const char* Advice;
  } cases[] = {
      {kDeviceKM2450EI, {0x101, 0x102, 0x103, 0x104}, {0x101, 0x102, 0x103, 0x104}, nullptr},
      {kDeviceKM2450EI, {0x105, 0x201, 0x106, 0x107}, {0x201}, "(10GE1/0/5, 10GE1/0/6, 10GE1/0/7, 10GE1/0/8)"},
      {kDeviceKM7250EI, {0x101, 0x102, 0x103}, {0x101, 0x102}, "(10GE1/0/3, 10GE1/0/4) should"},
      {kDeviceKM2460EI, {0x501, 0x301}, {0x301}, "The interface 25GE1/0/1 is invalid"},
      {kDeviceDU3950DA, {0x102}, {0x102}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DeviceType);
    Configure(c.DeviceType, c.Configured);
    STK_PANEL_PORT deleted[cfg::kMaxStackModePorts] = {};
    EXPECT_EQ(STK_PortWapcoreCheck(deleted), c.Advice != nullptr ? adp::kConfigConflict : kOk);
    EXPECT_EQ(STK_GetCfgConflictFlag(), c.Advice != nullptr ? 1U : 0U);
    EXPECT_EQ(Used(STK_GetNvramCfg()->LogicPort1.MemPort), c.Kept);
    EXPECT_TRUE(c.Advice == nullptr ? test::MngMessages().empty() : OperatorWasTold(c.Advice));
    // The stored copy is compared only where this query gives 0; the image in memory is checked
    // for the other devices as well.
    if (STK_GetNewTorDeviceAfterGen2() == 0) {
      EXPECT_EQ(Used(Stored().MemPort), c.Kept);
      EXPECT_EQ(Stored().TotalNum, c.Kept.size());
    }
  }
}

// A 40GE port needs its partner, whole or split: 40GE 3 as sub-ports 1 and 2 beside a whole 40GE 4
// keeps 3 ports. 40GE 1 alone keeps none, and the advice offers both forms of the partner. The
// last row is dropped without a message.
TEST(PortCores, OnTheKm7260APortMayHaveItsPartnerWholeOrSplit) {
  struct Name {
    u8 Type;
    u8 Number;
    u8 SubPort;
  };
  const struct {
    std::vector<Name> Configured;
    u32 Kept;
    const char* Advice;
  } cases[] = {
      {{{kIf40Ge, 1, 0}, {kIf40Ge, 2, 0}}, 2, nullptr},
      {{{kIf40Ge, 3, 1}, {kIf40Ge, 3, 2}, {kIf40Ge, 4, 0}}, 3, nullptr},
      {{{kIf100Ge, 1, 0}}, 1, nullptr},
      {{{kIf40Ge, 1, 0}}, 0, "(40GE1/1/1, 40GE1/1/2) or the interfaces (40GE1/1/1, 40GE1/1/2:1, 40GE1/1/2:2)"},
      {{{kIf40Ge, 2, 2}}, 0, "(40GE1/1/1, 40GE1/1/2:1, 40GE1/1/2:2) or the interfaces (40GE1/1/1:1, 40GE1/1/1:2, "},
      {{{kIf100Ge, 1, 2}}, 0, "(100GE1/1/1:1, 100GE1/1/1:2, 100GE1/1/1:3, 100GE1/1/1:4)"},
      {{{kIfGe, 1, 0}}, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Ports ports;
    // These 10GE numbers only give the entries distinct values; the case's real type, number and
    // sub-port come from the name table below.
    for (u32 i = 1; i <= c.Configured.size(); ++i) ports.push_back(PanelPort::Of(0, 1, kIf10Ge, i));
    Configure(kDeviceKM7260EI, ports);
    STK_ADP_InitTorPortIfnameVar();
    // The assignment empties the table before the reference is bound to it, so Count starts at 0
    // and the rows made by the initialisation are gone.
    STK_TOR_PORT_IFNAME_S& table = *STK_ADP_GetTorPortIfnameVar() = {};
    for (const auto& [type, number, sub_port] : c.Configured) {
      // Count indexes both the table and `ports`, which ties row i to configured port i; it may go
      // up only after the row is written.
      table.MemPort[table.Count] = {1, 1, 1, 1, number, type, sub_port, 1, 0, 0, 0, ports[table.Count]};
      ++table.Count;
    }
    // The result is kOk even where ports are dropped, so the number of ports left is what tells
    // the cases apart.
    EXPECT_EQ(STK_PortWapcoreCheckFor7260(), kOk);
    EXPECT_EQ(Used(g_auiStackModePort).size(), c.Kept);
    EXPECT_TRUE(c.Advice == nullptr ? test::MngMessages().empty() : OperatorWasTold(c.Advice));
  }
}

TEST(PortCores, RemovingAPortKeepsTheStoredCountsTrue) {
  // The three counts are the first, the second and the last thing read before the member list is edited.
  for (const int reads_before : {0, 1, 6}) {
    SCOPED_TRACE(reads_before);
    Configure(kDeviceKM2450EI, {0x101, 0x102, 0x103});
    // Lets `reads_before` reads through and then fails one with EIO. The deletion must still turn
    // the stored counts 3, 3, 0 into 2, 2, 0.
    standin::Refuse("read /dev/nvram", EIO, 1, reads_before);
    EXPECT_EQ(STK_DeletePortFromNvram(0x102), kOk);
    EXPECT_EQ(Used(Stored().MemPort), (Ports{0x101, 0x103}));
    EXPECT_EQ(Stored().TotalNum, 2);
    EXPECT_EQ(Stored().LogicPort1.TotalNum, 2);
    EXPECT_EQ(Stored().LogicPort2.TotalNum, 0);
  }

  // Takes 0x101 out of the member list alone, so the two stored lists disagree. The deletion then
  // reports failure but still clears the logical port's list, whose count goes from 2 to 1.
  ASSERT_EQ(cfg::EditPortRow(cfg::kRowMemPort, kNvramDeletePorts, 0x101), kOk);
  EXPECT_EQ(STK_DeletePortFromNvram(0x101), kFailed);
  EXPECT_EQ(Used(Stored().LogicPort1.MemPort), Ports{0x103});
  EXPECT_EQ(Stored().LogicPort1.TotalNum, 1) << "although the member list lacked the port";

  // With a stored total of 0 and a port still listed, the deletion must leave 0 and not wrap below
  // it.
  ASSERT_EQ(cfg::WriteRow(cfg::kRowTotalNum, 0), kOk);
  EXPECT_EQ(STK_DeletePortFromNvram(0x103), kOk);
  EXPECT_EQ(Stored().TotalNum, 0);
}

}  // namespace
}  // namespace swarm
