/*
 * Searches a palette's entry list from the front, by the brightness of the keys or by closeness to
 * a vertex colour.
 */
#include "Game/Creatures/BirdPalette.h"

#include <cstdlib>

namespace Game
{
FenraEngine::Color BirdPalette::GetBrightestColor()
{
    if (entries == nullptr || entries->get_Count() == 0)
        return FenraEngine::Color::get_black();
    int32_t brightest = 0;
    // Lower than the smallest possible sum, so a black key in entry 0 still counts.
    int32_t brightestSum = -1;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        const FenraEngine::Color32 key = entries->get_Item(i).key;
        const int32_t sum = key.r + key.g + key.b;
        if (sum > brightestSum)
        {
            brightest = i;
            brightestSum = sum;
        }
    }
    return FenraEngine::Color(entries->get_Item(brightest).color);
}

FenraEngine::Color32 BirdPalette::MapColor(FenraEngine::Color32 vertexColor, int32_t tolerance)
{
    // The bytes are widened first: 10 against 250 gives 240, outside a tolerance of 5. A negative
    // tolerance matches nothing.
    auto near = [tolerance](uint8_t a, uint8_t b) { return std::abs(int32_t(a) - int32_t(b)) <= tolerance; };
    if (entries != nullptr)
        for (const BirdPaletteEntry& entry : *entries)
            if (near(entry.key.r, vertexColor.r) && near(entry.key.g, vertexColor.g) && near(entry.key.b, vertexColor.b))
                return entry.color;
    return defaultColor;
}
}
