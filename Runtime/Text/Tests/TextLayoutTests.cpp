// The text layout over DejaVu Sans: four vertices per character, the
// implicit last line break, word wrap at word starts with the alignment of
// each line, rich-text tags changing their runs, the markup grammar and its
// balance, the text mesh cache and the native text generator's population.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace TextRendering;

size_t CountMessages(const LogCapture& log, const std::string& text)
{
    return size_t(std::count_if(log.GetEntries().begin(), log.GetEntries().end(),
                                [&](const LogCapture::Entry& entry) { return entry.message.find(text) != std::string::npos; }));
}

const uint16_t* Units(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.data());
}

struct LaidOut
{
    dynamic_array<TextVertex> vertices;
    dynamic_array<Vector2f> positions;
    dynamic_array<float> advances;
    dynamic_array<UILineInfo> lines;
    dynamic_array<uint16_t> indices[kMaxTextMaterials];
    int32_t materials = 0;
    Rectf rect{0, 0, 0, 0};
    bool fits = false;
    int32_t vertexCount = 0;
};

class TextLayoutTest : public FontTest
{
protected:
    TextLayoutTest() : m_Font(MakeDynamicFont("DejaVuSans.ttf", 16)) {}

    LaidOut Lay(const std::u16string& text, TextLayoutSettings settings = {})
    {
        settings.text = Units(text);
        settings.length = int32_t(text.size());
        settings.font = &m_Font;
        LaidOut result;
        result.vertices.resize_fill(4 * text.size() + 4);
        TextLayout layout(settings, result.vertices.data(), result.vertices.size());
        layout.Setup();
        result.fits = layout.Layout();
        result.positions = layout.GetCursorPositions();
        result.advances = layout.GetAdvances();
        result.lines = layout.GetLines();
        result.materials = layout.GetMaterialCount();
        for (int32_t m = 0; m < layout.GetMaterialCount(); ++m)
            result.indices[m] = layout.GetIndices(m);
        result.rect = layout.GetTextRect();
        result.vertexCount = layout.GetVertexCount();
        return result;
    }

    float Advance(char16_t code, int32_t size = 16, int32_t style = 0)
    {
        const uint16_t unit = code;
        m_Font.CacheFontForText(&unit, 1, size, style, 1.0f);
        return m_Font.GetCharacterAdvance(code, size, style, nullptr, 1.0f);
    }

    static float QuadHeight(const LaidOut& laid, int32_t index)
    {
        return laid.vertices[size_t(4 * index + 3)].position.y - laid.vertices[size_t(4 * index)].position.y;
    }

    Font& m_Font;
};

TEST_F(TextLayoutTest, AnEmptyStringYieldsOneDegenerateQuadOneCharacterAndOneLine)
{
    const LaidOut laid = Lay(u"");
    EXPECT_TRUE(laid.fits);
    EXPECT_EQ(laid.vertexCount, 4);
    EXPECT_EQ(laid.positions.size(), 1u);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0].firstCharIndex, 0);
    EXPECT_TRUE(laid.indices[0].empty());
}

TEST_F(TextLayoutTest, EveryCharacterOwnsFourVerticesAndALineBreakEndsALineKeepingItsTrailingSpaces)
{
    const LaidOut laid = Lay(u"a b  \n");
    EXPECT_EQ(laid.vertexCount, 4 * 7);
    EXPECT_EQ(laid.positions.size(), 7u);
    ASSERT_EQ(laid.lines.size(), 2u) << "the implicit line break adds an empty second line";
    EXPECT_EQ(laid.lines[1].firstCharIndex, 6);
    EXPECT_GT(laid.lines[1].top, laid.lines[0].top);
    // Two glyphs take triangles; spaces and breaks take none.
    EXPECT_EQ(laid.indices[0].size(), 12u);
    const float width = Advance(u'a') + Advance(u'b') + 3 * Advance(u' ');
    EXPECT_FLOAT_EQ(laid.rect.width, width) << "the trailing spaces count in the width";
    // Glyph vertices of "a" lie on its line: above its baseline, at or right of the cursor.
    EXPECT_LT(laid.vertices[0].position.y, laid.vertices[3].position.y);
    EXPECT_LT(laid.vertices[0].position.x, laid.vertices[1].position.x);
}

