#pragma once

// A switch for one test: a board in a folder of its own, which is removed when the process ends.
//
//   test::PowerOn({.DeviceType = 11, .StackId = 2});   // the board alone; the library is not started
//   test::LoadIdentity();                              // or test::StartUp(), as the host does it
//   standin::Refuse("FE_XGS_STK_CreateTrunk", FE_E_INTERNAL, 1);
//   ...
//   EXPECT_TRUE(test::Logged("Create trunk failed."));
//
// Time is simulated: sleeps cost nothing, and the library's threads run only while the test is in test::Run().

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "standin/board.h"
#include "standin/boot_env.h"
#include "standin/chip.h"
#include "standin/folder.h"
#include "standin/host.h"
#include "standin/logs.h"
#include "standin/ports.h"
#include "standin/refusal.h"

namespace swarm::test {

using Bytes = std::vector<u8>;

struct Setup {
  u32 DeviceType = 22;
  u32 BoardType = 0;                     // when not the device type's usual one
  u32 StackId = 1;                       // in NVRAM; 0 leaves NVRAM blank
  std::optional<std::string> SavedText;  // see StackText()
  standin::Environment Environment;
  standin::Board Board;  // its BoardType is ignored
  bool RealTime = false;
};

// A chassis type, which no board has, is written straight into the library.
void PowerOn(const Setup& setup = {});
const standin::Folder& Folder();

// The saved text of a member in domain 10 whose two stack ports have the model's first stack ports, `width` each.
std::string StackText(u32 device_type = 22, u32 member = 1, u32 width = 1);

// Has the library read its device and board type and set up its configuration image with the stored ID, and no more.
void LoadIdentity();
// Runs the whole start-up as the host does, and gives its result.
STK_ERRCODE StartUp();
// Opens the channel to the management process, as its run message would.
inline constexpr u32 kMngPid = 0x501;
inline constexpr u32 kMngCid = 0x601;
void OpenManagementChannel();
// Lets the library's threads run.
void Run(std::chrono::microseconds duration);
// What the protocol's thread does with the messages waiting on its thread queue, `most` of them at most, in the order
// posted; their number.
u32 LetProtocolTakeItsMessages(u32 most = ~0U);

// The index-th (from 0) of the board's ports to stack with, or of a leaf's uplinks, under this member's ID.
STK_PANEL_PORT StackPort(u32 index);
standin::ChipPort ChipPortOf(STK_PANEL_PORT port);
standin::PortState StateOf(STK_PANEL_PORT port);
// Enables the port and gives it a carrier.
void LinkUp(STK_PANEL_PORT port);
// Takes its carrier away, which runs the port-down callback if the link was up.
void LinkDown(STK_PANEL_PORT port);

// The debug log: one stream of it, or all in the order written.
std::string LogText(std::optional<u32> stream = std::nullopt);
std::string ConsoleText();
u32 TimesLogged(std::string_view text);
// Whether the text is in the debug log, in a value of a diagnostic or operator record, or on the console.
::testing::AssertionResult Logged(std::string_view text);
std::vector<standin::LogRecord> RecordsWithId(u32 id);

// The payloads sent to the management process (or the forwarding engine) whose first word is `type`, or all of them.
std::vector<Bytes> MngMessages(std::optional<u32> type = std::nullopt);
std::vector<Bytes> FeiswMessages(std::optional<u32> type = std::nullopt);

// A packet as it left, without its link head.
struct SentPacket {
  u32 Module;
  u32 Type;
  std::vector<STK_PANEL_PORT> Ports;  // by which it left, without the member ID
  Bytes Packet;
};
std::vector<SentPacket> SentPackets();
std::vector<SentPacket> SentPackets(u32 module, u32 type);
// Hands a whole frame to the receive callback. The link must be up.
std::optional<u32> Receive(STK_PANEL_PORT port, Bytes frame);

// The MemoryProc column of each packet that waits in a module's resend list, as the list's dump gives it.
std::vector<u32> DumpedResendMemoryModes(u32 module);

// Forgets every log, message, frame, stamp and reboot so far, and the counts of calls.
void Forget();
// To find a descriptor that was left open.
u32 OpenDescriptors();

// Reads a record from bytes; what they lack reads as zeros.
template <typename Record>
Record As(const Bytes& bytes, size_t offset = 0) {
  Record record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  if (offset < bytes.size()) {
    std::memcpy(static_cast<void*>(&record), bytes.data() + offset, std::min(sizeof record, bytes.size() - offset));
  }
  return record;
}

template <typename Record>
Bytes BytesOf(const Record& record) {
  Bytes bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

}  // namespace swarm::test
