#pragma once

// The port and card manager. Its failure codes are those of the chip driver.

#include "platform/api.h"

namespace platform {

// A port as the front panel names it.
struct PortName {
  uint32_t Type;  // interface type: 0 GE, 1 10GE, 2 40GE, 3 100GE, 5 25GE
  uint32_t Card;  // 0 for the fixed ports
  uint32_t Port;
};
static_assert(sizeof(PortName) == 12);

// Answers of CPM_Cpmi_GetPortIsDivide.
inline constexpr uint32_t kPortWhole = 0;
inline constexpr uint32_t kPortSplit = 1;
inline constexpr uint32_t kPortCombined = 0x21;  // four 10GE ports working as one 40GE port

// The name under which the operator knows a port.
struct InterfaceName {
  uint32_t Type;
  uint32_t Card;
  uint32_t Port;
  uint32_t Flag;  // kPortWhole and its kin
};
static_assert(sizeof(InterfaceName) == 16);

inline constexpr uint32_t kMaxCardPorts = 168;
struct CardPorts {
  uint32_t Count;
  PortName Ports[kMaxCardPorts];
};
static_assert(sizeof(CardPorts) == 2020);
static_assert(offsetof(CardPorts, Ports) == 4);

// Port types.
inline constexpr uint32_t kServicePort = 0;
inline constexpr uint32_t kStackPort = 1;
inline constexpr uint32_t kStackPortByMedium = 2;

inline constexpr uint32_t kPortEventSplitChanged = 6;
inline constexpr uint32_t kCardUnusable = 0;
inline constexpr uint32_t kCardUsable = 1;

// The manager calls these from threads of its own.
using PortDownHandler = uint32_t (*)(uint32_t unit, uint32_t port);
using PortEventHandler = uint32_t (*)(uint32_t unit, uint32_t port, uint32_t event);
using CardEventHandler = uint32_t (*)(uint32_t unit, uint32_t card, uint32_t event);
using PortStateQuery = uint32_t (*)(uint32_t unit, uint32_t port, uint32_t* port_type, uint32_t* protocol_state);

}  // namespace platform

// Names.
PLATFORM_API int32_t CPM_Cpmi_TypeCardPortToUnitPort(const platform::PortName* name, uint32_t* unit, uint32_t* port);
PLATFORM_API int32_t CPM_Cpmi_UnitPortToTypeCardPort(uint32_t unit, uint32_t port, platform::PortName* name);
// For a lane of a split port, the port that was split.
PLATFORM_API int32_t CPM_Cpmi_UnitPortToDimTypeCardPort(uint32_t unit, uint32_t port, platform::PortName* name);
// The real type and number of a lane (counted from 1) of a split port.
PLATFORM_API int32_t CPM_Cpmi_GetTypePortByIfNameInfo(uint32_t type, uint32_t card, uint32_t port, uint32_t lane,
                                                      uint32_t* real_type, uint32_t* real_port);
// From the name of a combined port to the real port, and back.
PLATFORM_API int32_t CPM_Cpmi_GetTypeCardPortByIfNameInfo(const platform::PortName* name, platform::PortName* real);
PLATFORM_API int32_t CPM_Cpmi_GetIfNameInfoByTypeCardPort(const platform::PortName* real,
                                                          platform::InterfaceName* name);

// State.
PLATFORM_API int32_t CPM_Cpmi_GetPortLinkStatus(uint32_t unit, uint32_t port, uint32_t* up);
// The same after the port's link hold time.
PLATFORM_API int32_t CPM_Cpmi_GetPortLinkStatusWithConfig(uint32_t unit, uint32_t port, uint32_t* up);
PLATFORM_API int32_t CPM_Cpmi_GetPortEnable(uint32_t unit, uint32_t port, uint32_t* enabled);
PLATFORM_API int32_t CPM_Cpmi_GetPortSpeed(uint32_t unit, uint32_t port, uint32_t* megabits);
PLATFORM_API int32_t CPM_Cpmi_GetPortCrcCounter(uint32_t unit, uint32_t port, uint32_t* count);
PLATFORM_API int32_t CPM_Cpmi_GetPortIsDivide(uint32_t unit, uint32_t port, uint32_t* flag);
PLATFORM_API int32_t CPM_Cpmi_StkGetPortType(uint32_t unit, uint32_t port, uint32_t* type);
// 1 when the 40GE copper ports negotiate, which makes them slow to come up.
PLATFORM_API int32_t CPM_Cpmi_StkGet40GCopIsAnMode(uint32_t* mode);

// Settings.
PLATFORM_API int32_t CPM_Cpmi_SetPortEnable(uint32_t unit, uint32_t port, uint32_t enable);
PLATFORM_API int32_t CPM_Cpmi_SetPortEnableEx(uint32_t unit, uint32_t port, uint32_t enable);
// Every port of the unit except its stack ports.
PLATFORM_API int32_t CPM_Cpmi_StkSetPortEnabel_X(uint32_t unit, uint32_t enable);
PLATFORM_API int32_t CPM_Cpmi_Optical_Disable_Set_Stack(uint32_t unit, uint32_t port, uint32_t dark);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortType(uint32_t unit, uint32_t port, uint32_t type);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortTypeNP(uint32_t unit, uint32_t port, uint32_t type);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortTypeForOldVer(uint32_t unit, uint32_t port, uint32_t type);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortType2Dir(uint32_t unit, uint32_t port, uint32_t type);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortInitType(uint32_t unit, uint32_t port, uint32_t init_type);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortAttrbute(uint32_t unit, uint32_t port, uint32_t attribute);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortParam(uint32_t unit, uint32_t port);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortNegotiation(uint32_t unit, uint32_t port, uint32_t enable);
PLATFORM_API int32_t CPM_Cpmi_StkSet25GPorWorkMode(uint32_t unit, uint32_t port, uint32_t mode);
PLATFORM_API int32_t CPM_Cpmi_StkSet40gCopHgMode(uint32_t unit, uint32_t port, uint32_t mode);
PLATFORM_API int32_t CPM_Cpmi_StkSet40gCopperSwitchType(uint32_t unit, uint32_t port, uint32_t mode);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortSplitFlag(uint32_t value);
PLATFORM_API int32_t CPM_Cpmi_StkSetPortSplitMask(uint32_t card, const char* mask);

// Cards.
PLATFORM_API int32_t CPM_Cpmi_GetCardUsable(uint32_t card, uint32_t* usable);
PLATFORM_API int32_t CPM_Cpmi_GetCardTypeByCardID(uint32_t card, uint32_t* type);
PLATFORM_API int32_t CPM_Cpmi_GetCardPresentNumber(uint32_t* count);
PLATFORM_API int32_t CPM_Cpmi_GetAllPortInfoByCardId(uint32_t card, platform::CardPorts* ports);

// Registrations.
PLATFORM_API int32_t CPM_Notify_Stack_PortDownFuctionRegister(platform::PortDownHandler handler);
PLATFORM_API int32_t CPM_Notify_Stack_PortEvtFuctionRegister(platform::PortEventHandler handler);
PLATFORM_API int32_t CPM_Cpmi_NotifyCardEventFunctionRegister(platform::CardEventHandler handler);
PLATFORM_API int32_t CPM_Cpmi_GetStkPortProtocolStsFunctionRegister(platform::PortStateQuery query);
