#pragma once

#include <functional>

#include "base/types.h"

// Small bounded ranges for range-based for loops.
namespace swarm {

// The numbers from `first` to `last`, both included; none when `last` is below `first`.
class Numbers {
 public:
  struct Iterator {
    u32 number;
    constexpr u32 operator*() const { return number; }
    constexpr void operator++() { ++number; }
    constexpr bool operator==(const Iterator&) const = default;
  };

  constexpr Numbers(u32 first, u32 last) : first_(first), last_(last) {}
  constexpr Iterator begin() const { return {first_}; }
  constexpr Iterator end() const { return {last_ < first_ ? first_ : last_ + 1}; }
  constexpr bool Contains(u32 number) const { return number >= first_ && number <= last_; }

 private:
  u32 first_;
  u32 last_;
};

// The nodes of a linked list, at most `limit` of them, since another thread may relink it meanwhile.
// The loop body may unlink and release the node that it is given. `link` is the member that holds the next node, or a
// function that gives it.
template <typename Node, typename Link>
class Linked {
 public:
  struct End {};
  class Iterator {
   public:
    constexpr Iterator(Node* node, Link link, u32 left) : link_(link), left_(left) { MoveTo(node); }
    constexpr Node& operator*() const { return *node_; }
    constexpr void operator++() {
      --left_;
      MoveTo(next_);
    }
    constexpr bool operator==(End) const { return node_ == nullptr || left_ == 0; }

   private:
    constexpr void MoveTo(Node* node) {
      node_ = node;
      next_ = node != nullptr ? std::invoke(link_, *node) : nullptr;
    }

    Link link_;
    u32 left_;
    Node* node_ = nullptr;
    Node* next_ = nullptr;
  };

  constexpr Linked(Node* head, Link link, u32 limit) : head_(head), link_(link), limit_(limit) {}
  constexpr Iterator begin() const { return {head_, link_, limit_}; }
  constexpr End end() const { return {}; }

 private:
  Node* head_;
  Link link_;
  u32 limit_;
};

// The leading entries of an array.
template <typename T>
struct Entries {
  T* first;
  u32 count;
  constexpr T* begin() const { return first; }
  constexpr T* end() const { return first + count; }
};

// The first `count` entries of `array`, or all of them when the count claims more than there are.
template <typename T, std::size_t N>
constexpr Entries<T> FirstOf(T (&array)[N], u32 count) {
  return {array, count < N ? count : static_cast<u32>(N)};
}

template <typename T, std::size_t N>
constexpr u32 CountOf(const T (&)[N]) {
  return N;
}

}  // namespace swarm
