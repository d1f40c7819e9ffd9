/*
 * Holds one local member port against the master's configuration answer and reports whether the
 * port breaks a given rule. Each rule passes a lambda to Judge, which checks the arguments, wraps
 * the answer in a MasterView and raises the caller's counter when the lambda gives true. So kOk
 * means a broken rule, while kFailed covers both a kept rule and a stack port index other than 0
 * or 1. STK_PRO_PortIsIsolate works without Judge, because its kOk says only that the check has
 * run.
 */
#include "pro/config/rules.h"

#include <algorithm>

#include "adp/board/member_boards.h"
#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "cfg/board_names.h"
#include "cfg/ports/port_options.h"
#include "pro/config/clash.h"
#include "pro/config/packets.h"
#include "pub/board/port_facts.h"

namespace swarm {
namespace {

// What the master's answer says about this member's ports. Stack ports are given by index, 0 or 1.
class MasterView {
 public:
  // Keeps a reference into the answer and copies nothing, so the answer must outlive the view.
  // Judge builds the view as a temporary that lasts just for the call of the rule.
  explicit MasterView(const STK_CTRL_WORD_S* answer) : packet_(*ViewPacket<STK_PRO_CFG_PKT_S>(answer)) {}

  bool IsFromManagement() const { return packet_.FromManagement != 0; }
  Entries<const be32> PhysicalPorts() const { return FirstOf(packet_.Member.Cfg.MemPort, packet_.Member.Cfg.TotalNum); }
  // The section is numbered from 1 while index counts from 0: index 1 reads LogicPort(2). The
  // entry count comes from the answer's own TotalNum.
  Entries<const be32> Ports(u32 index) const {
    const STK_NVRAM_LOGIC_PORT_S& section = packet_.Member.Cfg.LogicPort(index + 1);
    return FirstOf(section.MemPort, section.TotalNum);
  }
  Entries<const STK_PRO_PORT_ATTR_S> Attributes(u32 index) const {
    return FirstOf(packet_.Member.Attr[index].Port, packet_.Member.Attr[index].TotalNum);
  }
  // The attributes that stand beside an entry of Ports(index).
  const STK_PRO_PORT_ATTR_S& Beside(u32 index, const be32& entry) const {
    // The position is worked out from the entry's address, so entry must refer into Ports(index)
    // itself and not to a copy. The third entry of Ports(1) is at position 2 and gives
    // Attr[1].Port[2].
    return packet_.Member.Attr[index].Port[&entry - Ports(index).first];
  }

