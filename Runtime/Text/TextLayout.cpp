/*
 * Turns a string into four vertices per character plus cursor, advance and line records. The
 * caller constructs the layout, runs Setup, then Layout, and reads the results through the
 * getters. Layout walks the characters once and places them on the current, still unaligned line;
 * when a line break or a wrap ends that line, it is aligned, given its final baseline and
 * recorded. A wrap then shifts the word that did not fit, whose vertices are already written, to
 * the start of the next line. Vertices and per-character records share one character index, so
 * tags and whitespace take up slots too.
 */
#include "Runtime/Text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TextRendering
{
namespace
{
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kSpace = 32;
// The space as a text of its own, in the form CacheFontForText takes.
constexpr uint16_t kSpaceText[] = {kSpace};


// Restricts immediate destruction while the font caches glyphs (its callbacks may run scripts).
class RestrictImmediateDestructionScope
{
public:
    RestrictImmediateDestructionScope() : m_Saved(SetRestrictedCallFlags(GetRestrictedCallFlags() | kRestrictImmediateDestruction)) {}
    ~RestrictImmediateDestructionScope() { SetRestrictedCallFlags(m_Saved); }

private:
    // What SetRestrictedCallFlags returned on entry; the destructor hands it back on every way out
    // of the scope.
    int32_t m_Saved;
};
}

TextLayout::TextLayout(const TextLayoutSettings& settings, TextVertex* output, size_t capacity)
    : m_Settings(settings),
      m_Output(output),
      m_Capacity(capacity),
      m_Changes(kMemTempAlloc),
      m_Formats(TextFormat{}),
      m_Positions(kMemTempAlloc),
      m_Advances(kMemTempAlloc),
      m_Sizes(kMemTempAlloc),
      m_Lines(kMemTempAlloc)
{
    Font& font = *m_Settings.font;
    // m_Settings is the layout's own copy, so filling in the font's size leaves the caller's
    // settings unchanged.
    if (m_Settings.baseSize == 0)
        m_Settings.baseSize = font.GetFontSize();
    // Rounds half up to a whole size: base 14 at ratio 0.75 is 10.5 and gives 11. The format stack
    // is rebuilt after this because its base entry needs the working size, which the initialiser
    // list does not have yet.
    m_WorkingSize = static_cast<int32_t>(RoundToWholePixel(static_cast<float>(m_Settings.baseSize) * m_Settings.sizeRatio));
    m_Formats = FormatStack(TextFormat{m_Settings.fontStyle, m_Settings.color, m_WorkingSize, 0});
}

float TextLayout::Round(float value) const
{
    if (!m_Settings.pixelCorrect)
        return value;
    // Snaps to the nearest step of 1 / pixelUnit, halves upward: with unit 2, 3.3 becomes
    // floor(7.1) / 2 = 3.5.
    return std::floor(value * m_Settings.pixelUnit + 0.5f) / m_Settings.pixelUnit;
}

TextLayout::Metrics TextLayout::ComputeMetrics(int32_t size, bool rounded) const
{
    const Font& font = *m_Settings.font;
    const int32_t fontSize = font.GetFontSize();
    // Metrics scale linearly from the font's own size: size 32 of a size 16 font doubles them. A
    // zero on either side leaves them unscaled, which also avoids dividing by zero.
    const float scale = size != 0 && fontSize != 0 ? static_cast<float>(std::min(size, kMaxFontPixelSize)) / fontSize : 1.0f;
    Metrics metrics{font.GetAscent() * scale, font.GetDescent() * scale, font.GetLineSpacing() * scale};
    // Only rounded metrics enter the one-entry cache behind MetricsAt. FinishLine also asks for
    // unrounded ones, and those must not replace the cached values.
    if (rounded)
    {
        metrics = {Round(metrics.ascent), Round(metrics.descent), Round(metrics.lineHeight)};
        m_MetricsSize = size;
        m_Metrics = metrics;
    }
    return metrics;
}

const TextLayout::Glyph& TextLayout::AskFontForGlyph(uint16_t character, const TextFormat& format)
{
    const bool cached = IsCached(character, format);
    // Characters outside the table share one slot, so the returned reference is overwritten by the
    // next uncached look-up.
    Glyph& glyph = cached ? m_Glyphs[character] : m_UncachedGlyph;
    glyph = Glyph{};
    m_Settings.font->GetCharacterRenderInfo(character, format.size, format.style, glyph.vert, glyph.uv, glyph.flipped,
                                            &m_Flags, m_Settings.pixelUnit, &glyph.advance);
    if (cached)
        m_KnownGlyphs.set(character);
    return glyph;
}

void TextLayout::Setup()
{
    Font& font = *m_Settings.font;
    if (m_Settings.richText)
    {
        ParseRichTextMarkup(m_Settings.text, m_Settings.length, m_Changes);
        int32_t largestMaterial = 0;
        for (TextFormatChange& change : m_Changes)
        {
            if (change.IsClosing())
                continue;
            // Explicit tag sizes are scaled and truncated, not rounded: 15 at scale factor 1.5 and
            // ratio 1 is 22.5 and gives 22. This must come before the glyphs are cached below,
            // since the font receives these changes with their final sizes.
            if ((change.flags & kFormatSize) != 0)
                change.size = change.size != 0
                                  ? static_cast<int32_t>(change.size * m_Settings.scaleFactor * m_Settings.sizeRatio)
                                  : static_cast<int32_t>(m_WorkingSize * m_Settings.scaleFactor);
            if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
            {
                // The material indexes m_Indices, which has kMaxTextMaterials lists, so a number
                // outside that range falls back to the first list.
                if (change.material < 0 || change.material >= kMaxTextMaterials)
                {
                    WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxTextMaterials));
                    change.material = 0;
                }
                largestMaterial = std::max(largestMaterial, change.material);
            }
        }
        // Counts up to the highest material used, gaps included: materials 0 and 3 give 4 lists,
        // two of them empty.
        m_MaterialCount = largestMaterial + 1;
    }

    {
        RestrictImmediateDestructionScope restrict;
        // The space is cached even when the text has none, because its advance sets the tab width
        // below.
        font.CacheFontForText(kSpaceText, 1, m_WorkingSize, m_Settings.fontStyle, m_Settings.pixelUnit);
        font.CacheFontForText(m_Settings.text, m_Settings.length, m_WorkingSize, m_Settings.fontStyle,
                              m_Settings.pixelUnit, m_Changes.empty() ? nullptr : &m_Changes);
    }

    m_Kerns = !font.GetImpl().m_KerningValues.entries.empty();
    if (font.GetImpl().m_CharacterPadding == 0)
        if (const auto* texture = static_cast<const Texture*>(Object::FindLiveObject(font.GetTexture())))
        {
            m_GrowQuads = true;
            m_Texel = Vector2f(texture->GetDataWidth() > 0 ? 1.0f / texture->GetDataWidth() : 0.0f,
                               texture->GetDataHeight() > 0 ? 1.0f / texture->GetDataHeight() : 0.0f);
        }

    float spaceAdvance =
        font.GetCharacterAdvance(kSpace, m_WorkingSize, m_Settings.fontStyle, &m_Flags, m_Settings.pixelUnit);
    // A font that reports no advance for the space still gets tab stops, as if a space were 4
    // wide.
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // Truncated to a whole width: 4 spaces of 3.6 make 14.4, so tab stops lie 14 apart.
    m_TabWidth = static_cast<float>(static_cast<int32_t>(static_cast<float>(m_Settings.tabSize) * spaceAdvance));

    // The closing line break takes the last quad: without room for it nothing is laid out.
    const int64_t room = m_Capacity >= 4 ? int64_t(std::min<size_t>(m_Capacity, 1u << 30) - 4) / 4 : -1;
    // With 44 vertices there is room for 10 characters and the closing break. With fewer than 4
    // the count is -1: the arrays below get size 0 and the loop in Layout never runs.
    m_CharacterCount = int32_t(std::min<int64_t>(m_Settings.length, room));
    // Vertex indices are 16 bits wide. 16383 characters and the closing break would need 65536
    // vertices and are cut to 16382, which need 65532.
    if (4 * m_CharacterCount + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxTextCharacters;
    }
    // One entry more than there are characters, for the closing line break.
    m_Positions.resize_fill(size_t(m_CharacterCount + 1), Vector2f(0.0f, 0.0f));
    m_Advances.resize_fill(size_t(m_CharacterCount + 1), 0.0f);
    m_Sizes.resize_fill(size_t(m_CharacterCount + 1), 0.0f);
    m_Fits = true;
    m_PlaceAtExpectedBaseline = m_Changes.empty() && m_Settings.pixelCorrect && m_Settings.pixelUnit == 1.0f;
    // Must be set before the first character is placed, since PlacedY adds it. No line is recorded
    // yet, so LineAdvance answers with the ascent alone.
    m_LineDrop = m_PlaceAtExpectedBaseline ? LineAdvance(MetricsAt(m_WorkingSize)) : 0.0f;
}

