#pragma once

#include <string>

// Keeps what the library logs in the files of the switch's folder, across reboots.
namespace lab {

void OpenLogbook(const std::string& folder);
// Adds a line of the host's own to its log.
void NoteInLogbook(const std::string& text);
void FlushLogbook();

}  // namespace lab
