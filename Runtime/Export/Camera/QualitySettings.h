#pragma once

// FenraEngine.QualitySettings (so far: the project's colour space).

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
    static ColorSpace get_activeColorSpace();
};
}
