#pragma once

#include "base/packet.h"

namespace swarm {

namespace vstk {

// A leaf resets for the first, the fifth and the sixth as destination.
enum RebootGroup : u32 {
  kRebootGroupAll = 1,
  kRebootGroupLocalParent = 4,
  kRebootGroupLocalLeaves = 5,
  kRebootGroupAllLeaves = 6,
};

}  // namespace vstk

// A parent that lost the master competition takes its leaves with it.
struct VSTK_PRO_NOTIFY_REBOOT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 SrcGroup;
  be32 DestGroup;
  be32 RebootCause;
  u8 Reserved[16];
};
static_assert(sizeof(VSTK_PRO_NOTIFY_REBOOT_PKT_S) == 200);

}  // namespace swarm
