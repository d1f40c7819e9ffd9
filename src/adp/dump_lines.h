// The rules that frame this layer's diagnostic dumps.
#pragma once

#include "base/log.h"

namespace swarm {

namespace adp {

inline void AppendStars(char* dump) {
  log::Append(dump, "********************************************************************************\r\n");
}

inline void AppendDashes(char* dump) {
  log::Append(dump, "--------------------------------------------------------------------------------\r\n");
}

inline void AppendTitle(char* dump, const char* title) {
  AppendStars(dump);
  log::Append(dump, "%s", title);
  AppendStars(dump);
}

}  // namespace adp

}  // namespace swarm
