#pragma once

// The board that this process stands in for, and its driver.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/board_driver.h"
#include "standin/journal.h"
#include "standin/models.h"

namespace standin {

struct Board {
  uint32_t BoardType = 0x12000628;
  uint32_t ServiceType = 0;  // 0: the board type
  std::array<uint8_t, 6> Mac = {0x02, 0x00, 0x00, 0x12, 0x34, 0x56};
  std::string Version = "V300R020C30B050";  // of the running package
  std::string SerialNumber = "SW0000000001";
  uint32_t StartMode = 0;  // 0 from power-off, 1 from a reboot
  uint32_t Rebranded = 0;
  uint32_t AclPipes = 1;
};

// Makes this process the board whose folder (see folder.h) is `folder`: enters its working directory, loads its boot
// environment and puts the driver, the ports and the chips into their power-on state.
void PowerOn(const std::string& folder, const Board& board);

Board CurrentBoard();
// Changes what the board says of itself; its ports and chips stay as they are.
void ChangeBoard(const std::function<void(Board&)>& change);

// What the board driver has been told.
struct DriverState {
  uint32_t SlotId = 1;
  uint32_t StackRole = 0;
  uint32_t Status = 0;
  uint32_t Role = 0;
  uint32_t OpenPortType = 0;
  bool VirtualChassis = false;
  uint32_t VirtualChassisId = 0;
  std::map<uint32_t, uint32_t> SlotPresent;  // by slot, those that were written
  std::array<bool, 2> ManagementEthernetOpen = {true, true};
  std::array<uint32_t, 8> EthernetCounters = {};
};

DriverState Driver();
void ChangeDriver(const std::function<void(DriverState&)>& change);

struct AttributeWrite {
  std::string Node;
  uint32_t Attribute;
  uint32_t Value;
};
inline Journal<AttributeWrite>& AttributeWrites() { return Journal<AttributeWrite>::Instance(); }

// Lets a test spoil every reply of the driver, and its byte count, before the library sees them.
void TamperWithReplies(std::function<void(STK_BOARD_ATTR_RSP_S& reply, uint32_t& returned)> tamper);

}  // namespace standin
