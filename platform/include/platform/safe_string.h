#pragma once

// Bounds-checked memory and string functions. `size` is the room at the destination. What does not fit is refused, and
// the destination is then cleared or left empty, except that the "n" printers cut their text.

#include <cstdarg>

#include "platform/api.h"

// 0, or an errno value.
PLATFORM_API int memcpy_s(void* destination, size_t size, const void* source, size_t count);
PLATFORM_API int memset_s(void* destination, size_t size, int value, size_t count);
PLATFORM_API int strncpy_s(char* destination, size_t size, const char* source, size_t count);
PLATFORM_API int strncat_s(char* destination, size_t size, const char* source, size_t count);

// The number of characters written, or -1 when the text did not fit.
PLATFORM_API int sprintf_s(char* destination, size_t size, const char* format, ...) PLATFORM_PRINTF(3, 4);
PLATFORM_API int vsprintf_s(char* destination, size_t size, const char* format, va_list arguments)
    PLATFORM_PRINTF(3, 0);
// Writes at most `count` characters.
PLATFORM_API int snprintf_s(char* destination, size_t size, size_t count, const char* format, ...)
    PLATFORM_PRINTF(4, 5);

// As sscanf, but the pointer of each %s, %c and %[ is followed by the size of its buffer, an unsigned int.
PLATFORM_API int sscanf_s(const char* text, const char* format, ...);

// As strncmp.
PLATFORM_API int32_t OSK_StrNCmp(const char* first, const char* second, uint32_t count);
