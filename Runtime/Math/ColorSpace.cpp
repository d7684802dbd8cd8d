/*
 * Holds the active colour space in one atomic; relaxed access keeps each value whole but orders no
 * other memory.
 */
#include "Runtime/Math/ColorSpace.h"

#include <atomic>

namespace
{
std::atomic<int> gActiveColorSpace{kUninitializedColorSpace};
}

ColorSpace GetActiveColorSpace()
{
    return static_cast<ColorSpace>(gActiveColorSpace.load(std::memory_order_relaxed));
}

void SetActiveColorSpace(ColorSpace colorSpace)
{
    gActiveColorSpace.store(colorSpace, std::memory_order_relaxed);
}
