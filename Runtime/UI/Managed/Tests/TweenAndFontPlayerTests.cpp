// Tweens and font data in the played player. A colour tween started by a
// script runs to its end on the element it colours, whose pixels end in the
// target colour; an inactive owner jumps to the end, a runner without an
// owner warns, a second start replaces the first, and a tween in scaled time
// stands still while time does. Texts are tracked under their font while
// enabled and lay out again when its texture is rebuilt; stored font data
// keeps its sizes in range.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/FontData.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/TweenRunner.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PresentedFrame.h"

namespace tween_test
{
namespace
{
using FenraEngine::Color;
using namespace FenraEngine::UI::CoroutineTween;

using ColorAction = FenraEngine::Events::FenraAction<Color>;

// The handlers below add to these sinks and the tests read them once the game has run. They
// outlive a test, so each test clears what it reads before it starts.
std::vector<Color> s_Shown;
int s_Replaced = 0;
std::vector<Color> s_Scaled;
// Takes values from three sources: the runner of the inactive sleeper, the runner without an
// owner, and the static handler of the mode test. A count of one in the first test therefore also
// shows that the runner without an owner delivered nothing.
std::vector<Color> s_Sleeper;

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

// Stands on an inactive game object: its runner has an owner that is not active.
class Sleeper : public FenraEngine::ScriptBehaviour
{
};

// Covers its rect with a white quad and tweens the quad's colour from red to
// blue in unscaled time; also runs the other runners of the test.
class TweenProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Filled from the scene, where the element's script entry holds a reference under the key
    // "sleeper"; no code here assigns it.
    Sleeper* sleeper;
    TweenRunner<ColorTween>* runner;
    TweenRunner<ColorTween>* scaledRunner;

    // The order of the steps matters: the quad must be there for the colour to show on, both
    // tweens of the first runner must start back to back, and time is stopped just before the
    // scaled tween starts.
    void Start()
    {
        DrawQuad();
        runner = NewRunner(this);
        runner->StartTween(Tween(kRed, kGreen, "OnReplaced", true));
        // Started on the same runner in the same call, so the red to green tween gets no frame of
        // its own. Only its starting step can reach OnReplaced, which is what the count of 1
        // checks.
        runner->StartTween(Tween(kRed, kBlue, "OnShown", true));

        // The frame's own time is scaled already; from the next frame on, time stands still.
        scaledRunner = NewRunner(this);
        // The time scale is global and stays at zero after this script ends, so the test sets it
        // back to 1 once the frames have run. The first step may still move by the current frame's
        // time, which is why the test compares with the first recorded value and not with red.
        FenraEngine::Time::set_timeScale(0.0f);
        scaledRunner->StartTween(Tween(kRed, kBlue, "OnScaled", false));

        NewRunner(sleeper)->StartTween(Tween(kRed, kGreen, "OnSleeper", true));
        // Constructed but not given to Init, so it has no owner. It shares the OnSleeper handler
        // with the line above, so a value delivered by mistake would raise that count to two.
        auto* withoutOwner = orrery::New<TweenRunner<ColorTween>>();
        withoutOwner->Construct();
        withoutOwner->StartTween(Tween(kRed, kGreen, "OnSleeper", true));
    }

