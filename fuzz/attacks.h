#pragma once

#include <cstdint>
#include <string_view>

// How an input reaches a running switch.
namespace fuzz {

using Attack = void (*)(std::string_view input);

// "frames", "messages", "text", "nvram" or "report"; null for any other name.
Attack FindAttack(std::string_view name);

// An input of frames or messages is a row of steps with this between them. The first byte of a step picks the port
// or queue with its low five bits, and how long the switch then runs with its high three.
inline constexpr std::string_view kStepSeparator = "\n--\n";
inline constexpr uint8_t kTargetMask = 0x1F;
inline constexpr int kWaitShift = 5;

// The System V key of the queue that a step's target picks.
int QueueKey(uint32_t target);

}  // namespace fuzz
