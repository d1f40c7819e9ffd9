#include "lab/runner/network.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "base/packet.h"
#include "lab/runner/errors.h"
#include "lab/runner/provisioning.h"
#include "lab/runner/report.h"
#include "lab/runner/stacks.h"
#include "lab/runner/upgrade.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

// How long a switch may keep the lab waiting, by the machine's clock, in watches of a second. A watch that lasts far
// longer saw the whole machine stand still, as a shared one does now and then, and does not count.
constexpr auto kHangLimit = 120s;
constexpr auto kStalledWatch = 5s;

constexpr Time kCableDelay = 100us;
constexpr Time kRebootDelay = 20s;
constexpr Time kRealTimeRefresh = 500ms;

// A member's reset cause for its master and standby lost.
constexpr uint32_t kLostMasterAndStandby = 0x80000024;

// A master sends its hello once a protocol step, a second; a member that has had none for two does not hear it.
constexpr Time kHelloGap = 2s;

// Boards that are switched on together still start up to this many timer ticks apart.
constexpr uint32_t kPowerOnSpread = 4;
constexpr Time kTick = 100ms;

constexpr std::size_t kLinkHeadSize = 20;

bool TakeDrop(Switch& sender, std::string_view frame) {
  const auto head = RecordFrom<swarm::STK_PKT_HEAD_S>(frame.substr(std::min(frame.size(), kLinkHeadSize)));
  const auto drop = sender.drops.find({head.Module, head.Type});
  if (drop == sender.drops.end()) return false;
  if (--drop->second == 0) sender.drops.erase(drop);
  return true;
}

// Leaves, beside the switch's folder, what it takes to play this boot again without the lab.
std::ofstream BeginRecording(const Boot& boot) {
  const std::filesystem::path recording = boot.folder + ".recording";
  remove_all(recording);
  create_directories(recording);
  copy(boot.folder, recording / kRecordedFolder, std::filesystem::copy_options::recursive);
  std::ofstream(recording / kRecordedBoot) << fmt::format("{}\n", fmt::join(boot.ToArguments(), "\n"));
  return {recording / kRecordedMessages, std::ios::binary};
}

}  // namespace

std::string Seconds(Time time) { return fmt::format("{:.3f}", std::chrono::duration<double>(time).count()); }

Network::Network(Settings settings) : settings_(std::move(settings)), random_(settings_.seed) {
  if (settings_.capture) capture_.emplace(settings_.directory / "cables.pcap");
}

void Network::Say(const std::string& text) const { fmt::print("{:>9}  {}\n", Seconds(now_), text); }

Switch& Network::Declare(const std::string& name) {
  if (std::ranges::count(switches_, name, &Switch::name) != 0) return Find(name);
  Switch& device = switches_.emplace_back(name, settings_.directory);
  device.options.cpu = settings_.cpu;
  device.options.board.Mac = {0x02, 0, 0, 0, static_cast<uint8_t>(switches_.size()), 0};
  device.options.board.SerialNumber = fmt::format("SW{:010}", switches_.size());
  return device;
}

Switch& Network::Find(const std::string& name) {
  const auto role = std::ranges::find(roles_, name, &std::pair<std::string, std::string>::first);
  const auto found = std::ranges::find(switches_, role != roles_.end() ? role->second : name, &Switch::name);
  if (found == switches_.end()) throw Unplayable("there is no switch {}", name);
  return *found;
}

std::vector<std::string> Network::Holders(std::string_view role) const {
  std::vector<std::string> holders;
  for (const Switch& device : switches_) {
    const Status& status = device.status;
    if (device.IsUp() && status.state == State::kRunning && NameOf(status.role) == role) holders.push_back(device.name);
  }
  return holders;
}

