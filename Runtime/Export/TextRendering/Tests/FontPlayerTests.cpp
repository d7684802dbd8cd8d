// The managed Font in the played player: a script asks a dynamic font of its
// scene for "Hello, world" at 32 pixels and reads the glyphs back with the
// metrics FreeType gives; a later request that overfills the texture
// rebuilds it and reaches the script's texture-rebuilt handler.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::CharacterInfo;
using FenraEngine::FontStyle;

// Twelve characters but nine different ones, since l comes three times and o twice; the glyph map
// is therefore expected to hold 9 entries.
constexpr char16_t kGreeting[] = u"Hello, world";
std::map<char16_t, CharacterInfo> s_Glyphs;
// Starts as true so that the check on it fails if Start never reaches the lookup that sets it.
bool s_UnrequestedFound = true;
bool s_Dynamic = false;
// The built-in font's advance of "A" at 20 pixels, 0 without it.
int32_t s_BuiltinAdvance = 0;
// Counts rebuilds of every font, because textureRebuilt is a static event and the handler ignores
// which font it is given.
int s_Rebuilt = 0;
// The rebuilds heard by the end of Start (the built-in font's load among them).
int s_RebuiltAtStart = 0;
int s_Updates = 0;

// Runs inside the player and leaves what it saw in the statics above, which the test reads between
// and after its frames.
class FontProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Filled from the scene's "font" reference through kProbeFields.
    FenraEngine::Font* font = nullptr;

    static void OnTextureRebuilt(FenraEngine::Font*) { ++s_Rebuilt; }

    void Start()
    {
        // Looked up by name and argument count, so the handler has to stay in kProbeMethods with
        // its single parameter.
        const orrery::Method* handler = orrery_api_find_method(orrery::ClassOf<FontProbe>(), "OnTextureRebuilt", 1);
        // Subscribed before the first request, so that rebuilds caused by Start itself are counted
        // too. The target is null because the handler is static.
        FenraEngine::Font::add_textureRebuilt(static_cast<FenraEngine::Font::TextureRebuiltCallback*>(orrery::Delegate::Create(
            orrery::ClassOf<FenraEngine::Font::TextureRebuiltCallback>(), nullptr, handler)));
        s_Dynamic = font->get_dynamic();
        // The length of 12 leaves out the array's terminating zero.
        font->RequestCharactersInTexture(orrery::String::NewUtf16(kGreeting, 12), 32, FontStyle::Normal);
        for (char16_t code : std::u16string(kGreeting))
        {
            CharacterInfo info{};
            if (font->GetCharacterInfo(code, &info, 32, FontStyle::Normal))
                s_Glyphs[code] = info;
        }
        CharacterInfo untouched{};
        // A marker value: if the failed lookup wrote to the record, index would no longer be 4711.
        // Q is not in the greeting, so nothing here has requested it at this size.
        untouched.index = 4711;
        s_UnrequestedFound = font->GetCharacterInfo(u'Q', &untouched, 32, FontStyle::Normal) || untouched.index != 4711;

        auto* builtin = FenraEngine::Resources::GetBuiltinResource<FenraEngine::Font>(orrery::String::New("Arial.ttf"));
        CharacterInfo a{};
        // Without a dynamic built-in font the advance stays 0, and the test then fails on the
        // comparison rather than on a null pointer.
        if (builtin != nullptr && builtin->get_dynamic())
        {
            builtin->RequestCharactersInTexture(orrery::String::New("A"), 20, FontStyle::Normal);
            if (builtin->GetCharacterInfo(u'A', &a, 20, FontStyle::Normal))
                s_BuiltinAdvance = a.get_advance();
        }
        // Taken last in Start, after both fonts made their requests, so that the later comparison
        // counts only what Update causes.
        s_RebuiltAtStart = s_Rebuilt;
    }

    // The second frame asks for more large glyphs than the first texture holds.
    void Update()
    {
        // The counter goes up on each call, but only the second call gets past this line, so the
        // large request is made once.
        if (++s_Updates != 2)
            return;
        std::u16string many;
        for (char16_t code = u'A'; code <= u'Z'; ++code)
            many += code;
        font->RequestCharactersInTexture(orrery::String::NewUtf16(many.data(), static_cast<int32_t>(many.size())), 80,
                                         FontStyle::Bold);
    }
};

