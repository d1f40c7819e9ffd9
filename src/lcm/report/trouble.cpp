/*
 * Writes and clears the troubleshooting items for stack ports, their member ports and card ports.
 * Some functions just write what `action` says. Two others work from a fresh list of the member
 * ports that are down in both protocol and link: one looks up a single port after a configuration
 * change, the other raises items for the card ports at the start of work. Nothing here remembers
 * which items have been written.
 */
#include "lcm/report/trouble.h"

#include <algorithm>

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/memory.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/stack_port.h"
#include "pub/board/port_facts.h"
#include "pub/mng/trouble.h"

namespace swarm {
namespace {

// Tools match on the sentence, so this one keeps its capital "Down".
bool WriteConfiguredPortDown(u32 stack_port, STK_PANEL_PORT port, u32 stack_id, u32 action) {
  // The name is kept in a local because its text is used twice. The temporary from StackPortNumber
  // lives to the end of the full expression, so its text is valid during the call but not after
  // it.
  const lcm::PortName name = lcm::MemberPortName(port, stack_id);
  return pub::WriteTrouble(kModuleLcm, {name.Text, pub::kTroubleMemberPortDown, action},
                           "The physical status of member port %s in stack port %s is Down.", name.Text,
                           lcm::StackPortNumber(stack_id, stack_port).Text);
}

// Stack ports are numbered from 1 and the arrays from 0, so stack port 2 is found at index 1.
auto PortsOf(const lcm::DownPorts& down, u32 stack_port) {
  return FirstOf(down.Port[stack_port - 1], down.Count[stack_port - 1]);
}

}  // namespace

bool lcm::WriteStackPortTrouble(u32 stack_id, u32 stack_port, u32 action) {
  const PortName name = StackPortName(stack_id, stack_port);
  return pub::WriteTrouble(kModuleLcm, {name.Text, pub::kTroubleStackPortDown, action},
                           "The interface Stack-Port is down. (StackPortName=%s)", name.Text);
}

STK_ERRCODE STK_LCM_GetAllMemPortPhyState(lcm::DownPorts* down) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (down == nullptr || local == nullptr) return kFailed;

  // Counted apart from `down`, so that an early return leaves the caller's counts as they were.
  // The callers here start from zeroed counts and then see empty lists.
  u32 counts[kStackPortCount] = {};
  for (auto [number, record] : lcm::StackPorts(*local)) {
    u32& count = counts[number - 1];
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      if (member.ProState == lcm::kPortUp) continue;
      // Starts as up, so a port whose link state is not filled in by the call is left off the
      // list.
      u32 link = lcm::kPortUp;
      STK_GetPortLinkState(member.PanelPort, &link);
      if (link != lcm::kPortDown) continue;
      // The walk is limited by kMaxStackModePorts, not by the size of this array, so this test is
      // what keeps the write below inside it.
      if (count == lcm::kMaxMemberPorts) {
        log::Debug("[ERR][LCM]   : Too many member port, PanelPort: %x\r\n", member.PanelPort);
        return kFailed;
      }
      down->Port[number - 1][count++] = member.PanelPort;
    }
  }
  std::copy_n(counts, kStackPortCount, down->Count);
  return kOk;
}

void STK_LCM_SetPortTroubleShoot(u32 stack_port, STK_PANEL_PORT port, u32 stack_id, u32 action) {
  const lcm::PortName name = lcm::MemberPortName(port, stack_id);
  pub::WriteTrouble(kModuleLcm, {name.Text, pub::kTroubleMemberPortDown, action},
                    "The physical status of member port %s in stack port %s is down.", name.Text,
                    lcm::StackPortNumber(stack_id, stack_port).Text);
}

// The port is looked up in the lists of all stack ports, while `logic_port` only goes into the
// text. A listed port gets a raise; one that is up, or no longer a member, gets a clear.
void STK_LCM_PortCfgChg2Troubshoot(STK_PANEL_PORT port, u32 logic_port) {
  lcm::DownPorts down{};
  STK_LCM_GetAllMemPortPhyState(&down);

  u32 action = pub::kTroubleClear;
  for (u32 stack_port : StackPortIds()) {
    for (STK_PANEL_PORT listed : PortsOf(down, stack_port)) {
      if (lcm::IsSamePort(listed, port)) action = pub::kTroubleRaise;
    }
  }
  log::Debug("[INFO][LCM]  : Port state change 2 troubleshoot, uiTempExist: %d.uiPanelPort: %d, uiLogicPort: %d \r\n",
             action, port, logic_port);
  WriteConfiguredPortDown(logic_port, port, STK_GetAdpStackID(), action);
}

void STK_StartWorkSetTroubleShooting(u32 stack_id) {
  lcm::DownPorts down{};
  STK_LCM_GetAllMemPortPhyState(&down);

  for (u32 stack_port : StackPortIds()) {
    for (STK_PANEL_PORT port : PortsOf(down, stack_port)) {
      // kOk means that the port sits on a card; other ports are passed over here.
      if (STK_IsCardPortForStackPort(port) != kOk) continue;
      // The first failed write ends the whole run, and the ports after it get no item from this
      // call.
      if (!WriteConfiguredPortDown(stack_port, port, stack_id, pub::kTroubleRaise)) return;
    }
  }
}

void STK_LCM_SetCardPortTroubleShoot(STK_PANEL_PORT port, u32 stack_id, u32 action) {
  const lcm::PortName name = lcm::MemberPortName(port, stack_id);
  pub::WriteTrouble(kModuleLcm, {name.Text, pub::kTroubleCardPortUnfit, action},
                    "The port (%s) on the card cannot be configured as stack member port.\r\n", name.Text);
}

}  // namespace swarm
