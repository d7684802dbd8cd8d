#pragma once

// The native object behind a managed TextGenerator: lays a string out inside
// an extents rectangle, searching the largest size that fits when asked
// (best fit), places the block by anchor and pivot and keeps the result with
// y up and its origin at the pivot.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Text/TextLayout.h"

namespace TextRendering
{
class Font;

// Error flags of a population: the font's ignored overrides, then no font.
enum TextGeneratorError : uint32_t
{
    kTextGeneratorNoFont = 1u << 2,
};

struct TextGenerationArguments
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = true;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    // 1: overflow, 0: truncate (vertical) or wrap (horizontal).
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    bool fitExtentsToText = false;
    int32_t anchor = 0;
    Vector2f extents{0.0f, 0.0f};
    Vector2f pivot{0.5f, 0.5f};
    bool keepOverflowingLines = false;
    bool alignByGlyphBounds = false;
};

class TextGenerator
{
public:
    TextGenerator();

    // True when the population finished; error flags (FontOverrideFlags, TextGeneratorError) in errors.
    bool Populate(const char* utf8, Font* font, const TextGenerationArguments& arguments, uint32_t& errors);

    bool IsPopulated() const { return m_Populated; }
    const dynamic_array<UIVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<UICharInfo>& GetCharacters() const { return m_Characters; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    Vector2f GetExtents() const { return m_Extents; }
    int32_t GetFontSizeUsed() const { return m_FontSizeUsed; }

    // The block's origin inside the extents by the anchor's row and column, minus the pivot's share.
    static Vector2f GetAnchorOffset(int32_t anchor, const Vector2f& extents, const Vector2f& pivot, const Rectf& textRect);

private:
    dynamic_array<UIVertex> m_Vertices;
    dynamic_array<UICharInfo> m_Characters;
    dynamic_array<UILineInfo> m_Lines;
    bool m_Populated = false;
    Vector2f m_Extents{0.0f, 0.0f};
    int32_t m_FontSizeUsed = 0;
};
}