    // Records the value and also puts it on the canvas renderer. The quad's mesh sets no colours
    // of its own and its texture is white, so the renderer's colour is what the captured pixels
    // show.
    void OnShown(Color color)
    {
        s_Shown.push_back(color);
        get_gameObject()->GetComponent<FenraEngine::CanvasRenderer>()->SetColor(color);
    }
    void OnReplaced(Color) { ++s_Replaced; }
    void OnScaled(Color color) { s_Scaled.push_back(color); }
    void OnSleeper(Color color) { s_Sleeper.push_back(color); }
    // Static, so the mode test can bind it with a null target and needs no probe in a scene.
    static void OnValue(Color color) { s_Sleeper.push_back(color); }

private:
    static TweenRunner<ColorTween>* NewRunner(FenraEngine::ScriptBehaviour* owner)
    {
        auto* made = orrery::New<TweenRunner<ColorTween>>();
        made->Construct();
        made->Init(owner);
        return made;
    }
    // Builds a tween whose callback is a delegate bound to this probe. The handler is looked up by
    // name among the public instance methods taking one Color, so it must be listed in
    // kProbeMethods with that signature.
    ColorTween Tween(Color from, Color to, const char* handler, bool unscaled)
    {
        ColorTween tween{};
        tween.m_StartColor = from;
        tween.m_TargetColor = to;
        tween.m_TweenMode = ColorTweenMode::All;
        // Kept short so that the 40 frames the test runs outlast it; the unscaled tween must have
        // finished before the last frame is captured.
        tween.m_Duration = 0.1f;
        tween.m_IgnoreTimeScale = unscaled;
        const orrery::Method* method =
            orrery::FindMethodWithFlags(orrery::ClassOf<TweenProbe>(), handler, orrery::kBindingInstance | orrery::kBindingPublic,
                                        std::array<orrery::Class*, 1>{orrery::ClassOf<Color>()});
        tween.AddOnChangedCallback(
            static_cast<ColorAction*>(orrery::CreateDelegate(orrery::ClassOf<ColorAction>(), this, method)));
        return tween;
    }
    // Makes a 40 x 40 quad with its lower left corner at the origin. The element's pivot is (0, 0)
    // and its size 40 x 40, so the quad covers the rect exactly.
    void DrawQuad()
    {
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        auto* vertices = orrery::ArrayOf<FenraEngine::Vector3>::New(4);
        (*vertices)[0] = FenraEngine::Vector3(0, 0, 0);
        (*vertices)[1] = FenraEngine::Vector3(0, 40, 0);
        (*vertices)[2] = FenraEngine::Vector3(40, 40, 0);
        (*vertices)[3] = FenraEngine::Vector3(40, 0, 0);
        mesh->set_vertices(vertices);
        auto* triangles = orrery::ArrayOf<int32_t>::New(6);
        // Two triangles that share the diagonal from corner 0 to corner 2: (0, 1, 2) is the upper
        // left half and (2, 3, 0) the lower right.
        const int32_t order[6] = {0, 1, 2, 2, 3, 0};
        for (int32_t i = 0; i < 6; ++i)
            (*triangles)[i] = order[i];
        mesh->set_triangles(triangles);
        auto* renderer = get_gameObject()->GetComponent<FenraEngine::CanvasRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetMaterial(FenraEngine::Canvas::GetDefaultCanvasMaterial(), FenraEngine::Texture2D::get_whiteTexture());
    }
};

// The registered field names are the keys the scene text uses, so renaming sleeper here means
// changing the element's script entry too.
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(TweenProbe, sleeper), ORRERY_FIELD(TweenProbe, runner),
                                                ORRERY_FIELD(TweenProbe, scaledRunner)};
// Lookup by name goes through this table: a handler passed to Tween, or OnValue in the mode test,
// has to be entered here.
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(TweenProbe, Start), ORRERY_METHOD(TweenProbe, OnShown),
                                                  ORRERY_METHOD(TweenProbe, OnReplaced), ORRERY_METHOD(TweenProbe, OnScaled),
                                                  ORRERY_METHOD(TweenProbe, OnSleeper), ORRERY_METHOD(TweenProbe, OnValue)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "Sleeper", ORRERY_CLASS(Sleeper), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>},
    {.namespaceName = "", .name = "TweenProbe", ORRERY_CLASS(TweenProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kProbeFields, .methods = kProbeMethods},
};
// The name stands without an extension here, while the scenes and the game's assembly list write
// it as TweenPlayerTests.dll.
const orrery::AssemblyDefinition kAssembly{"TweenPlayerTests", kClasses};

