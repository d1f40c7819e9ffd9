#pragma once

// The boot environment: texts by key, in a persistent store and in a memory copy. A value survives a reboot once the
// copy that holds it has been saved. The empty text clears a key.

#include "platform/api.h"

// Fails, leaving the buffer alone, when the key is not set or its value does not fit with its terminator.
PLATFORM_API int32_t bsp_getenv_safe(const char* key, char* value, uint32_t size);
PLATFORM_API int32_t bsp_setenv(const char* key, const char* value);
PLATFORM_API int32_t bsp_saveenv();

PLATFORM_API int32_t bsp_getmemenv_safe(const char* key, char* value, uint32_t size);
PLATFORM_API int32_t bsp_setmemenv(const char* key, const char* value);
PLATFORM_API int32_t bsp_savememenv();
