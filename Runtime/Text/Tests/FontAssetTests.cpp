// The font asset: the character lookup with its size, style and case rules,
// the width fit, and the stored form with the reads of versions 1 to 4.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
using TextRendering::CharacterInfo;
using TextRendering::Font;

// Leaves size and uv at their defaults. SetupCharacterLookup later puts the font's size in place
// of the unset one.
CharacterInfo Character(uint32_t index, float advance)
{
    CharacterInfo info;
    info.index = index;
    info.advance = advance;
    info.vert = Rectf(0, 0, advance, -10);
    return info;
}

TEST_F(FontTest, StaticLookupsHonourSizeStyleCaseAndOffset)
{
    struct Case
    {
        const char* what;
        int32_t convertCase;
        int32_t asciiStart;
        uint32_t code;
        int32_t size;
        int32_t style;
        bool found;
        uint32_t flags;
    };
    // The table holds only 'A' (65). Convert case 1 raises 'a' to 'A' and finds it; 2 lowers 'A'
    // to 'a' (97), which has no record. With a start offset of 32, code 97 becomes 65 and is
    // found. A foreign size fails and sets its flag, whereas a style sets a flag but the plain
    // character is still found.
    const Case cases[] = {
        {"size 0 means the font's size", 0, 0, 'A', 0, 0, true, 0},
        {"the font's own size", 0, 0, 'A', 16, 0, true, 0},
        {"another size is reported", 0, 0, 'A', 20, 0, false, TextRendering::kSizeOverrideIgnored},
        {"a style is reported", 0, 0, 'A', 16, 1, true, TextRendering::kStyleOverrideIgnored},
        {"upper case finds a from A", 1, 0, 'a', 0, 0, true, 0},
        {"lower case finds A from a", 2, 0, 'A', 0, 0, false, 0},
        {"the start offset comes off", 0, 32, 'A' + 32, 0, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Font& font = MakeStaticFont(16);
        font.GetImpl().m_ConvertCase = c.convertCase;
        font.GetImpl().m_AsciiStartOffset = c.asciiStart;
        font.GetImpl().m_CharacterRects.push_back(Character('A', 9));
        // The lookup is built from the records, so it has to be set up after they are pushed
        // straight into the table, here and in the tests below.
        font.SetupCharacterLookup();
        uint32_t flags = 0;
        EXPECT_EQ(font.HasCharacterInTexture(c.code, c.size, c.style, &flags), c.found);
        EXPECT_EQ(flags, c.flags);
    }
}

// The stored record has size 500. A lookup at 900 is brought down to 500 and matches; 499 is under
// the limit, is taken as it is and finds nothing.
TEST_F(FontTest, SizesAboveFiveHundredAreLookedUpAtFiveHundred)
{
    Font& font = MakeFont();
    // Only a dynamic font keeps one character at several sizes, so the font is made dynamic before
    // the lookup.
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font.SetFontSize(12);
    CharacterInfo big = Character('x', 4);
    big.size = 500;
    font.GetImpl().m_CharacterRects.push_back(big);
    font.SetupCharacterLookup();
    EXPECT_TRUE(font.HasCharacterInTexture('x', 900, 0));
    EXPECT_FALSE(font.HasCharacterInTexture('x', 499, 0));
}

TEST_F(FontTest, StoredIndexAndSizeStandForThePositionAndTheFontSize)
{
    Font& font = MakeStaticFont(16);
    // This record carries the marker instead of a character code. It goes in second, so its
    // position, and with it the index it receives, is 1 and cannot be mistaken for a zero default.
    CharacterInfo unnamed = Character(TextRendering::kIndexIsPosition, 5);
    font.GetImpl().m_CharacterRects.push_back(Character('A', 9));
    font.GetImpl().m_CharacterRects.push_back(unnamed);
    font.SetupCharacterLookup();
    EXPECT_EQ(font.GetCharacterRects()[1].index, 1u);
    // The record came without a size and takes the font's 16.
    EXPECT_EQ(font.GetCharacterRects()[1].size, 16);
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance(1, 0, 0), 5.0f);
}

// Covers code 32, the CJK character 0x4E2D and the control character 9. The font has no texture
// and no records here, so the answers cannot come from cached glyphs.
TEST_F(FontTest, DynamicFontsHaveEveryPrintableCharacterWithoutTouchingTheTexture)
{
    Font& font = MakeFont();
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    EXPECT_TRUE(font.HasCharacter(32));
    EXPECT_TRUE(font.HasCharacter(0x4E2D));
    EXPECT_FALSE(font.HasCharacter(9));
    EXPECT_EQ(m_Device->GetCallCount("UploadTextureSubData2D"), 0);
}

