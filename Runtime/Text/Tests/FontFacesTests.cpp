// The faces of dynamic fonts: the embedded face and its plain style, system
// faces by family and style through the platform's answers, synthetic bold,
// the monochrome rendering mode and the fallback families.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/SystemFontService.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace
{
using TextRendering::FaceKey;
using TextRendering::Font;
using TextRendering::OSFontDescriptor;

// Static, so the count would run on from test to test; the fixture's constructor sets it back to
// 0.
int s_DescriptorRequests = 0;

// A platform that knows the DejaVu Sans family by its files.
OSFontDescriptor DejaVuSansOnly(const core::string& family, bool bold, bool italic)
{
    // Counted before the family is compared, so requests that match nothing count too.
    ++s_DescriptorRequests;
    OSFontDescriptor match;
    // The name must match exactly. "DejaVu Sans Bold" gets the empty descriptor, which means
    // nothing matched.
    if (family != "DejaVu Sans")
        return match;
    match.familyName = family;
    match.bold = bold;
    match.italic = italic;
    match.filePath = (std::string(kDejaVuFolder) +
                     (bold && italic ? "DejaVuSans-BoldOblique.ttf"
                      : bold         ? "DejaVuSans-Bold.ttf"
                      : italic       ? "DejaVuSans-Oblique.ttf"
                                     : "DejaVuSans.ttf")).c_str();
    return match;
}

// The closing null ends the list, and static storage keeps the pointer valid as long as the
// service's contract asks.
const char* const kPlatformNames[] = {"Platform One", "Platform Two", nullptr};
const char* const* PlatformNames()
{
    return kPlatformNames;
}

class DejaVuSansPlatform final : public TextRendering::SystemFontService
{
public:
    OSFontDescriptor GetOSFontDescriptor(const core::string& family, bool bold, bool italic) override
    {
        return DejaVuSansOnly(family, bold, italic);
    }
    const char* const* GetPlatformFallbackFontNames() override { return PlatformNames(); }
};

// The derived destructor runs first, so the service is uninstalled before m_Platform goes away and
// before the base fixture destroys the fonts.
class FontFacesTest : public FontTest
{
protected:
    FontFacesTest()
    {
        s_DescriptorRequests = 0;
        ServiceRegistry::Install<TextRendering::SystemFontService>(m_Platform);
    }
    ~FontFacesTest() override { ServiceRegistry::Uninstall<TextRendering::SystemFontService>(m_Platform); }

private:
    DejaVuSansPlatform m_Platform;
};

TEST_F(FontFacesTest, ANameWithBoldFindsTheFamilysBoldFace)
{
    Font& font = MakeDynamicFont("DejaVuSerif.ttf", 16);
    // Leaves one name to search. The embedded face is a serif one, so a DejaVu Sans result must
    // come from the platform. The platform does not know the full name, so the style word has to
    // be split off: family "DejaVu Sans", style bold.
    font.GetImpl().m_FontNames.clear();
    font.GetImpl().m_FontNames.push_back(core::string("DejaVu Sans Bold"));
    TextRendering::FontFace face = TextRendering::FindFaceForCharacter(
        *font.GetImpl().faceCache, font.GetImpl().m_FontNames, font.GetImpl().m_FallbackFonts, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(TextRendering::GetFaceFamilyName(face), "DejaVu Sans");
    EXPECT_EQ(TextRendering::GetFaceStyle(face), TextRendering::kStyleBold);
}

TEST_F(FontFacesTest, ASystemFileIsScannedOnceForTwoFonts)
{
    Font& first = MakeDynamicFont("DejaVuSerif.ttf", 16);
    Font& second = MakeDynamicFont("DejaVuSerif.ttf", 16);
    for (Font* font : {&first, &second})
    {
        const FaceKey key(core::string("DejaVu Sans"), TextRendering::kStyleItalic);
        EXPECT_NE(TextRendering::GetFaceForFontName(*font->GetImpl().faceCache, key, font->GetImpl().m_FallbackFonts),
                  nullptr);
        EXPECT_TRUE(font->GetImpl().faceCache->Contains(key));
    }
    // Each font has its own face cache and both end up holding the face, yet the platform was
    // asked once: the second font reuses the first answer.
    EXPECT_EQ(s_DescriptorRequests, 1);
}

TEST_F(FontFacesTest, FallbackFamiliesKeepTheirOrder)
{
    // Nine built-in names (0 to 8) come first, then the platform's two, then LastResort: 9 + 2 + 1
    // = 12.
    const dynamic_array<core::string>& names = TextRendering::GetFallbackFontNames();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "Arial");
    EXPECT_EQ(names[8], "Nirmala UI");
    EXPECT_EQ(names[9], "Platform One");
    EXPECT_EQ(names[10], "Platform Two");
    EXPECT_EQ(names[11], "LastResort");
}

TEST_F(FontFacesTest, AnEmbeddedItalicFaceAlsoServesThePlainStyle)
{
    Font& font = MakeDynamicFont("DejaVuSans-Oblique.ttf", 16);
    // The font was set up with the name "Arial"; the family of the embedded file now stands first.
    EXPECT_EQ(font.GetFontNames()[0], "DejaVu Sans");
    const TextRendering::FontFaceCache& cache = *font.GetImpl().faceCache;
    EXPECT_NE(cache.Find(FaceKey(core::string("DejaVu Sans"), TextRendering::kStyleItalic)), nullptr);
    // The italic face is also entered under style 0, so plain text finds the embedded face and not
    // a system one.
    EXPECT_NE(cache.Find(FaceKey(core::string("DejaVu Sans"), 0)), nullptr);
    EXPECT_GT(font.GetAscent(), 0.0f);
    EXPECT_GT(font.GetLineSpacing(), font.GetAscent());
}

TEST_F(FontTest, SyntheticBoldStretchesOnlyAFaceThatIsNotBold)
{
    struct Case
    {
        const char* file;
        bool stretched;
    };
    for (const Case& c : {Case{"DejaVuSans.ttf", true}, Case{"DejaVuSans-Bold.ttf", false}})
    {
        SCOPED_TRACE(c.file);
        Font& font = MakeDynamicFont(c.file, 40);
        TextRendering::RenderedGlyph plain;
        ASSERT_TRUE(font.RenderGlyph('H', 40, 1.0f, 0, plain));
        // Kept as a number before the second glyph is rendered, so the comparison does not depend
        // on the first result staying valid.
        const int plainWidth = plain.width;
        TextRendering::RenderedGlyph bold;
        ASSERT_TRUE(font.RenderGlyph('H', 40, 1.0f, TextRendering::kStyleBold, bold));
        if (c.stretched)
            EXPECT_GT(bold.width, plainWidth * 1.15);
        else
            EXPECT_EQ(bold.width, plainWidth);
    }
}

TEST_F(FontTest, MonochromeRenderingGivesFullOrNoCoverage)
{
    Font& font = MakeDynamicFont("DejaVuSans.ttf", 24);
    // Mode 0 is the counter-check: its smooth edges must give at least one value between 0 and
    // 255, or the result for mode 2 would prove little.
    for (int32_t mode : {0, 2})
    {
        SCOPED_TRACE(mode);
        font.GetImpl().m_FontRenderingMode = mode;
        TextRendering::RenderedGlyph glyph;
        ASSERT_TRUE(font.RenderGlyph('g', 24, 1.0f, 0, glyph));
        ASSERT_NE(glyph.pixels, nullptr);
        bool onlyFullOrNone = true;
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
            {
                // Rows are stepped by pitch, not width, since a row may be padded beyond its
                // pixels.
                const uint8_t value = glyph.pixels[row * glyph.pitch + column];
                onlyFullOrNone = onlyFullOrNone && (value == 0 || value == 255);
            }
        EXPECT_EQ(onlyFullOrNone, mode == 2);
    }
}
}
