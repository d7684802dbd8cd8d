#pragma once

// Edge insets of a GUI rectangle (borders, margins, padding), the native
// record behind the managed RectOffset.

#include <cstdint>

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};
