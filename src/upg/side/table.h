#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace swarm::upg::table {

// A table of states and events, as the side and its ask keep them: each state's row has a cell for each event that it
// handles, and ignores the rest. A cell's guard decides whether its change happens and its effect runs once it does;
// both are given what the event is about (a member, a report).
template <typename State, typename Event, typename About>
struct Cell {
  bool Handled = false;
  State Next{};
  bool (*Guard)(const About&) = nullptr;  // none: always
  void (*Effect)(const About&) = nullptr;
};

template <typename State, typename Event, typename About>
struct Entry {
  Event On;
  State Next;
  bool (*Guard)(const About&) = nullptr;
  void (*Effect)(const About&) = nullptr;
};

template <typename State, typename Event, typename About>
using Row = std::array<Cell<State, Event, About>, static_cast<size_t>(Event::kCount)>;

// A row: those of another row, and the events that the state handles beside them or otherwise.
template <typename State, typename Event, typename About>
constexpr Row<State, Event, About> Plus(Row<State, Event, About> row,
                                        std::initializer_list<Entry<State, Event, About>> entries) {
  for (const auto& entry : entries) row[static_cast<size_t>(entry.On)] = {true, entry.Next, entry.Guard, entry.Effect};
  return row;
}

template <typename State, typename Event, typename About>
constexpr Row<State, Event, About> RowOf(std::initializer_list<Entry<State, Event, About>> entries) {
  return Plus(Row<State, Event, About>{}, entries);
}

}  // namespace swarm::upg::table
