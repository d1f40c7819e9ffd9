/*
 * Splits a scenario line into words and reads them from the left as numbers, durations, switch
 * names and ports. The constructor does all the splitting; after that the readers only move next_
 * forward. Declare adds to the caller's set of names, in which SwitchName and Port look names up,
 * so a switch has to be declared before it is named. Input that does not fit ends in Unplayable.
 */
#include "lab/runner/words.h"

#include <algorithm>
#include <charconv>

#include "lab/runner/errors.h"

namespace lab {

using namespace std::chrono_literals;

uint32_t ParseNumber(std::string_view text, uint32_t least, uint32_t most) {
  const bool hexadecimal = text.starts_with("0x");
  const std::string_view digits = text.substr(hexadecimal ? 2 : 0);
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number, hexadecimal ? 16 : 10);
  // The whole text has to be used up, since from_chars stops at the x of 12x without an error. An
  // empty text, a sign or a value beyond 32 bits is refused here too.
  if (error != std::errc() || end != digits.end()) throw Unplayable("'{}' is not a number", text);
  if (number < least || number > most) throw Unplayable("{} is not between {} and {}", text, least, most);
  return number;
}

Time ParseDuration(std::string_view text) {
  // "ms" has to come before "s": 500ms also ends in s, and would then be read as the number 500m
  // and refused.
  constexpr std::pair<std::string_view, Time> kUnits[] = {{"ms", 1ms}, {"s", 1s}, {"m", 1min}};
  for (const auto& [suffix, unit] : kUnits) {
    if (text.ends_with(suffix)) return ParseNumber(text.substr(0, text.size() - suffix.size())) * unit;
  }
  throw Unplayable("'{}' is not a duration such as 500ms, 30s or 5m", text);
}

std::size_t ParseChoice(std::string_view text, std::initializer_list<std::string_view> choices) {
  const auto* found = std::ranges::find(choices, text);
  if (found == choices.end()) throw Unplayable("'{}' is not one of {}", text, fmt::join(choices, ", "));
  return found - choices.begin();
}

bool IsRole(std::string_view name) { return name == "master" || name == "standby"; }

std::vector<CableEnd*> PortReference::Resolve(Network& network) const {
  std::vector<CableEnd*> ends = network.EndsOf(network.Find(owner), label);
  if (ends.empty() || cable > ends.size()) throw Unplayable("there is no such cable at {}:{}", owner, label);
  if (cable != 0) ends = {ends[cable - 1]};
  return ends;
}

Words::Words(std::string_view line, std::set<std::string>& switches) : switches_(switches) {
  constexpr const char* kBlanks = " \t\r";
  for (;;) {
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(kBlanks)));
    if (line.empty() || line.front() == '#') return;
    const bool quoted = line.front() == '"';
    // The min turns a missing blank into the end of the line, so npos is left to mean an unclosed
    // quote.
    const std::size_t end = quoted ? line.find('"', 1) : std::min(line.size(), line.find_first_of(kBlanks));
    if (end == std::string_view::npos) throw Unplayable("a quote is not closed");
    words_.emplace_back(quoted ? line.substr(1, end - 1) : line.substr(0, end));
    // For "a b" in quotes, end is 4 and the length 5: the word loses its quotes, the text keeps
    // them.
    const std::size_t length = quoted ? end + 1 : end;
    text_.append(text_.empty() ? "" : " ").append(line.substr(0, length));
    line.remove_prefix(length);
  }
}

void Words::ExpectEnd() const {
  if (!AtEnd()) throw Unplayable("'{}' is one word too many", words_[next_]);
}

bool Words::Take(std::string_view word) {
  if (AtEnd() || words_[next_] != word) return false;
  ++next_;
  return true;
}

std::string Words::Next(const char* what) {
  if (AtEnd()) throw Unplayable("{} is missing", what);
  return words_[next_++];
}

std::pair<std::string, std::string> Words::Option() {
  const std::string word = Next("an option");
  const std::size_t equals = word.find('=');
  if (equals == std::string::npos) throw Unplayable("'{}' is not NAME=VALUE", word);
  return {word.substr(0, equals), word.substr(equals + 1)};
}

std::string Words::Declare(std::string name) {
  const auto is_plain = [](unsigned char letter) {
    return std::isalnum(letter) != 0 || letter == '-' || letter == '_';
  };
  // Known takes a role for a role before it looks at the set, and "and" ends a list of names. The
  // leading letter tells a switch from a port number, and plain characters keep out the : and . at
  // which Port splits.
  if (name.empty() || name == "all" || name == "and" || IsRole(name) || std::isalpha(name[0]) == 0 ||
      !std::ranges::all_of(name, is_plain)) {
    throw Unplayable("'{}' cannot be a switch's name", name);
  }
  switches_.insert(name);
  return name;
}

std::vector<std::string> Words::SwitchNames() {
  std::vector<std::string> names;
  while (!AtEnd() && words_[next_] != "and") names.push_back(SwitchName());
  return names;
}

PortReference Words::Port() {
  const std::string word = Next("a port such as s1:2");
  const std::size_t colon = word.find(':');
  if (colon == std::string::npos) throw Unplayable("'{}' is not a port such as s1:2", word);
  const std::size_t point = word.find('.', colon);
  // In s1:2.1 the colon is at 2 and the point at 4, which leaves the label 2. With no point the
  // length is huge, and substr stops at the end of the word.
  PortReference port{Known(word.substr(0, colon)), word.substr(colon + 1, point - colon - 1)};
  if (!switches_.contains(port.label)) ParseNumber(port.label, 1, swarm::kStackPortCount);
  // At least 1, because a cable of 0 means all of them.
  if (point != std::string::npos) port.cable = ParseNumber(word.substr(point + 1), 1);
  return port;
}

// A role is not resolved to a switch here: it is returned as it stands and noted once in roles_.
std::string Words::Known(std::string name) {
  if (IsRole(name)) {
    if (std::ranges::count(roles_, name) == 0) roles_.push_back(name);
    return name;
  }
  if (!switches_.contains(name)) throw Unplayable("there is no switch {}", name);
  return name;
}

}  // namespace lab
