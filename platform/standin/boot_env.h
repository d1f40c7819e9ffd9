#pragma once

// The boot environment of the powered board. Both of its copies read through to what is saved, and each keeps its own
// changes until it is saved.

#include <string>

namespace standin {

// What a reboot would find; empty when the key is not set.
std::string SavedEnv(const std::string& key);
// The latest value in either copy, saved or not.
std::string Env(const std::string& key);
// Sets and saves a key, as the host or an operator would. The empty text clears it.
void SetEnv(const std::string& key, const std::string& value);

}  // namespace standin
