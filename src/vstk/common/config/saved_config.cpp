/*
 * Reads the saved configuration file block by block and puts what it says about the fabric into
 * the parent records, the leaf table, the shutdown table and the forwarding model.
 * VSTK_ADP_ReadVstkCfg drives this: each block goes first to the reader for settings that concern
 * no port, then to the one for fabric ports and stack-mode ports. After the last block it filters,
 * compresses and unites the collected records. The enable flag is read by a separate scan of the
 * same file that stores nothing and just returns the flag.
 */
#include "vstk/common/config/saved_config.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/panel_port.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/forward_model.h"
#include "cfg/image.h"
#include "cfg/ports/combined_ports.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/split_ports.h"
#include "cfg/text/attributes.h"
#include "cfg/text/block_reader.h"
#include "cfg/text/command_words.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/ability_role.h"
#include "pub/stack/member_port_info.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/config/port_recording.h"
#include "vstk/common/config/records.h"
#include "vstk/common/config/shutdown_table.h"

namespace swarm {
namespace {

constexpr char kFabricPortView[] = "interface Fabric-Port";
constexpr char kBindMember[] = "port bind member";
constexpr char kCombinedName[] = "4x10GE";

constexpr u32 kHighestFabricPortWritten = 32;
// The largest slot that fits the one-byte BindSlot of a record.
constexpr u32 kHighestSlotWritten = 255;
constexpr u32 kNameLevels = 3;
constexpr STK_ERRCODE kBadDimension = AdpError(adp::kConfigConflict);

// A missing file is a normal state, so it gets a notice; any other error is reported as a failure
// with its errno.
void LogOpenFailure(int error) {
  if (error == ENOENT) {
    log::Key(": The saved CFG file does not exist.\r\n\r\n").NoticeRecord(log::kAdp).Debug(log::kInfo);
    return;
  }
  log::Key(": Failed to open the saved CFG file. ERRNO: %d\r\n\r\n", error);
  log::Failure(log::kAdp, error, "Failed to open the saved CFG file.");
}

// Searches with the command matcher, which also accepts abbreviated words, while Mentions wants
// the literal text.
bool Has(char* block, const char* command) { return STK_Adp_PortCfgStrStr(block, command) != nullptr; }
bool Mentions(const char* block, const char* text) { return std::strstr(block, text) != nullptr; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr u32 ValueOf(char digit) { return digit - '0'; }

// Stops at the terminator when the text is shorter than count, so the result never points past the
// end of the string.
const char* Skip(const char* text, u32 count) { return text + strnlen(text, count); }

// What follows the words of the command, which may be abbreviated, or null.
const char* BehindFabricPortView(char* block) {
  const char* found = STK_Adp_PortCfgStrStr(block, kFabricPortView);
  if (found == nullptr) return nullptr;
  u32 offset = 0;
  // The length of kFabricPortView is right only when the command is written out in full. For an
  // abbreviated one the matcher reports where the words end, as an offset from the start of the
  // block and not from `found`.
  if (!std::string_view(found).starts_with(kFabricPortView) && STK_Adp_FabricPortStrStr(block, &offset) != nullptr)
    return Skip(block, offset);
  return Skip(found, std::strlen(kFabricPortView));
}

STK_ERRCODE FailOnNumber() {
  log::Failure(log::kAdp, kAdpBadParameter, "Failed to get logic port ID.");
  return kFailed;
}

STK_ERRCODE ReadFabricPortView(char* block, u32* fabric_port) {
  if (const STK_ERRCODE rc = VSTK_CFG_GetFabricPortCfg(block, fabric_port); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get logic port by string.");
    return rc;
  }
  // The parser takes any one or two digits, so 0 or 33 can arrive here and has to be refused
  // before a fabric port is created.
  if (!Numbers(1, kHighestFabricPortWritten).Contains(*fabric_port)) return kFailed;
  if (const STK_ERRCODE rc = VSTK_ADP_AddTrunkCfg(*fabric_port, vstk::kTrunkCreate); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to add trunk by string.");
    return rc;
  }
  // The binding is optional. It is read after the fabric port has been added, so a binding that
  // cannot be read still leaves the fabric port in place.
  if (!Has(block, kBindMember)) return kOk;
  u32 slot = 0;
  if (const STK_ERRCODE rc = VSTK_CFG_GetBindSlotID(block, &slot); rc != kOk) {
    log::Debug("[ERR]        : Can not get bind slot.\r\n");
    return rc;
  }
  VSTK_ADP_BindSlotCfg(*fabric_port, slot);
  return kOk;
}

// The saved text names this member's ports under the ID that it was saved under. A member renumbered since keeps that
// ID as its old one until its next save, and finds its stack ports' lines under it (cfg's base ID): its fabric ports'
// lines are its own too, under the ID that it runs under now. The two IDs swap, so that the lines of another member
// under the ID that this one runs under now stay apart from its own.
STK_PANEL_PORT UnderRunningId(STK_PANEL_PORT port) {
  const u32 named = PanelPort(port).Slot();
  const u32 own = STK_GetAdpStackID();
  u32 saved_under = 0;
  // Without a legal saved ID, or when it equals the running one, there is nothing to translate.
  if (STK_CFG_GetStackID(&saved_under) != kOk || !pub::IsLegalStackId(saved_under) || saved_under == own) return port;
  if (named != saved_under && named != own) return port;
  // Saved under 2 and running as 1, for example: a port named under 2 moves to 1, one named under
  // 1 moves to 2, and one named under 3 was returned unchanged above.
  return STK_PANEL_PORT{PanelPort(port).WithSlot(named == saved_under ? own : saved_under)};
}

STK_ERRCODE ReadStackModePort(char* block, u32 fabric_port) {
  STK_MEMPORT_INFO_S info{};
  if (const STK_ERRCODE rc = VSTK_ADP_GetPanelPortByStr(block, &info); rc != kOk) {
    log::Notice(log::kAdp, "Can not get panel port by string.");
    return rc;
  }
  const STK_PANEL_PORT port = UnderRunningId(info.PanelPort);
  // "undo shutdown" contains "shutdown" as well, so the second test is what keeps an enabled port
  // out of the shutdown table.
  if (Has(block, "shutdown") && !Has(block, "undo shutdown") && VSTK_ADP_SetShutdownParse(port, 1) != kOk)
    return kFailed;
  // A binding in the port's own block replaces the number passed in. Without one the passed number
  // stands, and 0 records a stack-mode port that belongs to no fabric port.
  if (Has(block, "fabric-port")) {
    // A combined port is turned away only when it is to join a fabric port. This happens before
    // anything is recorded for it, apart from its shutdown state.
    if (Has(block, kCombinedName)) {
      log::Debug("[INFO][LCM]  : COMBPORT 0x%x doesnot support to be VstackMemport.\r\n", port);
      return kFailed;
    }
    if (const STK_ERRCODE rc = VSTK_CFG_GetFabricPortID(block, kFabricPortBinding, &fabric_port); rc != kOk) {
      log::Notice(log::kAdp, "Can not get trunk by string.");
      return rc;
    }
  }
  const STK_ERRCODE rc = VSTK_ADP_RecordMemPort(port, fabric_port);
  if (rc == kOk) log::Key(": Read member port from CFG file. PANELPORT: %#x, TRUNK: %lu.\r\n\r\n", port, fabric_port);
  return rc;
}

// A name of the form <type>member/card/port.
STK_ERRCODE ReadInterfaceName(const char* line, STK_MEMPORT_INFO_S& info) {
  u32 type = kIfGe;
  if (const STK_ERRCODE rc = STK_CFG_GetPortTypeByStr(line, &type); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get interface type.");
    return rc;
  }
  u32 levels = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetPortDimensionByStr(line, &levels); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get interface dimension.");
    return rc;
  }
  // The arguments are read as member, card and port, so a name with fewer or more levels has to be
  // refused before that.
  if (levels != kNameLevels) {
    log::Failure(log::kAdp, kBadDimension, "Dimension is invalid. DIMENSION: %lu.", levels);
    return kBadDimension;
  }
  u32 member = 0;
  u32 card = 0;
  u32 number = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetArgsByStr(line, &member, &card, &number); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get interface parameters.");
    return rc;
  }
  // The member number serves as both chassis and slot. `info` is written only after each step has
  // succeeded, so a failure leaves it unchanged.
  info.ChassisID = info.SlotID = member;
  info.CardID = card;
  info.OriPortID = number;
  info.PortType = type;
  return kOk;
}

}  // namespace

