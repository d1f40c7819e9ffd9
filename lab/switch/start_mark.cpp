#include "lab/switch/start_mark.h"

#include <sanitizer/tsan_interface.h>

// The sanitizer's runtime defines these in its build alone.
#pragma weak __tsan_get_current_fiber
#pragma weak __tsan_create_fiber
#pragma weak __tsan_destroy_fiber
#pragma weak __tsan_switch_to_fiber
#pragma weak __tsan_set_fiber_name

namespace lab {

// A switch of fibers orders what was done before it before what is done after it, as running on one thread does.
StartMark::StartMark() {
  if (__tsan_create_fiber == nullptr) return;
  host_ = __tsan_get_current_fiber();
  start_ = __tsan_create_fiber(0);
  __tsan_set_fiber_name(start_, kStartName);
  __tsan_switch_to_fiber(start_, 0);
}

StartMark::~StartMark() {
  if (start_ == nullptr) return;
  __tsan_switch_to_fiber(host_, 0);
  __tsan_destroy_fiber(start_);
}

}  // namespace lab
