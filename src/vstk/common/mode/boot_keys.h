#pragma once

#include "cfg/uplink_port.h"
#include "pub/os/environment.h"

// The keys of the boot environment that more than one part of the fabric uses.
namespace swarm::vstk {

inline constexpr char kUserModeKey[] = "vstack_mode_user";  // what the operator configured
inline constexpr char kLastModeKey[] = "vstack_mode";       // what the last start settled on
inline constexpr char kStackValue[] = "0";
inline constexpr char kLeafValue[] = "1";

inline constexpr char kUplinkTypeKey[] = "vstack_port_type";

inline pub::EnvValue ReadBootKey(const char* key) { return pub::ReadEnv(pub::Env::kPersistent, key); }
inline u32 WriteBootKey(const char* key, const char* value) { return pub::WriteEnv(pub::Env::kPersistent, key, value); }
inline u32 SaveBootKeys() { return pub::SaveEnv(pub::Env::kPersistent); }

// The STK_UPLINK_MODE_E that a value of kUplinkTypeKey names: one digit and nothing else.
inline u32 UplinkModeOf(const pub::EnvValue& value) {
  return !value.IsEmpty() && value.Text[1] == '\0' ? value.Number() : u32{kUplinkUnset};
}

inline constexpr char kNoPorts[] = "0000000000000000000000000000000000000000000000000000000000000000";

inline void ForgetSplitPorts() {
  WriteBootKey("Port_Split", kNoPorts);
  WriteBootKey("Port_40G_to_10G", "");
}

inline void ForgetCombinedPorts() { WriteBootKey("BitMap_10G", kNoPorts); }

}  // namespace swarm::vstk