bool TextLayout::Layout()
{
    // The extra round at m_CharacterCount feeds in a line feed of its own, so the last line is
    // finished by the same path as the others.
    for (int32_t i = 0; i <= m_CharacterCount; ++i)
    {
        if (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
        {
            // Moves i past the characters of the tags, so the code below sees the first character
            // after them, in the format they leave in force.
            if (!ApplyFormatChanges(i))
                return false;
            if (i > m_CharacterCount)
                break;
        }
        const TextFormat& format = m_Formats.Current();
        // Without markup every size is the working size (FinishLine knows).
        if (!m_Changes.empty())
            m_Sizes[size_t(i)] = static_cast<float>(format.size);
        const uint16_t character = i == m_CharacterCount ? kLineFeed : m_Settings.text[i];
        // The cursor record is taken before kerning and wrapping. A wrap moves it together with
        // the vertices, so it has to exist before EmitGlyph or EmitTab runs.
        m_Positions[size_t(i)] = Vector2f(m_CursorX, PlacedY() - MetricsAt(format.size).ascent);
        bool handled = true;
        switch (character)
        {
            case kTab: handled = EmitTab(i); break;
            case kSpace: EmitSpace(i, format); break;
            case kLineFeed: handled = NewLine(i); break;
            default: handled = EmitGlyph(i, character, format); break;
        }
        // A handler reports false only when FinishLine dropped a line at the height limit; the
        // rest of the text is then not laid out.
        if (!handled)
            return false;
    }
    return m_Fits;
}

inline void TextLayout::WriteDegenerateQuad(int32_t index, float x, float y)
{
    // All four corners share one point and no triangles are added, so nothing is drawn, while the
    // character still fills its four vertices and later quads stay at 4 * index.
    TextVertex* quad = Quad(index);
    const ColorRGBA32 color = m_Formats.Current().color;
    for (int corner = 0; corner < 4; ++corner)
    {
        quad[corner].position = Vector3f(x, y, 0.0f);
        quad[corner].uv0 = Vector2f(0.0f, 0.0f);
        quad[corner].color = color;
    }
}

inline void TextLayout::AddTriangles(int32_t index, int32_t material)
{
    // Character 2 has base 8 and adds 9, 10, 8 and 10, 11, 8. The cast loses nothing because Setup
    // limits the character count.
    const uint16_t base = static_cast<uint16_t>(4 * index);
    dynamic_array<uint16_t>& indices = m_Indices[material];
    const size_t end = indices.size();
    indices.resize_uninitialized(end + 6);
    uint16_t* triangles = indices.data() + end;
    triangles[0] = uint16_t(base + 1);
    triangles[1] = uint16_t(base + 2);
    triangles[2] = base;
    triangles[3] = uint16_t(base + 2);
    triangles[4] = uint16_t(base + 3);
    triangles[5] = base;
}

void TextLayout::StartWordIfWhitespacePending(int32_t index)
{
    // The first visible character after whitespace starts a word. Its x is kept because a wrap
    // subtracts it from the whole word, bringing the word to x = 0 on the next line.
    if (m_PendingWhitespace == 0)
        return;
    m_PendingWhitespace = 0;
    m_WordStart = index;
    m_WordStartX = m_CursorX;
}

bool TextLayout::ApplyFormatChanges(int32_t& index)
{
    // Loops because consuming one tag can bring index to the start of the next; adjacent tags are
    // handled in a single call.
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= index)
    {
        const TextFormatChange& change = m_Changes[m_NextChange++];
        m_Formats.Apply(change);
        // An opening quad tag draws in the slot of its first character; the loop below empties the
        // slots of the others.
        if (change.IsOpeningQuad() && index < m_CharacterCount)
        {
            if (!EmitQuad(index, change))
                return false;
            ++index;
        }
        for (; index < change.start + change.length && index < m_CharacterCount; ++index)
        {
            const float ascent = MetricsAt(m_Formats.Current().size).ascent;
            m_Positions[size_t(index)] = Vector2f(m_CursorX, PlacedY() - ascent);
            m_Advances[size_t(index)] = 0.0f;
            // Size 0 keeps the tag's characters from raising the line's height, which comes from
            // the largest size on the line.
            m_Sizes[size_t(index)] = 0.0f;
            WriteDegenerateQuad(index, m_CursorX, PlacedY());
        }
    }
    return true;
}

