// The dynamic glyph texture: glyphs packed into cells with the metrics
// FreeType gives, rotated when wider than tall, requests that are already
// cached, growth and rebuilds of a full texture, and its size limit.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using TextRendering::CharacterInfo;
using TextRendering::Font;

// Searches the record table from the front and compares character and size only, so when one
// character is cached in two styles the earlier record comes back. The pointer leads into the
// font's own table, so take it after the request and not across a later one that may rebuild the
// table.
const CharacterInfo* Cached(const Font& font, char16_t code, int32_t size)
{
    for (const CharacterInfo& info : font.GetCharacterRects())
        if (info.index == code && info.size == size)
            return &info;
    return nullptr;
}

// The count passed on is in UTF-16 units, not characters, so a surrogate pair would count as two.
// The style defaults to 0, plain.
bool Request(Font& font, const std::u16string& text, int32_t size, int32_t style = 0)
{
    return font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()), size,
                                 style, 1.0f);
}

// What FreeType itself renders of the character, unhinted at the pixel size.
struct FreeTypeGlyph
{
    int left, top, width, rows;
    float advance;
};
// Opens a library and a face of its own, so the expected numbers do not depend on the faces the
// font under test holds.
FreeTypeGlyph RenderWithFreeType(const char* file, char16_t code, int size)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeGlyph glyph{};
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, (std::string(kDejaVuFolder) + file).c_str(), 0, &face), 0);
    // FreeType takes the size in 64ths of a point, and at 72 dpi a point is one pixel: size 32 is
    // passed as 2048 and gives an em of 32 pixels.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    // The advance comes in 64ths of a pixel and is rounded to a whole one: 1256 / 64 = 19.625,
    // plus 0.5 and floored, gives 20. The values are copied here because the glyph slot belongs to
    // the face and goes with it.
    glyph = {face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int>(face->glyph->bitmap.width),
             static_cast<int>(face->glyph->bitmap.rows), std::floor(face->glyph->metrics.horiAdvance / 64.0f + 0.5f)};
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyph;
}

// The text has 12 characters but 9 distinct ones (l occurs three times, o twice), so 9 records are
// expected.
TEST_F(FontTest, HelloWorldAtThirtyTwoAddsEachGlyphWithFreeTypesMetrics)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    const std::u16string text = u"Hello, world";
    ASSERT_TRUE(Request(font, text, 32));
    const std::set<char16_t> distinct(text.begin(), text.end());
    EXPECT_EQ(font.GetCharacterRects().size(), distinct.size());
    for (char16_t code : distinct)
    {
        SCOPED_TRACE(static_cast<int>(code));
        const CharacterInfo* info = Cached(font, code, 32);
        ASSERT_NE(info, nullptr);
        const FreeTypeGlyph expected = RenderWithFreeType("DejaVuSans.ttf", code, 32);
        // The quad is one pixel larger than the bitmap on each side: left moves by -1, top by +1,
        // and both dimensions grow by 2. The height is negative because the quad runs down from
        // its top, so 23 rows give -25.
        EXPECT_FLOAT_EQ(info->vert.x, expected.left - 1.0f);
        EXPECT_FLOAT_EQ(info->vert.y, expected.top + 1.0f);
        EXPECT_FLOAT_EQ(info->vert.width, expected.width + 2.0f);
        EXPECT_FLOAT_EQ(info->vert.height, -(expected.rows + 2.0f));
        EXPECT_FLOAT_EQ(info->advance, expected.advance);
        // The comparison is strict, so a square glyph stays upright.
        EXPECT_EQ(info->flipped, expected.rows < expected.width);
        const int storedWidth = info->flipped ? expected.rows : expected.width;
        const int storedHeight = info->flipped ? expected.width : expected.rows;
        // Only the texture area swaps its sides for a rotated glyph; vert above keeps the upright
        // size. The division is by 256, the side of the first texture.
        EXPECT_FLOAT_EQ(info->uv.width, (storedWidth + 2) / 256.0f);
        EXPECT_FLOAT_EQ(info->uv.height, -(storedHeight + 2) / 256.0f);
    }
    // The space has no pixels; every other glyph is one sub-image (after the clear).
    EXPECT_EQ(m_Device->GetCallCount("UploadTextureSubData2D"), static_cast<int>(distinct.size()) - 1 + 1);
    EXPECT_EQ(font.GetTextureWidth(), 256u);
    EXPECT_EQ(font.GetCellSize(), 128u);
    // The same text again is answered from the table: it succeeds and the upload count stays at 9.
    EXPECT_TRUE(Request(font, text, 32));
    EXPECT_EQ(m_Device->GetCallCount("UploadTextureSubData2D"), static_cast<int>(distinct.size()));
}