TEST_F(FontTest, AdvancesCarryTheTrackingAndFitWidths)
{
    Font& font = MakeStaticFont(0);
    // The tracking is a factor, not an addition: an advance of 3 becomes 3 * 2 = 6. A character
    // without a record advances by 0.
    font.GetImpl().m_Tracking = 2.0f;
    for (uint32_t code : {'a', 'b', 'c'})
        font.GetImpl().m_CharacterRects.push_back(Character(code, 3));
    font.SetupCharacterLookup();
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance('a', 0, 0), 6.0f);
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance('z', 0, 0), 0.0f);

    struct Case
    {
        std::u16string text;
        float width;
        int32_t index;
    };
    // Each letter takes 6. Width 5 holds none; 13 holds two (12), since the third would reach 18;
    // 18 holds all three, so an exact fit counts. An empty text gives 0. The missing z gives -1
    // however wide the space is, so callers must tell -1 from "nothing fits".
    const Case cases[] = {
        {u"", 10, 0}, {u"abc", 5, 0}, {u"abc", 13, 2}, {u"abc", 18, 3}, {u"azc", 100, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(font.GetCharacterIndexFittingWidth(reinterpret_cast<const uint16_t*>(c.text.data()),
                                                      static_cast<int32_t>(c.text.size()), 0, 0, c.width),
                  c.index);
    }
}

// The stored form of versions 1 to 4: fields by name as older data holds them.
struct LegacyFont
{
    int16_t version = 4;
    core::string name = "Legacy";
    float lineSpacing = 20.0f;
    // The fraction shows how the size is read: 12.7 becomes 12, cut off and not rounded to 13.
    float fontSize = 12.7f;
    int32_t asciiStart = 0;
    int32_t convertCase = 0;
    dynamic_array<CharacterInfo> rects{kMemTest};
    float pixelScale = 0.1f;
    float ascent = 15.0f;
    float descent = 0.0f;
    bool gridFont = false;
    int32_t countX = 0;
    int32_t countY = 0;
    SerializedMap<int32_t, float> perCharacterKerning;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes with the stored record, and the reader picks its mends by it. The names
        // below must match the font's own field names, because the converting read pairs fields by
        // name.
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(asciiStart, "m_AsciiStartOffset");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(rects, "m_CharacterRects", kAlignBytesFlag);
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Transfer(ascent, "m_Ascent");
        // Versions 1 to 4 hold no descent, so for them the reader has to work it out from the
        // other fields.
        if (version >= 5)
            transfer.Transfer(descent, "m_Descent");
        // The grid description exists up to version 3 only; a later version writes none of these
        // four fields.
        if (version <= 3)
        {
            transfer.Transfer(gridFont, "m_GridFont");
            transfer.Transfer(countX, "m_FontCountX");
            transfer.Transfer(countY, "m_FontCountY");
            transfer.Transfer(perCharacterKerning.entries, "m_PerCharacterKerning");
        }
    }
};

TEST_F(FontTest, OlderVersionsReadWithTheirMends)
{
    struct Case
    {
        int16_t version;
        float lineSpacing;
        float descent;
    };
    // Up to version 4 the descent is ascent minus line spacing: 15 - 20 = -5. Version 1 also has
    // its spacing raised from 20 to 21, and the descent follows the raised value: 15 - 21 = -6.
    // Version 5 stores its descent, so the 3 comes back unchanged.
    const Case cases[] = {{1, 21.0f, -6.0f}, {2, 20.0f, -5.0f}, {4, 20.0f, -5.0f}, {5, 20.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        LegacyFont stored;
        stored.version = c.version;
        // Set for all the cases but written for version 5 only, so a 3 in an older case would mean
        // that the descent was not derived.
        stored.descent = 3.0f;
        const StoredForm form = StoreRecord(stored, "Font");
        Font& font = MakeFont();
        ConvertingReadObject(form, font);
        EXPECT_STREQ(font.GetName(), "Legacy");
        EXPECT_FLOAT_EQ(font.GetLineSpacing(), c.lineSpacing);
        EXPECT_FLOAT_EQ(font.GetDescent(), c.descent);
        EXPECT_EQ(font.GetFontSize(), 12);
    }
}

// Version 1 of the character record kept the glyph's width.
struct OldCharacter
{
    // Stores the record under the type name of the current one, so that the reader takes it for an
    // older version of the same type.
    static const char* GetTypeString() { return "CharacterInfo"; }
    uint32_t index = 'q';
    Rectf uv{0, 0, 0, 0};
    Rectf vert{0, 0, 7, -9};
    // Differs from the 7 in vert, so the result tells which of the two the advance was taken from.
    // The test expects 7, the width of the rectangle.
    float width = 99;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};
struct OldFont
{
    dynamic_array<OldCharacter> rects{kMemTest};
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The font itself is stored at version 5, so the font's mends for older versions stay out
        // of the way and only the character record is old.
        transfer.SetVersion(5);
        transfer.Transfer(rects, "m_CharacterRects", kAlignBytesFlag);
    }
};

