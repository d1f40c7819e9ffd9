#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lab/common/status.h"
#include "lab/runner/process.h"
#include "lab/runner/workspace.h"
#include "standin/chip_tables.h"
#include "standin/folder.h"
#include "standin/kernel/kernel.h"
#include "standin/models.h"

namespace lab {

using standin::kNever;
using standin::Time;

struct SwitchOptions {
  uint32_t id = 1;
  uint32_t priority = 100;
  uint32_t domain = 10;
  uint32_t competition_delay = 0;
  std::string cpu;
  standin::Board board;
  bool management = true;
  uint32_t readers = 0;  // threads of its host that query it without pause; real time only
  bool fabric = true;    // its saved configuration has the fabric ports
  bool record = false;
  standin::Environment environment;  // of its first boot
};

// A kind of stack packet, by the two type words of its head.
struct PacketKind {
  uint32_t module;
  uint32_t type;
  auto operator<=>(const PacketKind&) const = default;
};

struct Switch {
  Switch(std::string switch_name, const std::filesystem::path& directory)
      : name(std::move(switch_name)), folder(directory / name) {}

  bool IsUp() const { return process != nullptr; }

  std::string name;
  standin::Folder folder;
  Claim claim;  // on its folder, from its first power on
  SwitchOptions options;

  bool ever_on = false;
  uint32_t saved_id = 1;  // once on: the member ID that its saved configuration names it by, of its last save
  bool powered = false;   // also while it reboots
  Time boots_at = kNever;
  std::vector<uint32_t> resets;              // their causes
  std::size_t marked_resets = 0;             // how many of them came before the last mark
  std::map<PacketKind, uint32_t> drops;      // how many more of its packets of each kind get lost
  std::vector<std::string> standing_orders;  // commands that it is given at every boot

  // Of the present boot.
  std::unique_ptr<Process> process;
  Time deadline = kNever;
  bool busy = false;               // it has yet to answer an advance
  bool told_tables = false;        // at the end of its last turn
  bool asked_reset = false;        // the library has asked for a reset that has yet to come
  bool asked_before_mark = false;  // that reset was asked for before the last mark, so it counts before it
  // It ran as a member at the last mark, but heard no master there and reached no master or standby, and it has done
  // neither since.
  bool cut_off = false;
  Time heard_master = kNever;  // when a hello of its stack's master, past its election, last reached one of its ports
  std::size_t heard_from = 0;  // that master, as an index of the network's switches
  Status status = {};
  standin::ChipTables tables;
  std::set<standin::ChipPort> transmitting;
};

// What a bad cable does to the frames of one direction. Chances are in percent.
struct Impairment {
  uint32_t lose = 0;
  uint32_t repeat = 0;
  uint32_t corrupt = 0;
  Time delay{};  // at most
};

struct Cable;

struct CableEnd {
  Cable* cable = nullptr;
  Switch* owner = nullptr;
  std::string label;  // what follows the colon in a scenario: the stack port, or the switch at an uplink's far end
  standin::FrontPort port = {};
  uint32_t stack_port = 0;  // 0 on an uplink
  uint32_t leaf_slot = 0;   // on a parent's end of an uplink
  bool configured = false;  // the owner's saved configuration has this port

  bool carrier = false;
  bool muted = false;  // this and the next two concern the frames that it sends
  Impairment impairment;
  Time last_arrival{};

  CableEnd& Far() const;
  bool Transmits() const { return owner->transmitting.contains(port.Chip); }
};

struct Cable {
  bool IsUp() const { return plugged && ends[0].Transmits() && ends[1].Transmits(); }

  CableEnd ends[2];
  bool plugged = true;
  bool announced_up = false;
};

inline CableEnd& CableEnd::Far() const { return cable->ends[this == &cable->ends[0] ? 1 : 0]; }

}  // namespace lab
