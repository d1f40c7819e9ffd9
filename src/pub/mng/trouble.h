#pragma once

#include <string_view>

#include "base/codes.h"
#include "base/format.h"
#include "base/types.h"

namespace swarm {

// A troubleshooting record tells the operator, in a sentence, why something does not work.

struct STK_TROUBLE_RECORD_S {
  char ObjectName[64];
  u32 EventId;
  u32 Value1;  // mostly the pub::TroubleAction
  u32 Value2;
  u32 Value3;
  u8 Value4;
};

// A record that waits for the management process. Its text follows it in the same allocation.
struct STK_TROUBLE_NODE_S {
  STK_TROUBLE_RECORD_S Record;
  char Stamp[28];
  STK_TROUBLE_NODE_S* Next;
};

// Until the management process runs, the first 100 records are kept for STK_WriteMemToTrouble.
STK_API STK_ERRCODE STK_WriteTroubleShoot(const STK_TROUBLE_RECORD_S* record, const char* format, ...) STK_PRINTF(2, 3);
STK_API STK_ERRCODE STK_SendTroubleShoot(const STK_TROUBLE_RECORD_S* record, const char* stamp, const char* text);
// `length` counts the terminator.
STK_API void STK_ThreadSaveTroubleInfo(const STK_TROUBLE_RECORD_S* record, const char* stamp, u32 length,
                                       const char* text);
STK_API void STK_WriteMemToTrouble();
STK_API STK_ERRCODE STK_TroubleInit();

namespace pub {

enum TroubleEvent : u32 {
  kTroubleMemberPortLimit = 6,
  kTroubleSipPortsShutDown = 7,
  kTroubleLeafTypeExcluded = 16,
  kTroubleParentDomainInvalid = 17,
  kTroubleDomainDiffers = 21,
  kTroubleDeviceTypeDiffers = 22,
  kTroublePortInvalidInConfig = 25,
  kTroubleStackPortDown = 26,
  kTroubleMemberPortProtocolDown = 27,
  kTroubleFabricPortProtocolDown = 28,
  kTroubleFabricMemberProtocolDown = 29,
  kTroubleLinkToSelf = 40,
  kTroubleLinkToDifferentStackPorts = 41,
  kTroubleLinkToDifferentDevices = 42,
  kTroubleSpeedDiffers = 45,
  kTroubleFabricPortToManyLeaves = 52,
  kTroubleLeafToManyFabricPorts = 53,
  kTroubleFabricPortsLooped = 54,
  kTroubleLeafToManySystems = 55,
  kTroubleFabricPortToStackPort = 56,
  kTroubleFabricPortToIsolatedPort = 57,
  kTroubleIdReallocated = 60,
  kTroubleNoSchedulingResources = 61,
  kTroubleMemberPortDown = 64,
  kTroubleCardPortUnfit = 65,
};

enum TroubleAction : u32 { kTroubleRaise = 0, kTroubleClear = 1 };

struct Trouble {
  std::string_view Object = {};
  u32 Event = 0;
  u32 Value1 = kTroubleRaise;
  u32 Value2 = 0;
  u32 Value3 = 0;
  u8 Value4 = 0;
};

bool WriteTroubleText(u32 module, const Trouble& trouble, const char* text);

// False only when `module` has no memory for the work record.
//
//   pub::WriteTrouble(kModuleLcm, {name, pub::kTroubleStackPortDown}, "The interface ... (StackPortName=%s)", name);
template <typename... Args>
bool WriteTrouble(u32 module, const Trouble& trouble, log::Format<Args...> text, const Args&... args) {
  return WriteTroubleText(module, trouble, log::Text(text, args...).c_str());
}

}  // namespace pub

}  // namespace swarm