// The cell side follows the font size: 32 gives 256, the whole first texture, where size 16 in the
// test above gives 128, two cells along each side.
TEST_F(FontTest, AFontOfSizeThirtyTwoHasOneCellOverItsFirstTexture)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 32);
    EXPECT_EQ(font.GetCellSize(), 256u);
    EXPECT_EQ(font.GetTextureWidth(), 256u);
    EXPECT_EQ(font.GetTextureHeight(), 256u);
}

TEST_F(FontTest, PackingTakesTheLowestPointAndSlidesIntoCorners)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 32);
    ASSERT_EQ(font.GetCellSize(), 256u);
    // Neither coordinate can be -1 after a placement, so the zeros expected below must have been
    // written by the call.
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(font.PlaceRectangle(12, 12, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(font.PlaceRectangle(12, 12, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 12);
    std::vector<std::pair<int, int>> points;
    // The second square went to (0, 12) and left the point (12, 0) free. Its own corners (0, 24)
    // and (12, 12) follow in the list, and the comparison covers the order as well as the points.
    for (const TextRendering::PackingPoint& point : font.GetImpl().freePoints)
        points.emplace_back(point.x, point.y);
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{12, 0}, {0, 24}, {12, 12}}));
    // The two squares cover x 0 to 11 and y 0 to 23. A rectangle from x 11 overlaps their last
    // column, while one from x 12 only touches the edge and fits. The third ends at 250 + 7 = 257,
    // one past the cell of 256.
    EXPECT_FALSE(font.RectFitsInCell(RectInt{11, 0, 2, 2}));
    EXPECT_TRUE(font.RectFitsInCell(RectInt{12, 0, 2, 2}));
    EXPECT_FALSE(font.RectFitsInCell(RectInt{250, 0, 7, 2}));
}

TEST_F(FontTest, AWideGlyphIsStoredRotated)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(font, u"\u2014", 40));
    const CharacterInfo* dash = Cached(font, 0x2014, 40);
    ASSERT_NE(dash, nullptr);
    const FreeTypeGlyph expected = RenderWithFreeType("DejaVuSans.ttf", 0x2014, 40);
    // Checks the premise first: if the dash were not wider than tall, the rotation expected below
    // would mean nothing.
    ASSERT_LT(expected.rows, expected.width);
    EXPECT_TRUE(dash->flipped);
    EXPECT_FLOAT_EQ(dash->vert.width, expected.width + 2.0f);
    EXPECT_FLOAT_EQ(dash->uv.width, (expected.rows + 2) / 256.0f);
    EXPECT_FLOAT_EQ(dash->uv.height, -(expected.width + 2) / 256.0f);
}

TEST_F(FontTest, ControlCharactersAreNeverRasterised)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    // Skipping the characters is not a failure: the request returns true and leaves no record.
    EXPECT_TRUE(Request(font, u"\t\n\r", 0));
    EXPECT_TRUE(font.GetCharacterRects().empty());
}

TEST_F(FontTest, ACharacterNoFaceHasGetsAnEmptyRecord)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    // U+E0FF lies in Unicode's private use area. The request still succeeds, and the record's
    // rectangle is just the one-pixel border around an empty bitmap: -1, 1, 0 + 2, -(0 + 2).
    EXPECT_TRUE(Request(font, u"\uE0FF", 0));
    ASSERT_EQ(font.GetCharacterRects().size(), 1u);
    const CharacterInfo& missing = font.GetCharacterRects()[0];
    EXPECT_FLOAT_EQ(missing.advance, 0.0f);
    EXPECT_EQ(missing.vert, Rectf(-1, 1, 2, -2));
}