// A device whose stack ID is not a parent slot has nothing to read, and that is success. So is a
// missing file; a file that exists but cannot be opened is a failure.
STK_ERRCODE VSTK_ADP_ReadVstkCfg() {
  const u32 stack_id = STK_GetAdpStackID();
  if (!vstk::IsParentSlot(stack_id)) {
    log::Debug("[INFO]       : Vstack disable, StackID: %u\r\n", stack_id).Key(log::kTwoEnds);
    return kOk;
  }
  log::Debug("[INFO][VADP] : Begin to initialize member port vstack CFG, ulStackID: %u.\r\n", stack_id);
  log::Notice(log::kAdp, "Begin to initialize member port vstack CFG.").Key(log::kTwoEnds);
  cfg::BlockReader reader(cfg::BlockReader::kTidySpacesStrictEnd);
  if (!reader.IsOpen()) {
    const int error = reader.OpenError();
    if (error == ENOENT) {
      log::Debug("[INFO][VADP] : The saved CFG file does not exist.\r\n");
    } else {
      log::Debug("[ERR][VADP]  : Failed to open the saved CFG file, ERRNO: %d.\r\n", error);
    }
    LogOpenFailure(error);
    return error == ENOENT ? kOk : kFailed;
  }
  if (!reader.HasBuffer()) return kFailed;
  log::Debug("[INFO][VADP] : Vstack adp open the saved CFG file success.\r\n");
  log::Key(": open the saved CFG file success.\r\n\r\n");

  // Reading goes on even if this allocation fails: the forwarding model and the ports need no
  // buffer, VSTK_ADP_ReadNotPortCfg checks for null, and VSTK_ADP_UpdatePreCfgToVar ignores a null
  // buffer.
  const auto leaves = New<vstk::LeafPreCfg>(kModuleAdp, vstk::kLeafSlotCount * sizeof(vstk::LeafPreCfg));
  while (char* block = reader.Next()) {
    // Both results are dropped on purpose of going on: a block that cannot be read must not keep
    // the later ones from being read.
    VSTK_ADP_ReadNotPortCfg(block, leaves.get());
    VSTK_ADP_ProcCfgStr(block, reader.Length());
  }
  // These passes need the records of the whole file, so they come after the loop. Illegal ports go
  // first, so that compression works on what is left. Uniting copies fabric ports and bound slots
  // between parents and therefore has to see those from the last block too.
  VSTK_ADP_PortCheck(&g_stVstkCfg);
  VSTK_ADP_UpdatePreCfgToVar(leaves.get());
  VSTK_ADP_CompressPortCfg();
  VSTK_ADP_LogPortUnite();
  log::Notice(log::kAdp, "Read stack port CFG from saved CFG file.").Key(log::kTwoEnds);
  return kOk;
}

