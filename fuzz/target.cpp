// The fuzz target. Beside libFuzzer's own flags it takes --attack=NAME --recording=DIR --scratch=DIR, and
// --seeds=DIR to write a corpus from the recording instead.

#include <cstdio>
#include <optional>

#include "fuzz/attacks.h"
#include "fuzz/target.h"
#include "fuzz/victim.h"

namespace {

fuzz::Attack attack = nullptr;
fuzz::Victim* victim = nullptr;

std::optional<std::string> FindOption(int argc, char** argv, const std::string& name) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(name)) return argv[i] + name.size();
  }
  return std::nullopt;
}

std::string Option(int argc, char** argv, const std::string& name) {
  std::optional<std::string> value = FindOption(argc, argv, name);
  if (value) return *value;
  std::fprintf(stderr, "%s is missing: see fuzz/run\n", name.c_str());
  std::exit(2);
}

}  // namespace

int LLVMFuzzerInitialize(int* argc, char*** argv) {
  attack = fuzz::FindAttack(Option(*argc, *argv, "--attack="));
  if (attack == nullptr) std::abort();
  const std::string library = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libswarm.so";
  const std::optional<std::string> seeds = FindOption(*argc, *argv, "--seeds=");
  victim = new fuzz::Victim(Option(*argc, *argv, "--recording="), library, Option(*argc, *argv, "--scratch="),
                            seeds ? new fuzz::Seeds(Option(*argc, *argv, "--attack="), *seeds) : nullptr);
  return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  victim->Suffer([input = std::string_view(reinterpret_cast<const char*>(data), size)] { attack(input); });
  return 0;
}
