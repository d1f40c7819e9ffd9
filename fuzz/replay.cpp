// Takes libFuzzer's place in the builds that lack it: gives the target each file of the named directories once.

#include <cstdio>
#include <filesystem>
#include <set>

#include "fuzz/target.h"
#include "standin/folder.h"

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): a missing directory may end it
  std::set<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    for (const auto& file : std::filesystem::directory_iterator(argv[i])) inputs.insert(absolute(file.path()));
  }
  LLVMFuzzerInitialize(&argc, &argv);
  for (const std::filesystem::path& path : inputs) {
    std::fprintf(stderr, "%s\n", path.c_str());
    const std::string input = standin::ReadFile(path);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  return inputs.empty() ? 1 : 0;
}