TEST_F(FontTest, AFullTextureGrowsAndKeepsOnlyTheCharactersNeededNow)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    ASSERT_TRUE(Request(font, u"0123456789", 16));
    std::u16string many;
    for (char16_t code = u'A'; code <= u'Z'; ++code)
        many += code;
    // 26 letters at 64 pixels do not fit into 256 by 256 beside the digits, which forces the
    // growth.
    ASSERT_TRUE(Request(font, many, 64));
    // One factor is widened to 64 bits before the product, so two large sides cannot wrap around.
    EXPECT_GT(static_cast<uint64_t>(font.GetTextureWidth()) * font.GetTextureHeight(), 256u * 256u);
    // This frame's digits survive the rebuild beside the request.
    EXPECT_EQ(font.GetCharacterRects().size(), 36u);
    EXPECT_NE(Cached(font, u'Q', 64), nullptr);
    EXPECT_NE(Cached(font, u'7', 16), nullptr);
}

TEST_F(FontTest, ADeviceMadeAgainEmptiesEveryDynamicFontsTable)
{
    Font& first = MakeDynamicFont("DejaVuSans.ttf", 16);
    Font& second = MakeDynamicFont("DejaVuSerif.ttf", 16);
    ASSERT_TRUE(Request(first, u"abc", 0));
    ASSERT_TRUE(Request(second, u"de", 0));
    // One call reaches both fonts, with no font passed to it. The characters must be requested
    // again afterwards, as the last two lines show.
    TextRendering::ResetAllFontTextures();
    EXPECT_TRUE(first.GetCharacterRects().empty());
    EXPECT_TRUE(second.GetCharacterRects().empty());
    EXPECT_FALSE(first.HasCharacterInTexture('a', 0, 0));
    EXPECT_TRUE(Request(first, u"a", 0));
    EXPECT_TRUE(first.HasCharacterInTexture('a', 0, 0));
}

TEST_F(FontTest, ADynamicFontWithoutNamesIsToldAndTriesArial)
{
    Font& font = MakeFont();
    // This value of m_ConvertCase is what makes the font dynamic. The font has neither names nor a
    // texture here.
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    LogCapture log;
    font.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(log.HasMessage("Font does not contain font names!"));
    ASSERT_EQ(font.GetFontNames().size(), 1u);
    EXPECT_EQ(font.GetFontNames()[0], "Arial");
    const uint16_t text[] = {'a'};
    EXPECT_FALSE(font.CacheFontForText(text, 1, 0, 0, 1.0f)) << "a font without a texture caches nothing";
}

TEST_F(FontTest, TheTextureGrowsByDoublingTheShorterSide)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    // Equal sides grow in height first: 256 by 256 becomes 256 by 512, then the width catches up
    // at 512 by 512. The cell stays at 128 throughout.
    const std::pair<uint32_t, uint32_t> sizes[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& [width, height] : sizes)
    {
        font.GrowTexture(16);
        EXPECT_EQ(font.GetTextureWidth(), width);
        EXPECT_EQ(font.GetTextureHeight(), height);
    }
    EXPECT_EQ(font.GetCellSize(), 128u);
}

TEST_F(FontTest, ARequestBeyondTheLargestTextureFailsWithTheError)
{
    // The capabilities are global, so the limit is cleared again right after the request, before
    // the checks, and does not carry over into later tests.
    GetGraphicsCaps().maxTextureSize = 512;
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 16);
    std::u16string many;
    for (char16_t code = u'A'; code <= u'Z'; ++code)
        many += code;
    LogCapture log;
    EXPECT_FALSE(Request(font, many, 300));
    GetGraphicsCaps().maxTextureSize = 0;
    EXPECT_TRUE(log.HasMessage("Failed to update dynamic font (Test Font) texture; all the needed characters do not fit "
                               "onto a single texture (max size 512). Try using less text or a smaller font size."));
    // The texture grew as far as the limit on both sides before the request gave up, and it keeps
    // that size after the failure.
    EXPECT_EQ(font.GetTextureWidth(), 512u);
    EXPECT_EQ(font.GetTextureHeight(), 512u);
}

// A font or a glyph size as large as its field holds asks for the widest cell
// the texture allows, and a request at that size still caches its character.
TEST_F(FontTest, TheLargestStoredSizesGiveTheWidestCell)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", INT32_MAX);
    EXPECT_EQ(font.GetCellSize(), 256u);
    // Growing for a glyph of that size must not overflow into a smaller cell; it stays at 256.
    font.GrowTexture(INT32_MAX);
    EXPECT_EQ(font.GetCellSize(), 256u);
    EXPECT_TRUE(Request(font, u"A", INT32_MAX));
}
}
