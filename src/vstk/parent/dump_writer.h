#pragma once

#include "base/log.h"

namespace swarm::parent {

// Writes the lines of a dump to a text buffer or, without one, to the debug log.
struct DumpWriter {
  char* Buffer = nullptr;

  template <typename... Args>
  void operator()(log::Format<Args...> text, const Args&... args) const {
    if (Buffer != nullptr) {
      log::Append<Args...>(Buffer, text, args...);
    } else {
      log::Untimed<Args...>(log::kDebugStream, text, args...);
    }
  }

  void Stars() const {
    (*this)("********************************************************************************\r\n");
  }
  void Rule() const { (*this)("--------------------------------------------------------------------------------\r\n"); }

  void Title(const char* title) const {
    Stars();
    (*this)("%s", title);
    Stars();
    Rule();
  }
};

}  // namespace swarm::parent
