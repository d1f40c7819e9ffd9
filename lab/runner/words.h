#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lab/runner/network.h"

namespace lab {

uint32_t ParseNumber(std::string_view text, uint32_t least = 0, uint32_t most = UINT32_MAX);
// "500ms", "30s", "5m".
Time ParseDuration(std::string_view text);
// The position of `text` among the choices.
std::size_t ParseChoice(std::string_view text, std::initializer_list<std::string_view> choices);

// A role that a line may name in place of a switch.
bool IsRole(std::string_view name);

// "A:1" is every cable of that stack port, "A:1.2" its second alone, "L:P" the uplinks from L to P.
struct PortReference {
  std::string owner;
  std::string label;
  uint32_t cable = 0;  // from 1; 0 for all

  // Never empty.
  std::vector<CableEnd*> Resolve(Network& network) const;
};

// The words of one scenario line, taken from the left. Whatever does not fit throws Unplayable.
class Words {
 public:
  // `switches` holds the names that earlier lines have declared.
  Words(std::string_view line, std::set<std::string>& switches);

  // The line without its comment.
  const std::string& Text() const { return text_; }

  bool AtEnd() const { return next_ == words_.size(); }
  void ExpectEnd() const;
  // Takes the next word only if it is this one.
  bool Take(std::string_view word);

  std::string Next(const char* what);
  uint32_t Number(uint32_t least = 0, uint32_t most = UINT32_MAX) { return ParseNumber(Next("a number"), least, most); }
  Time Duration() { return ParseDuration(Next("a duration")); }
  // NAME=VALUE.
  std::pair<std::string, std::string> Option();

  std::string Declare(std::string name);
  // A declared name, or a role (`master`, `standby`) that stands for the switch that holds it when the line begins.
  std::string SwitchName() { return Known(Next("a switch")); }
  // Up to the end of the line, or an "and".
  std::vector<std::string> SwitchNames();
  PortReference Port();
  // The roles that the line has named in place of switches.
  const std::vector<std::string>& Roles() const { return roles_; }

 private:
  std::string Known(std::string name);

  std::string text_;
  std::vector<std::string> words_;
  std::size_t next_ = 0;
  std::set<std::string>& switches_;
  std::vector<std::string> roles_;
};

}  // namespace lab