void Network::ResolveRoles(const std::vector<std::string>& roles) {
  roles_.clear();
  for (const std::string& role : roles) {
    const std::vector<std::string> holders = Holders(role);
    if (holders.empty()) throw Failure("no switch runs as {}", role);
    if (holders.size() > 1) throw Failure("{} run as {}", fmt::join(holders, " and "), role);
    roles_.emplace_back(role, holders.front());
  }
}

std::string Network::DescribeRoles() const {
  std::vector<std::string> said;
  for (const auto& [role, name] : roles_) said.push_back(fmt::format("{} is {}", role, name));
  return fmt::format("{}", fmt::join(said, ", "));
}

// A reset counts from when the library asked for it: one asked for before the mark counts before it, even though the
// switch reboots only once its notices are out, some seconds later. So does the reset for a master and standby lost of
// a member that the faults before the mark had cut off from them, and that learns of it only after the mark, as when
// the neighbour that heard of the loss reboots: until then, no way to a master or standby of its own stack has opened
// for it, and no hello of its own stack's master has reached it by its own links, from before the mark on. That holds
// for a member still joining its master as for one that runs under it. A member that hears its master, through
// whichever neighbour, is not cut off, and its reset is its own.
void Network::Mark() {
  for (Switch& device : switches_) {
    device.marked_resets = device.resets.size();
    device.asked_before_mark = device.asked_reset;
    device.cut_off = !device.asked_reset && device.status.state >= State::kCollecting && !ReachesLeader(device) &&
                     !HearsMaster(device);
  }
}

// Only a master of its stack that still runs as one and whose hellos still have a way to the member: the faults just
// before the mark have cut off the member of a master switched off then, as a clone that the chaos's heal switches off,
// and the member whose neighbours on the way to it were switched off or pulled, though the last hello came a moment
// before.
bool Network::HearsMaster(const Switch& device) const {
  if (device.heard_master == kNever || now_ - device.heard_master >= kHelloGap) return false;
  const Switch& master = switches_[device.heard_from];
  return master.IsUp() && master.status.role == Role::kMaster && OfOneStack(device, master) && Carries(master, device);
}

bool Network::Carries(const Switch& from, const Switch& to) const {
  // A member passes on the hellos of the master that it counts, while it runs; one that has asked for its reset runs
  // until it reboots.
  const auto passes = [&from](const Switch& s) {
    return s.IsUp() && s.status.state == State::kRunning && Counts(s, from);
  };
  std::vector<const Switch*> reached = {&from};
  for (std::size_t next = 0; next < reached.size(); ++next) {
    const Switch& at = *reached[next];
    if (&at == &to) return true;
    if (&at != &from && !passes(at)) continue;
    for (const Cable& cable : cables_) {
      if (!cable.IsUp()) continue;
      for (const CableEnd& end : cable.ends) {
        const Switch* far = end.Far().owner;
        if (end.owner == &at && !end.muted && std::find(reached.begin(), reached.end(), far) == reached.end()) {
          reached.push_back(far);
        }
      }
    }
  }
  return false;
}

// A hello is the protocol's packet 1, which a parent passes on to its leaves in the fabric's protocol. It names the
// master that sent it, and its relays keep the name. A master counts once it has finished its election, and only one
// of the member's own stack: a member that has lost its own master and standby resets by its rules, whatever other
// stack's master it hears beside it, which it does not join without leaving its own.
void Network::NoteHello(Switch& to, std::string_view frame) {
  constexpr uint32_t kHello = 1;
  const auto packet = RecordFrom<swarm::BarePacket>(frame.substr(std::min(frame.size(), kLinkHeadSize)));
  const uint32_t module = packet.Head.Module;
  if (packet.Head.Type != kHello || (module != swarm::STK_PKT_MODULE_PRO && module != swarm::STK_PKT_MODULE_VSTK_PRO)) {
    return;
  }
  const auto sent = [&packet, &to](const Switch& from) {
    return from.IsUp() && from.status.role == Role::kMaster && from.status.state >= State::kCollecting &&
           std::ranges::equal(from.options.board.Mac, packet.Ctrl.SrcMac.bytes) && OfOneStack(to, from);
  };
  const auto master = std::ranges::find_if(switches_, sent);
  if (master == switches_.end()) return;
  to.heard_master = now_;
  to.heard_from = static_cast<std::size_t>(master - switches_.begin());
  to.cut_off = false;
}