TEST_F(FontTest, OldCharacterRecordsReadTheirWidthAsTheAdvance)
{
    OldFont stored;
    stored.rects.push_back(OldCharacter());
    const StoredForm form = StoreRecord(stored, "Font");
    Font& font = MakeStaticFont(0);
    ConvertingReadObject(form, font);
    ASSERT_EQ(font.GetCharacterRects().size(), 1u);
    EXPECT_FLOAT_EQ(font.GetCharacterRects()[0].advance, 7.0f);
}

// The texture of 512 pixels split into 16 columns gives cells of 32 pixels, and 16 * 16 gives 256
// records. The stored values count in cells and are turned into pixels.
TEST_F(FontTest, AGridFontOfVersionThreeBecomesCellsOfItsTexture)
{
    auto* texture = static_cast<Texture2D*>(Object::ProduceObject(Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord,
                                                                  0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(512, 512, kTexFormatAlpha8, 0, 1, 1, 0, 2));
    LegacyFont stored;
    stored.version = 3;
    stored.gridFont = true;
    stored.countX = 16;
    stored.countY = 16;
    stored.lineSpacing = 1.0f;
    stored.asciiStart = 32;
    // Kerning is keyed by character code, and the start offset comes off: 37 - 32 is cell 5. Its
    // value is a share of the cell width, so 0.5 makes an advance of 16.
    stored.perCharacterKerning.entries.push_back({32 + 5, 0.5f});
    const StoredForm form = StoreRecord(stored, "Font");
    Font& font = MakeFont();
    ConvertingReadObject(form, font);
    // The cell size in pixels depends on the texture, so the texture has to be set before the
    // awake call.
    font.SetTexture(PPtr<Texture>(texture));
    font.AwakeAfterLoad(kAwakeAfterLoad);

    // The stored pixel scale of 0.1 gives way to one over the cell size, and the line spacing of 1
    // becomes 1 * 32.
    EXPECT_FLOAT_EQ(font.GetImpl().m_PixelScale, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 32.0f);
    ASSERT_EQ(font.GetCharacterRects().size(), 256u);
    // Cell 17 is row 1, column 1. Rows count from the top while v runs up from the bottom, so v is
    // 1 - 1/16 for the row above, less 1/16 for the cell's own height: 0.875.
    const CharacterInfo& cell = font.GetCharacterRects()[17];
    EXPECT_EQ(cell.vert, Rectf(0, 0, 32, -32));
    EXPECT_EQ(cell.uv, Rectf(1.0f / 16, 1.0f - 1.0f / 16 - 1.0f / 16, 1.0f / 16, 1.0f / 16));
    EXPECT_FLOAT_EQ(cell.advance, 32.0f);
    EXPECT_FLOAT_EQ(font.GetCharacterRects()[5].advance, 16.0f);
}

TEST_F(FontTest, AGridOfCellCountsOutOfRangeIsRefused)
{
    // Covers a zero, a negative count and two positive counts whose product, 10,000,000,000, does
    // not fit into 32 bits.
    for (const auto& [countX, countY] : {std::pair{0, 16}, std::pair{-4, 16}, std::pair{100000, 100000}})
    {
        SCOPED_TRACE(countX);
        LegacyFont stored;
        stored.version = 3;
        stored.gridFont = true;
        stored.countX = countX;
        stored.countY = countY;
        const StoredForm form = StoreRecord(stored, "Font");
        Font& font = MakeFont();
        LogCapture log;
        // The refusal happens during the read, with no texture and no awake call. The font is left
        // without records, and the stored pixel scale of 0.1 stays.
        ConvertingReadObject(form, font);
        EXPECT_TRUE(log.HasMessage("The grid font's cell counts are out of range."));
        EXPECT_TRUE(font.GetCharacterRects().empty());
        EXPECT_FLOAT_EQ(font.GetImpl().m_PixelScale, 0.1f);
    }
}

// The size is a whole number stored as a float: NaN or one outside the int range takes the default, reported.
TEST_F(FontTest, AStoredSizeOutsideTheIntRangeTakesTheDefaultNamingTheFont)
{
    // 7022 serves as a byte pattern: the size is found in the stored form by searching for the
    // four bytes of this float. The first match is taken, so the number must not turn up earlier
    // in the data.
    Font& font = MakeStaticFont(7022);
    font.SetName("Letters");
    const StoredForm form = StoreObject(font);
    const float stored = 7022.0f;
    const auto* storedBytes = reinterpret_cast<const uint8_t*>(&stored);
    const auto at = std::search(form.bytes.begin(), form.bytes.end(), storedBytes, storedBytes + 4);
    ASSERT_NE(at, form.bytes.end());
    // 2147483520 is the largest float below 2 to the power 31, where floats lie 128 apart, so it
    // is the one value here that an int can hold.
    for (const float patched : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN(), 2147483520.0f})
    {
        SCOPED_TRACE(patched);
        StoredForm changed;
        changed.tree = form.tree;
        changed.bytes = form.bytes;
        // The iterator belongs to the original bytes, so it is turned into an offset before it is
        // used on the copy.
        std::memcpy(changed.bytes.data() + (at - form.bytes.begin()), &patched, 4);
        Font& loaded = MakeFont();
        LogCapture log("m_FontSize");
        // The read must consume the whole form even with a bad size, or the fields after it would
        // be read from the wrong place.
        EXPECT_EQ(StreamReadObject(changed, loaded), changed.bytes.size());
        loaded.CheckConsistency();
        const bool representable = patched == 2147483520.0f;
        EXPECT_EQ(loaded.GetFontSize(), representable ? 2147483520 : 0);
        EXPECT_EQ(log.GetEntries().size(), representable ? 0u : 1u);
        // The loaded font started out as "Test Font", so "Letters" in the message shows that the
        // stored name was already read.
        if (!representable)
            EXPECT_TRUE(log.HasMessage("Font \"Letters\": the stored m_FontSize"));
    }
}