 private:
  const STK_PRO_CFG_PKT_S& packet_;
};

constexpr Numbers kIndexes(0, kStackPortCount - 1);

bool Holds(Entries<const be32> ports, STK_PANEL_PORT port) {
  return std::any_of(ports.begin(), ports.end(), [port](u32 held) { return adp::SameOnBoard(held, port); });
}

// The loop takes entries by reference, so the returned pointer leads into the caller's list and
// lives as long as that list. The first match wins; nullptr means that the port isn't listed.
template <typename List>
auto EntryOf(const List& entries, STK_PANEL_PORT port) -> decltype(&*std::begin(entries)) {
  for (const auto& entry : entries) {
    if (adp::SameOnBoard(entry.PanelPort, port)) return &entry;
  }
  return nullptr;
}

// Gives a rule its checked arguments, and counts the port when it breaks the rule.
template <typename Rule>
STK_ERRCODE Judge(const STK_CTRL_WORD_S* answer, u32 index, u32* counter, Rule is_broken) {
  if (answer == nullptr || counter == nullptr) return kProNullArgument;
  // The index is tested before the rule runs, because rules use it to pick a section and compute 1
  // - index, which would wrap around for an index of 2.
  if (!kIndexes.Contains(index) || !is_broken(MasterView(answer))) return kFailed;
  ++*counter;
  return kOk;
}

}  // namespace

// This rule has no stack port of its own and passes index 0 just to satisfy Judge. A null shutdown
// list gives kProNullArgument before the answer is looked at.
STK_ERRCODE STK_PRO_PortIsShutDown(STK_PANEL_PORT port, u32* counter, const STK_CTRL_WORD_S* answer) {
  const STK_PRO_SHUTDOWN_LIST_S* list = STK_PRO_GetAllStackPortShutdownCfg();
  if (list == nullptr) return kProNullArgument;
  return Judge(answer, 0, counter, [=](const MasterView& master) {
    if (const auto* entry = EntryOf(list->Port, port); entry != nullptr && entry->Shutdown == 1) {
      log::Debug("[INFO]       : The port has been shut down in master find in phy port. Port: %#x\r\n", port);
      return true;
    }
    // Reached also when the list holds the port with a Shutdown other than 1, so either source
    // alone is enough to break the rule.
    for (const u32 index : kIndexes) {
      if (const auto* entry = EntryOf(master.Attributes(index), port); entry != nullptr && entry->Shutdown == 1) {
        log::Debug("[INFO]       : The port has been shut down in master find in logic port(%d). Port: %#x\r\n", index,
                   port);
        return true;
      }
    }
    return false;
  });
}

STK_ERRCODE STK_PRO_InSameLogicPort(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* counter) {
  return Judge(answer, index, counter, [=](const MasterView& master) {
    // With two stack ports, 1 - index is the other one: 0 gives 1 and 1 gives 0.
    if (!Holds(master.Ports(1 - index), port)) return false;
    log::Debug("[INFO]       : The port is in another logic port with master. Port: %#x\r\n", port);
    return true;
  });
}

STK_ERRCODE STK_PRO_OnlyStackPhyPort(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32* counter) {
  return Judge(answer, 0, counter, [=](const MasterView& master) {
    bool bound = false;
    // Doesn't stop at the first hit, so that a port listed under both stack ports is logged for
    // both.
    for (const u32 index : kIndexes) {
      if (!Holds(master.Ports(index), port)) continue;
      log::Debug("[INFO]       : Find the port %#x in logic %u.\r\n", port, index + 1);
      bound = true;
    }
    if (bound || !Holds(master.PhysicalPorts(), port)) return false;
    log::Debug("[INFO]       : The port is only stack physical port in master. Port: %#x\r\n", port);
    return true;
  });
}

STK_ERRCODE STK_PRO_PortTypeDiff(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* counter) {
  return Judge(answer, index, counter, [=](const MasterView& master) {
    // One listed port of another type is enough. If the master lists no port here, there is
    // nothing to differ from and the rule is kept.
    for (const u32 listed : master.Ports(index)) {
      if (PanelPort(listed).Type() == PanelPort(port).Type()) continue;
      log::Debug("[INFO]       : The member port type is different with master. PanelPort: %#x\r\n", port);
      return true;
    }
    return false;
  });
}

STK_ERRCODE STK_PRO_OtherCfgCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32* counter) {
  return Judge(answer, 0, counter, [=](const MasterView& master) {
    for (const u32 index : kIndexes) {
      // Must stay a reference: Beside turns the entry's address into a position.
      for (const be32& listed : master.Ports(index)) {
        if (!adp::SameOnBoard(listed, port) || master.Beside(index, listed).OtherCfg != 1) continue;
        log::Debug("[INFO]       : Has other cfg in the port configuration, Port:%#x\r\n", port);
        return true;
      }
    }
    return false;
  });
}

