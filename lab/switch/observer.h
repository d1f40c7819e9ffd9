#pragma once

#include "lab/common/status.h"

namespace lab {

// Asks the library's exported getters.
Status Observe();
// Whether this switch can be a parent in the mode in which it runs, with or without a fabric.
bool IsParentCapable();

}  // namespace lab