bool Same(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(TweenPlayerThroughTheDevice, AColourTweenRunsToItsEndOnTheElementItColours)
{
    // Registered before the game is built, as the scene names its script classes. Both tests do
    // this, so either can run alone.
    orrery::RegisterAssembly(kAssembly);
    s_Shown.clear();
    s_Scaled.clear();
    s_Sleeper.clear();
    s_Replaced = 0;
    SceneDocument scene;
    scene.AddGameObject("Main Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 1, "b": 0, "a": 1}, "orthographic": true, "orthographic size": 5,
        "near clip plane": 0.3, "far clip plane": 100}})"},
                        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
    // The last argument makes the game object inactive, which is the state the sleeper's runner
    // has to meet.
    const auto sleeper = scene.AddGameObject("Sleeper", {SceneDocument::Script("TweenPlayerTests.dll:Sleeper")}, "{}", false);
    const auto canvas = scene.AddGameObject("Canvas", {R"({"class": "Canvas", "fields": {"m_Enabled": 1, "m_RenderMode": 0}})"});
    // Anchors and pivot at the lower left corner with position (10, 10) and size 40 make the rect
    // span 10 to 50 on both axes. The pixel checks at the end rely on these numbers.
    const auto element = scene.AddGameObject(
        "Element", {R"({"class": "CanvasRenderer"})",
                    SceneDocument::Script("TweenPlayerTests.dll:TweenProbe", R"("sleeper": )" +
                                                                                SceneDocument::Reference(sleeper.components[0]))},
        R"({"m_AnchorMin": {"x": 0, "y": 0}, "m_AnchorMax": {"x": 0, "y": 0}, "m_Pivot": {"x": 0, "y": 0},
            "m_AnchoredPosition": {"x": 10, "y": 10}, "m_SizeDelta": {"x": 40, "y": 40}, "m_Father": )" +
            SceneDocument::Reference(canvas.transform) + "}");
    std::string level = scene.Text();
    // Only the canvas and the element become rect transforms; the camera and the sleeper keep
    // plain ones.
    for (int64_t id : {canvas.transform, element.transform})
    {
        // The comma after the id is part of the search text, so id 1 cannot match id 12. If the
        // scene writer's format changed, find would return npos and replace would throw
        // std::out_of_range.
        const std::string plain = "{\"class\": \"Transform\", \"id\": " + std::to_string(id) + ",";
        level.replace(level.find(plain), plain.size(), "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id) + ",");
    }
    GameTestScene game{{"TweenPlayerTests.dll"}};
    ASSERT_TRUE(game.Build(level));
    // Created before the game starts so that the warning of the runner without an owner, logged
    // from the probe's Start, is captured.
    LogCapture log;
    ASSERT_TRUE(game.Start());
    const PresentedFrame frame = RunFramesCapturingTheLast(game, 40);
    FenraEngine::Time::set_timeScale(1.0f);
    game.Stop();

    // Three values are the least that can hold a first step and the end value twice; the index
    // size() - 2 below depends on it too.
    ASSERT_GE(s_Shown.size(), 3u);
    EXPECT_TRUE(Same(s_Shown.back(), kBlue));
    EXPECT_TRUE(Same(s_Shown[s_Shown.size() - 2], kBlue)) << "the end value comes once more in the finishing step";
    // Red runs from 1 down to 0, so a value may repeat but must not rise.
    for (size_t i = 1; i < s_Shown.size(); ++i)
        EXPECT_LE(s_Shown[i].r, s_Shown[i - 1].r) << "the fraction only grows";
    EXPECT_EQ(s_Replaced, 1) << "the first tween took its first step as it started, then the second start stopped it";
    // A stopped tween still reports its value each frame and never completes, so most of the 40
    // frames must have left an entry. This also keeps the loop below from passing on an empty
    // list.
    ASSERT_GE(s_Scaled.size(), 30u);
    for (const Color& color : s_Scaled)
        EXPECT_TRUE(Same(color, s_Scaled[0])) << "with time standing still the scaled tween stays where its first step left it";
    // The first step must fall short of the end; otherwise a finished tween would pass the check
    // for equal values.
    EXPECT_FALSE(Same(s_Scaled.back(), kBlue));
    ASSERT_EQ(s_Sleeper.size(), 1u) << "an inactive owner gets the end value at once; no owner gets nothing";
    EXPECT_TRUE(Same(s_Sleeper[0], kGreen));
    EXPECT_TRUE(log.HasMessage("call Init first"));

    ASSERT_FALSE(frame.rgba.empty());
    // The point (30, 30) is the middle of the rect from 10 to 50, and (5, 30) lies just left of
    // it, where the camera's green shows.
    const uint8_t* inside = frame.At(30, 30);
    EXPECT_NEAR(inside[0], 0, 2);
    EXPECT_NEAR(inside[1], 0, 2);
    EXPECT_NEAR(inside[2], 255, 2) << "the element ends in the target colour";
    EXPECT_NEAR(frame.At(5, 30)[1], 255, 2) << "the background beside it";
}

