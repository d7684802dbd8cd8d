#pragma once

// FenraEngine.QualitySettings: the current level's vertical sync and
// anti-aliasing, and the project's colour space.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

class QualitySettings : public orrery::Object
{
public:
    static void set_vSyncCount(int32_t count);
    static int32_t get_antiAliasing();
    static void set_antiAliasing(int32_t samples);
    static ColorSpace get_activeColorSpace();
};
}
