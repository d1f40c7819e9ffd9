#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// A variable of the process environment as a decimal number.
STK_API STK_ERRCODE STK_GetSDCSEnvValue(const char* name, u32* value);

// The boot environment's "vstack_startup_mode".
STK_API STK_ERRCODE STK_GetStkCCEnv(u32* mode);

// Turns fast boot on in the boot environment. Called by the host.
STK_API STK_ERRCODE STK_SetFastBootEnv();

namespace pub {

// The boot environment has a persistent store and a memory copy, each with its own keys.
enum class Env { kPersistent, kMemory };

// A value of the boot environment. The text is always terminated, and empty when the read failed.
struct EnvValue {
  static constexpr u32 kSize = 256;

  u32 Result;
  char Text[kSize];

  explicit operator bool() const { return Result == kOk; }
  bool IsEmpty() const { return Text[0] == '\0'; }
  bool Is(const char* text) const;
  // Read as a decimal number; 0 when it is none.
  u32 Number() const;
};

// These give the store's own result, 0 for success. `size` is the room that the store is told of.
EnvValue ReadEnv(Env env, const char* key, u32 size = EnvValue::kSize);
u32 WriteEnv(Env env, const char* key, const char* text);
u32 WriteEnvNumber(Env env, const char* key, u32 number);
u32 SaveEnv(Env env);

}  // namespace pub

}  // namespace swarm