// A paragraph wrapped at a width breaks before the word that crosses it, and
// each line is aligned on x = 0 by its own text, its trailing space left out.
TEST_F(TextLayoutTest, AParagraphWrapsAtWordStartsAndEachAlignmentPlacesItsLines)
{
    const std::u16string text = u"ab cd efgh";
    const float space = Advance(u' ');
    const float ab = Advance(u'a') + Advance(u'b');
    const float cd = Advance(u'c') + Advance(u'd');
    const float efgh = Advance(u'e') + Advance(u'f') + Advance(u'g') + Advance(u'h');
    struct Case
    {
        int32_t alignment;
        float firstLeft;   // x of "a"
        float secondLeft;  // x of "e"
    };
    const float firstWidth = ab + space + cd;
    const Case cases[] = {
        {kAlignLeft, 0.0f, 0.0f},
        {kAlignCenter, -std::floor(firstWidth / 2 + 0.5f), -std::floor(efgh / 2 + 0.5f)},
        {kAlignRight, -firstWidth, -efgh},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        TextLayoutSettings settings;
        settings.alignment = c.alignment;
        settings.pixelCorrect = true;
        settings.maxWidth = firstWidth + space + 1.0f;
        const LaidOut laid = Lay(text, settings);
        EXPECT_TRUE(laid.fits);
        ASSERT_EQ(laid.lines.size(), 2u);
        EXPECT_EQ(laid.lines[1].firstCharIndex, 6) << "the break comes before \"efgh\"";
        EXPECT_FLOAT_EQ(laid.positions[0].x, c.firstLeft);
        EXPECT_FLOAT_EQ(laid.positions[6].x, c.secondLeft);
        EXPECT_GT(laid.positions[6].y, laid.positions[0].y);
        EXPECT_FLOAT_EQ(laid.rect.width, firstWidth + space) << "the wrapped line's trailing space counts in its width";
    }
}

// Pixel-correct text without markup places its lines at their baselines at
// once; with markup (a colour tag that changes nothing) lines are placed and
// moved down when finished. Both give every glyph the same vertices.
TEST_F(TextLayoutTest, WrappedLinesLandOnTheSameBaselinesWhetherPlacedDirectlyOrMovedDown)
{
    const std::u16string text = u"The quick brown fox jumps over the lazy dog\nwhile the rider glides down the slope, "
                                u"a\tpast the trees and over the jumps.";
    const std::u16string open = u"<color=#ffffffff>";
    for (const float lineSpacing : {1.0f, 1.37f})
    {
        SCOPED_TRACE(lineSpacing);
        TextLayoutSettings settings;
        settings.pixelCorrect = true;
        settings.richText = true;
        settings.lineSpacing = lineSpacing;
        settings.maxWidth = 120.0f;
        const LaidOut direct = Lay(text, settings);
        const LaidOut moved = Lay(open + text + u"</color>", settings);
        ASSERT_GE(direct.lines.size(), 4u);
        ASSERT_EQ(moved.lines.size(), direct.lines.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(moved.positions[i + open.size()], direct.positions[i]);
            for (size_t corner = 0; corner < 4; ++corner)
                EXPECT_EQ(moved.vertices[4 * (i + open.size()) + corner].position, direct.vertices[4 * i + corner].position);
        }
        EXPECT_EQ(moved.rect, direct.rect);
    }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksBeforeTheCrossingCharacterAndDoesNotFit)
{
    TextLayoutSettings settings;
    settings.maxWidth = Advance(u'a') * 2.5f;
    const LaidOut laid = Lay(u"aaaaa", settings);
    EXPECT_FALSE(laid.fits);
    ASSERT_EQ(laid.lines.size(), 3u);
    EXPECT_EQ(laid.lines[1].firstCharIndex, 2);
    EXPECT_EQ(laid.lines[2].firstCharIndex, 4);
    EXPECT_EQ(laid.vertexCount, 4 * 6);
}

