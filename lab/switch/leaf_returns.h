#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lab {

// What the management process knows of the leaves in an upgrade: those that have said that they are back in service
// and not since that they go down, and the stage of the group check that last awaited each.
class LeafReturns {
 public:
  // The leaf has said that it is back. Gives the stage of the check that awaits it, if one does: the leaf is to be
  // reported restored in that stage.
  std::optional<uint32_t> Back(uint32_t slot);

  // The leaf goes down; it is back once it says so again.
  void Gone(uint32_t slot);

  // A group check of that stage awaits the leaves. Gives those of them that are back already, to be reported
  // restored at once; the others are reported as each comes back.
  std::vector<uint32_t> Await(uint32_t stage, const std::vector<uint32_t>& leaves);

 private:
  std::set<uint32_t> back_;
  std::map<uint32_t, uint32_t> awaited_;  // by slot
};

}  // namespace lab
