#include "cfg/text/command_words.h"

#include <algorithm>

#include "base/port_codes.h"
#include "cfg/text/text_scan.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

using cfg::AfterCommandWords;
using cfg::IsDigit;
using cfg::IsLetter;
using cfg::SkipSpaces;

constexpr std::string_view kFabricPortWord = "Fabric-Port";
constexpr std::string_view kDescription = "description";

bool IsWordCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }

bool EndsNumber(char c) { return !IsDigit(c) && !IsLetter(c); }

// What follows one or two digits; null when there is no digit.
const char* AfterShortNumber(const char* text) {
  if (!IsDigit(text[0])) return nullptr;
  return text + (IsDigit(text[1]) ? 2 : 1);
}

// The first line for which `matches` holds. The block's own first line is the rest of the "#" line before it.
template <typename Predicate>
const char* FindLine(const char* block, Predicate matches) {
  if (block == nullptr) return nullptr;
  for (const char* end = std::strchr(block, '\n'); end != nullptr; end = std::strchr(end + 1, '\n')) {
    if (matches(end + 1)) return end + 1;
  }
  return nullptr;
}

// A line whose number `locate` finds, and that number's offset in the block.
template <typename Locator>
const char* FindNumberedLine(const char* block, u32* number_offset, Locator locate) {
  if (number_offset == nullptr) return nullptr;
  const char* line = FindLine(block, [&](const char* text) { return locate(text) != nullptr; });
  *number_offset = line == nullptr ? 0 : static_cast<u32>(locate(line) - block);
  return line;
}

bool AgreeAsFarAsBothGo(std::string_view a, std::string_view b) { return a.starts_with(b) || b.starts_with(a); }

}  // namespace

const char* cfg::AfterCommandWords(const char* text, std::initializer_list<const char*> words, u32 shortest) {
  for (const char* word : words) {
    u32 length = 0;
    u32 end = 0;
    if (STK_CFG_MatchCommandWord(text, word, &length, &end) != kOk || length < shortest) return nullptr;
    text += end;
  }
  return text;
}

bool cfg::IsShutDown(char* block) {
  return STK_Adp_PortCfgStrStr(block, "shutdown") != nullptr &&
         STK_Adp_PortCfgStrStr(block, "undo shutdown") == nullptr;
}

STK_ERRCODE STK_CFG_MatchCommandWord(const char* text, const char* command_word, u32* matched_length, u32* end_offset) {
  constexpr std::size_t kLongestWord = 20;
  if (text == nullptr || command_word == nullptr || matched_length == nullptr || end_offset == nullptr) return kFailed;
  *matched_length = 0;
  *end_offset = 0;
  const char* start = SkipSpaces(text);
  if (start != text && *start == '\0') return adp::kEndOfText;

  const std::string_view command = command_word;
  u32 length = 0;
  while (length < std::min(command.size(), kLongestWord) && IsWordCharacter(start[length])) ++length;
  const std::string_view word(start, length);
  if (IsWordCharacter(start[length])) {
    // Only an interface name runs on into its number.
    if (!IsDigit(start[length]) || (command != "Stack-Port" && command != kFabricPortWord)) return kFailed;
    log::Debug("[INFO]       : Too many char, Length: %u, LocalStr: %s, CommandWord: %s\r\n", length, word, command);
  }
  if (word.empty() || !command.starts_with(word)) return kFailed;
  *matched_length = length;
  *end_offset = static_cast<u32>(start - text) + length;
  return kOk;
}

STK_ERRCODE STK_CFG_MatchFabricPort(const char* text, u32* end_offset, u32* consumed_length, u32* port_number) {
  if (text == nullptr || end_offset == nullptr || consumed_length == nullptr || port_number == nullptr) return kFailed;
  *end_offset = 0;
  *consumed_length = 0;
  const char* start = SkipSpaces(text);
  if (*start == '\0') return adp::kEndOfText;
  const char* end = start;
  while (IsLetter(*end)) ++end;
  if (end == start || !kFabricPortWord.starts_with(std::string_view(start, end))) return kFailed;
  const char* number = SkipSpaces(end);
  if (*number == '\0') return adp::kEndOfText;
  if (!IsDigit(number[0]) || IsLetter(number[1])) return kFailed;
  *end_offset = static_cast<u32>(number - text);
  *consumed_length = static_cast<u32>(number - start);
  *port_number = cfg::NumberAt(number);
  return kOk;
}

const char* STK_Adp_PortCfgStrStr(char* block, const char* pattern) {
  if (block == nullptr || pattern == nullptr) return nullptr;
  const char* hit = std::strstr(block, pattern);
  if (hit == nullptr) return STK_Adp_SimplePortCfgStrStr(block, pattern);
  // A description line before the hit is blanked, up to the hit or to its end. When the hit lies on it, the rest of
  // the line goes too and the search goes on after it: every description that quotes the pattern is passed over.
  for (char* from = block; hit != nullptr;) {
    char* at = std::strstr(from, kDescription.data());
    if (at == nullptr || hit < at) return hit;

    log::Debug("[INFO]       : Description info, Config: %s\r\n", block);
    for (; at < hit && !cfg::IsLineEnd(*at); ++at) *at = ' ';
    if (at < hit) {
      from = at;
      continue;
    }
    while (*at != '\0' && *at != '#' && !cfg::IsLineEnd(*at)) *at++ = ' ';
    from = at;
    hit = std::strstr(from, pattern);
  }
  return nullptr;
}

