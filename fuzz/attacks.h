#pragma once

#include <string_view>

// How an input reaches a running switch.
namespace fuzz {

using Attack = void (*)(std::string_view input);

// "frames", "messages", "text", "nvram" or "report"; null for any other name.
Attack FindAttack(std::string_view name);

}  // namespace fuzz