// Returns 1 at the first block that holds the command. A result of 0 covers a missing file, a file
// that cannot be opened and a missing buffer as well as a file without the command.
u32 VSTK_ADP_ReadVstkEnableCfg() {
  log::Notice(log::kAdp, "Begin to read vstack enable CFG.").Key(log::kTwoEnds);
  cfg::BlockReader reader(cfg::BlockReader::kKeepSpaces);
  if (!reader.IsOpen()) {
    LogOpenFailure(reader.OpenError());
    return 0;
  }
  log::Key(": Success to open the saved CFG file when read enable flag.\r\n\r\n");
  if (!reader.HasBuffer()) return 0;
  while (char* block = reader.Next()) {
    if (!Has(block, "vstack enable")) continue;
    log::Debug("[INFO]       : read vstack enable flag\r\n");
    return 1;
  }
  return 0;
}

STK_ERRCODE VSTK_ADP_ReadNotPortCfg(const char* block, vstk::LeafPreCfg* leaves) {
  constexpr struct {
    const char* Command;
    STK_FORWARD_MODEL_E Model;
  } kForwardModels[] = {{"stack forwarding-model hybrid", kForwardHybrid},
                        {"stack forwarding-model centralized", kForwardCentralized},
                        {"stack forwarding-model distributed", kForwardDistributed}};
  constexpr std::string_view kLeafMember = "leaf member";

  if (block == nullptr) return kNullArgument;
  // The loop does not stop at a match: if a block mentions several models, each is set in turn and
  // the last one in the table stays.
  for (const auto& [command, model] : kForwardModels) {
    if (!Mentions(block, command)) continue;
    STK_ADP_SetForwardModel(model);
    log::Debug("[INFO]       : Forward mode in the CFG is %d.\r\n", model);
  }
  // Checked only here, after the forwarding model, because that part does not need the buffer.
  if (leaves == nullptr) {
    log::Debug("[ERR]        : Can not apply memory and do not read other config\r\n");
    return kFailed;
  }
  const char* command = std::strstr(block, kLeafMember.data());
  // Passes on the text right behind the keyword, with its leading space: "leaf member 103 type X"
  // becomes " 103 type X", the form that VSTK_ADP_ReadLeafPreCfg requires.
  return command != nullptr ? VSTK_ADP_ReadLeafPreCfg(command + kLeafMember.size(), leaves) : kOk;
}

