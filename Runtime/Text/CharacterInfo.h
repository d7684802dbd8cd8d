#pragma once

// One character of a font: where its glyph lies in the font texture (uv) and
// in layout space relative to the pen on the base line (vert), its advance,
// and the key it is looked up by: (index, size, style, scale).

#include <cstdint>
#include <type_traits>

#include "Runtime/Math/Rect.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/TransferFlags.h"

namespace TextRendering
{
// FontStyle bits.
enum FontStyleBits : int32_t
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
};

inline constexpr int16_t kCharacterInfoVersion = 2;
// "index" of a stored record that stands for its position in the table.
inline constexpr uint32_t kIndexIsPosition = 0xFFFFFFFFu;

struct CharacterInfo
{
    uint32_t index = kIndexIsPosition;
    // Normalised; a dynamic glyph's y is its upper edge and its height negative.
    Rectf uv{0, 0, 0, 0};
    // x the left edge, y the top edge (up positive), a negative height.
    Rectf vert{0, 0, 0, 0};
    float advance = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    // Stored rotated in the texture.
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }

    // Size, style, scale and lastUsedFrame are not stored.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kCharacterInfoVersion);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, "advance");
        transfer.Transfer(flipped, "flipped", kAlignBytesFlag);
        // Older records kept the glyph's width ("width", read as "advance").
        if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        {
            if (!transfer.IsCurrentVersion())
                advance = vert.width;
        }
    }
};

// The lookup order: index (unsigned), size, style (unsigned), scale.
inline bool CharacterKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return static_cast<uint32_t>(a.style) < static_cast<uint32_t>(b.style);
    return a.scale < b.scale;
}
}
