#pragma once

// The cases of a table's tests, the side's and its ask's: each a cell, from a state, on an event, with its guard
// holding or not, to the next state, and what it shows beside.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "upg/side/ask.h"
#include "upg/side/side.h"

namespace swarm::test {

// What a guarded cell asks, made to hold or to fail before the event.
enum class Guard { kNone, kHolds, kFails };

// A state and an event that its row does not handle.
template <typename S, typename E>
struct IgnoredCell {
  S From;
  E Event;
};

// As "worded --old master silent [holds]--> open alone"; a case's operator<< gives this.
template <typename Case>
std::ostream& PrintCell(std::ostream& out, const Case& c) {
  out << upg::NameOf(c.From) << " --" << upg::NameOf(c.Event);
  if (c.If != Guard::kNone) out << (c.If == Guard::kHolds ? " [holds]" : " [fails]");
  return out << "--> " << upg::NameOf(c.Next);
}

// The name of a case's test, as "Worded_OldMasterSilent_Holds": each name in words that start with a capital, as
// "standby's" reads "Standbys".
template <typename Case>
std::string CellNameOf(const ::testing::TestParamInfo<Case>& info) {
  const auto words = [](const char* text) {
    std::string name;
    bool capital = true;
    for (const char* c = text; *c != '\0'; ++c) {
      if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
        capital = *c != '\'';
        continue;
      }
      name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      capital = false;
    }
    return name;
  };
  const Case& c = info.param;
  std::string name = words(upg::NameOf(c.From)) + "_" + words(upg::NameOf(c.Event));
  if (c.If != Guard::kNone) name += c.If == Guard::kHolds ? "_Holds" : "_Fails";
  return name;
}

}  // namespace swarm::test
