#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the management process does for a two-tier fabric, on a parent and on a leaf.
namespace lab {

// Once the management process runs, the library leaves a parent's fabric ports disabled. So it waits for them.
void AwaitFabricPorts();
// Tells a parent, from now on, that the backup is complete whenever the stack has grown, and has the host tell it that
// the backup has reached it whenever it becomes the standby.
void WatchBackups();
// The run messages of a leaf, whose link manager has a queue and messages of its own.
void AnnounceToLeaf(uint32_t process, uint32_t component);

// Both pass over what does not concern the fabric.
void HandleFabricMessage(uint32_t type, const std::string& message);
void ObeyFabricCommand(const std::vector<std::string>& words);

}  // namespace lab