bool Network::ReachesLeader(const Switch& device) const {
  // Only a master or standby of its own stack: a master that runs a stack of its own beside it is no way back.
  const auto is_leader = [&device](const Switch& s) {
    return (s.status.role == Role::kMaster || s.status.role == Role::kStandby) && OfOneStack(device, s);
  };
  const auto passes = [](const Switch& s) { return s.IsUp() && !s.asked_reset && s.status.state == State::kRunning; };
  std::vector<const Switch*> reached = {&device};
  for (std::size_t next = 0; next < reached.size(); ++next) {
    const Switch& at = *reached[next];
    if (is_leader(at) && passes(at)) return true;
    if (&at != &device && !passes(at)) continue;
    for (const Cable& cable : cables_) {
      if (!cable.IsUp() || cable.ends[0].muted || cable.ends[1].muted) continue;
      for (const CableEnd& end : cable.ends) {
        const Switch* far = end.Far().owner;
        if (end.owner == &at && std::find(reached.begin(), reached.end(), far) == reached.end()) {
          reached.push_back(far);
        }
      }
    }
  }
  return false;
}

void Network::UpdateCutOff() {
  for (Switch& device : switches_) {
    if (device.cut_off && ReachesLeader(device)) device.cut_off = false;
  }
}

std::vector<CableEnd*> Network::EndsOf(const Switch& owner, const std::string& label) {
  std::vector<CableEnd*> ends;
  for (Cable& cable : cables_) {
    for (CableEnd& end : cable.ends) {
      if (end.owner == &owner && end.label == label) ends.push_back(&end);
    }
  }
  return ends;
}

void Network::AddStackCable(Switch& a, uint32_t a_port, Switch& b, uint32_t b_port) {
  AddCable({.owner = &a, .label = std::to_string(a_port), .stack_port = a_port},
           {.owner = &b, .label = std::to_string(b_port), .stack_port = b_port});
}

void Network::AddUplink(Switch& leaf, Switch& parent, uint32_t slot, uint32_t own_slot,
                        std::optional<standin::InterfaceType> kind) {
  AddCable({.owner = &leaf, .label = parent.name, .leaf_slot = own_slot},
           {.owner = &parent, .label = leaf.name, .leaf_slot = slot}, kind);
}

// A port of a switch that is running stays a service port until its management process is told otherwise.
void Network::AddCable(CableEnd a, CableEnd b, std::optional<standin::InterfaceType> a_kind) {
  Cable& cable = cables_.emplace_back();
  CableEnd* next = cable.ends;
  for (CableEnd* end : {&a, &b}) {
    end->cable = &cable;
    end->port = FreePort(*end->owner, cables_, end == &a ? a_kind : std::nullopt);
    end->configured = !end->owner->IsUp();
    *next++ = std::move(*end);
  }
  UpdateCarriers();
}

void Network::SetPlugged(Cable& cable, bool plugged) {
  cable.plugged = plugged;
  UpdateCarriers();
}

void Network::TradeEnds(Cable& a, Cable& b) {
  const bool plugged[] = {a.plugged, b.plugged};
  a.plugged = b.plugged = false;
  UpdateCarriers();
  std::swap(a.ends[0], b.ends[0]);
  std::swap(a.ends[0].cable, b.ends[0].cable);
  std::swap(a.ends[1].label, b.ends[1].label);  // a parent's end is named for the leaf
  a.plugged = plugged[0];
  b.plugged = plugged[1];
  UpdateCarriers();
}