const char* STK_Adp_SimplePortCfgStrStr(const char* block, const char* pattern) {
  constexpr std::string_view kFabricView = "interface Fabric-Port";
  if (pattern == nullptr) return nullptr;
  if (AgreeAsFarAsBothGo(pattern, "port mode stack")) return STK_Adp_PortModeStackStrStr(block);
  if (AgreeAsFarAsBothGo(pattern, "stack-port")) return STK_Adp_StackPortStrStr(block);
  if (AgreeAsFarAsBothGo(pattern, "shutdown")) return STK_Adp_SimShutDownStrStr(block);
  if (AgreeAsFarAsBothGo(pattern, kFabricView)) {
    u32 number_offset = 0;
    const char* line = STK_Adp_FabricPortStrStr(block, &number_offset);
    if (line != nullptr || std::strlen(pattern) >= kFabricView.size()) return line;
  }
  return AgreeAsFarAsBothGo(pattern, "interface") ? STK_Adp_SimInterfaceStrStr(block) : nullptr;
}

const char* STK_Adp_PortModeStackStrStr(const char* block) {
  return FindLine(block, [](const char* line) {
    return AfterCommandWords(line, {"port", "mode", "stack"}) != nullptr;
  });
}

const char* STK_Adp_StackPortStrStr(const char* block) {
  return FindLine(block, [](const char* line) {
    const char* rest = AfterCommandWords(line, {"stack-port"});
    if (rest != nullptr) rest = AfterShortNumber(SkipSpaces(rest));
    return rest != nullptr && rest[0] == '/' && (rest[1] == '1' || rest[1] == '2') && EndsNumber(rest[2]);
  });
}

const char* STK_Adp_SimShutDownStrStr(const char* block) {
  return FindLine(
      block, [](const char* line) { return AfterCommandWords(line, {"shutdown"}, std::strlen("shut")) != nullptr; });
}

const char* STK_Adp_SimInterfaceStrStr(const char* block) {
  return FindLine(
      block, [](const char* line) { return AfterCommandWords(line, {"interface"}, std::strlen("int")) != nullptr; });
}

const char* STK_Adp_FabricPortStrStr(const char* block, u32* number_offset) {
  return FindNumberedLine(block, number_offset, [](const char* line) -> const char* {
    const char* name = AfterCommandWords(line, {"interface"});
    u32 offset = 0;
    u32 consumed = 0;
    u32 number = 0;
    if (STK_CFG_MatchFabricPort(name, &offset, &consumed, &number) != kOk || consumed < 2) return nullptr;
    return EndsNumber(*AfterShortNumber(name + offset)) ? name + offset : nullptr;
  });
}

const char* STK_Adp_SimFabricPortStrStr(const char* block, u32* number_offset) {
  return FindNumberedLine(block, number_offset, [](const char* line) -> const char* {
    const char* rest = AfterCommandWords(line, {"fabric-port"}, std::strlen("fa"));
    return rest != nullptr && IsDigit(*SkipSpaces(rest)) ? SkipSpaces(rest) : nullptr;
  });
}

const char* STK_Adp_PortBindMemberStrStr(const char* block, u32* words_end) {
  if (words_end == nullptr) return nullptr;
  return FindLine(block, [words_end](const char* line) {
    const char* rest = AfterCommandWords(line, {"port", "bind", "member"});
    if (rest != nullptr) *words_end = static_cast<u32>(rest - line);
    return rest != nullptr;
  });
}

STK_ERRCODE VSTK_CFG_GetFabricPortID(char* block, u32 form, u32* fabric_port) {
  if (block == nullptr || fabric_port == nullptr) return kFailed;
  const bool own_view = form == kFabricPortOwnView;
  const char* command = own_view ? "interface Fabric-Port" : "fabric-port";
  const char* number = STK_Adp_PortCfgStrStr(block, command);
  if (number != nullptr && std::string_view(number).starts_with(command)) {
    number = SkipSpaces(number + std::strlen(command));
  } else {
    u32 offset = 0;
    const auto find = own_view ? STK_Adp_FabricPortStrStr : STK_Adp_SimFabricPortStrStr;
    if (find(block, &offset) == nullptr) return kFailed;
    number = block + offset;
  }
  if (!IsDigit(number[0]) || IsLetter(number[1])) return kFailed;
  *fabric_port = cfg::NumberAt(number);
  return kOk;
}

STK_ERRCODE STK_CFG_GetLgcPortByStr(const char* block, const char* pattern, u32* logic_port, u32* member) {
  if (block == nullptr || pattern == nullptr || logic_port == nullptr || member == nullptr) return kFailed;
  const char* hit = std::strstr(block, pattern);
  if (hit == nullptr) {
    log::Failure(log::kAdp, kAdpBadParameter, "Failed to find string. STRING: %s. LogCnt: %d", pattern,
                 STK_GetLogCnt());
    hit = STK_Adp_SimplePortCfgStrStr(block, pattern);
  }
  if (hit == nullptr) {
    log::Debug("[ERR]        : Failed to match %s. LogCnt: %d\r\n", pattern, STK_GetLogCnt());
    return kFailed;
  }
  const char* slash = std::strchr(hit, '/');
  if (slash == nullptr) {
    log::Failure(log::kAdp, kAdpBadParameter, "Failed to find '/' in Stack-Port.");
    return kFailed;
  }
  *member = cfg::NumberBefore(block, slash);
  if (!IsDigit(slash[1])) {
    log::Failure(log::kAdp, kAdpBadParameter, "Failed to get logic port ID.");
    return kFailed;
  }
  *logic_port = cfg::NumberAt(slash + 1, 1);
  return kOk;
}

void STK_SubStr(const char* source, int start, int count, char* destination) {
  if (source == nullptr || destination == nullptr) return;
  const std::size_t length = count > 0 && start > 0 ? strnlen(source + start - 1, count) : 0;
  if (length > 0) std::memcpy(destination, source + start - 1, length);
  destination[length] = '\0';
}

}  // namespace swarm
