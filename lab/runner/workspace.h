#pragma once

#include <filesystem>

namespace lab {

// A new temporary directory that is removed when this process and its children have ended, however they end.
std::filesystem::path MakeScratchDirectory();

}  // namespace lab
