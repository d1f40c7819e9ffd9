#pragma once

#include "lab/common/status.h"

namespace lab {

// Asks the library's exported getters.
Status Observe();

}  // namespace lab