void Network::PowerOn(Switch& device) {
  if (std::exchange(device.powered, true)) return;
  if (!std::exchange(device.ever_on, true)) Unpack(device);
  device.options.board.StartMode = 0;
  device.boots_at = now_ + Draw(kPowerOnSpread) * kTick;
}

void Network::PowerOff(Switch& device) {
  device.powered = false;
  device.boots_at = kNever;
  Halt(device);
}

void Network::Command(Switch& device, const std::string& line) {
  if (!device.IsUp()) throw Failure("{} is not running", device.name);
  Post(device, {.kind = Kind::kCommand, .bytes = line});
}

void Network::AskToSave(Switch& device) {
  if (device.IsUp() && device.status.role != Role::kLeaf) Post(device, {.kind = Kind::kCommand, .bytes = "save"});
}

std::optional<std::string> Network::LostFolder() const {
  for (const Switch& device : switches_) {
    if (!device.claim.Holds()) {
      return fmt::format(
          "{}'s folder {} was removed while the lab ran, by something outside it: the run proves nothing", device.name,
          device.folder.Path());
    }
  }
  return std::nullopt;
}

void Network::Boot(Switch& device) {
  if (const std::optional<std::string> lost = LostFolder()) throw Voided("{}", *lost);
  const SwitchOptions& options = device.options;
  if (options.readers > 0 && !settings_.real_time) throw Unplayable("readers= asks for --real-time");
  SaveConfiguration(device, cables_);
  LoadPackage(device);
  const lab::Boot boot = {.folder = device.folder.Path(),
                          .board = options.board,
                          .time = now_,
                          .real_time = settings_.real_time,
                          .management = options.management,
                          .readers = options.readers};
  std::ofstream tape = options.record ? BeginRecording(boot) : std::ofstream();
  device.process = std::make_unique<Process>(settings_.builds / options.cpu, options.cpu, boot);
  device.process->channel().Record(std::move(tape));
  device.boots_at = kNever;
  device.deadline = now_;
  for (const std::string& line : device.standing_orders) Command(device, line);
  UpdateCarriers();
}

// The parents' management processes learn that a leaf has gone down, as a host learns that a line card has left.
void Network::Halt(Switch& device) {
  const uint32_t slot = device.status.role == Role::kLeaf ? device.status.id.Get() : 0;
  device.process.reset();
  device.asked_reset = false;
  device.asked_before_mark = false;
  device.cut_off = false;
  device.heard_master = kNever;
  device.deadline = kNever;
  device.busy = false;
  device.status = {};
  device.tables = {};
  device.transmitting.clear();
  UpdateCarriers();
  if (slot != 0) Relay(0, fmt::format("upgrade-leaf-gone {}", slot));
}

void Network::UpdateCarriers() {
  changed_ = true;
  for (Cable& cable : cables_) {
    for (CableEnd& end : cable.ends) {
      const bool carrier = end.owner->IsUp() && cable.plugged && end.Far().Transmits();
      if (std::exchange(end.carrier, carrier) != carrier) {
        Post(*end.owner, {Kind::kCarrier, PortNumber(end.port.Chip), carrier});
      }
    }
    if (std::exchange(cable.announced_up, cable.IsUp()) != cable.IsUp()) Say(DescribeLink(cable));
  }
}

void Network::Post(Switch& device, const Message& message) {
  if (!device.IsUp()) return;
  device.process->channel().Put(message);
  device.deadline = now_;
}

void Network::RunUntil(Time end, const std::function<void()>& on_change) {
  wants_tables_ = on_change != nullptr;
  Time next_refresh = now_;
  for (;;) {
    Step();
    UpdateCutOff();
    if (on_change && std::exchange(changed_, false)) on_change();
    if (now_ >= end && (settings_.real_time || NextEvent() > end)) return;
    if (!settings_.real_time) {
      now_ = std::min(NextEvent(), end);
      continue;
    }
    if (now_ >= next_refresh) {
      for (Switch& device : switches_) Advance(device);
      next_refresh = now_ + kRealTimeRefresh;
    }
    AwaitRealTime(std::min({NextEvent(), end, next_refresh}));
  }
}

