// A rebranded product's names and version texts are the maker's with a prefix.

#include "platform/board_info.h"

#include <cstring>
#include <string>

#include "standin/board.h"
#include "standin/refusal.h"

namespace {

using platform::kBoardInfoFailed;

constexpr std::string_view kBrand = "OEM-";
constexpr uint32_t kPackBits = 0x000F0000;  // by which a pack board's service type differs from its board type

std::string Dressed(std::string_view original, uint32_t name_kind) {
  return std::string(name_kind == platform::kOemName ? kBrand : "").append(original);
}

std::string_view Original(std::string_view name) {
  return name.starts_with(kBrand) ? name.substr(kBrand.size()) : name;
}

uint32_t Hand(std::string_view text, char* out, size_t size) {
  if (text.empty() || text.size() >= size) return kBoardInfoFailed;
  out[text.copy(out, size)] = '\0';
  return 0;
}

uint32_t Hand(std::string_view text, platform::BoardText* out) {
  if (Hand(text, out->Text, sizeof out->Text) != 0) return kBoardInfoFailed;
  out->Length = text.size();
  return 0;
}

std::string BoardName(uint32_t board_type, uint32_t name_kind) {
  std::string name = standin::ModelOf(board_type & ~kPackBits).Name;
  if (name.empty()) return name;
  const uint32_t pack = (board_type & kPackBits) >> 16;
  return Dressed(pack == 0 ? name : name + "-P" + std::to_string(pack), name_kind);
}

}  // namespace

uint32_t DEVXML_GetOemsFlag(uint32_t* rebranded) {
  STANDIN_ENTER();
  *rebranded = standin::CurrentBoard().Rebranded;
  return 0;
}

uint32_t DEVXML_GetOemTypeBeforeKern(uint32_t* rebranded) {
  STANDIN_ENTER();
  *rebranded = standin::CurrentBoard().Rebranded;
  return 0;
}

uint32_t DEVXML_GetBoardName(uint32_t board_type, uint32_t name_kind, platform::BoardText* name) {
  STANDIN_ENTER();
  return Hand(BoardName(board_type, name_kind), name);
}

uint32_t DEVXML_GetBoardNameBeforeKern(uint32_t board_type, uint32_t name_kind, char* name, uint32_t size) {
  STANDIN_ENTER();
  return Hand(BoardName(board_type, name_kind), name, size);
}

uint32_t DEVXML_GetHardTypeBeforeKern(uint32_t name_kind, const char* name, uint32_t* board_type) {
  STANDIN_ENTER();
  const auto found = standin::BoardTypeNamed(Original(name));
  if (!found || Dressed(Original(name), name_kind) != name) return kBoardInfoFailed;
  *board_type = *found;
  return 0;
}

uint32_t DEVXML_BriefNameExchange(uint32_t from_kind, const char* from, char* to, uint32_t size) {
  STANDIN_ENTER();
  const uint32_t to_kind = from_kind == platform::kOemName ? platform::kOriginalName : platform::kOemName;
  return Hand(Dressed(Original(from), to_kind), to, size);
}

uint32_t DEVXML_GetInnerVer(const platform::BoardText* rebranded, platform::BoardText* inner) {
  STANDIN_ENTER();
  return Hand(Original({rebranded->Text, strnlen(rebranded->Text, sizeof rebranded->Text)}), inner);
}
