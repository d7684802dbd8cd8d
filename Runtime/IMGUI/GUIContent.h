#pragma once

// What a control shows, as the native calls take it: text and tooltip as
// UTF-16, and an image by instance id (0 for none).

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/StlAllocator.h"

using GUIString = std::basic_string<char16_t, std::char_traits<char16_t>, stl_allocator<char16_t, kMemUTF16StringId>>;

struct GUIContent
{
    GUIString text;
    GUIString tooltip;
    int32_t image = 0;

    void Clear()
    {
        text.clear();
        tooltip.clear();
        image = 0;
    }
};
