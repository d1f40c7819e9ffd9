#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the management process does for a two-tier fabric, on a parent and on a leaf.
namespace lab {

// Once the management process runs, the library leaves a parent's fabric ports disabled. So it waits for them.
void AwaitFabricPorts();
// From now on the host backs the master's data up to a parent whenever the stack has grown and whenever the parent
// becomes the standby. At the end of each the management process tells the parent that the backup is complete, or at a
// standby the host tells it that the backup has reached it.
void WatchBackups();
// The run messages of a leaf, whose link manager has a queue and messages of its own.
void AnnounceToLeaf(uint32_t process, uint32_t component);

// Both pass over what does not concern the fabric.
void HandleFabricMessage(uint32_t type, const std::string& message);
void ObeyFabricCommand(const std::vector<std::string>& words);

}  // namespace lab
