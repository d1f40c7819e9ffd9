#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "base/log.h"

namespace swarm::upg::table {

// A table of states and events, as the side and its ask keep them: each state's row has a cell for each event that it
// handles, and ignores the rest. A cell's guard decides whether its change happens and its effect runs once it does;
// both are given what the event is about (a member, a report). The names of the states and events, which the log
// shows, are the table's own: NameOf(state) and NameOf(event).
template <typename State, typename Event, typename About>
struct Of {
  struct Cell {
    bool Handled = false;
    State Next{};
    bool (*Guard)(const About&) = nullptr;  // none: always
    void (*Effect)(const About&) = nullptr;
  };

  struct Entry {
    Event On;
    State Next;
    bool (*Guard)(const About&) = nullptr;
    void (*Effect)(const About&) = nullptr;
  };

  using Row = std::array<Cell, static_cast<size_t>(Event::kCount)>;

  // The next state of a cell that leaves the table in the state that it is in.
  static constexpr State kStays = State::kCount;

  // A row: those of another row, and the events that the state handles beside them or otherwise.
  static constexpr Row Plus(Row row, std::initializer_list<Entry> entries) {
    for (const auto& entry : entries)
      row[static_cast<size_t>(entry.On)] = {true, entry.Next, entry.Guard, entry.Effect};
    return row;
  }

  static constexpr Row RowOf(std::initializer_list<Entry> entries) { return Plus(Row{}, entries); }

  // Every change of a table goes through here. The cell of `event` in `row`, the row of the state `from`, runs where
  // the row handles the event and the cell's guard holds. A cell that names another state than `from` changes the
  // table: the change is logged ("<table> goes from <from> to <next> on <event>") and `enter` sets the next state,
  // counting afresh what that state counts, before the cell's effect runs. A cell that names `from` or kStays leaves
  // the state and its counts as they are. Returns the state changed to, or kStays.
  static State Run(const char* table, State from, const Row& row, Event event, const About& about,
                   void (*enter)(State)) {
    const Cell& cell = row[static_cast<size_t>(event)];
    if (!cell.Handled || (cell.Guard != nullptr && !cell.Guard(about))) return kStays;
    const State next = cell.Next == from ? kStays : cell.Next;
    if (next != kStays) {
      log::Debug("[UPG]        : %s goes from %s to %s on %s.\r\n", table, NameOf(from), NameOf(next), NameOf(event));
      enter(next);
    }
    if (cell.Effect != nullptr) cell.Effect(about);
    return next;
  }
};

}  // namespace swarm::upg::table