// The value at a fraction, per mode: the other channels hold the start's.
TEST(TweenPlayerThroughTheDevice, ColourTweenModesMoveOnlyTheirChannels)
{
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"TweenPlayerTests.dll"}};
    // An empty scene is enough, because the tween is stepped by hand without a runner or a frame.
    ASSERT_TRUE(game.Build(SceneDocument().Text()));
    ASSERT_TRUE(game.Start());
    // At fraction 0.5, red goes from 1 to 0.5, blue from 0 to 0.5 and alpha from 1 to 0.5. RGB
    // keeps the starting alpha of 1, Alpha keeps the starting red, and All moves the four channels
    // together.
    const struct
    {
        ColorTweenMode mode;
        Color expected;
    } cases[] = {{ColorTweenMode::RGB, Color(0.5f, 0, 0.5f, 1)},
                 {ColorTweenMode::Alpha, Color(1, 0, 0, 0.5f)},
                 {ColorTweenMode::All, Color(0.5f, 0, 0.5f, 0.5f)}};
    for (const auto& test : cases)
    {
        s_Sleeper.clear();
        ColorTween tween{};
        tween.m_StartColor = Color(1, 0, 0, 1);
        // Differs from the start in alpha as well as in colour, so each mode gives a different
        // result.
        tween.m_TargetColor = Color(0, 0, 1, 0);
        tween.m_TweenMode = test.mode;
        const orrery::Method* method =
            orrery::FindMethodWithFlags(orrery::ClassOf<TweenProbe>(), "OnValue", orrery::kBindingStatic | orrery::kBindingPublic,
                                        std::array<orrery::Class*, 1>{orrery::ClassOf<Color>()});
        tween.AddOnChangedCallback(static_cast<ColorAction*>(orrery::CreateDelegate(orrery::ClassOf<ColorAction>(), nullptr, method)));
        tween.TweenValue(0.5f);
        ASSERT_EQ(s_Sleeper.size(), 1u);
        EXPECT_TRUE(Same(s_Sleeper[0], test.expected)) << int(test.mode);
    }
    // No callback is added, so stepping this tween has nothing to call and must simply return.
    ColorTween targetless{};
    targetless.TweenValue(0.5f);
    EXPECT_FALSE(targetless.ValidTarget());
    game.Stop();
}
}
}

namespace font_data_test
{
namespace
{
using FenraEngine::UI::FontData;
using FenraEngine::UI::FontUpdateTracker;
using FenraEngine::UI::Text;

// A text graphic's components: its canvas renderer and the text.
std::vector<std::string> TextWith(const std::string& fontData)
{
    // The argument is a complete JSON object, braces included, and becomes the value of the text's
    // m_FontData field.
    return {R"({"class": "CanvasRenderer"})",
            SceneDocument::Script("FenraEngine.UI.dll:FenraEngine.UI.Text", R"("m_FontData": )" + fontData)};
}

// Every transform of the level a rect transform, as UI graphics have.
std::string WithRectTransforms(std::string level)
{
    const std::string plain = "\"class\": \"Transform\"";
    // The search may resume at the same position: in the replaced text the quote is followed by
    // Rect, so the pattern no longer matches there and the loop moves on.
    for (size_t at = level.find(plain); at != std::string::npos; at = level.find(plain, at))
        level.replace(at, plain.size(), "\"class\": \"RectTransform\"");
    return level;
}

// The name must belong to an object in the running scene, because the result of Find is used
// without a check.
Text* TextOn(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name))->GetComponent<Text>();
}

// Refers to the class's live static storage, so a fresh call after each change sees the tracker's
// current state.
FontUpdateTracker::Statics& Tracker()
{
    return *static_cast<FontUpdateTracker::Statics*>(orrery_api_class_static_data(orrery::ClassOf<FontUpdateTracker>()));
}

// The test reads textureRebuilt from here: it is null when nobody is subscribed, which shows
// whether the tracker is listening.
FenraEngine::Font::Statics& FontEvents()
{
    return *static_cast<FenraEngine::Font::Statics*>(orrery_api_class_static_data(orrery::ClassOf<FenraEngine::Font>()));
}

