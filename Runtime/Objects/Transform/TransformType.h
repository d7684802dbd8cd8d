#pragma once

#include <cstdint>

// Transform type bits of a scale.
enum TransformTypeBits : uint32_t
{
    kTransformTypeIdentity = 0,
    kTransformTypeUniformScale = 1 << 0,
    kTransformTypeNonUniformScale = 1 << 1,
    kTransformTypeOddNegativeScale = 1 << 2,
};
