#pragma once

// Bytes kept outside an object: size bytes at offset in the file named by
// path. Every transfer kind visits it through its TransferStreamingInfo.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;
};