STK_ERRCODE VSTK_ADP_ProcCfgStr(char* block, u32 /*length*/) {
  if (block == nullptr) return kNullArgument;
  if (VSTK_ADP_IsParentAbilityRole(STK_GetDeviceTypeVar()) != 1) {
    log::Debug("[ERR]        : The device can't be spine.\r\n");
    return kFailed;
  }
  // Stays 0 when the block is not a fabric port view, which marks a stack-mode port without a
  // fabric port.
  u32 fabric_port = 0;
  if (Has(block, kFabricPortView)) {
    if (const STK_ERRCODE rc = ReadFabricPortView(block, &fabric_port); rc != kOk) return rc;
  }
  return Has(block, "port mode stack") ? ReadStackModePort(block, fabric_port) : kOk;
}

STK_ERRCODE VSTK_CFG_GetFabricPortCfg(char* block, u32* fabric_port) {
  if (block == nullptr || !Has(block, kFabricPortView)) return kFailed;
  return VSTK_ADP_GetTrunkByStr(block, fabric_port);
}

STK_ERRCODE VSTK_ADP_GetTrunkByStr(char* block, u32* fabric_port) {
  if (block == nullptr || fabric_port == nullptr) return kFailed;
  const char* number = BehindFabricPortView(block);
  if (number == nullptr) {
    log::Failure(log::kAdp, kAdpBadParameter, "Failed to find string. STRING: %s.", kFabricPortView);
    return kFailed;
  }
  number += std::strspn(number, " ");
  if (number[0] == '\0') return kFailed;
  // Takes at most two digits: "12" gives 10 * 1 + 2 = 12, and "7" followed by anything but a digit
  // gives 7. Looking at number[1] is fine because number[0] is a digit and so not the terminator.
  // The range is left to ReadFabricPortView.
  if (!IsDigit(number[0])) return FailOnNumber();
  *fabric_port = IsDigit(number[1]) ? 10 * ValueOf(number[0]) + ValueOf(number[1]) : ValueOf(number[0]);
  return kOk;
}