bool TextLayout::EmitQuad(int32_t index, const TextFormatChange& change)
{
    const TextFormat& format = m_Formats.Current();
    const Font& font = *m_Settings.font;
    float size = Round(static_cast<float>(format.size));
    if (size == 0.0f)
        size = Round(font.GetFontSize() != 0 ? static_cast<float>(font.GetFontSize()) : font.GetAscent());
    // The size sets the height and the texture rectangle's proportions set the width: size 20 with
    // a rectangle 1 wide and 0.5 high gives 40.
    const float width = Round(size * (change.quadWidth / change.quadHeight));
    TextVertex* quad = Quad(index);
    const float x = m_CursorX;
    const float y = PlacedY();
    const float u0 = change.quadX;
    const float u1 = change.quadX + change.quadWidth;
    const float v0 = change.quadY;
    const float v1 = change.quadY + change.quadHeight;
    // The quad stands on the baseline. As y grows downward, y - size is its upper edge, which
    // takes the larger v.
    quad[0].position = Vector3f(x, y - size, 0.0f);
    quad[0].uv0 = Vector2f(u0, v1);
    quad[1].position = Vector3f(x + width, y - size, 0.0f);
    quad[1].uv0 = Vector2f(u1, v1);
    quad[2].position = Vector3f(x + width, y, 0.0f);
    quad[2].uv0 = Vector2f(u1, v0);
    quad[3].position = Vector3f(x, y, 0.0f);
    quad[3].uv0 = Vector2f(u0, v0);
    for (int corner = 0; corner < 4; ++corner)
        quad[corner].color = format.color;
    AddTriangles(index, format.material);
    m_Positions[size_t(index)] = Vector2f(x, y - MetricsAt(format.size).ascent);
    m_Advances[size_t(index)] = width;
    // The line's height follows the quad's real size, which can come from the font when the
    // format's size is 0.
    m_Sizes[size_t(index)] = size;
    StartWordIfWhitespacePending(index);
    // The vertices and the cursor record are written by now because WrapWord moves everything from
    // the word's start up to and including index.
    if (m_Settings.maxWidth > 0.0f && m_CursorX + width > m_Settings.maxWidth && !WrapWord(index))
        return false;
    m_WordWidth += width;
    m_CursorX += width;
    m_LineWidth += width;
    // The next glyph's kerning look-up takes 0 as its first character instead of the one before
    // the quad.
    m_PreviousCharacter = 0;
    return true;
}

