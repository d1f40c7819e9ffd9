#pragma once

#include <cstddef>
#include <type_traits>

#include "pub/fabric/ability_role.h"

// How a front reaches the side of the fabric that this switch is on.
namespace swarm::vstk {

inline constexpr u32 kRoleUnreadable = 0;

inline u32 Role() {
  u32 role = kRoleUnreadable;
  VSTK_GetLTFAbilityRole(&role);
  return role;
}

// Safe in the timer's context.
inline u32 RoleForTimer() {
  u32 role = kRoleUnreadable;
  VSTK_ADP_GetLTFAbilityRoleForTimer(&role);
  return role;
}

// One row of a front's table: the function of each side, or nullptr where it has none, and what to answer instead.
template <typename Parent, typename Leaf, typename Result = STK_ERRCODE>
struct Sides {
  Parent OnParent;
  Leaf OnLeaf;
  Result Otherwise{};
  Result Unreadable{};
};
template <typename Parent, typename Leaf>
Sides(Parent, Leaf) -> Sides<Parent, Leaf>;
template <typename Parent, typename Leaf, typename Result, typename... Same>
Sides(Parent, Leaf, Result, Same...) -> Sides<Parent, Leaf, Result>;

// A function without a result counts as a success.
template <typename Result, typename Function, typename... Args>
Result CallSide(Function function, Result otherwise, Args... args) {
  if constexpr (std::is_null_pointer_v<Function>) {
    return otherwise;
  } else if constexpr (std::is_void_v<decltype(function(args...))>) {
    function(args...);
    return kOk;
  } else {
    return static_cast<Result>(function(args...));
  }
}

template <typename Row, typename... Args>
auto ForRole(u32 role, const Row& sides, Args... args) {
  if (role == VSTK_ABILITY_ROLE_PARENT) return CallSide(sides.OnParent, sides.Otherwise, args...);
  if (role == VSTK_ABILITY_ROLE_REMOTE) return CallSide(sides.OnLeaf, sides.Otherwise, args...);
  return role == kRoleUnreadable ? sides.Unreadable : sides.Otherwise;
}

template <typename Row, typename... Args>
auto ByRole(const Row& sides, Args... args) {
  return ForRole(Role(), sides, args...);
}

template <typename T>
constexpr bool IsNull(T argument) {
  if constexpr (std::is_pointer_v<T>) return argument == nullptr;
  return false;
}

// ByRole for the fronts that refuse a null pointer among their arguments.
template <typename Row, typename... Args>
STK_ERRCODE Front(const Row& sides, Args... args) {
  return (IsNull(args) || ...) ? kLcmNullArgument : ByRole(sides, args...);
}

template <typename Function, typename... Args>
STK_ERRCODE ParentFront(Function function, Args... args) {
  return Front(Sides{function, nullptr}, args...);
}

template <typename Function, typename... Args>
STK_ERRCODE LeafFront(Function function, Args... args) {
  return Front(Sides{nullptr, function}, args...);
}

}  // namespace swarm::vstk