// Two texts of one dynamic font, one without a font, and stored sizes out of range.
TEST(FontDataPlayerTest, TextsOfAFontLayOutAgainWhenItsTextureIsRebuiltWhileTracked)
{
    SceneDocument scene;
    // Added before the font, whose entry needs the texture's id for its reference.
    const int64_t texture = scene.AddObject(R"({"class": "Texture2D", "fields": {"m_Name": "Tracked Font Texture"}})");
    const int64_t font = scene.AddObject(R"({"class": "Font", "fontFile": "DejaVuSans.ttf", "fields": {"m_Name": "Tracked Font",
        "m_FontSize": 16, "m_ConvertCase": -2, "m_FontNames": ["Arial"], "m_Texture": )" +
                                         SceneDocument::Reference(texture) + "}}");
    const std::string withFont = R"({"m_Font": )" + SceneDocument::Reference(font) + R"(, "m_FontSize": 20, "m_MinSize": 10, "m_MaxSize": 40})";
    scene.AddGameObject("TextA", TextWith(withFont));
    scene.AddGameObject("TextB", TextWith(withFont));
    scene.AddGameObject("NoFont", TextWith(R"({"m_FontSize": 14})"));
    // Expected on loading: the font size is held to 0 to 300, the minimum to at most that size,
    // and the maximum to between that size and 300. Large: 500 becomes 300, 600 drops to 300 and 5
    // rises to 300. Crossed: 25 and 10 both meet the size of 20. Negative: -4 becomes 0, which
    // pulls the minimum of 3 to 0 and leaves the maximum of 8.
    const struct
    {
        const char* name;
        int fontSize, minSize, maxSize;
        int loadedSize, loadedMin, loadedMax;
    } stored[] = {{"Large", 500, 600, 5, 300, 300, 300}, {"Crossed", 20, 25, 10, 20, 20, 20}, {"Negative", -4, 3, 8, 0, 0, 8}};
    for (const auto& entry : stored)
        scene.AddGameObject(entry.name, TextWith("{\"m_FontSize\": " + std::to_string(entry.fontSize) + ", \"m_MinSize\": " +
                                                 std::to_string(entry.minSize) + ", \"m_MaxSize\": " +
                                                 std::to_string(entry.maxSize) + "}"));
    GameTestScene game;
    ASSERT_TRUE(game.Build(WithRectTransforms(scene.Text())));
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);

    for (const auto& entry : stored)
    {
        FontData* data = TextOn(entry.name)->m_FontData;
        EXPECT_EQ(data->get_fontSize(), entry.loadedSize) << entry.name;
        EXPECT_EQ(data->get_minSize(), entry.loadedMin) << entry.name;
        EXPECT_EQ(data->get_maxSize(), entry.loadedMax) << entry.name;
    }

    Text* a = TextOn("TextA");
    Text* b = TextOn("TextB");
    ASSERT_NE(a->get_font(), nullptr);
    ASSERT_NE(Tracker().m_Tracked, nullptr);
    // Entries are counted by font, not by text: TextA and TextB share one.
    EXPECT_EQ(Tracker().m_Tracked->get_Count(), 1) << "one font; the text without one is not tracked";
    FenraEngine::TextGenerationSettings settings{};
    settings.font = a->get_font();
    settings.color = FenraEngine::Color(1, 1, 1, 1);
    settings.fontSize = 20;
    settings.scaleFactor = 1.0f;
    settings.lineSpacing = 1.0f;
    settings.extents = FenraEngine::Vector2(200, 50);
    // The generators are filled by hand so that the flag is known to be set before the rebuild;
    // otherwise the checks for false below could pass without any rebuild.
    for (Text* text : {a, b})
    {
        text->get_cachedTextGenerator()->Populate(orrery::String::New("Hi"), settings);
        EXPECT_TRUE(text->get_cachedTextGenerator()->m_HasGenerated);
    }

    // More large glyphs than the texture holds: it is rebuilt, and both texts will lay out again.
    std::u16string many;
    // The 26 capitals are asked for at size 80 in bold, while the texts use size 20, so these
    // glyphs have to be added to the texture.
    for (char16_t code = u'A'; code <= u'Z'; ++code)
        many += code;
    a->get_font()->RequestCharactersInTexture(orrery::String::NewUtf16(many.data(), int32_t(many.size())), 80,
                                              FenraEngine::FontStyle::Bold);
    // No frame runs between the request and these checks, so the rebuild must reach both texts
    // through the tracker within that one call.
    EXPECT_FALSE(a->get_cachedTextGenerator()->m_HasGenerated);
    EXPECT_FALSE(b->get_cachedTextGenerator()->m_HasGenerated);

    // Untracking: the subscription lasts while one text of the font is enabled.
    a->set_enabled(false);
    EXPECT_EQ(Tracker().m_Tracked->get_Count(), 1);
    EXPECT_NE(FontEvents().textureRebuilt, nullptr);
    // The last text of the font goes, so the font's entry goes with it, and as no other font is
    // tracked the subscription ends too.
    b->set_enabled(false);
    EXPECT_EQ(Tracker().m_Tracked->get_Count(), 0);
    EXPECT_EQ(FontEvents().textureRebuilt, nullptr) << "no tracked text, no subscription";
    // Enabling tracks the text already, so the explicit call after it is a second registration of
    // the same text.
    b->set_enabled(true);
    FontUpdateTracker::TrackText(b);
    EXPECT_EQ(Tracker().m_Tracked->get_Count(), 1);
    FontUpdateTracker::UntrackText(b);
    EXPECT_EQ(Tracker().m_Tracked->get_Count(), 0) << "tracked twice, one untrack removes it";
    game.Stop();
    // Read after the game has stopped, so errors during shutdown count as well. Only errors and
    // exceptions fail the test; warnings may occur.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
}
}
}