STK_ERRCODE STK_PRO_DualChipDevPortCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* counter) {
  return Judge(answer, index, counter, [=](const MasterView& master) {
    if (STK_GetChipCount() == 1) return false;
    const u8 unit = adp::ChipPortOf(port).Unit;
    // A stack port must stay on one chip, and a chip must serve one stack port. For a port on unit
    // 0 under index 0, a master port on unit 1 under index 0 breaks the first half, and one on
    // unit 0 under index 1 breaks the second, tested in the next loop.
    for (const STK_PRO_PORT_ATTR_S& listed : master.Attributes(index)) {
      if (adp::ChipPortOf(listed.PanelPort).Unit == unit) continue;
      log::Debug(
          "[INFO][PRO]  : The member port in same Stack-Port distributed into different chip.StackPort:%u, PanelPort:%#x, MasterPort:%#x\r\n",
          index, port, listed.PanelPort);
      return true;
    }
    for (const STK_PRO_PORT_ATTR_S& listed : master.Attributes(1 - index)) {
      if (adp::ChipPortOf(listed.PanelPort).Unit != unit) continue;
      log::Debug(
          "[INFO][PRO]  : The member port in same chip distributed into different Stack-Port.StackPort:%u, PanelPort:%#x, MasterPort:%#x\r\n",
          index, port, listed.PanelPort);
      return true;
    }
    return false;
  });
}

STK_ERRCODE STK_PRO_TrancWorkModeCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 /*index*/,
                                       u32* counter) {
  return Judge(answer, 0, counter, [=](const MasterView& master) {
    if (!Model().HasTypedCards() && STK_If2460EIFirstEight25GEPort(port) != 1) return false;
    // Without an answer built by the management process the work modes aren't compared, and the
    // port passes.
    if (!master.IsFromManagement()) {
      log::Debug("[INFO]       : master stackmng has not work. panelport:0x%x\r\n", port);
      return false;
    }
    for (const u32 index : kIndexes) {
      const STK_PRO_PORT_ATTR_S* entry = EntryOf(master.Attributes(index), port);
      if (entry == nullptr) continue;
      if (entry->PortKind == pro::kPortKindNotStackPort) {
        log::Debug("[KEY]        : panelport 0x%x is not a stack port in master device.\r\n\r\n", port).Key();
        // Ends the whole check, so the other stack port isn't searched any more.
        return false;
      }
      log::Debug("[KEY]        : valid port is 0x%x portworkmode is %u\r\n\r\n", PanelPort(port).OnBoard(),
                 entry->WorkMode)
          .Key();
      u8 own_mode = 0;
      // A local mode that can't be read breaks nothing; the search just goes on with the other
      // stack port.
      if (STK_GetPortWorkMode(port, &own_mode) == kOk && own_mode != entry->WorkMode) return true;
    }
    return false;
  });
}

// Gives kOk whether or not the port was counted, so a caller has to look at the counter to learn
// the result.
STK_ERRCODE STK_PRO_PortIsIsolate(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* isolated) {
  if (answer == nullptr || isolated == nullptr) return kProNullArgument;
  if (!kIndexes.Contains(index)) return kFailed;
  if (!Holds(MasterView(answer).Ports(index), port)) {
    log::Debug("[INFO]       : The port is not in same logic port with master. Port: %#x\r\n", port);
    ++*isolated;
  }
  return kOk;
}

// Answers only for a 25GE port on a 25GE card or a port that STK_If2460EIFirstEight25GEPort
// accepts. For others it gives kFailed, which STK_PRO_TrancWorkModeCheck takes as nothing to
// compare.
STK_ERRCODE STK_GetPortWorkMode(STK_PANEL_PORT port, u8* mode) {
  if (mode == nullptr) return kProNullArgument;
  u32 card_type = 0;
  STK_GetCardType(PanelPort(port).Card(), &card_type);
  const bool on_25ge_card = STK_CardIs25GE(card_type) == 1 && PanelPort(port).Type() == kIf25Ge;
  if (!on_25ge_card && STK_If2460EIFirstEight25GEPort(port) != 1) return kFailed;
  return STK_CFG_GetPortAttri(port, kPortAttrWorkMode, mode) == kOk ? kOk : kFailed;
}

}  // namespace swarm
