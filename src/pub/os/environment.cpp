#include "pub/os/environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/text.h"
#include "platform/boot_env.h"
#include "pub/os/clock.h"

namespace swarm {
namespace {

constexpr char kFastBootKey[] = "env_fastboot";

bool IsFastBootOn() {
  const pub::EnvValue value = pub::ReadEnv(pub::Env::kPersistent, kFastBootKey);
  if (!value) {
    log::DebugAndKey("[ERR]        : Get env fast boot from env failed, Ret: 0x%x\r\n", value.Result);
    log::Failure(log::kAdp, value.Result, "Failed to get local board boot mode.");
  }
  return value.Text[0] == '1';
}

}  // namespace

STK_ERRCODE STK_GetSDCSEnvValue(const char* name, u32* value) {
  constexpr std::size_t kMaxLength = 256;
  if (name == nullptr || value == nullptr) return kFailed;
  const char* text = std::getenv(name);
  if (text == nullptr || std::strlen(text) > kMaxLength) return kFailed;
  *value = static_cast<u32>(DecimalOf(text));
  return kOk;
}

STK_ERRCODE STK_GetStkCCEnv(u32* mode) {
  constexpr u32 kModeTextSize = 4;
  const pub::EnvValue value = pub::ReadEnv(pub::Env::kPersistent, "vstack_startup_mode", kModeTextSize);
  if (mode == nullptr || value.IsEmpty()) return kFailed;
  *mode = value.Number();
  return kOk;
}

STK_ERRCODE STK_SetFastBootEnv() {
  if (IsFastBootOn()) {
    log::Debug("[INFO]       : Fast boot env is already 1, no need to set it.\r\n");
    log::Key(": Fast boot is already 1, no need to set it.\r\n");
    return kOk;
  }

  if (const u32 rc = pub::WriteEnv(pub::Env::kPersistent, kFastBootKey, "1"); rc == kOk) {
    log::DebugAndKey("[INFO]       : Set env fast boot as 1 to env succeeded.\r\n");
    log::Notice(log::kAdp, "Set fast boot as 1 to env.");
  } else {
    log::DebugAndKey("[ERR]        : Set env fast boot as 1 to env failed, Ret:0x%x\r\n", rc);
    log::Failure(log::kAdp, rc, "Failed to set fast boot as 1 to env.");
  }

  if (const u32 rc = pub::SaveEnv(pub::Env::kPersistent); rc == kOk) {
    log::DebugAndKey("[INFO]       : Save env fast boot as 1 to env succeeded.\r\n");
  } else {
    log::DebugAndKey("[ERR]        : Save env fast boot as 1 to env failed, Ret:0x%x\r\n", rc);
    log::Failure(log::kAdp, rc, "Failed to save env.");
  }
  STK_NanoSleep(2 * pub::kSecond);
  return kOk;
}

namespace pub {

bool EnvValue::Is(const char* text) const { return std::strcmp(Text, text) == 0; }

u32 EnvValue::Number() const { return static_cast<u32>(DecimalOf(Text)); }

EnvValue ReadEnv(Env env, const char* key, u32 size) {
  const auto read = env == Env::kPersistent ? bsp_getenv_safe : bsp_getmemenv_safe;
  EnvValue value{};
  value.Result = static_cast<u32>(read(key, value.Text, std::min(size, EnvValue::kSize)));
  Terminate(value.Text);
  if (!value) value.Text[0] = '\0';
  return value;
}

u32 WriteEnv(Env env, const char* key, const char* text) {
  return static_cast<u32>(env == Env::kPersistent ? bsp_setenv(key, text) : bsp_setmemenv(key, text));
}

u32 WriteEnvNumber(Env env, const char* key, u32 number) { return WriteEnv(env, key, log::Text("%u", number).c_str()); }

u32 SaveEnv(Env env) { return static_cast<u32>(env == Env::kPersistent ? bsp_saveenv() : bsp_savememenv()); }

}  // namespace pub

}  // namespace swarm
