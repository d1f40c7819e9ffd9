#include <algorithm>

#include "base/ranges.h"
#include "base/text.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/command_words.h"
#include "cfg/text/text_scan.h"

namespace swarm {
namespace {

constexpr char kSplitCommand[] = "port split dimension interface 100GE";
constexpr char k100Ge[] = "100GE";
constexpr u32 kLineSize = 200;

struct SplitText {
  const char* Text;
  u32 Count;
};

// "12*10GE" stands before "2*10GE", which it contains.
constexpr SplitText kSplitTexts[] = {{"12*10GE", 12}, {"10*10GE", 10}, {"8*10GE", 8}, {"3*40GE", 3}, {"2*40GE", 2},
                                     {"1*40GE", 1},   {"4*25GE", 4},   {"4*10GE", 4}, {"2*10GE", 2}};

void SplitNamedPorts(const char* line, bool on_cxp_board, u32 type, u32 count) {
  for (const char* at = std::strstr(line, k100Ge); at != nullptr; at = std::strstr(at + 1, k100Ge)) {
    cfg::NameNumbers name;
    if (name.Read(at) != kOk) continue;
    log::Debug(
        "[INFO]       : Succeeded in getting interface parameter when processed split cfg. StackId: %u, Slot: %u, Card: %u, Port: %u\r\n",
        name.StackId, name.Slot, name.Card, name.Port);
    if (on_cxp_board) STK_SetCxpBoardType(name.StackId, name.Slot, 1);
    STK_CFG_CheckContinuousSplitPort(at, name.Slot, name.Card, name.Port, type, count);
    const STK_ERRCODE rc =
        STK_Set100GEPortSplitType(name.StackId, name.Slot, name.Card, name.Port, type, count, kSplitWholePort);
    if (rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to set 100ge port split type. Ret: %u, SlotId: %u, PortId: %u, SplitType: %u\r\n", rc,
          name.Slot, name.Port, type);
    }
  }
}

}  // namespace

STK_ERRCODE STK_CFG_ProcSplitCfgStrOpt(char* block) {
  // A line that states no split type takes that of the line before it.
  u32 type = 0;
  u32 count = 0;
  // Each search passes over description lines, which may quote the command, and starts one character after the hit.
  for (std::size_t from = 0; const char* hit = STK_Adp_PortCfgStrStr(block + from, kSplitCommand);
       from = hit - block + 1) {
    const std::size_t length = std::strcspn(hit, "\n");
    if (length >= kLineSize) log::Debug("[ERR]        : The length of cfg split port is illegal.\r\n");
    if (length >= kLineSize - 1) continue;
    char line[kLineSize];
    CopyText(line, {hit, length});
    u32 cxp = 0;
    STK_Adp_ProcPortSplitType(line, &cxp, &count, &type);
    SplitNamedPorts(line, cxp == 1, type, count);
  }
  return kOk;
}

STK_ERRCODE STK_Adp_ProcPortSplitType(const char* line, u32* cxp_flag, u32* split_count, u32* split_type) {
  if (line == nullptr || cxp_flag == nullptr || split_type == nullptr) return kOk;
  const char* text = std::strstr(line, "split-type");
  if (text == nullptr) {
    if (cfg::AfterCommandWords(line, {"split-type"}) == nullptr) return kOk;
    text = line;
  }
  *split_type = 0;
  if (cfg::Contains(text, "10GE")) {
    *split_type = kIf10Ge;
    if (cfg::Contains(text, "12*10GE")) *cxp_flag = 1;
  } else if (cfg::Contains(text, "40GE")) {
    *split_type = kIf40Ge;
    if (cfg::Contains(text, "3*40GE")) *cxp_flag = 1;
  } else if (cfg::Contains(text, "25GE")) {
    *split_type = kIf25Ge;
  }
  STK_CFG_AnalysisSplitTypeNum(text, split_count);
  return kOk;
}

void STK_CFG_AnalysisSplitTypeNum(const char* text, u32* split_count) {
  if (text == nullptr || split_count == nullptr) return;
  const SplitText* row =
      std::ranges::find_if(kSplitTexts, [text](const SplitText& split) { return cfg::Contains(text, split.Text); });
  if (row != std::end(kSplitTexts)) *split_count = row->Count;
}

STK_ERRCODE STK_CFG_CheckContinuousSplitPort(const char* line, u32 slot, u32 card, u32 port, u32 split_type,
                                             u32 bitmap) {
  if (line == nullptr) return kFailed;
  char key[30];
  const std::string_view first_name(line, std::strcspn(line, " \n"));
  if (log::FormatTo(key, "%s to", first_name) >= sizeof(key) || !cfg::Contains(line, key)) return kOk;
  log::Debug("[INFO]       : The split port is continuous. Port: %s\r\n", key);

  const char* last_name = std::strstr(line + 1, k100Ge);
  if (last_name == nullptr) {
    log::Debug("[ERR]        : Last continuous split port is illegal.\r\n");
    return kFailed;
  }
  cfg::NameNumbers last;
  if (last.Read(last_name) != kOk) {
    log::Debug(
        "[ERR]        : Failed to get interface parameter when processed continuous split cfg. Slot: %u, Card: %u, Port: %u\r\n",
        last.Slot, last.Card, last.Port);
  }
  if (last.Slot != slot || last.Card != card) return kOk;
  for (const u32 number : Numbers(port, last.Port)) {
    STK_Set100GEPortSplitType(last.StackId, slot, card, number, split_type, bitmap, kSplitWholePort);
  }
  return kOk;
}

}  // namespace swarm
