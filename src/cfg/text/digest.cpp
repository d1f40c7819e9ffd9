#include "cfg/text/digest.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "base/log.h"
#include "platform/md5.h"
#include "pub/os/device_node.h"
#include "pub/os/environment.h"

namespace swarm {

u32 g_bLastCfgEnvSaveFlag;

STK_ERRCODE STK_CFG_CalcMd5FromCFGFile(char* text) {
  const pub::EnvValue path = pub::ReadEnv(pub::Env::kPersistent, "next_cfgfile");
  if (!path) log::Key(": Get CFG file path failed! the result is %d\r\n", path.Result);
  const pub::DeviceNode file(path.Text, O_RDONLY);
  if (!file) {
    log::Key(": Failed to open the saved CFG file.\r\n");
    return kFailed;
  }
  const off_t length = lseek(file.Descriptor(), 0, SEEK_END);
  if (length < 0) {
    log::Key(": Get CFG file length failed!\r\n");
    return kFailed;
  }
  void* data = mmap(nullptr, length, PROT_READ, MAP_SHARED, file.Descriptor(), 0);
  if (data == MAP_FAILED) return kFailed;
  STK_CFG_MD5Digest(static_cast<const u8*>(data), static_cast<u32>(length), text);
  munmap(data, length);
  return kOk;
}

void STK_CFG_MD5Digest(const u8* data, u32 length, char* text) {
  if (data == nullptr) return;
  platform::Md5Context context{};
  u8 digest[cfg::kDigestSize] = {};
  OSK_MD5Init(&context);
  OSK_MD5Update(&context, data, length);
  OSK_MD5Final(digest, &context);
  STK_Hexstr(digest, sizeof(digest), text);
  log::Debug("[INFO]       : Calc CFG File Finished.\r\n");
}

void STK_Hexstr(const u8* digest, u32 /*unused*/, char* text) {
  constexpr char kDigits[] = "0123456789abcdef";
  if (digest == nullptr || text == nullptr) return;
  for (u32 i = 0; i < cfg::kDigestSize; ++i) {
    *text++ = kDigits[digest[i] / 16];
    *text++ = kDigits[digest[i] % 16];
  }
  *text = '\0';
}

u32 STK_GetLastCfgEnvSaveFlag() { return g_bLastCfgEnvSaveFlag; }

void STK_SetLastCfgEnvSaveFlag(u32 value) { g_bLastCfgEnvSaveFlag = value; }

}  // namespace swarm
