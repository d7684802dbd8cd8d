#pragma once

// The name copies the shader registries own: NUL-terminated, Shader label,
// 16-byte aligned.

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

inline char* CopyRegistryName(const char* name, size_t length)
{
    char* copy = static_cast<char*>(FENRA_MALLOC_ALIGNED(kMemShader, length + 1, 16));
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    return copy;
}

inline char* CopyRegistryName(const char* name)
{
    return CopyRegistryName(name, std::strlen(name));
}

inline void FreeRegistryName(const char* copy)
{
    FENRA_FREE(kMemShader, const_cast<char*>(copy));
}
