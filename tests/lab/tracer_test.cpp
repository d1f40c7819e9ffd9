/*
 * Checks that a Tracer finds loops, doubled floods and lost frames from the chips' tables alone.
 * The fixture fills the tables of three switches so that forwarding is sound; a test then spoils
 * or replaces single entries and compares the finding, where nullopt means that nothing is wrong.
 * Changes made within one test add up unless it takes them back.
 */
#include "lab/runner/tracer.h"

#include <gmock/gmock.h>

namespace lab {
namespace {

using testing::HasSubstr;
using testing::Optional;

// A ring of three. Switch n has module n + 1; its trunk 0 (port 1) leads to the next, its trunk 1 (port 2) back.
class Triangle : public testing::Test {
 protected:
  Triangle() {
    // For n = 0, module 1, next is 2 and previous is 3: module 2 is reached by trunk 0 and module
    // 3 by trunk 1. Port 1 refuses what module 3 sent and port 2 what module 2 sent, because those
    // floods come directly by the other port and would arrive a second time.
    for (uint32_t n = 0; n < 3; ++n) {
      const uint32_t next = (n + 1) % 3 + 1;
      const uint32_t previous = (n + 2) % 3 + 1;
      Chip(n).OwnModules.Set(n + 1);
      for (uint32_t trunk : {0, 1}) {
        Chip(n).Trunks[trunk].Exists = true;
        Chip(n).Trunks[trunk].Members.Set(trunk + 1);
      }
      Chip(n).Routes[next].Set(0);
      Chip(n).Routes[previous].Set(1);
      Chip(n).Ports[1].BlockedSources.Set(previous);
      Chip(n).Ports[2].BlockedSources.Set(next);
    }
  }

  standin::UnitTables& Chip(uint32_t n) { return tables_[n].Units[0]; }

  // Builds a new tracer from the tables as they stand, so a test may change an entry between two
  // checks.
  Tracer Trace() {
    Tracer tracer;
    for (uint32_t n = 0; n < 3; ++n) tracer.AddSwitch(std::string(1, 'a' + n), tables_[n]);
    for (uint32_t n = 0; n < 3; ++n) {
      // A link leads one way, so a cable takes two: from port 1 of n to port 2 of the next, and
      // back.
      tracer.AddLink(n, {0, 1}, (n + 1) % 3, {0, 2});
      tracer.AddLink((n + 1) % 3, {0, 2}, n, {0, 1});
    }
    return tracer;
  }
  Tracer::Finding Forwarding() { return Trace().CheckForwarding({0, 1, 2}); }

  standin::ChipTables tables_[3];
};

TEST_F(Triangle, Forwards) { EXPECT_EQ(Forwarding(), std::nullopt); }

TEST_F(Triangle, AMissingBlockDoublesAFloodAndLetsItCircle) {
  // c now accepts at port 2 the flood of a that b passes on, and sends it by port 1 back to a,
  // where the circle starts again.
  Chip(2).Ports[2].BlockedSources = {};
  EXPECT_THAT(Trace().CheckNoLoops(), Optional(HasSubstr("a flood from a (module 1) loops")));

  // a refuses its own flood at port 2, which ends the circle, but c still gets one copy directly
  // and one through b.
  Chip(0).Ports[2].BlockedSources.Set(1);
  EXPECT_EQ(Trace().CheckNoLoops(), std::nullopt);
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("a flood from a (module 1) arrives twice at c")));
}

TEST_F(Triangle, AFloodBlockOrAnAclTakesThePlaceOfABlock) {
  // With the block at c gone, b has to stop the flood of a itself: what comes in by port 2 must
  // not leave by port 1. The isolation does this first, then the flood blocks alone.
  Chip(2).Ports[2].BlockedSources = {};
  Chip(1).IsolationCount = 1;
  Chip(1).Isolations[0].In.Set(2);
  Chip(1).Isolations[0].Out.Set(1);
  EXPECT_EQ(Forwarding(), std::nullopt);

  Chip(1).IsolationCount = 0;
  for (standin::PortSet& exits : Chip(1).Ports[2].FloodBlocks) exits.Set(1);
  EXPECT_EQ(Forwarding(), std::nullopt);
}

// A port that STP blocks sends nothing either: blocking one end of a cable breaks the circle.
TEST_F(Triangle, AnStpBlockStopsWhatLeavesByThePort) {
  Chip(2).Ports[2].BlockedSources = {};
  Chip(1).Ports[1].StpBlocked = true;
  EXPECT_EQ(Trace().CheckNoLoops(), std::nullopt);
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("a frame from b (module 2) to c (module 3) is lost at port 1 of b")));
}

TEST_F(Triangle, FindsBlackHoles) {
  // Port 3 joins the trunk without a link, so frames sent by it would vanish even though port 1
  // still works.
  Chip(0).Trunks[0].Members.Set(3);
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("beyond port 3 of a: the cable carries nothing")));
  Chip(0).Trunks[0].Members.Set(3, false);

  Chip(1).Ports[2].StpBlocked = true;
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("beyond port 1 of a: the far end blocks it")));

  // The STP block at b is still set; the missing route is what gets reported now.
  Chip(0).Routes[2] = {};
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("a has no route")));
}

TEST_F(Triangle, FindsARoutingLoop) {
  // a sends frames for c to b by trunk 0, and b sends them back to a by the trunk it uses for
  // module 1.
  Chip(0).Routes[3] = Chip(0).Routes[2];
  Chip(1).Routes[3] = Chip(1).Routes[1];
  EXPECT_THAT(Forwarding(), Optional(HasSubstr("from a (module 1) to c (module 3) loops")));
}

}  // namespace
}  // namespace lab
