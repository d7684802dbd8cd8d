/*
 * Lays text out as glyph quads and hands them to a widget's buffer. The setters only mark what
 * changed; OnFill or get_printedSize later calls ProcessText, which turns the overflow mode into a
 * scale and a wrapping choice and runs Layout. Layout leaves the quads in m_Glyphs and the block's
 * size in the printed fields, and OnFill appends those quads once for each effect copy and once
 * for the text.
 */
#include "Platform/UIKit/Label.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace FenraUI
{
using FenraEngine::Color;
using FenraEngine::Color32;
using FenraEngine::Vector2;

namespace
{
// A half-open range of code points: end is the newline or space that broke the line, or the first
// character of the next line.
struct LineSpan
{
    size_t begin, end;
};

std::u32string CodePoints(orrery::String* text)
{
    std::u32string points;
    if (text == nullptr)
        return points;
    const char16_t* chars = text->GetChars();
    const int32_t length = text->GetLength();
    for (int32_t i = 0; i < length; ++i)
    {
        char32_t c = chars[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A surrogate without its partner passes through unchanged.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
        points.push_back(c);
    }
    return points;
}

// Directions that are multiplied by the effect distance: four corners, and in the second table
// also the four sides.
constexpr Vector2 kOutline4[] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
constexpr Vector2 kOutline8[] = {{1.0f, 1.0f},  {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f},
                                 {0.0f, 1.0f},  {0.0f, -1.0f}, {1.0f, 0.0f},  {-1.0f, 0.0f}};
}

void Label::Construct()
{
    Widget::Construct();
    effectColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    effectDistance = Vector2(1.0f, 1.0f);
}

// For changes that alter the layout. The effect setters call MarkChanged alone, since they leave
// the glyphs' places as they are.
void Label::ChangeText()
{
    m_TextChanged = true;
    MarkChanged();
}

void Label::set_font(BitmapFont* value)
{
    if (value == font)
        return;
    font = value;
    ChangeText();
}

void Label::set_text(orrery::String* value)
{
    // Compares the characters and not just the pointers, so a new string with equal text causes no
    // rebuild.
    if (value == text || (value != nullptr && text != nullptr && value->GetLength() == text->GetLength() &&
                          std::equal(value->GetChars(), value->GetChars() + value->GetLength(), text->GetChars())))
        return;
    text = value;
    ChangeText();
}

void Label::set_fontSize(int32_t value)
{
    if (value == fontSize)
        return;
    // Negative sizes become 0, which ProcessText reads as the font's own size.
    fontSize = std::max(value, 0);
    ChangeText();
}

void Label::set_overflow(int32_t value)
{
    if (value == overflow)
        return;
    overflow = value;
    ChangeText();
}

void Label::set_alignment(int32_t value)
{
    if (value == alignment)
        return;
    alignment = value;
    ChangeText();
}

void Label::set_effect(int32_t value)
{
    if (value == effect)
        return;
    effect = value;
    MarkChanged();
}

void Label::set_effectColor(Color value)
{
    if (value == effectColor)
        return;
    effectColor = value;
    MarkChanged();
}

void Label::set_effectDistance(Vector2 value)
{
    if (value == effectDistance)
        return;
    effectDistance = value;
    MarkChanged();
}

FenraEngine::Material* Label::get_material()
{
    return FenraEngine::Object::op_Implicit(font) ? font->get_material() : nullptr;
}

Vector2 Label::get_printedSize()
{
    // Lays out first if anything changed, so the size is right even before OnFill has run.
    if (m_TextChanged || m_Changed)
        ProcessText();
    return Vector2(m_PrintedWidth, m_PrintedHeight);
}

// Returns false when a word was broken inside, lines were cut by the line limit, or the block is
// taller than the widget. The shrinking mode relies on this answer. With no usable font it returns
// true and leaves no quads and a size of 0.
bool Label::Layout(float scale, bool wrap)
{
    if (m_Glyphs == nullptr)
        m_Glyphs = QuadBuffer::New();
    m_Glyphs->Clear();
    m_PrintedWidth = m_PrintedHeight = 0.0f;
    if (!FenraEngine::Object::op_Implicit(font))
        return true;
    BitmapFont* drawn = font->Resolve();
    if (drawn->size <= 0 || drawn->textureWidth <= 0 || drawn->textureHeight <= 0)
        return true;
    const std::u32string points = CodePoints(text);
    const float spacing = static_cast<float>(spacingX) * scale;
    // A character without a glyph takes no room, not even spacing, just as the drawing loop below
    // skips it.
    auto advance = [&](char32_t c) {
        const GlyphEntry* glyph = drawn->FindGlyph(static_cast<int32_t>(c));
        return glyph != nullptr ? static_cast<float>(glyph->advance) * scale + spacing : 0.0f;
    };
    // Trailing spaces do not count, nor does the spacing after the last glyph: two advances of 10
    // with spacing 2 give 12 + 12 - 2 = 22.
    auto lineWidth = [&](size_t begin, size_t end) {
        while (end > begin && points[end - 1] == U' ')
            --end;
        float w = 0.0f;
        for (size_t i = begin; i < end; ++i)
            w += advance(points[i]);
        return end > begin ? w - spacing : 0.0f;
    };

    // Lines: broken at "\n", and where wrapping, at the last space before the
    // width runs out (inside the word when it has none).
    const float maxWidth = static_cast<float>(width);
    std::vector<LineSpan> lines;
    size_t lineStart = 0, lastSpace = std::u32string::npos;
    float x = 0.0f;
    bool fits = true;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const char32_t c = points[i];
        if (c == U'\n')
        {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            lastSpace = std::u32string::npos;
            x = 0.0f;
            continue;
        }
        const float step = advance(c);
        // Tests the width the line would have if it ended with this character. A space does not
        // start a new line, and a line takes at least one character, so a very narrow widget still
        // makes progress. With advances of 10, no spacing and a width of 35, "ab cd" reaches 40 at
        // "c" and breaks at the space.
        if (wrap && c != U' ' && x + step - spacing > maxWidth && i > lineStart)
        {
            if (lastSpace != std::u32string::npos && lastSpace > lineStart)
            {
                lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            }
            else
            {
                lines.push_back({lineStart, i});
                lineStart = i;
                fits = false;  // a word broken inside
            }
            lastSpace = std::u32string::npos;
            // Measures the part of the word that moves to the new line. lineWidth leaves out the
            // last spacing, which is put back because another glyph follows.
            x = lineWidth(lineStart, i) + (i > lineStart ? spacing : 0.0f);
        }
        if (c == U' ')
            lastSpace = i;
        x += step;
    }
    // Also runs for empty text, which therefore counts as one empty line and has its height.
    lines.push_back({lineStart, points.size()});
    if (maxLineCount > 0 && static_cast<int32_t>(lines.size()) > maxLineCount)
    {
        lines.resize(static_cast<size_t>(maxLineCount));
        fits = false;
    }
    const float lineHeight = static_cast<float>(drawn->lineHeight) * scale + static_cast<float>(spacingY) * scale;
    const float glyphLineHeight = static_cast<float>(drawn->lineHeight) * scale;
    size_t shown = lines.size();
    const float maxHeight = static_cast<float>(height);
    // Line spacing lies only between lines: three lines of height 20 with spacing 4 take 20 + 2 *
    // 24 = 68.
    auto blockHeight = [&](size_t count) {
        return count == 0 ? 0.0f : glyphLineHeight + lineHeight * static_cast<float>(count - 1);
    };
    // The small margin keeps rounding from rejecting a block that fits exactly.
    if (blockHeight(shown) > maxHeight + 0.001f)
    {
        fits = false;
        // Only clamping drops lines, from the bottom up; the other modes draw past the edge.
        if (static_cast<Overflow>(overflow) == Overflow::ClampContent)
            while (shown > 0 && blockHeight(shown) > maxHeight + 0.001f)
                --shown;
    }
    float printedWidth = 0.0f;
    for (size_t l = 0; l < shown; ++l)
        printedWidth = std::max(printedWidth, lineWidth(lines[l].begin, lines[l].end));
    m_PrintedWidth = printedWidth;
    m_PrintedHeight = blockHeight(shown);

    // Placement in the rectangle: the block at the pivot's side, each line by the alignment.
    const Rectangle rect = LocalRectangle();
    const Vector2 pivotOffset = get_pivotOffset();
    // y grows upwards. For a middle pivot the block is centred: a rectangle from 0 to 100 and a
    // block of 40 put the top at 70 and the bottom at 30.
    const float top = pivotOffset.y >= 1.0f   ? rect.y1
                      : pivotOffset.y <= 0.0f ? rect.y0 + m_PrintedHeight
                                              : (rect.y0 + rect.y1 + m_PrintedHeight) * 0.5f;
    // Without an explicit alignment the lines follow the pivot.
    float across = pivotOffset.x;
    switch (static_cast<TextAlignment>(alignment))
    {
    case TextAlignment::Left: across = 0.0f; break;
    case TextAlignment::Center: across = 0.5f; break;
    case TextAlignment::Right: across = 1.0f; break;
    default: break;
    }
    const Color32 tint = DrawnColor(color);
    const float texW = static_cast<float>(drawn->textureWidth), texH = static_cast<float>(drawn->textureHeight);
    for (size_t l = 0; l < shown; ++l)
    {
        const float w = lineWidth(lines[l].begin, lines[l].end);
        // Shares out the spare width: 100 wide with a line of 60 and a factor of 0.5 starts 20 in.
        float pen = rect.x0 + (rect.x1 - rect.x0 - w) * across;
        const float baseline = top - static_cast<float>(drawn->ascent) * scale - lineHeight * static_cast<float>(l);
        for (size_t i = lines[l].begin; i < lines[l].end; ++i)
        {
            const GlyphEntry* glyph = drawn->FindGlyph(static_cast<int32_t>(points[i]));
            if (glyph == nullptr)
                continue;
            // A glyph without a picture, such as a space, adds no quad but still moves the pen.
            if (glyph->width > 0 && glyph->height > 0)
            {
                const float x0 = pen + static_cast<float>(glyph->offsetX) * scale;
                const float y1 = baseline + static_cast<float>(glyph->offsetY) * scale;
                m_Glyphs->AddQuad({x0, y1 - static_cast<float>(glyph->height) * scale,
                                   x0 + static_cast<float>(glyph->width) * scale, y1},
                                  {glyph->x / texW, glyph->y / texH, (glyph->x + glyph->width) / texW,
                                   (glyph->y + glyph->height) / texH},
                                  tint);
            }
            pen += static_cast<float>(glyph->advance) * scale + spacing;
        }
    }
    return fits;
}

void Label::ProcessText()
{
    m_TextChanged = false;
    if (!FenraEngine::Object::op_Implicit(font) || font->Resolve()->size <= 0)
    {
        // This call clears the old quads and size, and makes sure m_Glyphs exists for OnFill.
        Layout(1.0f, false);
        return;
    }
    const float baked = static_cast<float>(font->Resolve()->size);
    const int32_t requested = fontSize > 0 ? fontSize : static_cast<int32_t>(baked);
    switch (static_cast<Overflow>(overflow))
    {
    case Overflow::ResizeFreely:
        // The first pass measures. The second places the glyphs again, because their positions
        // depend on the rectangle that has just changed size.
        Layout(requested / baked, false);
        width = static_cast<int32_t>(std::ceil(m_PrintedWidth));
        height = static_cast<int32_t>(std::ceil(m_PrintedHeight));
        Layout(requested / baked, false);
        break;
    case Overflow::ResizeHeight:
        // The width stays as the wrapping limit and only the height follows the text, again in two
        // passes.
        Layout(requested / baked, true);
        height = static_cast<int32_t>(std::ceil(m_PrintedHeight));
        Layout(requested / baked, true);
        break;
    case Overflow::ShrinkContent:
        // One unit smaller at a time until the text fits.
        for (int32_t size = requested; size >= 1; --size)
            if (Layout(size / baked, true) || size == 1)
                break;
        break;
    case Overflow::ClampContent:
    default:
        Layout(requested / baked, true);
        break;
    }
}

void Label::OnFill(QuadBuffer* buffer)
{
    ProcessText();
    if (m_Glyphs->QuadCount() == 0)
        return;
    const Color32 tint = DrawnColor(effectColor);
    const Vector2 d = effectDistance;
    switch (static_cast<TextEffect>(effect))
    {
    // y is negated, so a positive distance drops the shadow below the text.
    case TextEffect::Shadow: buffer->Append(m_Glyphs, Vector2(d.x, -d.y), &tint); break;
    case TextEffect::Outline:
        for (Vector2 direction : kOutline4)
            buffer->Append(m_Glyphs, Vector2(direction.x * d.x, direction.y * d.y), &tint);
        break;
    case TextEffect::Outline8:
        for (Vector2 direction : kOutline8)
            buffer->Append(m_Glyphs, Vector2(direction.x * d.x, direction.y * d.y), &tint);
        break;
    default: break;
    }
    // Added last, so the text lies over its shadow or outline, and without a tint it keeps the
    // colour given in Layout.
    buffer->Append(m_Glyphs, Vector2(0.0f, 0.0f));
}
}
