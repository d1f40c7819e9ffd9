#pragma once

#include <string_view>

#include "vstk/common/packets/heartbeat.h"

namespace swarm::leaf {

// The leaf's master names the file that it boots, a piece in each heartbeat. A piece of another name than the one
// gathered so far, or from another master, starts it afresh; the name counts once every piece has come and the CRC-32
// holds, while its master is the leaf's.
void TakeBootFilePiece(const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat);

// On an assignment. A leaf boots the package of its fabric as a stack member does its master's: assigned by a fabric
// that upgrades nothing, on another package than its master, which runs the one that this leaf ran before its last
// change of package, it boots that one again, as after a fabric upgrade that rolled back once the leaf had rebooted
// onto the new package. A leaf that kept no package from before, as on its first boot of this release, takes the
// file that its master names for it, once the whole name has come.
void FollowFabricsPackage(bool fabric_upgrades);

// The name of the file that the leaf's master boots, empty until it is whole.
std::string_view MastersBootFile();

}  // namespace swarm::leaf
