#include "cfg/text/saved_text.h"

#include "cfg/defaults.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/port_legality.h"
#include "cfg/ports/split_ports.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/block_reader.h"
#include "cfg/text/command_words.h"
#include "cfg/text/sip_ports.h"
#include "cfg/text/stack_port_lines.h"
#include "cfg/text/text_scan.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

// The stored block, less all that the text is about to give anew.
void LoadDefaults(STK_NVRAM_CFG_S& image) {
  const STK_ERRCODE rc = STK_ReadStackConfig(&image, sizeof(image));
  STK_SetDefaultNVRAMAttrCfgOpt(&image);
  STK_InitAsDefaultNVRAMemportCfgOpt(&image);
  if (image.CompetitionDelay > cfg::kMaxCompetitionDelay) image.CompetitionDelay = 0;  // as in an erased store
  if (rc != kOk) {
    log::Key(": Need to refresh nvram when magic word is invalid. ErrorCode : %u\r\n", rc);
    STK_WriteStackConfig(&image, sizeof(image));
  }
  log::Debug(
      "[INFO]       : The default NVRAM value: port num of logic port 1: %u, logic port 2 : %u, all port num : %u.\r\n",
      image.LogicPort1.TotalNum, image.LogicPort2.TotalNum, image.TotalNum);
  log::Debug("[INFO]       : The default NVRAM value: uiStackID: %u.\r\n", image.StackID);
  log::Debug("[KEY]        : After write:The member port of 1 is %u, mem port of 2 is %u, the phy port num %u.\r\n\r\n",
             image.LogicPort1.TotalNum, image.LogicPort2.TotalNum, image.TotalNum)
      .Key();
}

STK_ERRCODE ApplyText(STK_NVRAM_CFG_S& image) {
  cfg::BlockReader text(cfg::BlockReader::kTidySpaces);
  if (!text.IsOpen()) {
    text.LogOpenFailure();
    return kFailed;
  }
  log::Debug("[INFO]       : Open the saved CFG file success.\r\n");
  if (!text.HasBuffer()) {
    log::Debug("[ERR]        : Malloc memory for read cfg failed!\r\n");
    return kFailed;
  }
  while (char* block = text.Next()) {
    STK_CFG_SplitCheck(block);
    STK_CFG_ExcludeTypeCheck(block);
    STK_CFG_ProcSplitCfgStrOpt(block);
    STK_CFG_ProcCfgStrOpt(&image, block, text.Length());
    STK_CFG_ParseInnerCfgSipPort(block, text.Length());
  }
  STK_CFG_PortCheck(&image);
  return text.ReadFailed() ? kFailed : kOk;
}

}  // namespace

u32 g_uiAdpExcludeType;

STK_ERRCODE STK_CFG_ProcReadCfg() {
  cfg::ForgetOldStackIdThatTheTextDropped();
  STK_NVRAM_CFG_S image{};
  LoadDefaults(image);
  if (g_pstStkLocalInfo == nullptr) return kFailed;
  if (pub::IsLegalStackId(image.StackID)) g_pstStkLocalInfo->StackID = image.StackID;
  if (STK_IsNotSupportStack() == kOk) {
    g_pstStkLocalInfo->StackID = cfg::kDefaultStackId;
    return kOk;
  }

  const STK_ERRCODE rc = ApplyText(image);
  STK_WriteStackConfig(&image, sizeof(image));
  if (STK_GetNewTorDeviceAfterGen2() == 1) *g_pstStkLocalInfo = image;
  if (rc == kOk) log::Notice(log::kAdp, "Read stack port CFG from saved CFG file success.");
  return rc;
}

STK_ERRCODE STK_CFG_SpaceCheck(const char* buffer, u32 index, u32* space_flag) {
  if (buffer == nullptr || space_flag == nullptr) return kAdpNullArgument;
  const bool is_space = buffer[index] == ' ';
  const bool after_space = std::exchange(*space_flag, is_space) != 0;
  return is_space && (after_space || (index > 0 && buffer[index - 1] == '\n')) ? kFailed : kOk;
}

u32 STK_CFG_IsNeedParse(u32 length, const char* buffer) {
  if (buffer == nullptr) return kAdpNullArgument;
  return length <= 2 || buffer[length - 2] == '\n' || buffer[length - 3] == '\n';
}

STK_ERRCODE STK_CFG_GetFirstLine(const char* source, char* destination, u32 source_length) {
  if (source == nullptr || destination == nullptr) return kOk;
  u32 length = 0;
  for (const char c : std::string_view(source, strnlen(source, source_length))) {
    if (cfg::IsLineEnd(c)) {
      if (length > 0) break;
    } else if (length == cfg::kBlockBufferSize - 1) {
      destination[length] = '\0';
      break;
    } else {
      destination[length++] = c;
    }
  }
  return kOk;
}

STK_ERRCODE STK_CFG_SplitCheck(char* block) {
  if (block == nullptr) return kAdpNullArgument;
  if (STK_Adp_PortCfgStrStr(block, "port split dimension interface") != nullptr) {
    if (STK_GetSplitPortNameFlag() != 0) return kOk;
    log::Key(": Set to STK_SPLIT_NAME_NEW.\r\n");
  } else {
    if (cfg::AfterCommandWords(block, {"port", "split", "dimension", "interface"}) == nullptr) return kFailed;
    if (STK_GetSplitPortNameFlag() != 0) return kOk;
    log::Debug("[INFO]       : There is port split config.\r\n");
    log::Key(": Set to STK_SPLIT_NAME_NEW for simple split config.\r\n");
  }
  STK_SetSplitPortNameFlag(1);
  return kOk;
}

STK_ERRCODE STK_CFG_ExcludeTypeCheck(const char* block) {
  if (block == nullptr) return kAdpNullArgument;
  if (cfg::Contains(block, "device exclude leaf-type ZE3910DO") && STK_GetExcludeTypeFlag() == 0) {
    log::Key(": Set to stk_exclude_leaf_type_device.\r\n");
    STK_SetExcludeTypeFlag(1);
  }
  return kOk;
}

u32 STK_GetExcludeTypeFlag() { return g_uiAdpExcludeType; }

void STK_SetExcludeTypeFlag(u32 value) { g_uiAdpExcludeType = value; }

}  // namespace swarm
