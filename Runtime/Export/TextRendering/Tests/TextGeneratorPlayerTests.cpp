// The managed TextGenerator in the played player: a script lays text out with
// the built-in font through the managed API and reads its vertices,
// characters, lines and extents back; an equal population lays out once; the
// results list's own array is reused; disposal frees the native object once;
// and a GUIText's material is its own copy.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/TextRendering/Font.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace text_generator_player_test
{
namespace
{
using FenraEngine::TextGenerationSettings;
using FenraEngine::TextGenerator;

// Carries the script's observations out to the test. The -1 and false defaults are values the
// checks refuse, so a step that was never reached shows up as a failure.
struct Results
{
    int32_t countBeforePopulation = -1;
    bool populated = false;
    int32_t characters = 0;
    int32_t visible = 0;
    int32_t lines = 0;
    int32_t vertices = 0;
    float firstVertexX = 0.0f;
    bool equalPopulationKeptResults = false;
    bool tinyScaleChangeKeptResults = false;
    bool keepOverflowingChangeLaidOutAgain = false;
    bool largerArrayKept = false;
    bool nullListRaised = false;
    float preferredWidth = 0.0f;
    float widerLineWidth = 0.0f;
    int32_t emptyVisible = -1;
    bool disposedOnce = false;
    bool noFontFails = false;
    bool materialIsOwnCopy = false;
} s_Results;

// The baseline that the probes vary. Value initialisation leaves the fields not set here at zero
// or false, among them best fit, both overflow modes and keepOverflowingLines. Each call returns a
// new copy, so a change made for one step does not reach the next.
TextGenerationSettings Settings(FenraEngine::Font* font)
{
    TextGenerationSettings settings{};
    settings.font = font;
    settings.color = FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    settings.fontSize = 20;
    settings.lineSpacing = 1.0f;
    settings.richText = true;
    settings.scaleFactor = 1.0f;
    settings.anchor = 0;
    settings.extents = FenraEngine::Vector2(300.0f, 200.0f);
    // A pivot of (0, 1) is the upper left corner, which puts the text's left edge near x = 0; the
    // test relies on that for the first vertex.
    settings.pivot = FenraEngine::Vector2(0.0f, 1.0f);
    return settings;
}

class TextProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GUIText* guiText = nullptr;

    void Start()
    {
        auto* font = FenraEngine::Resources::GetBuiltinResource<FenraEngine::Font>(orrery::String::New("Arial.ttf"));
        auto* generator = orrery::New<TextGenerator>();
        // Construct allocates the result lists and creates the native object, so it has to come
        // before any other call on the generator.
        generator->Construct();
        Results& r = s_Results;
        r.countBeforePopulation = generator->get_characterCount();
        TextGenerationSettings settings = Settings(font);
        r.populated = generator->Populate(orrery::String::New("Hello"), settings);
        r.characters = generator->get_characterCount();
        r.visible = generator->get_characterCountVisible();
        r.lines = generator->get_lineCount();
        // Besides fetching the vertices, this sets m_CachedVerts, which the next steps read to
        // tell whether a layout took place.
        orrery::List<FenraEngine::UIVertex>* verts = generator->get_verts();
        r.vertices = verts->get_Count();
        r.firstVertexX = verts->get_Item(0).position.x;

        generator->Populate(orrery::String::New("Hello"), settings);
        // A new layout would have cleared the flag, so finding it still set proves that the second
        // population returned early.
        r.equalPopulationKeptResults = generator->m_CachedVerts;
        // Adding this to 1.0 gives the next float, about 1.00000012. An exact comparison would see
        // a change, while the approximate one in Equals should not.
        settings.scaleFactor += 0.0000001f;
        generator->Populate(orrery::String::New("Hello"), settings);
        r.tinyScaleChangeKeptResults = generator->m_CachedVerts;
        settings.keepOverflowingLines = true;
        generator->Populate(orrery::String::New("Hello"), settings);
        // keepOverflowingLines is compared exactly, so the change forces a layout. Nothing has
        // fetched the vertices since, and the flag is still cleared.
        r.keepOverflowingChangeLaidOutAgain = !generator->m_CachedVerts;

        // Room for 100 vertices where 24 are needed. The array pointer is kept to show that the
        // results were written into the list's own array and not into a replacement.
        auto* list = orrery::List<FenraEngine::UIVertex>::New(100);
        orrery::ArrayOf<FenraEngine::UIVertex>* own = list->m_Items;
        generator->GetVertices(list);
        r.largerArrayKept = list->m_Items == own && list->get_Count() == 24;
        try
        {
            generator->GetVertices(nullptr);
        }
        catch (const orrery::ManagedException& exception)
        {
            // An exception of another type makes the cast give null, so nullListRaised stays false
            // and the test fails.
            r.nullListRaised = orrery::Cast<orrery::ArgumentException>(exception.Get()) != nullptr;
        }

        // Two lines of different length: the result has to match "abcd" measured alone, not the
        // first line and not the sum of both.
        r.preferredWidth = generator->GetPreferredWidth(orrery::String::New("ab\nabcd"), Settings(font));
        r.widerLineWidth = generator->GetPreferredWidth(orrery::String::New("abcd"), Settings(font));
        generator->Populate(orrery::String::New(""), Settings(font));
        // The visible count is the character count less one, so 0 here means that the engine
        // reports one character even for empty text.
        r.emptyVisible = generator->get_characterCountVisible();
        // A null font gives an error code other than 0, which Populate turns into false.
        r.noFontFails = !generator->Populate(orrery::String::New("x"), Settings(nullptr));

        generator->Dispose();
        const bool cleared = generator->m_Ptr == nullptr;
        // Finalize after an explicit Dispose is the case under test: the pointer is already null,
        // and must still be null afterwards.
        generator->Finalize();
        r.disposedOnce = cleared && generator->m_Ptr == nullptr;

        if (guiText != nullptr)
        {
            FenraEngine::Material* material = guiText->get_material();
            // Three conditions together: there is a material, it is not the font's shared one, and
            // its name carries the suffix of an instance.
            r.materialIsOwnCopy = material != nullptr && material != font->get_material() &&
                                  material->get_name()->ToUtf8().find(" (Instance)") != std::string::npos;
        }
    }
};
// Lets the scene's "guiText" entry reach the field; without it the pointer stays null and the
// material check is skipped, leaving its result false.
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(TextProbe, guiText)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(TextProbe, Start)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "TextProbe", ORRERY_CLASS(TextProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"TextGeneratorPlayerTests", kClasses};

TEST(TextGeneratorPlayerTest, AScriptLaysTextOutThroughTheManagedGeneratorAndReadsItBack)
{
    orrery::RegisterAssembly(kAssembly);
    s_Results = Results{};
    SceneDocument scene;
    // Placed before the probe because the probe's data refers to this object's first component,
    // the GUIText.
    const SceneDocument::Placed text =
        scene.AddGameObject("Label", {R"({"class": "GUIText", "fields": {"m_Enabled": 1, "m_Text": "label"}})"});
    scene.AddGameObject("Probe", {SceneDocument::Script("TextGeneratorPlayerTests.dll:TextProbe",
                                                        R"("guiText": )" + SceneDocument::Reference(text.components[0]))});
    GameTestScene game{{"TextGeneratorPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    game.Stop();
    const Results& r = s_Results;
    EXPECT_EQ(r.countBeforePopulation, 0);
    EXPECT_TRUE(r.populated);
    // One more than the five letters of "Hello". The vertex count below includes the extra
    // character: 6 * 4 = 24.
    EXPECT_EQ(r.characters, 6);
    EXPECT_EQ(r.visible, 5);
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.vertices, 24);
    EXPECT_GE(r.firstVertexX, -2.0f) << "anchor 0 with the upper left pivot starts at the origin";
    EXPECT_TRUE(r.equalPopulationKeptResults);
    EXPECT_TRUE(r.tinyScaleChangeKeptResults);
    EXPECT_TRUE(r.keepOverflowingChangeLaidOutAgain);
    EXPECT_TRUE(r.largerArrayKept);
    EXPECT_TRUE(r.nullListRaised);
    // Checked before the equality below, which two widths of 0 would also satisfy.
    EXPECT_GT(r.widerLineWidth, 0.0f);
    EXPECT_FLOAT_EQ(r.preferredWidth, r.widerLineWidth) << "the wider of two lines";
    EXPECT_EQ(r.emptyVisible, 0);
    EXPECT_TRUE(r.noFontFails);
    EXPECT_TRUE(r.disposedOnce);
    EXPECT_TRUE(r.materialIsOwnCopy);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
}

namespace text_generator_player_test
{
namespace
{
// One way to spoil otherwise good settings. The lambdas capture nothing, so they convert to the
// plain function pointer.
struct SettingsCase
{
    const char* name;
    void (*change)(TextGenerationSettings&);
};
// Each entry puts one setting, or one related pair, out of range, so a crash or hang points to
// that setting. The huge size is 1 << 20 = 1048576.
const SettingsCase kBadSettings[] = {
    {"font size 0", [](TextGenerationSettings& s) { s.fontSize = 0; }},
    {"negative font size", [](TextGenerationSettings& s) { s.fontSize = -12; }},
    {"huge font size", [](TextGenerationSettings& s) { s.fontSize = 1 << 20; }},
    {"NaN line spacing", [](TextGenerationSettings& s) { s.lineSpacing = NAN; }},
    {"NaN scale", [](TextGenerationSettings& s) { s.scaleFactor = NAN; }},
    {"zero scale", [](TextGenerationSettings& s) { s.scaleFactor = 0.0f; }},
    {"negative extents", [](TextGenerationSettings& s) { s.extents = FenraEngine::Vector2(-5.0f, -5.0f); }},
    {"infinite extents", [](TextGenerationSettings& s) { s.extents = FenraEngine::Vector2(INFINITY, INFINITY); }},
    {"best fit of crossed sizes", [](TextGenerationSettings& s) { s.bestFit = true; s.bestFitMinSize = 40; s.bestFitMaxSize = -3; }},
    {"anchor out of range", [](TextGenerationSettings& s) { s.anchor = 99; }},
    {"overflow modes out of range", [](TextGenerationSettings& s) { s.verticalOverflow = -7; s.horizontalOverflow = 42; }},
};

// Counts the cases whose two calls both returned; the test compares it with the size of the table.
int s_SettingsDone = 0;

// At its start populates a generator with each of the bad settings and asks the font for glyphs of bad sizes.
class BadSettingsProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        auto* font = FenraEngine::Resources::GetBuiltinResource<FenraEngine::Font>(orrery::String::New("Arial.ttf"));
        auto* generator = orrery::New<TextGenerator>();
        generator->Construct();
        for (const SettingsCase& c : kBadSettings)
        {
            // Taken anew for each case, so that bad values do not add up from one case to the
            // next.
            TextGenerationSettings settings = Settings(font);
            c.change(settings);
            // The tags and the line break take the layout through rich text and more than one line
            // as well.
            generator->Populate(orrery::String::New("Hello <b>there</b>\nworld"), settings);
            // GetPreferredWidth replaces both overflow modes with 1, so the out-of-range modes
            // reach the engine only through the Populate above.
            generator->GetPreferredWidth(orrery::String::New("abc"), settings);
            ++s_SettingsDone;
        }
        FenraEngine::CharacterInfo info{};
        for (int32_t size : {0, -8, 1 << 20})
        {
            font->RequestCharactersInTexture(orrery::String::New("abc"), size, FenraEngine::FontStyle::Normal);
            // The result is ignored: these sizes may fail, and only the return from the call
            // matters.
            font->GetCharacterInfo(u'a', &info, size, FenraEngine::FontStyle::Normal);
        }
        // Empty text at an ordinary size, so the character count is the only unusual input.
        font->RequestCharactersInTexture(orrery::String::New(""), 16, FenraEngine::FontStyle::Normal);
        generator->Dispose();
    }
};
const orrery::MethodDefinition kBadSettingsMethods[] = {ORRERY_METHOD(BadSettingsProbe, Start)};
const orrery::ClassDefinition kBadSettingsClasses[] = {
    {.namespaceName = "", .name = "BadSettingsProbe", ORRERY_CLASS(BadSettingsProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kBadSettingsMethods}};
const orrery::AssemblyDefinition kBadSettingsAssembly{"TextGeneratorBadSettingsTests", kBadSettingsClasses};

// Sizes, spacings, scales, extents and modes out of their ranges lay text out or fail without a crash or hang,
// and the player draws on.
TEST(TextGeneratorPlayerTest, SettingsOutOfTheirRangesNeitherCrashNorHang)
{
    orrery::RegisterAssembly(kBadSettingsAssembly);
    s_SettingsDone = 0;
    SceneDocument scene;
    scene.AddGameObject("Probe", {SceneDocument::Script("TextGeneratorBadSettingsTests.dll:BadSettingsProbe")});
    GameTestScene game{{"TextGeneratorBadSettingsTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Frames after the bad requests show that the player still runs once Start is over.
    game.RunFrames(3);
    // All 11 cases have to be reached; an exception part of the way through Start would leave the
    // count lower.
    EXPECT_EQ(s_SettingsDone, int(std::size(kBadSettings)));
    game.Stop();
}
}
}