const TextLayout::GlyphQuad& TextLayout::MakeGlyphQuad(uint16_t character, const TextFormat& format)
{
    const Glyph& glyph = LookUpGlyph(character, format);
    const bool cached = IsCached(character, format);
    GlyphQuad& quad = cached ? m_GlyphQuads[character] : m_UncachedQuad;
    Rectf vert = glyph.vert;
    quad.uv = glyph.uv;
    quad.flipped = glyph.flipped;
    quad.advance = Round(glyph.advance);
    // A glyph without an image becomes a line of zero height as wide as its advance, so its quad
    // still spans the right stretch of x.
    if (vert.width == 0.0f)
    {
        vert.width = quad.advance;
        vert.height = 0.0f;
    }
    const float unit = m_Settings.pixelUnit;
    quad.left = Round(vert.x);
    quad.right = Round(vert.x + vert.width);
    // The font's rectangle has y up and the layout has y down, hence the minus signs: y 9 with
    // height -9 gives top -9 and bottom 0.
    quad.top = Round(-vert.y);
    quad.bottom = m_Settings.pixelCorrect ? std::floor(0.5f - (vert.y + vert.height) * unit) / unit : -(vert.y + vert.height);
    // Edges and texture rectangle grow together. At unit 1 a top of -9 becomes -9.5 and a bottom
    // of 0 becomes 0.5, while the texture rectangle gains half a texel at either end. The signs
    // make a rectangle of negative width or height grow outward as well.
    if (m_GrowQuads)
    {
        const float grow = 0.5f / unit;
        quad.left -= grow;
        quad.right += grow;
        quad.top -= grow;
        quad.bottom += grow;
        Rectf& uv = quad.uv;
        const float signX = uv.width < 0.0f ? -1.0f : 1.0f;
        const float signY = uv.height < 0.0f ? -1.0f : 1.0f;
        uv.x -= 0.5f * m_Texel.x * signX;
        uv.width += m_Texel.x * signX;
        uv.y -= 0.5f * m_Texel.y * signY;
        uv.height += m_Texel.y * signY;
    }
    if (cached)
        m_KnownQuads.set(character);
    return quad;
}

