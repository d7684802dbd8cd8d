#include "Runtime/Math/ColorSpace.h"

#include <atomic>
#include <cmath>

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

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
