#pragma once

// Edge insets of a GUI rectangle (borders, margins, padding), the native
// record behind the managed RectOffset. Serialized as "RectOffset" with
// "m_Left", "m_Right", "m_Top", "m_Bottom" ("int").

#include <cstdint>

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};
