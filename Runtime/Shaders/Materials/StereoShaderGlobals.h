#pragma once

// The constant buffers and values that single-pass stereo rendering binds
// per eye, registered as property ids at runtime initialisation, each with
// the byte size that GPU program creation expects of it.

#include <cstdint>

struct StereoShaderGlobal
{
    const char* name;
    uint32_t byteSize;
    // Its property id, once registered.
    int32_t propertyID;
};

inline constexpr int kStereoShaderGlobalCount = 8;

const StereoShaderGlobal* GetStereoShaderGlobals();
// The byte size of the stereo global with this property id, 0 when it is none.
uint32_t FindStereoShaderGlobalSize(int propertyID);
