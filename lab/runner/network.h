#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>

#include "lab/runner/capture.h"
#include "lab/runner/switch.h"

namespace lab {

struct Settings {
  std::filesystem::path builds;  // holds a directory for each CPU
  std::filesystem::path directory;
  std::string cpu = "native";
  uint64_t seed = 1;
  bool real_time = false;
  bool capture = false;
};

// The switches, the cables between them, and the clock.
class Network {
 public:
  explicit Network(Settings settings);

  const Settings& settings() const { return settings_; }
  Time now() const { return now_; }
  std::deque<Switch>& switches() { return switches_; }
  std::deque<Cable>& cables() { return cables_; }

  // A number below `bound`, drawn from the seed.
  uint32_t Draw(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }
  // Prints a line with the time before it.
  void Say(const std::string& text) const;

  Switch& Declare(const std::string& name);
  // By its name, or by a role that ResolveRoles has resolved.
  Switch& Find(const std::string& name);
  // The names of the switches that run in that role ("master", "standby", "slave", "leaf").
  std::vector<std::string> Holders(std::string_view role) const;
  // Each of these roles stands, until ForgetRoles, for the one switch that runs in it by the status that it last
  // reported; a role that no switch or several hold fails.
  void ResolveRoles(const std::vector<std::string>& roles);
  void ForgetRoles() { roles_.clear(); }
  // "standby is s3", or empty when no role is resolved.
  std::string DescribeRoles() const;
  // From now on `no-resets` looks only at the resets that come after.
  void Mark();
  // The ends that `owner` has with that label, in the order in which they were cabled.
  std::vector<CableEnd*> EndsOf(const Switch& owner, const std::string& label);

  void AddStackCable(Switch& a, uint32_t a_port, Switch& b, uint32_t b_port);
  // With `own_slot` the leaf is a parent too, and its end is on the fabric port for that slot.
  void AddUplink(Switch& leaf, Switch& parent, uint32_t slot, uint32_t own_slot,
                 std::optional<standin::InterfaceType> kind = std::nullopt);
  void SetPlugged(Cable& cable, bool plugged);
  // The two cables trade the switches at their first ends, as an operator who swaps them at the far ends' panel:
  // both go down and come up again at once.
  void TradeEnds(Cable& a, Cable& b);

  void PowerOn(Switch& device);
  void PowerOff(Switch& device);
  void Command(Switch& device, const std::string& line);
  // Its management process saves the running configuration, if the switch runs and is not a leaf.
  void AskToSave(Switch& device);

  // Lets time pass. `on_change`, if given, is called whenever a switch's status, its chip's tables or a link has
  // changed.
  void RunUntil(Time end, const std::function<void()>& on_change = {});
  // Brings every switch's status and tables up to the present.
  void Refresh();
  // Once someone else has removed a switch's folder, says which: whatever the run sees from then on, or would see,
  // comes of a switch that lost its flash, not of the library.
  std::optional<std::string> LostFolder() const;

 private:
  struct Delivery {
    CableEnd* to;
    std::string frame;
    bool corrupted = false;  // a frame with a bit flipped on the way is heard as no hello
  };

  void AddCable(CableEnd a, CableEnd b, std::optional<standin::InterfaceType> a_kind = std::nullopt);
  void Boot(Switch& device);
  void Halt(Switch& device);
  void UpdateCarriers();
  void Post(Switch& device, const Message& message);

  Time NextEvent() const;
  void Step();
  void AwaitRealTime(Time until);
  void Advance(Switch& device);
  void AwaitIdle(Switch& device);
  void Receive(Switch& device);
  void Handle(Switch& device, const Message& message);
  void Relay(uint32_t id, const std::string& line);
  void Save(Switch& device, uint32_t id);
  void SetStatus(Switch& device, const Status& status);
  // Whether it is master or standby, or reaches one over cables that carry both ways through switches that run as
  // members and have not asked for a reset.
  bool ReachesLeader(const Switch& device) const;
  // Clears the mark's `cut_off` of the switches that now reach a master or standby.
  void UpdateCutOff();
  // Whether a hello of its stack's master reached it within the last two of them, from a master that still runs as
  // one of its stack and whose hellos still reach it.
  bool HearsMaster(const Switch& device) const;
  // Whether frames that `from` sends can reach `to`: over cables that are up and do not lose what the sending end
  // sends, through members that run and count `from` among their stack.
  bool Carries(const Switch& from, const Switch& to) const;
  // Notes a hello of its stack's master that reaches `to`, which then hears its master.
  void NoteHello(Switch& to, std::string_view frame);
  void Transmit(Switch& device, standin::ChipPort port, const std::string& frame);
  void Carry(CableEnd& from, std::string frame);

  Settings settings_;
  std::mt19937_64 random_;
  std::optional<Capture> capture_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  Time now_{};
  std::deque<Switch> switches_;
  std::deque<Cable> cables_;
  std::vector<std::pair<std::string, std::string>> roles_;  // role, switch
  std::multimap<Time, Delivery> in_flight_;
  bool wants_tables_ = false;
  bool changed_ = false;
};

std::string Seconds(Time time);

}  // namespace lab