// The field name registered here is the key under which the scene's script data supplies the
// reference.
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(FontProbe, font)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(FontProbe, Start), ORRERY_METHOD(FontProbe, Update),
                                                  ORRERY_METHOD(FontProbe, OnTextureRebuilt)};
const orrery::ClassDefinition kFontTestClasses[] = {
    {.namespaceName = "", .name = "FontProbe", ORRERY_CLASS(FontProbe), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kProbeFields, .methods = kProbeMethods},
};
const orrery::AssemblyDefinition kFontTestAssembly{"FontPlayerTests", kFontTestClasses};

// The bitmap's offsets from the glyph origin and its size, in pixels, with the advance rounded to
// a whole pixel.
struct FreeTypeMetrics
{
    int left, top, width, rows;
    float advance;
};
// Computes the expected values with FreeType directly, independent of the engine's own font code.
FreeTypeMetrics DejaVuSansAt(char16_t code, int size)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face);
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 32 becomes 2048,
    // which gives 32 pixels.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING);
    // The bitmap's offsets and size are those of the rendered image, so they are read only after
    // this call.
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    // Copied by value before the face is released, because the glyph slot belongs to the face. The
    // advance is in 64ths too and rounds half up: 1300 / 64 = 20.31 gives 20, 1312 / 64 = 20.5
    // gives 21.
    const FreeTypeMetrics metrics{face->glyph->bitmap_left, face->glyph->bitmap_top,
                                  static_cast<int>(face->glyph->bitmap.width), static_cast<int>(face->glyph->bitmap.rows),
                                  std::floor(face->glyph->metrics.horiAdvance / 64.0f + 0.5f)};
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return metrics;
}

TEST(FontPlayerThroughTheDevice, AScriptRequestsGlyphsReadsThemBackAndHearsTheRebuild)
{
    orrery::RegisterAssembly(kFontTestAssembly);
    // The statics outlive a test run within the process, so counts and glyphs of an earlier run
    // are dropped first.
    s_Glyphs.clear();
    s_Rebuilt = 0;
    s_Updates = 0;
    s_BuiltinAdvance = 0;
    SceneDocument scene;
    // Added before the font, whose description needs this id for its m_Texture reference.
    const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Probe Font Texture"}})");
    const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Probe Font",
        "m_FontSize": 16, "m_ConvertCase": -2, "m_FontNames": ["Arial"], "m_Texture": )" +
                                         SceneDocument::Reference(texture) + "}}");
    scene.AddGameObject("Probe", {SceneDocument::Script("FontPlayerTests.dll:FontProbe",
                                                        R"("font": )" + SceneDocument::Reference(font))});
    GameTestScene game{{"FontPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));

    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    EXPECT_TRUE(s_Dynamic);
    EXPECT_FALSE(s_UnrequestedFound) << "a glyph never requested is not in the texture and leaves the record";
    // Stops the test here if a glyph is missing, since the loop below checks only the entries that
    // are present.
    ASSERT_EQ(s_Glyphs.size(), 9u);
    for (const auto& [code, info] : s_Glyphs)
    {
        SCOPED_TRACE(static_cast<int>(code));
        const FreeTypeMetrics expected = DejaVuSansAt(code, 32);
        EXPECT_EQ(info.index, code);
        EXPECT_EQ(info.size, 32);
        EXPECT_EQ(info.get_advance(), static_cast<int32_t>(expected.advance));
        // The record's box is one pixel larger than the bitmap on each side. With left 2, width
        // 18, top 24 and 24 rows, x runs from 1 to 21 and y from -1 to 25.
        EXPECT_EQ(info.get_minX(), expected.left - 1);
        EXPECT_EQ(info.get_maxY(), expected.top + 1);
        EXPECT_EQ(info.get_maxX(), expected.left + expected.width + 1);
        EXPECT_EQ(info.get_minY(), expected.top - expected.rows - 1);
    }
    EXPECT_EQ(s_BuiltinAdvance, static_cast<int32_t>(DejaVuSansAt(u'A', 20).advance)) << "the built-in \"Arial.ttf\"";
    // Takes the probe past its second Update, whose 26 bold letters at 80 pixels overfill the
    // texture.
    game.RunFrames(2);
    game.Stop();
    EXPECT_EQ(s_Rebuilt, s_RebuiltAtStart + 1) << "the overfilled texture was rebuilt once";
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
}
