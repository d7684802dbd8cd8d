#include "Runtime/Text/TextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace TextRendering
{
namespace
{
// Added to the extents so that text exactly as large still fits.
constexpr float kExtentsSlack = 0.0001f;

}

TextGenerator::TextGenerator() : m_Vertices(kMemFont), m_Characters(kMemFont), m_Lines(kMemFont) {}

Vector2f TextGenerator::GetAnchorOffset(int32_t anchor, const Vector2f& extents, const Vector2f& pivot,
                                        const Rectf& textRect)
{
    const bool known = anchor >= 0 && anchor <= 8;
    const int32_t column = known ? anchor % 3 : 0;
    const int32_t row = known ? anchor / 3 : -1;
    float x = column == 1 ? extents.x / 2 : column == 2 ? extents.x : 0.0f;
    float y = 0.0f;
    if (row == 0)
        y = -textRect.y;
    else if (row == 1)
        y = (extents.y - textRect.height) / 2 - textRect.y;
    else if (row == 2)
        y = extents.y - (textRect.y + textRect.height);
    x -= pivot.x * extents.x;
    y -= (1.0f - pivot.y) * extents.y;
    return Vector2f(RoundToWholePixel(x), RoundToWholePixel(y));
}

bool TextGenerator::Populate(const char* utf8, Font* font, const TextGenerationArguments& arguments, uint32_t& errors)
{
    errors = 0;
    m_Populated = false;
    if (font == nullptr)
    {
        errors |= kTextGeneratorNoFont;
        return false;
    }
    const int32_t anchor = arguments.anchor;
    const int32_t alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : kAlignLeft;
    const float scale = arguments.scaleFactor;
    const float limitWidth = arguments.extents.x * scale + kExtentsSlack;
    const float limitHeight = arguments.extents.y * scale + kExtentsSlack;
    const bool overflowsHorizontally = arguments.horizontalOverflow == 1;
    const bool overflowsVertically = arguments.verticalOverflow == 1;

    const int32_t fontSize = arguments.fontSize != 0 ? arguments.fontSize : font->IsDynamic() ? font->GetFontSize() : 0;
    const auto scaled = [scale](float size) {
        return std::min(static_cast<int32_t>(std::floor(size * scale)), kMaxFontPixelSize);
    };
    const int32_t size = scaled(static_cast<float>(fontSize));
    int32_t minimum = scaled(static_cast<float>(arguments.bestFitMinSize));
    int32_t maximum = scaled(static_cast<float>(std::max(arguments.bestFitMinSize, arguments.bestFitMaxSize)));
    const bool bestFit = arguments.bestFit && !(overflowsHorizontally && overflowsVertically);
    const int32_t firstTrial = bestFit ? std::clamp(size, minimum, std::max(minimum, maximum)) : size;

    const size_t bytes = std::strlen(utf8);
    dynamic_array<uint16_t> text(kMemTempAlloc);
    text.resize_uninitialized(bytes + 1);
    int32_t length = 0;
    ConvertUTF8toUTF16(utf8, static_cast<int32_t>(bytes), text.data(), length);

    TextLayoutSettings settings;
    settings.text = text.data();
    settings.length = length;
    settings.font = font;
    settings.color = arguments.color;
    settings.baseSize = firstTrial;
    settings.fontStyle = arguments.fontStyle;
    settings.richText = arguments.richText;
    settings.scaleFactor = scale;
    settings.lineSpacing = arguments.lineSpacing;
    settings.pixelCorrect = true;
    settings.pixelUnit = 1.0f;
    settings.alignment = alignment;
    settings.tabSize = 4;
    settings.maxWidth = overflowsHorizontally ? FLT_MAX : limitWidth;
    settings.maxHeight = overflowsVertically ? FLT_MAX : limitHeight;
    settings.keepOverflowingLines = arguments.keepOverflowingLines;
    settings.alignByGlyphBounds = arguments.alignByGlyphBounds;

    dynamic_array<TextVertex> laidOut(kMemTempAlloc);
    laidOut.resize_fill(4 * bytes + 4);
    std::optional<TextLayout> layout;
    const auto layOut = [&](int32_t trial) {
        settings.sizeRatio = firstTrial != 0 ? static_cast<float>(trial) / firstTrial : 1.0f;
        layout.emplace(settings, laidOut.data(), laidOut.size());
        layout->Setup();
        const bool fits = layout->Layout();
        errors |= layout->GetFontFlags();
        return fits;
    };
    int32_t trial = firstTrial;
    bool fits = layOut(trial);
    while (bestFit && minimum < maximum)
    {
        if (fits)
            minimum = trial;
        else
            maximum = trial - 1;
        if (minimum >= maximum)
            break;
        trial = (minimum + maximum + 1) / 2;
        fits = layOut(trial);
    }
    if (bestFit && trial != minimum)
    {
        trial = minimum;
        layOut(trial);
    }
    m_FontSizeUsed = trial;

    const Rectf textRect = layout->GetTextRect();
    m_Extents = Vector2f(arguments.fitExtentsToText && overflowsHorizontally ? textRect.width : limitWidth,
                         arguments.fitExtentsToText && overflowsVertically ? textRect.height : limitHeight);
    const Vector2f offset = GetAnchorOffset(anchor, m_Extents, arguments.pivot, textRect);

    const int32_t vertexCount = layout->GetVertexCount();
    m_Vertices.clear();
    m_Vertices.resize_fill(size_t(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        const TextVertex& from = laidOut[size_t(i)];
        UIVertex& vertex = m_Vertices[size_t(i)];
        vertex.position = Vector3f(from.position.x + offset.x, -(from.position.y + offset.y), from.position.z);
        vertex.color = from.color;
        vertex.uv0 = from.uv0;
    }
    const dynamic_array<Vector2f>& positions = layout->GetCursorPositions();
    const dynamic_array<float>& advances = layout->GetAdvances();
    m_Characters.resize_uninitialized(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        m_Characters[i] = UICharInfo{Vector2f(positions[i].x + offset.x, -(positions[i].y + offset.y)), advances[i]};
    m_Lines.assign(layout->GetLines().begin(), layout->GetLines().end());
    for (UILineInfo& line : m_Lines)
        line.top = -(line.top + offset.y);
    m_Populated = true;
    return true;
}
}
