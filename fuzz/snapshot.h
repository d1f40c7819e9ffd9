#pragma once

#include <string>

// The library's own memory at one moment: its globals, and all that it holds from the host's allocator.
// Its threads must be waiting for work, with nothing on their stacks, whenever it is taken or restored.
namespace fuzz {

// Call before the library is started.
void WatchHeap();

void TakeSnapshot(const std::string& library);
void RestoreSnapshot();

}  // namespace fuzz
