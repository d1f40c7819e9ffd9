/*
 * Drives the leaf's connect-progress output with chosen elapsed times and compares the whole
 * console text, so a superfluous rewrite fails as surely as a missing one.
 */
#include "vstk/leaf/lcm/nego/console_progress.h"

#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

using LeafConsole = UplinkTest;

TEST_F(LeafConsole, ProgressIsRewrittenOnlyWhenItChanges) {
  Boot(kDeviceZA2410DO);
  test::Forget();
  // 150 and 151 both read 50%, so the second prints nothing.
  for (u32 seconds : {0, 1, 150, 151, 900}) {
    g_stRMLCMLocal.LostParTime = seconds;
    VSTK_RMLCM_LeafConnectTimeCount();
  }
  VSTK_RMLCM_LeafConnectDoneToConsole();
  VSTK_RMLCM_LeafConnectDoneToConsole();
  const std::string line = "Leaf Connecting To Spine ..................................... ";
  EXPECT_EQ(test::ConsoleText(), line + "1%\r" + line + "50%\r" + line + "100%\r" + line + "DONE\r\n");
}

}  // namespace
}  // namespace swarm::leaf
