/*
 * Checks the order in which a fixed pool hands its records out again, and the walk over linked
 * records.
 */
#include "base/record_pool.h"

#include <gtest/gtest.h>

#include "base/ranges.h"

namespace swarm {
namespace {

struct Node {
  u32 Value;
  Node* Next;
};

RecordPool<Node, 2> pool;

TEST(RecordPool, AReleasedRecordStaysReadableUntilItIsTakenAgain) {
  Node* first = pool.Take(kModuleLcm);
  Node* reader = first;
  first->Value = 7;
  EXPECT_EQ(pool.Release(kModuleLcm, first), kOk);
  EXPECT_EQ(first, nullptr);

  // The other free record is handed out first, which leaves the old reader's value intact. Only
  // the next Take() reuses and clears it.
  EXPECT_NE(pool.Take(kModuleLcm), reader);
  EXPECT_EQ(reader->Value, 7U);
  EXPECT_EQ(pool.Take(kModuleLcm), reader);
  EXPECT_EQ(reader->Value, 0U);
  EXPECT_EQ(pool.Take(kModuleLcm), nullptr);
}

TEST(Linked, EndsOnACircleAndBearsUnlinking) {
  Node a{1, nullptr};
  Node b{2, &a};
  a.Next = &b;
  u32 sum = 0;
  // Five steps round the circle: 1 + 2 + 1 + 2 + 1 = 7.
  for (const Node& node : Linked(&a, &Node::Next, 5)) sum += node.Value;
  EXPECT_EQ(sum, 7U);

  sum = 0;
  for (Node& node : Linked(&a, &Node::Next, 2)) {
    // The walk has fetched the successor already, so cutting the link still reaches the second
    // node.
    node.Next = nullptr;
    sum += node.Value;
  }
  EXPECT_EQ(sum, 3U);
}

}  // namespace
}  // namespace swarm