TEST_F(FontTest, ADynamicFontStoresNoCharactersAndReadsItsFieldsBack)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 20);
    const uint16_t text[] = {'a', 'b'};
    ASSERT_TRUE(font.CacheFontForText(text, 2, 0, 0, 1.0f));
    ASSERT_EQ(font.GetCharacterRects().size(), 2u);
    const StoredForm form = StoreObject(font);
    // Both ways of reading are run on the same form: the direct stream read, which must use up all
    // its bytes, and the converting one, which matches fields by name. The two cached glyphs must
    // not come back through either.
    for (bool converting : {false, true})
    {
        SCOPED_TRACE(converting);
        Font& loaded = MakeFont();
        if (converting)
            ConvertingReadObject(form, loaded);
        else
            EXPECT_EQ(StreamReadObject(form, loaded), form.bytes.size());
        EXPECT_TRUE(loaded.IsDynamic());
        EXPECT_TRUE(loaded.GetCharacterRects().empty());
        EXPECT_EQ(loaded.GetFontSize(), 20);
        EXPECT_EQ(loaded.GetImpl().m_FontData.size(), font.GetImpl().m_FontData.size());
        EXPECT_EQ(loaded.GetFontNames().size(), font.GetFontNames().size());
    }
}
}

namespace
{
// Font data FreeType cannot open is refused with the font named.
TEST_F(FontTest, FontDataThatIsNoFontIsRefusedNamingTheFont)
{
    Font& font = MakeFont();
    font.SetName("Scrawl");
    font.GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    // With a name present, the awake call does not take the path of a font without names, and the
    // message checked is about the data.
    font.GetImpl().m_FontNames.push_back(core::string("Arial"));
    const uint8_t notAFont[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    font.SetFontData(notAFont, sizeof(notAFont));
    // Capturing starts after SetFontData, so the message found must come from the awake call,
    // where the data is opened.
    LogCapture log;
    font.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(log.HasMessage("Failed to load font from memory (font 'Scrawl')"));
}
}