TEST_F(TextLayoutTest, LinesBelowTheHeightLimitAreDroppedUnlessKept)
{
    TextLayoutSettings settings;
    settings.maxHeight = 20.0f;
    const LaidOut dropped = Lay(u"a\nb\nc", settings);
    EXPECT_FALSE(dropped.fits);
    EXPECT_EQ(dropped.lines.size(), 1u);
    EXPECT_EQ(dropped.positions.size(), 2u);
    EXPECT_EQ(dropped.vertexCount, 8);
    settings.keepOverflowingLines = true;
    const LaidOut kept = Lay(u"a\nb\nc", settings);
    EXPECT_FALSE(kept.fits);
    EXPECT_EQ(kept.lines.size(), 3u);
}

// Each tag changes its run; the tag characters stay as empty quads.
TEST_F(TextLayoutTest, EachRichTextTagChangesItsRun)
{
    TextLayoutSettings settings;
    settings.richText = true;

    const LaidOut bold = Lay(u"<b>abcd</b>", settings);
    EXPECT_EQ(bold.vertexCount, 4 * 12);
    for (int i : {0, 1, 2, 7, 8, 9, 10})
        EXPECT_FLOAT_EQ(bold.advances[size_t(i)], 0.0f) << i;
    EXPECT_TRUE(m_Font.HasCharacterInTexture(u'a', 16, kStyleBold)) << "\"a\" was asked for in bold";
    EXPECT_FALSE(m_Font.HasCharacterInTexture(u'<', 16, kStyleNormal)) << "tag characters are not rasterised";

    Lay(u"<i>q</i>", settings);
    EXPECT_TRUE(m_Font.HasCharacterInTexture(u'q', 16, kStyleItalic));

    const LaidOut colored = Lay(u"a<color=#FF000080>b</color>", settings);
    EXPECT_EQ(colored.vertices[0].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(colored.vertices[4 * 18].color, ColorRGBA32(255, 0, 0, 128));

    const LaidOut sized = Lay(u"a<size=40>a</size>", settings);
    EXPECT_TRUE(m_Font.HasCharacterInTexture(u'a', 40, kStyleNormal));
    EXPECT_GT(QuadHeight(sized, 10), 2.0f * QuadHeight(sized, 0)) << "the second \"a\" is drawn at 40 pixels";
    EXPECT_GT(sized.lines[0].height, Lay(u"a").lines[0].height);

    const LaidOut material = Lay(u"a<material=1>b</material>", settings);
    EXPECT_EQ(material.materials, 2);
    EXPECT_EQ(material.indices[0].size(), 6u);
    ASSERT_EQ(material.indices[1].size(), 6u);
    EXPECT_EQ(material.indices[1][2], 4 * 13) << "\"b\" at index 13 draws with material 1";

    const std::u16string quad = u"<quad material=1 size=32 x=0 y=0 width=0.5 height=1>";
    const LaidOut quadded = Lay(quad, settings);
    const TextVertex* q = &quadded.vertices[0];
    EXPECT_FLOAT_EQ(q[1].position.x - q[0].position.x, 16.0f);
    EXPECT_FLOAT_EQ(q[3].position.y - q[0].position.y, 32.0f);
    EXPECT_FLOAT_EQ(q[1].uv0.x, 0.5f);
    EXPECT_EQ(quadded.indices[1].size(), 6u);
    EXPECT_TRUE(quadded.indices[0].empty());
    for (size_t i = 1; i < quad.size(); ++i)
        EXPECT_FLOAT_EQ(quadded.advances[i], 0.0f) << "the rest of the tag is empty quads";
}

TEST_F(TextLayoutTest, MarkupSizesScaleWithTheBestFitTrialAndZeroMeansTheWorkingSize)
{
    const std::u16string text = u"<size=20>a</size><size=0>b</size>";
    TextLayoutSettings settings;
    settings.richText = true;
    settings.baseSize = 10;
    settings.sizeRatio = 2.0f;
    settings.scaleFactor = 1.5f;
    const LaidOut laid = Lay(text, settings);
    // "a" at 20 x 1.5 x 2 = 60 pixels, "b" at the working size 20 x 1.5 = 30.
    EXPECT_TRUE(m_Font.HasCharacterInTexture(u'a', 60, 0));
    EXPECT_TRUE(m_Font.HasCharacterInTexture(u'b', 30, 0));
    EXPECT_EQ(laid.vertexCount, 4 * int32_t(text.size() + 1));
}

TEST_F(TextLayoutTest, AMaterialBeyondTheEighthIsWarnedAndDrawsWithTheFirst)
{
    TextLayoutSettings settings;
    settings.richText = true;
    LogCapture log;
    const LaidOut laid = Lay(u"<material=9>a</material>", settings);
    EXPECT_TRUE(log.HasMessage("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(laid.materials, 1);
    EXPECT_EQ(laid.indices[0].size(), 6u);
}

TEST_F(TextLayoutTest, AStringTooLongForSixteenBitIndicesIsCut)
{
    const std::u16string text(20000, u'a');
    LogCapture log;
    const LaidOut laid = Lay(text);
    EXPECT_TRUE(log.HasMessage("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(laid.positions.size(), size_t(kMaxTextCharacters + 1));
    EXPECT_EQ(laid.vertexCount, 4 * (kMaxTextCharacters + 1));
}

TEST_F(TextLayoutTest, EachKerningPairMovesOnlyTheCharacterAfterItsFirst)
{
    FontImpl& impl = m_Font.GetImpl();
    // Sorted by first, then second character, as the font keeps them.
    const struct
    {
        char16_t first, second;
        float kerning;
    } pairs[] = {{u'A', u'V', -3.0f}, {u'A', u'W', -2.0f}, {u'T', u'o', -1.0f}, {u'\u0100', u'V', -4.0f}};
    const struct
    {
        const char16_t* text;
        float kerning;
    } cases[] = {{u"AV", -3.0f}, {u"AW", -2.0f}, {u"To", -1.0f}, {u"\u0100V", -4.0f}, {u"VA", 0.0f}, {u"Ao", 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.text[0]) * 1000 + int(c.text[1]));
        const LaidOut unkerned = Lay(c.text);
        for (const auto& entry : pairs)
        {
            SerializedPair<SerializedPair<uint16_t, uint16_t>, float> pair;
            pair.first.first = entry.first;
            pair.first.second = entry.second;
            pair.second = entry.kerning;
            impl.m_KerningValues.entries.push_back(pair);
        }
        const LaidOut kerned = Lay(c.text);
        impl.m_KerningValues.entries.clear();
        EXPECT_FLOAT_EQ(kerned.vertices[0].position.x, unkerned.vertices[0].position.x);
        EXPECT_FLOAT_EQ(kerned.vertices[4].position.x - unkerned.vertices[4].position.x, c.kerning);
    }
}

TEST_F(TextLayoutTest, AKerningPairAppliesAcrossASpace)
{
    FontImpl& impl = m_Font.GetImpl();
    SerializedPair<SerializedPair<uint16_t, uint16_t>, float> pair;
    pair.first.first = u'A';
    pair.first.second = u'V';
    pair.second = -3.0f;
    impl.m_KerningValues.entries.push_back(pair);
    const LaidOut plain = Lay(u"A V");
    const LaidOut tight = Lay(u"AV");
    EXPECT_FLOAT_EQ(plain.positions[2].x, Advance(u'A') + Advance(u' ')) << "the cursor position is taken before kerning";
    EXPECT_FLOAT_EQ(plain.vertices[8].position.x - tight.vertices[4].position.x, Advance(u' '));
    impl.m_KerningValues.entries.clear();
}

struct MarkupCase
{
    const char16_t* text;
    size_t changes;
};

TEST(RichTextMarkup, UnbalancedOrUnknownTagsDisableAllMarkup)
{
    const MarkupCase cases[] = {
        {u"<b>bold</b>", 2},
        {u"<B>bold</b>", 2},
        {u"<b><i>x</i></b>", 4},
        {u"<b><i>x</b></i>", 0},
        {u"<b>never closed", 0},
        {u"closed</b> never opened", 0},
        {u"<b>a</b><x>", 0},
        {u"<color=red>a</color=blue>", 0},
        {u"<quad size=4>", 2},
        {u"a < b > c", 0},
    };
    for (const MarkupCase& c : cases)
    {
        const std::u16string text(c.text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        TextFormatChanges changes;
        ParseRichTextMarkup(Units(text), int32_t(text.size()), changes);
        EXPECT_EQ(changes.size(), c.changes);
    }
}

TEST(RichTextMarkup, ColourValuesByDigitsAndByName)
{
    struct ColorCase
    {
        const char* value;
        ColorRGBA32 expected;
    };
    const ColorCase cases[] = {
        {"#11223344", {0x11, 0x22, 0x33, 0x44}}, {"#abc", {0xAA, 0xBB, 0xCC, 255}}, {"#AbCd", {0xAA, 0xBB, 0xCC, 0xDD}},
        {"#102030", {0x10, 0x20, 0x30, 255}},   {"RED", {255, 0, 0, 255}},        {"'red'", {255, 255, 255, 255}},
        {"mauve", {255, 255, 255, 255}},        {"#12", {255, 255, 255, 255}},    {"#ggg", {255, 255, 255, 255}},
    };
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        ColorRGBA32 color(0, 0, 0, 0);
        ParseColorString(c.value, color);
        EXPECT_EQ(color, c.expected);
    }
    // In a tag, quotes around the value are removed first.
    const std::u16string quoted = u"<color='red'>a</color>";
    TextFormatChanges changes;
    ParseRichTextMarkup(Units(quoted), int32_t(quoted.size()), changes);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(changes[0].length, 13);
}

class TextMeshCacheTest : public TextLayoutTest
{
protected:
    ~TextMeshCacheTest() override { TextMeshGenerator::Flush(); }

    TextMeshGenerator* Get(const std::u16string& text, Font* font, int32_t anchor = 0, ColorRGBA32 color = {255, 255, 255, 255},
                           int32_t size = 0, int32_t style = 0)
    {
        return TextMeshGenerator::Get(Units(text), int32_t(text.size()), font, anchor, 0, true, true, color, size, 0.0f,
                                      4.0f, 1.0f, 1.0f, style);
    }
};

TEST_F(TextMeshCacheTest, AnEqualRequestReturnsTheSameGeneratorAndAnyDifferenceAnother)
{
    TextMeshGenerator* first = Get(u"Hello", &m_Font);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetMesh(), nullptr);
    EXPECT_EQ(first->GetMesh()->GetVertexCount(), 24u);
    EXPECT_EQ(first->GetMesh()->GetIndexCount(), 30u);
    EXPECT_EQ(first->GetMesh()->GetHideFlags(), kTextMeshHideFlags);
    EXPECT_EQ(Get(u"Hello", &m_Font), first);
    EXPECT_EQ(Get(u"Hello", &m_Font, kAnyAnchor), first) << "anchor 9 matches any anchor";
    EXPECT_NE(Get(u"Hello", &m_Font, 0, ColorRGBA32(255, 0, 0, 255)), first);
    EXPECT_NE(Get(u"Hellp", &m_Font), first);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 3u);
    TextMeshGenerator::Flush();
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, AStaticFontWarnsOfOverridesOnceAndIgnoresThem)
{
    Font& fixed = MakeStaticFont(12);
    LogCapture log;
    TextMeshGenerator* first = Get(u"ab", &fixed, 0, {255, 255, 255, 255}, 12, 0);
    EXPECT_EQ(CountMessages(log, "Font size and style overrides are only supported for dynamic fonts."), 1u);
    EXPECT_EQ(first->GetKey().fontSize, 0);
    Get(u"ab", &fixed, 0, {255, 255, 255, 255}, 12, 0);
    EXPECT_EQ(CountMessages(log, "Font size and style overrides are only supported for dynamic fonts."), 1u);
}

TEST_F(TextMeshCacheTest, CursorQueriesFollowTheLaidOutCharacters)
{
    TextMeshGenerator* generator = Get(u"ab\ncd", &m_Font);
    const Rectf rect(10.0f, 20.0f, 100.0f, 100.0f);
    const Vector2f a = generator->GetCursorPosition(rect, 0);
    const Vector2f b = generator->GetCursorPosition(rect, 1);
    const Vector2f c = generator->GetCursorPosition(rect, 3);
    EXPECT_FLOAT_EQ(a.x, 10.0f);
    EXPECT_FLOAT_EQ(b.x, 10.0f + Advance(u'a'));
    EXPECT_GT(c.y, a.y);
    EXPECT_EQ(generator->GetCursorPosition(rect, 99).x, generator->GetCursorPosition(rect, 5).x)
        << "an index past the text is the position after the last character";
    EXPECT_EQ(generator->GetCursorPosition(rect, -3).x, a.x);
    EXPECT_EQ(generator->GetCursorIndexAtPosition(rect, Vector2f(b.x + 1.0f, a.y + 5.0f)), 1);
    EXPECT_EQ(generator->GetCursorIndexAtPosition(rect, Vector2f(c.x + 1.0f, c.y + 5.0f)), 3);
}

// A text within the mesh's limit is laid out straight into the mesh; a longer
// one (cut by the layout) through a block copied over.
TEST_F(TextMeshCacheTest, TheMeshHoldsEveryLaidOutVertexsPositionColourAndTextureCoordinate)
{
    std::u16string longText;
    while (longText.size() < 20000)
        longText += u"ab c\t";
    for (const std::u16string& text : {std::u16string(u"Hi <color=#ff000080>there</color>\n\tyou"), longText})
    {
        SCOPED_TRACE(text.size());
        const ColorRGBA32 color(10, 20, 30, 255);
        TextMeshGenerator* generator = Get(text, &m_Font, 0, color);
        TextLayoutSettings settings;
        settings.color = color;
        settings.richText = true;
        settings.pixelCorrect = true;
        const LaidOut laid = Lay(text, settings);
        const Mesh* mesh = generator->GetMesh();
        ASSERT_EQ(mesh->GetVertexCount(), uint32_t(laid.vertexCount));
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
        std::vector<Vector2f> uvs(mesh->GetVertexCount());
        mesh->GetPositionsAsFloat3(positions.data());
        mesh->GetColors32(colors.data());
        mesh->ExtractChannelAsFloats(kShaderChannelTexCoord0, 2, &uvs[0].x);
        size_t differing = 0;
        for (size_t v = 0; v < positions.size(); ++v)
        {
            const TextVertex& expected = laid.vertices[v];
            if (!(positions[v] == expected.position) || !(colors[v] == expected.color) || uvs[v].x != expected.uv0.x ||
                uvs[v].y != expected.uv0.y)
                ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST(TextMeshOffset, TheAnchorPlacesTheBlockInTheRectangle)
{
    struct Case
    {
        int32_t anchor;
        Vector2f expected;
    };
    // Rectangle (10, 20, 100, 60); the block is 0 high (an empty generator).
    const Case cases[] = {{0, {10, 20}}, {1, {60, 20}}, {2, {110, 20}}, {3, {10, 50}}, {4, {60, 50}},
                          {5, {110, 50}}, {6, {10, 80}}, {7, {60, 80}}, {8, {110, 80}}, {12, {0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        TextMeshKey key;
        key.anchor = c.anchor;
        const TextMeshGenerator generator(key, nullptr, 0);
        const Vector2f offset = generator.GetTextOffset(Rectf(10, 20, 100, 60));
        EXPECT_FLOAT_EQ(offset.x, c.expected.x);
        EXPECT_FLOAT_EQ(offset.y, c.expected.y);
    }
}

class TextGeneratorTest : public TextLayoutTest
{
protected:
    bool Populate(TextGenerator& generator, const char* text, const TextGenerationArguments& arguments)
    {
        uint32_t errors = 0;
        const bool populated = generator.Populate(text, &m_Font, arguments, errors);
        m_Errors = errors;
        return populated;
    }
    uint32_t m_Errors = 0;
};

TEST_F(TextGeneratorTest, ATextThatFitsGivesFourVerticesACharacterAndAnEndAndNoFontIsAnError)
{
    TextGenerator generator;
    TextGenerationArguments arguments;
    arguments.extents = Vector2f(200.0f, 100.0f);
    ASSERT_TRUE(Populate(generator, "Hello", arguments));
    EXPECT_EQ(generator.GetVertices().size(), 24u);
    EXPECT_EQ(generator.GetCharacters().size(), 6u);
    EXPECT_EQ(generator.GetLines().size(), 1u);
    EXPECT_EQ(m_Errors, 0u);
    uint32_t errors = 0;
    EXPECT_FALSE(generator.Populate("Hello", nullptr, arguments, errors));
    EXPECT_EQ(errors, kTextGeneratorNoFont);
    EXPECT_FALSE(generator.IsPopulated());
}

TEST_F(TextGeneratorTest, BestFitEndsOnTheLargestSizeThatFitsOrOnTheMinimum)
{
    TextGenerator generator;
    TextGenerationArguments arguments;
    arguments.bestFit = true;
    arguments.bestFitMinSize = 10;
    arguments.bestFitMaxSize = 40;
    arguments.fontSize = 40;
    arguments.extents = Vector2f(120.0f, 30.0f);
    ASSERT_TRUE(Populate(generator, "Wide words", arguments));
    const int32_t used = generator.GetFontSizeUsed();
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 40);
    // One size up no longer fits.
    TextGenerator larger;
    TextGenerationArguments fixed = arguments;
    fixed.bestFit = false;
    fixed.fontSize = used + 1;
    ASSERT_TRUE(Populate(larger, "Wide words", fixed));
    EXPECT_TRUE(larger.GetLines().size() > 1 || larger.GetCharacters().size() < 11u);
    arguments.extents = Vector2f(5.0f, 5.0f);
    ASSERT_TRUE(Populate(generator, "Wide words", arguments));
    EXPECT_EQ(generator.GetFontSizeUsed(), 10) << "when no size fits, the minimum";
}

TEST_F(TextGeneratorTest, AnchorAndPivotPlaceTheBlockAndOverflowsLiftTheLimits)
{
    TextGenerator generator;
    TextGenerationArguments arguments;
    arguments.anchor = 4;
    arguments.pivot = Vector2f(0.5f, 0.5f);
    arguments.extents = Vector2f(200.0f, 100.0f);
    ASSERT_TRUE(Populate(generator, "Hi", arguments));
    float minX = 1e9f, maxX = -1e9f;
    for (const UIVertex& vertex : generator.GetVertices())
    {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
    }
    EXPECT_NEAR((minX + maxX) / 2.0f, 0.0f, 2.0f) << "anchor 4 with the centre pivot centres the block on the origin";

    arguments.anchor = 0;
    arguments.extents = Vector2f(10.0f, 20.0f);
    arguments.horizontalOverflow = 1;
    arguments.verticalOverflow = 1;
    arguments.fitExtentsToText = true;
    ASSERT_TRUE(Populate(generator, "one two three\nfour", arguments));
    EXPECT_EQ(generator.GetLines().size(), 2u) << "no line wraps with horizontal overflow";
    EXPECT_GT(generator.GetExtents().y, 20.0f) << "the extents fit the text";
    arguments.verticalOverflow = 0;
    ASSERT_TRUE(Populate(generator, "one\ntwo\nthree", arguments));
    EXPECT_EQ(generator.GetLines().size(), 1u) << "lines below 20 pixels are dropped";

    arguments.fontSize = 600;
    ASSERT_TRUE(Populate(generator, "a", arguments));
    EXPECT_EQ(generator.GetFontSizeUsed(), kMaxFontPixelSize);
}

TEST_F(TextMeshCacheTest, ARebuiltFontTextureFlushesTheCache)
{
    ASSERT_NE(Get(u"Hello", &m_Font), nullptr);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 1u);
    ResetAllFontTextures();
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), 0u) << "its texture coordinates were of the old texture";
}

TEST(TextRenderingModuleTest, InitializeInstallsTheInterfaceAndTheHooksAndCleanupRemovesThem)
{
    TextRenderingModule::Initialize();
    ASSERT_NE(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().textCacheRelease, &TextMeshGenerator::GarbageCollect);
    EXPECT_TRUE(GlobalCallbacks::Get().levelLoaded.IsRegistered(&TextMeshGenerator::Flush));
    EXPECT_TRUE(GfxDeviceCallbacks::Get().recreateResources.IsRegistered(&ResetAllFontTextures));
    EXPECT_TRUE(GfxDeviceCallbacks::Get().recreateResourcesLate.IsRegistered(&TextMeshGenerator::Flush));
    const uint32_t registered = GlobalCallbacks::Get().levelLoaded.GetCount();
    TextRenderingModule::Initialize();
    EXPECT_EQ(GlobalCallbacks::Get().levelLoaded.GetCount(), registered) << "a second initialize registers nothing twice";
    TextRenderingModule::Cleanup();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().textCacheRelease, nullptr);
    EXPECT_FALSE(GlobalCallbacks::Get().levelLoaded.IsRegistered(&TextMeshGenerator::Flush));
    EXPECT_FALSE(GfxDeviceCallbacks::Get().recreateResources.IsRegistered(&ResetAllFontTextures));
}
}