[[gnu::always_inline]] inline bool TextLayout::EmitGlyph(int32_t index, uint16_t character, const TextFormat& format)
{
    // A copy: the vertex writes below could otherwise be taken to change it.
    const GlyphQuad placed = LookUpGlyphQuad(character, format);
    const float advance = placed.advance;
    const Rectf& uv = placed.uv;
    m_Advances[size_t(index)] = advance;

    // -1 means that no glyph has been placed yet, so there is no pair to look up.
    if (m_Kerns && m_PreviousCharacter != -1)
    {
        const Font& font = *m_Settings.font;
        const auto& pairs = font.GetImpl().m_KerningValues.entries;
        const auto key = std::make_pair(static_cast<uint16_t>(m_PreviousCharacter), character);
        // Only the pairs that start with the previous character can match.
        auto begin = pairs.begin();
        auto end = pairs.end();
        // The per-character run table covers only the first kCachedGlyphs characters; for others
        // the search runs over the whole sorted list.
        if (m_PreviousCharacter < kCachedGlyphs)
        {
            const KerningRun& run = KerningRunOf(key.first);
            end = pairs.begin() + run.end;
            begin = pairs.begin() + run.begin;
        }
        const auto found = std::lower_bound(begin, end, key, [](const auto& entry, const auto& wanted) {
            return std::make_pair(entry.first.first, entry.first.second) < wanted;
        });
        // lower_bound yields the first pair not below the key, which may be a different pair or
        // the end of the range, so both characters are compared again.
        if (found != end && found->first.first == key.first && found->first.second == key.second)
        {
            float kerning = found->second;
            const int32_t fontSize = font.GetFontSize();
            // Kerning is stored for the font's own size: -1 in a size 16 font becomes -2 at format
            // size 32.
            if (m_WorkingSize != 0 && format.size != 0 && fontSize != 0)
                kerning *= static_cast<float>(format.size) / fontSize;
            kerning = Round(kerning);
            // Cursor, line width and word width move together; WrapWord rebuilds the line width
            // from the word width and would lose the kerning otherwise.
            m_CursorX += kerning;
            m_LineWidth += kerning;
            m_WordWidth += kerning;
        }
    }

    TextVertex* quad = Quad(index);
    // Read after kerning, so the quad takes the shift in.
    const float x = m_CursorX;
    const float y = PlacedY();
    quad[0].position = Vector3f(x + placed.left, y + placed.top, 0.0f);
    quad[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
    quad[1].position = Vector3f(x + placed.right, y + placed.top, 0.0f);
    quad[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    quad[2].position = Vector3f(x + placed.right, y + placed.bottom, 0.0f);
    quad[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
    quad[3].position = Vector3f(x + placed.left, y + placed.bottom, 0.0f);
    quad[3].uv0 = Vector2f(uv.x, uv.y);
    // Exchanging two opposite corners mirrors the texture across the quad's diagonal, for glyphs
    // the font reports as flipped.
    if (placed.flipped)
        std::swap(quad[0].uv0, quad[2].uv0);
    for (int corner = 0; corner < 4; ++corner)
        quad[corner].color = format.color;
    AddTriangles(index, format.material);

    // Has to run before the width test. If this glyph opens a new word, the wrap must break before
    // it and not before the word already placed.
    StartWordIfWhitespacePending(index);
    // With a limit of 50, a glyph 8 wide at x 45 would end at 53, so its word wraps. The advance
    // is added afterwards, from wherever the wrap left the cursor.
    if (m_Settings.maxWidth > 0.0f && m_CursorX + advance > m_Settings.maxWidth && !WrapWord(index))
        return false;
    m_WordWidth += advance;
    m_CursorX += advance;
    m_LineWidth += advance;
    m_PreviousCharacter = character;
    return true;
}

const TextLayout::KerningRun& TextLayout::FindKerningRun(uint16_t first)
{
    const auto& pairs = m_Settings.font->GetImpl().m_KerningValues.entries;
    // equal_range calls the comparison with the character on either side, so the lambda picks the
    // order by the type of its first argument. A character without pairs gets an empty run that is
    // still marked known and is not searched for again.
    const auto [begin, end] = std::equal_range(pairs.begin(), pairs.end(), first, [](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, uint16_t>)
            return a < b.first.first;
        else
            return a.first.first < b;
    });
    m_KerningRuns[first] = KerningRun{uint32_t(begin - pairs.begin()), uint32_t(end - pairs.begin())};
    m_KnownKerningRuns.set(first);
    return m_KerningRuns[first];
}

inline void TextLayout::EmitSpace(int32_t index, const TextFormat& format)
{
    const float advance = LookUpGlyphQuad(kSpace, format).advance;
    WriteDegenerateQuad(index, m_CursorX, PlacedY());
    TextVertex* quad = Quad(index);
    // Corners 1 and 2 are the right-hand ones: the quad spans the advance in x but keeps zero
    // height.
    quad[1].position.x += advance;
    quad[2].position.x += advance;
    m_Advances[size_t(index)] = advance;
    // Only the first space of a run sets the word's end, so alignment of a wrapped line leaves out
    // the whole run. There is no width test here: a space never causes a wrap, the next visible
    // character does.
    if (m_PendingWhitespace++ == 0)
        m_WordEnd = index - 1;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_CursorX += advance;
}

bool TextLayout::EmitTab(int32_t index)
{
    if (m_PendingWhitespace++ == 0)
        m_WordEnd = index;
    // A tab width of 0 (tab size 0) leaves the cursor where it is.
    const float stops = m_TabWidth > 0.0f ? std::floor(m_CursorX / m_TabWidth) + 1.0f : 0.0f;
    // The next stop is strictly beyond the cursor: with stops 14 apart, both x 28 and x 30 go to
    // 42.
    const float stop = m_TabWidth > 0.0f ? Round(stops * m_TabWidth) : m_CursorX;
    m_Advances[size_t(index)] = stop - m_CursorX;
    m_CursorX = stop;
    // The stop is measured from the line's start, so it replaces the line width instead of adding
    // to it.
    m_LineWidth = stop;
    WriteDegenerateQuad(index, m_CursorX, PlacedY());
    m_WordWidth = 0.0f;
    if (m_Settings.maxWidth > 0.0f && m_Settings.maxWidth < stops * m_TabWidth)
        return WrapWord(index);
    return true;
}

bool TextLayout::NewLine(int32_t index)
{
    WriteDegenerateQuad(index, m_CursorX, PlacedY());
    m_Advances[size_t(index)] = 0.0f;
    // Alignment measures up to the character before the break but moves the break too. It has to
    // precede FinishLine, which cuts off the records of this line when it drops it.
    AlignLine(m_LineStart, index - 1, index);
    m_LargestLineWidth = std::max(m_LargestLineWidth, m_LineWidth);
    float advance = 0.0f;
    if (!FinishLine(m_LineStart, index, advance))
        return false;
    m_CursorX = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingWhitespace = 0;
    // The break belongs to the finished line; the next line and its first word start after it.
    m_LineStart = m_WordStart = m_WordEnd = index + 1;
    return true;
}

bool TextLayout::WrapWord(int32_t index)
{
    // The word fills the line from its start, so it is broken before the current character. With a
    // limit of 30 and advances of 12, the third character would end at 36: it moves from x 24 to 0
    // and the first two stay.
    if (m_WordStart == m_LineStart)
    {
        m_Fits = false;
        // A character wider than the line at the line's start has nothing to break before.
        if (index == m_LineStart)
            return true;
        m_WordStart = index;
        m_WordWidth = 0.0f;
        m_WordStartX = m_CursorX;
        m_WordEnd = index - 1;
    }
    // The line is measured to the end of its last word, but the whitespace after it moves along.
    // The wrapped word is left out here because it is shifted on its own below.
    AlignLine(m_LineStart, m_WordEnd, m_WordStart - 1);
    m_LargestLineWidth = std::max(m_LargestLineWidth, m_WordStartX);
    float advance = 0.0f;
    // Saved because FinishLine may set the drop for the next line. With a first advance and drop
    // of 10 and a next drop of 14, the word moves down 10 + 14 - 10 = 14, from baseline 10 to 24.
    const float drop = m_LineDrop;
    if (!FinishLine(m_LineStart, m_WordStart - 1, advance))
        return false;
    // From the finished line's placement to the next line's.
    MoveCharacters(m_WordStart, index, -m_WordStartX, advance + m_LineDrop - drop);
    // Keeps the cursor's distance from the word's start, so placement goes on inside the moved
    // word.
    m_CursorX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

void TextLayout::MoveCharacters(int32_t first, int32_t last, float dx, float dy)
{
    if (dx == 0.0f && dy == 0.0f)
        return;
    if (dx == 0.0f)
    {
        // A line moving down: no x is -0, so adding zero would change none.
        for (int32_t i = first; i <= last; ++i)
        {
            TextVertex* quad = Quad(i);
            for (int corner = 0; corner < 4; ++corner)
                quad[corner].position.y += dy;
            m_Positions[size_t(i)].y += dy;
        }
        return;
    }
    for (int32_t i = first; i <= last; ++i)
    {
        TextVertex* quad = Quad(i);
        for (int corner = 0; corner < 4; ++corner)
        {
            quad[corner].position.x += dx;
            quad[corner].position.y += dy;
        }
        m_Positions[size_t(i)].x += dx;
        m_Positions[size_t(i)].y += dy;
    }
}

bool TextLayout::FinishLine(int32_t first, int32_t last, float& advance)
{
    // The largest size on the line sets its metrics: sizes 14, 30 and 14 use those of 30. The line
    // break's own size counts, which gives an empty line its height.
    float largestSize = 0.0f;
    if (m_Changes.empty())
        largestSize = last >= first ? static_cast<float>(m_WorkingSize) : 0.0f;
    else
        for (int32_t i = first; i <= last; ++i)
            largestSize = std::max(largestSize, m_Sizes[size_t(i)]);
    const int32_t size = static_cast<int32_t>(largestSize);
    const Metrics metrics = MetricsAt(size);
    const float leading = metrics.lineHeight - (metrics.ascent - metrics.descent);
    // Must be taken before this line is pushed and m_PreviousDescent replaced, since LineAdvance
    // reads both as the state of the line before.
    advance = LineAdvance(metrics);
    // The characters stand at the old m_CursorY plus the drop and belong at the old m_CursorY plus
    // the advance. When the two are equal the call returns at once.
    MoveCharacters(first, last, 0.0f, advance - m_LineDrop);
    m_CursorY += advance;

    // Descent is negative below the baseline, so this is the line's lower edge: baseline 24 and
    // descent -2 reach 26, too far for a height of 25.
    if (m_CursorY - metrics.descent > m_Settings.maxHeight)
    {
        m_Fits = false;
        if (!m_Settings.keepOverflowingLines)
        {
            // Cuts the records back to the line's first character, which also lowers
            // GetVertexCount. Everything placed from there on is dropped, a word about to wrap
            // included.
            m_Positions.resize_uninitialized(size_t(first));
            m_Advances.resize_uninitialized(size_t(first));
            m_Sizes.resize_uninitialized(size_t(first));
            return false;
        }
    }

    // Here the block's bounds follow the quads' corners, already at their final height; otherwise
    // they follow ascent and descent, whatever the glyphs look like.
    if (m_Settings.alignByGlyphBounds)
    {
        for (int32_t i = first; i <= last; ++i)
            for (int corner = 0; corner < 4; ++corner)
            {
                m_Top = std::min(m_Top, Quad(i)[corner].position.y);
                m_Bottom = std::max(m_Bottom, Quad(i)[corner].position.y);
            }
    }
    else
    {
        const bool legacy = m_Settings.font->GetImpl().m_UseLegacyBoundsCalculation;
        m_Top = std::min(m_Top, m_CursorY - metrics.ascent - (legacy ? leading : 0.0f));
        m_Bottom = std::max(m_Bottom, m_CursorY - metrics.descent);
    }
    m_PreviousDescent = metrics.descent;
    UILineInfo line;
    line.firstCharIndex = m_LineStart;
    // Uses the unrounded line height, truncated: 16.8 is recorded as 16.
    line.height = static_cast<int32_t>(ComputeMetrics(size, false).lineHeight);
    line.top = m_CursorY - metrics.ascent;
    line.leading = leading;
    m_Lines.push_back(line);
    // Only after the push does LineAdvance answer with a baseline distance instead of the first
    // line's ascent.
    if (m_PlaceAtExpectedBaseline)
        m_LineDrop = LineAdvance(MetricsAt(m_WorkingSize));
    return true;
}

float TextLayout::LineAdvance(const Metrics& metrics) const
{
    if (m_Lines.empty())
        return metrics.ascent;
    const float leading = metrics.lineHeight - (metrics.ascent - metrics.descent);
    // Ascent 10, descent -2 and line height 14 leave a leading of 2, so baselines lie 2 + 10 + 2 =
    // 14 apart at line spacing 1 and 21 at 1.5.
    return Round(m_Settings.lineSpacing * (leading + metrics.ascent - m_PreviousDescent));
}

void TextLayout::AlignLine(int32_t first, int32_t last, int32_t end)
{
    if (last < first)
        return;
    const bool glyphBounds = m_Settings.alignByGlyphBounds;
    const float left = glyphBounds ? Quad(first)[0].position.x : m_Positions[size_t(first)].x;
    const float right = glyphBounds ? Quad(last)[1].position.x : m_Positions[size_t(last)].x + m_Advances[size_t(last)];
    // Brings the left edge, right edge or middle of the line to x = 0. When pixel correct at unit
    // 1, a line from 0 to 41 is centred by Round(20.5) = 21 and then runs from -21 to 20.
    float shift = -Round(left);
    if (m_Settings.alignment == kAlignRight)
        shift = -Round(right);
    else if (m_Settings.alignment == kAlignCenter)
        shift = -Round((left + right) / 2.0f);
    MoveCharacters(first, end, shift, 0.0f);
}

Rectf TextLayout::GetTextRect() const
{
    const float width = Round(m_LargestLineWidth);
    // Without a line m_Top still holds FLT_MAX, so an empty result reports zero height at y 0.
    const float top = m_Lines.empty() ? 0.0f : Round(m_Top);
    const float bottom = m_Lines.empty() ? 0.0f : Round(m_Bottom);
    float x = 0.0f;
    if (m_Settings.alignment == kAlignCenter)
        x = -width / 2.0f;
    else if (m_Settings.alignment == kAlignRight)
        x = -width;
    return Rectf(x, top, width, bottom - top);
}
}
