#pragma once

#include "base/types.h"

namespace swarm::parent {

// The records of an array with the numbers that they go by: for (auto [number, record] : Numbered(array, 1, 24)).
template <typename Record>
class Numbered {
 public:
  struct Item {
    u32 number;
    Record& record;
  };

  struct Iterator {
    u32 number;
    Record* record;

    Item operator*() const { return {number, *record}; }
    void operator++() {
      ++number;
      ++record;
    }
    bool operator==(const Iterator& other) const { return number == other.number; }
  };

  Numbered(Record* records, u32 first, u32 last) : records_(records), first_(first), last_(last) {}

  Iterator begin() const { return {first_, records_}; }
  Iterator end() const { return {last_ + 1, nullptr}; }

 private:
  Record* records_;
  u32 first_;
  u32 last_;
};

}  // namespace swarm::parent
