#pragma once

// FenraEngine.Screen: the screen manager's size in pixels, density and idle
// sleep setting, every member an internal call.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class Screen : public orrery::Object
{
public:
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    // Seconds; -1 never sleeps.
    static void set_sleepTimeout(int32_t timeout);
};
}
