#pragma once

#include <filesystem>

namespace lab {

// A new temporary directory that is removed when this process and its children have ended, however they end.
std::filesystem::path MakeScratchDirectory();

// A file that the lab puts into a folder that it made and keeps open, so that it learns when someone else has removed
// the folder while the lab runs. A switch's folder is its flash and NVRAM: a switch whose folder is gone boots as one
// fresh from the factory, and what the checks see then says nothing of the library.
class Claim {
 public:
  Claim() = default;
  explicit Claim(const std::filesystem::path& folder);
  Claim(Claim&& other) noexcept;
  Claim& operator=(Claim&& other) noexcept;
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;
  ~Claim();

  // False once the file has been removed, by whomever: the lab never removes it while it runs.
  bool Holds() const;

 private:
  int descriptor_ = -1;
};

}  // namespace lab
