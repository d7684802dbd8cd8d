#pragma once

// The private record of a Font: everything but its line spacing, size,
// material and texture, by role: the stored tables and settings, the
// character lookup, the font file and names, and the state of the dynamic
// texture's packer.

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/FontFaces.h"

namespace TextRendering
{
class Font;

// A candidate lower-left corner of the packer, ordered by x + y, then by x.
struct PackingPoint
{
    int32_t x;
    int32_t y;
    bool operator<(const PackingPoint& other) const
    {
        return x + y != other.x + other.y ? x + y < other.x + other.y : x < other.x;
    }
};
using PackingPoints = std::set<PackingPoint, std::less<PackingPoint>, stl_allocator<PackingPoint, kMemFontId>>;

struct FontImpl
{
    explicit FontImpl(MemLabelId label, Font& font);

    // Kerning pairs in stored order, never re-sorted.
    SerializedMap<SerializedPair<uint16_t, uint16_t>, float> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    // m_CharacterRects ordered by CharacterKeyLess.
    dynamic_array<CharacterInfo> lookup;
    Font* owner;
    // The dynamic font's file: faces opened from it point into these bytes.
    dynamic_array<char> m_FontData;
    dynamic_array<core::string> m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;

    // The dynamic texture's packer.
    dynamic_array<RectInt> placedRectangles{kMemFont};
    PackingPoints freePoints;
    PackingPoints::iterator currentPoint;
    uint32_t textureWidth = 256;
    uint32_t textureHeight = 256;
    uint32_t cellSize = 1;
    uint32_t cellIndex = 0;

    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    int32_t rebuildNesting = 0;
    FontFaceCache* faceCache;
};
}
