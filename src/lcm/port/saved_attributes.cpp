#include "lcm/port/saved_attributes.h"

#include "base/log.h"

namespace swarm {

using namespace lcm;

SavedPorts g_stSaveToStackPort;

namespace {

constexpr STK_PANEL_PORT kFreeEntry = 0;

SavedPort* EntryOf(STK_PANEL_PORT port) {
  for (SavedPort& entry : g_stSaveToStackPort.Port) {
    if (entry.PanelPort == port) return &entry;
  }
  return nullptr;
}

void CountOneLessWaiting() {
  if (g_stSaveToStackPort.WaitingNum != 0) --g_stSaveToStackPort.WaitingNum;
}

// WaitingNum counts the entries that wait: a port that is queued again, as for a card reported usable twice, is
// counted once.
void Store(SavedPort& entry, u32 attribute, u8 value) {
  if (attribute == kAttrWaitSwitch) {
    const bool waited = entry.WaitSwitch != 0;
    entry.WaitSwitch = value;
    if (value != 0 && !waited) ++g_stSaveToStackPort.WaitingNum;
    if (value == 0 && waited) CountOneLessWaiting();
    return;
  }
  entry.OnLine = value;
  if (value != 0) return;
  if (entry.WaitSwitch != 0) CountOneLessWaiting();
  entry = {};
}

}  // namespace

SavedPorts* STK_LCM_GetSaveStackPort() { return &g_stSaveToStackPort; }

STK_ERRCODE STK_LCM_SaveStackPortAttr(STK_PANEL_PORT port, u32 attribute, u8 value) {
  if (attribute != kAttrOnLine && attribute != kAttrWaitSwitch) return kOk;
  if (SavedPort* known = EntryOf(port)) {
    Store(*known, attribute, value);
  } else if (SavedPort* fresh = EntryOf(kFreeEntry)) {
    fresh->PanelPort = port;
    Store(*fresh, attribute, value);
    log::Debug(
        "[INFO][LCM]  : lcm save stack port success, save to construct. PanelPort:%#x, uiAttibute:%d, Value:%d.\r\n",
        port, attribute, value);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_GetStackPortAttr(STK_PANEL_PORT port, u32 attribute, u8* value) {
  if (value == nullptr) return kFailed;
  *value = 0;
  for (const SavedPort& entry : g_stSaveToStackPort.Port) {
    if (!IsSamePort(entry.PanelPort, port)) continue;
    if (attribute == kAttrOnLine) *value = entry.OnLine;
    if (attribute == kAttrWaitSwitch) *value = entry.WaitSwitch;
    break;
  }
  return kOk;
}

}  // namespace swarm