void Network::Refresh() {
  wants_tables_ = true;
  for (Switch& device : switches_) AwaitIdle(device);
  for (Switch& device : switches_) {
    if (settings_.real_time || !device.told_tables || device.deadline <= now_) Advance(device);
  }
  for (Switch& device : switches_) AwaitIdle(device);
}

Time Network::NextEvent() const {
  Time next = in_flight_.empty() ? kNever : in_flight_.begin()->first;
  for (const Switch& device : switches_) next = std::min({next, device.boots_at, device.deadline});
  return next;
}

// The switches that have something to do now do it side by side, but are heard in a fixed order.
void Network::Step() {
  for (Switch& device : switches_) {
    if (device.boots_at <= now_) Boot(device);
  }
  while (!in_flight_.empty() && in_flight_.begin()->first <= now_) {
    auto [to, frame, corrupted] = std::move(in_flight_.extract(in_flight_.begin()).mapped());
    if (!to->cable->IsUp()) continue;
    if (!corrupted) NoteHello(*to->owner, frame);
    Post(*to->owner, {Kind::kFrame, PortNumber(to->port.Chip), false, std::move(frame)});
  }
  for (Switch& device : switches_) {
    if (device.deadline > now_) continue;
    if (settings_.real_time) {
      device.process->channel().Flush();
      device.deadline = kNever;
    } else {
      Advance(device);
    }
  }
  if (settings_.real_time) return;
  for (Switch& device : switches_) AwaitIdle(device);
}

void Network::AwaitRealTime(Time until) {
  const auto clock = [this] { return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - began_); };
  std::vector<pollfd> waits;
  for (Switch& device : switches_) {
    waits.push_back({device.IsUp() ? device.process->channel().descriptor() : -1, POLLIN, 0});
  }
  const std::chrono::nanoseconds left = std::max(until - clock(), Time::zero());
  const timespec timeout = {left / 1s, (left % 1s).count()};
  ppoll(waits.data(), waits.size(), &timeout, nullptr);
  now_ = clock();
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (waits[i].revents != 0) Receive(switches_[i]);
  }
}

void Network::Advance(Switch& device) {
  if (!device.IsUp() || device.busy) return;
  device.process->channel().Put({Kind::kAdvance, now_.count(), wants_tables_});
  device.process->channel().Flush();  // a switch that is gone is found when it is heard
  device.deadline = kNever;
  device.busy = true;
  device.told_tables = wants_tables_;
}

void Network::AwaitIdle(Switch& device) {
  while (device.busy) Receive(device);
}

void Network::Receive(Switch& device) {
  std::chrono::steady_clock::duration watched{};
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    errno = 0;
    if (device.process->channel().Read()) break;
    if (errno != EAGAIN) throw Failure("{} crashed: {}", device.name, device.process->Obituary());
    const auto took = std::chrono::steady_clock::now() - start;
    if (took < kStalledWatch) watched += took;
    if (watched >= kHangLimit) throw Failure("{} hangs", device.name);
  }
  while (device.IsUp()) {
    const std::optional<Message> message = device.process->channel().Next();
    if (!message) return;
    Handle(device, *message);
  }
}