STK_ERRCODE VSTK_CFG_GetBindSlotID(char* block, u32* slot) {
  if (block == nullptr || slot == nullptr) return kAdpNullArgument;
  return VSTK_ADP_GetBindSlotByStr(block, kBindMember, slot);
}

STK_ERRCODE VSTK_ADP_GetBindSlotByStr(char* block, const char* command, u32* slot) {
  if (block == nullptr || command == nullptr || slot == nullptr) return kAdpBadParameter;
  const char* found = STK_Adp_PortCfgStrStr(block, command);
  if (found == nullptr) return kAdpBadParameter;
  // The extra 1 steps over the space behind the command: for "port bind member 101" this skips 16
  // + 1 characters and lands on the first digit.
  const char* digits = Skip(found, std::strlen(command) + 1);
  if (!IsDigit(digits[0])) return FailOnNumber();
  // The digits are tested one after the other, so a text that ends early stops at its terminator
  // and nothing behind it is read.
  if (!IsDigit(digits[1])) {
    log::Debug("[ERR]        : Failed to get slot, the second char: %d\r\n", digits[1]);
    return kFailed;
  }
  if (!IsDigit(digits[2])) {
    log::Debug("[ERR]        : Failed to get slot, the third char: %d\r\n", digits[2]);
    return kFailed;
  }
  *slot = 100 * ValueOf(digits[0]) + 10 * ValueOf(digits[1]) + ValueOf(digits[2]);
  // The slot has been written by now even if it is refused, so the caller must go by the result.
  // "099" gives 99, for instance, and fails because it lies below the first leaf slot.
  if (Numbers(vstk::kFirstLeafSlot, kHighestSlotWritten).Contains(*slot)) return kOk;
  log::Debug("[ERR]        : Failed to get slot, the slot: %u\r\n", *slot);
  return kFailed;
}

STK_ERRCODE VSTK_ADP_GetPanelPortByStr(char* block, STK_MEMPORT_INFO_S* info) {
  if (block == nullptr || info == nullptr) return kFailed;
  const char* line = STK_Adp_PortCfgStrStr(block, "interface ");
  if (line == nullptr) {
    log::Notice(log::kAdp, "Can not find the interface.");
    return kAdpBadParameter;
  }
  // A colon marks a port split off from a larger one. Its name has a form of its own and is parsed
  // elsewhere; the member number then has to be put into the panel port here.
  if (Has(block, ":")) {
    if (const STK_ERRCODE rc = STK_CFG_ConstructSplitPortByCfgStr(line, info); rc != kOk) return rc;
    info->PanelPort = STK_PANEL_PORT{PanelPort(info->PanelPort).WithSlot(info->ChassisID)};
    return kOk;
  }
  if (const STK_ERRCODE rc = ReadInterfaceName(line, *info); rc != kOk) return rc;

  // Kept because the lookup of a combined port works on `info` itself and may replace the port
  // number. The panel port is built from the looked-up number, and afterwards OriPortID gets back
  // the number that the configuration names.
  const u8 named_port = info->OriPortID;
  if (Mentions(block, kCombinedName)) {
    info->PortType = kIf40Ge;
    if (const STK_ERRCODE rc = STK_GetCombPortInfobyIFName(info); rc != kOk) {
      log::Debug("[ERR]        : failed to get combport real type_card_port by ifname\r\n");
      return rc;
    }
    log::Debug("[INFO]       : The comb port info in vstk mode. Type:%u, Port:%u\r\n", info->PortType, info->OriPortID);
  }
  info->PanelPort = STK_PANEL_PORT{PanelPort::Of(info->ChassisID, info->CardID, info->PortType, info->OriPortID)};
  info->OriPortID = named_port;
  return kOk;
}

}  // namespace swarm
