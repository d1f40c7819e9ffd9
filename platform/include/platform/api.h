#pragma once

#include <cstddef>
#include <cstdint>

// Declares a function or global that the board's platform provides.
//
// Unless a declaration says otherwise, a result of 0 means success. The records and constants that go with the
// functions are in the namespace `platform`; they are native structs, to be zeroed before use.
#define PLATFORM_API extern "C" __attribute__((visibility("default")))

#define PLATFORM_PRINTF(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))