void Network::Handle(Switch& device, const Message& message) {
  switch (message.kind) {
    case Kind::kFrame:
      return Transmit(device, PortOf(message.number), message.bytes);
    case Kind::kTransmitter:
      if (message.flag) {
        device.transmitting.insert(PortOf(message.number));
      } else {
        device.transmitting.erase(PortOf(message.number));
      }
      return UpdateCarriers();
    case Kind::kStatus:
      return SetStatus(device, RecordFrom<Status>(message.bytes));
    case Kind::kTables:
      device.tables = RecordFrom<standin::ChipTables>(message.bytes);
      changed_ = true;
      return;
    case Kind::kAsksReset:
      Say(fmt::format("{} asks for a reset with {:#010x}", device.name, message.number));
      device.asked_reset = true;
      UpdateCutOff();
      if (device.cut_off && message.number == kLostMasterAndStandby) {
        Say(fmt::format("{} has heard and reached no master or standby since the mark: its reset counts before it",
                        device.name));
        device.asked_before_mark = true;
      }
      return;
    case Kind::kReset:
      Say(fmt::format("{} resets with {:#010x}", device.name, message.number));
      device.resets.push_back(message.number);
      if (device.asked_before_mark) ++device.marked_resets;
      device.options.board.StartMode = 1;
      device.boots_at = now_ + kRebootDelay;
      return Halt(device);
    case Kind::kIdle:
      device.busy = false;
      device.deadline = std::min(device.deadline, Time(message.number));
      return;
    case Kind::kRequest:
      return Relay(static_cast<uint32_t>(message.number), message.bytes);
    case Kind::kSave:
      return Save(device, static_cast<uint32_t>(message.number));
    default:
      throw Failure("{} sent a message that only the lab may send", device.name);
  }
}

// The management processes of a stack and its leaves act as one. A switch that is not running misses the command.
void Network::Relay(uint32_t id, const std::string& line) {
  for (Switch& device : switches_) {
    if (!device.IsUp()) continue;
    const bool wanted = id == 0 ? device.status.role != Role::kLeaf : device.status.id == id;
    if (wanted) Post(device, {.kind = Kind::kCommand, .bytes = line});
  }
}

// What the management process saves is its running configuration: the lab's, under the ID that the switch has.
void Network::Save(Switch& device, uint32_t id) {
  if (id >= 1 && id <= swarm::kMaxMembers) device.saved_id = id;  // a leaf, known by its slot, keeps no text
  SaveConfiguration(device, cables_);
  Post(device, {.kind = Kind::kCommand, .bytes = "saved"});
}

void Network::SetStatus(Switch& device, const Status& status) {
  changed_ = true;
  const Status before = std::exchange(device.status, status);
  if (status.state != State::kRunning) return;
  if (status.role != Role::kLeaf) device.options.id = status.id;  // the lab names it by that ID
  if (before.state != State::kRunning || before.role != status.role || before.id != status.id) {
    Say(fmt::format("{} runs as {} with ID {}", device.name, NameOf(status.role), status.id.Get()));
  }
}

void Network::Transmit(Switch& device, standin::ChipPort port, const std::string& frame) {
  for (Cable& cable : cables_) {
    for (CableEnd& end : cable.ends) {
      if (end.owner != &device || end.port.Chip != port) continue;
      if (capture_) capture_->Add(now_, frame);
      if (cable.IsUp() && !end.muted && !TakeDrop(device, frame)) Carry(end, frame);
    }
  }
}

void Network::Carry(CableEnd& from, std::string frame) {
  const Impairment& faults = from.impairment;
  const auto happens = [this](uint32_t percent) { return percent != 0 && Draw(100) < percent; };
  if (happens(faults.lose)) return;
  const bool corrupted = happens(faults.corrupt);
  if (corrupted) {
    const uint32_t bit = Draw(frame.size() * 8);
    frame[bit / 8] = static_cast<char>(frame[bit / 8] ^ (1 << bit % 8));
  }
  const Time delay = faults.delay > Time::zero() ? Time(Draw(faults.delay.count())) : Time::zero();
  from.last_arrival = std::max(from.last_arrival, now_ + kCableDelay + delay);  // a cable keeps the order
  if (happens(faults.repeat)) in_flight_.insert({from.last_arrival, {&from.Far(), frame, corrupted}});
  in_flight_.insert({from.last_arrival, {&from.Far(), std::move(frame), corrupted}});
}

}  // namespace lab
