/*
 * Lays out a label's text with a bitmap font and turns it into quads. The setters only store a
 * value and mark the widget changed; the work happens in Layout, which reads the text and links,
 * finds the glyphs, lets Measure break lines and, given a buffer, calls Emit. OnFill draws through
 * it, while get_printedSize and GetUrlAtPosition run it without a buffer. Measure must precede
 * LineOrigin, because line positions depend on the printed height that it stores.
 */
#include "Kits/UIKit/Label.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace FenraUI
{
using FenraEngine::Color;
using FenraEngine::Color32;
using FenraEngine::Vector2;

namespace
{
// A half-open range of indices into TextLayout::points. The newline or space at which a line was
// broken belongs to neither neighbour.
struct LineSpan
{
    size_t begin, end;
};

constexpr std::u16string_view kLinkOpen = u"[url=";
constexpr std::u16string_view kLinkClose = u"[/url]";

// Each direction is multiplied by effectDistance per axis. The first table has the diagonals only;
// the second adds the four straight directions.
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

void Label::set_font(BitmapFont* value)
{
    if (value == font)
        return;
    font = value;
    MarkChanged();
}

void Label::set_text(orrery::String* value)
{
    // Compares the characters as well as the pointer, so assigning an equal string again causes no
    // rebuild. The lengths are compared first because std::equal reads as many characters from the
    // second string as from the first.
    if (value == text || (value != nullptr && text != nullptr && value->GetLength() == text->GetLength() &&
                          std::equal(value->GetChars(), value->GetChars() + value->GetLength(), text->GetChars())))
        return;
    text = value;
    MarkChanged();
}

void Label::set_fontSize(int32_t value)
{
    if (value == fontSize)
        return;
    // Zero selects the font's own size in Layout, and negative values are stored as zero.
    fontSize = std::max(value, 0);
    MarkChanged();
}

void Label::set_overflow(int32_t value)
{
    if (value == overflow)
        return;
    overflow = value;
    MarkChanged();
}

void Label::set_alignment(int32_t value)
{
    if (value == alignment)
        return;
    alignment = value;
    MarkChanged();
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
    // While the label is marked changed the stored size may be out of date, so the text is
    // measured again here instead of waiting for the next fill.
    if (m_Changed)
        ProcessText();
    return Vector2(m_PrintedWidth, m_PrintedHeight);
}

// The text of one layout: its characters with their glyphs (null where the
// font has none), and the lines and printed size that a measure found.
struct TextLayout
{
    // A link of the shown text: its characters [begin, end) and where its
    // address lies in the label's text (UTF-16 units).
    struct Link
    {
        size_t begin, end;
        size_t addressBegin, addressEnd;
    };

    std::u32string points;
    std::vector<Link> links;
    std::vector<const GlyphEntry*> glyphs;
    std::vector<LineSpan> lines;
    size_t shown = 0;
    float spacing = 0.0f;
    float scale = 1.0f;

    // Includes the spacing after the glyph. A character without a glyph takes no room, and Emit
    // skips it in the same way; the two must agree, or hit tests and line widths drift from what
    // is drawn.
    float Advance(size_t i) const
    {
        return glyphs[i] != nullptr ? static_cast<float>(glyphs[i]->advance) * scale + spacing : 0.0f;
    }
    // Without the trailing spaces.
    float LineWidth(size_t begin, size_t end) const
    {
        while (end > begin && points[end - 1] == U' ')
            --end;
        float w = 0.0f;
        for (size_t i = begin; i < end; ++i)
            w += Advance(i);
        // Each advance carries spacing, so the one after the last character is taken off: three
        // glyphs of 10 with spacing 2 sum to 36 and give 34.
        return end > begin ? w - spacing : 0.0f;
    }
    // The text's characters as code points, without the link markup, and its links.
    void Read(orrery::String* text)
    {
        points.clear();
        links.clear();
        if (text == nullptr)
            return;
        const std::u16string_view all(text->GetChars(), static_cast<size_t>(text->GetLength()));
        bool open = false;
        for (size_t i = 0; i < all.size();)
        {
            const std::u16string_view rest = all.substr(i);
            // Without a closing bracket this is npos, and the opening marker is then shown as
            // ordinary text.
            const size_t addressEnd = rest.starts_with(kLinkOpen) ? rest.find(u']', kLinkOpen.size()) : rest.npos;
            if (addressEnd != rest.npos)
            {
                // Links do not nest: a new one ends the link still open.
                if (open)
                    links.back().end = points.size();
                // For "[url=a]hi[/url]" the address range is 5 to 6 in the label's text, while the
                // shown range starts at 0 and is closed at 2. The end is provisional until the
                // link closes.
                links.push_back({points.size(), points.size(), i + kLinkOpen.size(), i + addressEnd});
                open = true;
                i += addressEnd + 1;
                continue;
            }
            // A closing marker is dropped from the shown text even when no link is open.
            if (rest.starts_with(kLinkClose))
            {
                if (open)
                    links.back().end = points.size();
                open = false;
                i += kLinkClose.size();
                continue;
            }
            char32_t c = all[i++];
            // Joins a surrogate pair into one code point, so that it gets one glyph: D83D and DE00
            // give 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired half is kept as it is.
            if (c >= 0xD800 && c < 0xDC00 && i < all.size() && all[i] >= 0xDC00 && all[i] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (all[i++] - 0xDC00);
            points.push_back(c);
        }
        // A link that is never closed runs to the end of the text.
        if (open)
            links.back().end = points.size();
    }
    // The address of the link holding the character, or null.
    const Link* LinkAt(size_t index) const
    {
        for (const Link& link : links)
            if (index >= link.begin && index < link.end)
                return &link;
        return nullptr;
    }
};

// Breaks the text into lines at the given scale and stores the printed size. It returns false when
// a word had to be split, lines were cut by maxLineCount, or the block is higher than the label;
// ShrinkContent relies on this result. The layout's points and glyphs must be filled before the
// call.
bool Label::Measure(TextLayout& layout, BitmapFont* drawn, float scale, bool wrap)
{
    layout.scale = scale;
    layout.spacing = static_cast<float>(spacingX) * scale;
    layout.lines.clear();
    const std::u32string& points = layout.points;
    // Lines: broken at "\n", and where wrapping, at the last space before the
    // width runs out (inside the word when it has none).
    const float maxWidth = static_cast<float>(width);
    size_t lineStart = 0, lastSpace = std::u32string::npos;
    float x = 0.0f;
    bool fits = true;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const char32_t c = points[i];
        if (c == U'\n')
        {
            layout.lines.push_back({lineStart, i});
            lineStart = i + 1;
            lastSpace = std::u32string::npos;
            x = 0.0f;
            continue;
        }
        const float step = layout.Advance(i);
        // The spacing after the last character does not count against the width, and a space never
        // starts a wrap. The check on lineStart leaves at least one character on each wrapped
        // line, even when the label is narrower than a glyph. With width 50 and advances of 10,
        // "ab cdef" overflows at "e" and breaks at the space, giving "ab" and "cdef".
        if (wrap && c != U' ' && x + step - layout.spacing > maxWidth && i > lineStart)
        {
            if (lastSpace != std::u32string::npos && lastSpace > lineStart)
            {
                layout.lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            }
            else
            {
                layout.lines.push_back({lineStart, i});
                lineStart = i;
                fits = false;  // a word broken inside
            }
            lastSpace = std::u32string::npos;
            // The characters already moved to the new line count towards its width. LineWidth
            // leaves out the final spacing, which is added back because another character follows.
            x = layout.LineWidth(lineStart, i) + (i > lineStart ? layout.spacing : 0.0f);
        }
        if (c == U' ')
            lastSpace = i;
        x += step;
    }
    layout.lines.push_back({lineStart, points.size()});
    if (maxLineCount > 0 && static_cast<int32_t>(layout.lines.size()) > maxLineCount)
    {
        layout.lines.resize(static_cast<size_t>(maxLineCount));
        fits = false;
    }
    const float lineHeight = static_cast<float>(drawn->lineHeight + spacingY) * scale;
    const float glyphLineHeight = static_cast<float>(drawn->lineHeight) * scale;
    // The last line adds no line spacing below it: with line height 20, spacingY 5 and scale 1,
    // three lines take 20 + 2 * 25 = 70.
    auto blockHeight = [&](size_t count) {
        return count == 0 ? 0.0f : glyphLineHeight + lineHeight * static_cast<float>(count - 1);
    };
    const float maxHeight = static_cast<float>(height);
    layout.shown = layout.lines.size();
    // The small tolerance keeps rounding in the scaled heights from rejecting a block that just
    // fits.
    if (blockHeight(layout.shown) > maxHeight + 0.001f)
    {
        fits = false;
        // Only this mode hides whole lines from the bottom, possibly all of them. The others keep
        // every line, which lets ResizeHeight read the full height even though the old one was too
        // small.
        if (static_cast<Overflow>(overflow) == Overflow::ClampContent)
            while (layout.shown > 0 && blockHeight(layout.shown) > maxHeight + 0.001f)
                --layout.shown;
    }
    m_PrintedWidth = 0.0f;
    for (size_t l = 0; l < layout.shown; ++l)
        m_PrintedWidth = std::max(m_PrintedWidth, layout.LineWidth(layout.lines[l].begin, layout.lines[l].end));
    m_PrintedHeight = blockHeight(layout.shown);
    return fits;
}

// Returns the left end of a line's baseline in the label's space. It uses m_PrintedHeight, so the
// layout must be the one measured last for this label.
Vector2 Label::LineOrigin(const TextLayout& layout, BitmapFont* drawn, size_t line)
{
    // The block at the pivot's side of the rectangle, each line by the alignment.
    const Rectangle rect = LocalRectangle();
    const Vector2 pivotOffset = get_pivotOffset();
    // Any pivot strictly between bottom and top centres the block: in a rectangle from 0 to 100
    // with a printed height of 40, the top is at 70.
    const float top = pivotOffset.y >= 1.0f   ? rect.y1
                      : pivotOffset.y <= 0.0f ? rect.y0 + m_PrintedHeight
                                              : (rect.y0 + rect.y1 + m_PrintedHeight) * 0.5f;
    // The pivot decides the side unless an explicit alignment replaces it. The factor is the share
    // of free width left of the line: 200 wide with a line of 120 gives 40 when centred.
    float across = pivotOffset.x;
    switch (static_cast<TextAlignment>(alignment))
    {
    case TextAlignment::Left: across = 0.0f; break;
    case TextAlignment::Center: across = 0.5f; break;
    case TextAlignment::Right: across = 1.0f; break;
    default: break;
    }
    const LineSpan& span = layout.lines[line];
    const float lineHeight = static_cast<float>(drawn->lineHeight + spacingY) * layout.scale;
    return Vector2(rect.x0 + (rect.x1 - rect.x0 - layout.LineWidth(span.begin, span.end)) * across,
                   top - static_cast<float>(drawn->ascent) * layout.scale - lineHeight * static_cast<float>(line));
}

// Adds one quad per visible glyph of the shown lines, with texture coordinates divided by the
// texture's size. Layout has already rejected fonts whose texture size is zero.
void Label::Emit(const TextLayout& layout, BitmapFont* drawn, QuadBuffer* target)
{
    const float scale = layout.scale;
    const Color32 tint = DrawnColor();
    const float texW = static_cast<float>(drawn->textureWidth), texH = static_cast<float>(drawn->textureHeight);
    for (size_t l = 0; l < layout.shown; ++l)
    {
        const LineSpan& line = layout.lines[l];
        const Vector2 origin = LineOrigin(layout, drawn, l);
        float pen = origin.x;
        const float baseline = origin.y;
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const GlyphEntry* glyph = layout.glyphs[i];
            if (glyph == nullptr)
                continue;
            // A glyph without an area, such as a space may be, draws nothing but still moves the
            // pen below.
            if (glyph->width > 0 && glyph->height > 0)
            {
                const float x0 = pen + static_cast<float>(glyph->offsetX) * scale;
                const float y1 = baseline + static_cast<float>(glyph->offsetY) * scale;
                target->AddQuad({x0, y1 - static_cast<float>(glyph->height) * scale,
                                 x0 + static_cast<float>(glyph->width) * scale, y1},
                                {glyph->x / texW, glyph->y / texH, (glyph->x + glyph->width) / texW,
                                 (glyph->y + glyph->height) / texH},
                                tint);
            }
            pen += static_cast<float>(glyph->advance) * scale + layout.spacing;
        }
    }
}

void Label::ProcessText()
{
    Layout(nullptr);
}

// Lays the text out again and walks it with the same origins and advances as Emit, so a hit
// matches the drawn text. Returns null outside the text, on a character without a link, or when
// there is nothing to lay out.
orrery::String* Label::GetUrlAtPosition(FenraEngine::Vector3 worldPosition)
{
    const TextLayout* layout = Layout(nullptr);
    if (layout == nullptr || layout->links.empty())
        return nullptr;
    BitmapFont* drawn = font->Resolve();
    const FenraEngine::Vector3 local = GetCachedTransform()->InverseTransformPoint(worldPosition);
    const float lineHeight = static_cast<float>(drawn->lineHeight + spacingY) * layout->scale;
    const float ascent = static_cast<float>(drawn->ascent) * layout->scale;
    for (size_t l = 0; l < layout->shown; ++l)
    {
        const Vector2 origin = LineOrigin(*layout, drawn, l);
        // A line's cell runs from its top down one line height.
        const float lineTop = origin.y + ascent;
        // The top edge belongs to the line and the bottom edge to the next one, so a point on the
        // border matches a single line.
        if (local.y > lineTop || local.y <= lineTop - lineHeight)
            continue;
        float pen = origin.x;
        for (size_t i = layout->lines[l].begin; i < layout->lines[l].end; ++i)
        {
            const float advance = layout->Advance(i);
            if (local.x >= pen && local.x < pen + advance)
            {
                const TextLayout::Link* link = layout->LinkAt(i);
                return link != nullptr ? orrery::String::NewUtf16(text->GetChars() + link->addressBegin,
                                                                  static_cast<int32_t>(link->addressEnd - link->addressBegin))
                                       : nullptr;
            }
            pen += advance;
        }
    }
    return nullptr;
}

// Returns the shared layout, which is valid only until the next call for any label, or null when
// the font is unusable; the printed size is then zero. In the resizing modes it also writes the
// label's width or height, even when called only to measure.
const TextLayout* Label::Layout(QuadBuffer* target)
{
    m_PrintedWidth = m_PrintedHeight = 0.0f;
    BitmapFont* drawn = FenraEngine::Object::op_Implicit(font) ? font->Resolve() : nullptr;
    if (drawn == nullptr || drawn->size <= 0 || drawn->textureWidth <= 0 || drawn->textureHeight <= 0)
        return nullptr;
    // One layout's storage, reused: labels are laid out on the main thread only.
    static TextLayout s_Layout;
    TextLayout& layout = s_Layout;
    // Glyphs are looked up once per code point and stay index for index with the points, as
    // Advance and Emit expect.
    layout.Read(text);
    layout.glyphs.clear();
    for (char32_t c : layout.points)
        layout.glyphs.push_back(drawn->FindGlyph(static_cast<int32_t>(c)));
    const float baked = static_cast<float>(drawn->size);
    const int32_t requested = fontSize > 0 ? fontSize : drawn->size;
    // Glyph metrics are in the font's baked size, so a requested 24 with a font baked at 32 scales
    // them by 0.75.
    const float scale = static_cast<float>(requested) / baked;
    switch (static_cast<Overflow>(overflow))
    {
    case Overflow::ResizeFreely:
        // No wrapping here, since the width is a result and not a limit. The sizes are rounded up
        // so that the text is not larger than the label, and set before Emit places the lines.
        Measure(layout, drawn, scale, false);
        width = static_cast<int32_t>(std::ceil(m_PrintedWidth));
        height = static_cast<int32_t>(std::ceil(m_PrintedHeight));
        break;
    case Overflow::ResizeHeight:
        Measure(layout, drawn, scale, true);
        height = static_cast<int32_t>(std::ceil(m_PrintedHeight));
        break;
    // Each attempt replaces the previous lines and printed size, so the last one measured is what
    // gets drawn. If nothing fits, that is size 1. The cost grows with the requested size, as
    // every step measures the whole text.
    case Overflow::ShrinkContent:
        // One unit smaller at a time until the text fits.
        for (int32_t size = requested; size >= 1; --size)
            if (Measure(layout, drawn, static_cast<float>(size) / baked, true))
                break;
        break;
    case Overflow::ClampContent:
    default:
        Measure(layout, drawn, scale, true);
        break;
    }
    if (target != nullptr)
        Emit(layout, drawn, target);
    return &layout;
}

// Without an effect the glyphs go straight into the buffer. Otherwise they are laid out once into
// m_Glyphs and appended several times with different offsets, which avoids a layout per copy.
void Label::OnFill(QuadBuffer* buffer)
{
    const auto kind = static_cast<TextEffect>(effect);
    if (kind == TextEffect::None)
    {
        Layout(buffer);
        return;
    }
    // The effect's copies first, so that the text draws over them.
    if (m_Glyphs == nullptr)
        m_Glyphs = QuadBuffer::New();
    // The buffer is kept between fills, so the previous glyphs must go first.
    m_Glyphs->Clear();
    Layout(m_Glyphs);
    const Color32 tint = DrawnColor(effectColor);
    const Vector2 d = effectDistance;
    // The vertical distance is negated because y grows upwards here: a distance of (1, 1) puts the
    // shadow right of and below the text.
    if (kind == TextEffect::Shadow)
        buffer->Append(m_Glyphs, Vector2(d.x, -d.y), &tint);
    else if (kind == TextEffect::Outline)
        for (Vector2 direction : kOutline4)
            buffer->Append(m_Glyphs, Vector2(direction.x * d.x, direction.y * d.y), &tint);
    else if (kind == TextEffect::Outline8)
        for (Vector2 direction : kOutline8)
            buffer->Append(m_Glyphs, Vector2(direction.x * d.x, direction.y * d.y), &tint);
    // The text itself comes last, without an offset or a replacement tint, so it keeps the colour
    // that Emit gave it.
    buffer->Append(m_Glyphs, Vector2(0.0f, 0.0f));
}
}
