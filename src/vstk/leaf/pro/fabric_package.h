#pragma once

#include <string_view>

#include "vstk/common/packets/heartbeat.h"

namespace swarm::leaf {

// The leaf's master names the file that it boots, a piece in each heartbeat. A piece of another name than the one
// gathered so far, or from another master, starts it afresh; the name counts once every piece has come and the CRC-32
// holds, while its master is the leaf's.
void TakeBootFilePiece(const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat);

// On an assignment. A leaf boots the package of its fabric as a stack member boots its master's. Assigned by a fabric
// that upgrades nothing, whose master runs another package, the one that this leaf ran before its last change of
// package, it boots that one again, as after a fabric upgrade that rolled back once the leaf had rebooted onto the new
// package. Otherwise it learns the file that its master boots from its master's heartbeats, and boots it when it runs
// another one (upg::FollowMastersFile): as the package that it ran before, when it kept none, as on its first boot of
// this release; or as the package that an upgrade gave the fabric while this leaf took no part, switched on or cut off
// while it ran. The name is gathered afresh after each assignment, since one heard before may be of the master's boot
// before, and is taken once it is whole.
void FollowFabricsPackage(bool fabric_upgrades);

// On its master's order to clear the leaf's upgrade state, sent by `sender`: the upgrade that it ordered has ended, or
// was refused, and the leaf keeps the package of its fabric as its next boot file (upg::KeepStacksPackageNext). An
// order of another parent, as of the master of another half during an upgrade, tells nothing of its own master's.
void KeepFabricsPackageNext(const Mac& sender);

// The name of the file that the leaf's master boots, empty until it is whole.
std::string_view MastersBootFile();

}  // namespace swarm::leaf
