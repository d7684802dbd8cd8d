// The presentation and state components in scenes played by the player: the
// draw order kept at the integer part of its setting, a started value tween,
// a saved and restored value, textures published to the shaders, erased
// preferences, the inspector attributes' data, an opacity pushed into UI kit
// elements, the animator flag's calls and the behaviourless types.
#include <gtest/gtest.h>

#include <string>

#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/PresentationComponents.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Platform/Orrery/Metadata.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Panel.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/TemporaryFolder.h"

namespace component_test
{
namespace
{
using FenraEngine::GameObject;

// SetUp builds one scene holding the components under test and starts it. The log capture ends
// with SetUp, so the count of start warnings and whether "Fader" was named are copied into members
// for the tests to read. gtest makes a new fixture for each test, so changes to a component do not
// carry over.
class PresentationPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The sprite object has to be added first, because the setter's JSON below embeds the id
        // of its first component, the SpriteRenderer. That reference is what gives the setter a
        // non-null renderer after loading.
        const auto sprite = scene.AddGameObject("Sprite", {R"({"class": "SpriteRenderer", "fields": {}})"});
        scene.AddGameObject("Order", {Script("SortingOrderSetter", R"("order": 2.9, "renderer": )" +
                                                                       SceneDocument::Reference(sprite.components[0]))});
        // The tween lasts one second. The tween test depends on this when it samples the value
        // after half a second.
        scene.AddGameObject("Tweened", {Script("TweenStarter", R"("duration": 1)")});
        scene.AddGameObject("Value", {Script("ValueSaveRestore", R"("value": 7)")});
        scene.AddGameObject("Textures", {Script("GlobalTextureSetter")});
        scene.AddGameObject("Resetter", {Script("PreferencesResetter")});
        scene.AddGameObject("Fader", {Script("FadingGuiText")});
        // A fatal failure here or at the start below makes gtest skip the test body, so no test
        // looks up objects in a scene that did not load.
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // Opened after the build and before the start, so the warning count holds start messages
        // and nothing the build logged.
        LogCapture log;
        ASSERT_TRUE(m_Game.Start());
        m_StartWarnings = CountOf(log, kLogTypeWarning);
        m_StartNamesFader = log.HasMessage("Fader");
    }
    // The found transform is dereferenced without a check, so the name must be one of the objects
    // SetUp added. The returned component is null if the object does not carry a T.
    template<class T>
    static T* Get(const char* name)
    {
        return FindTransform(name)->template GetComponent<T>();
    }
    GameTestScene m_Game;
    int m_StartWarnings = 0;
    bool m_StartNamesFader = false;
};

// The scene gives the fader no fields and no other component on its object, so the delay of 5 and
// the fade of 2 read here are the type's defaults. The fader is already disabled once the start is
// over.
TEST_F(PresentationPlayerTest, AFadingTextWithoutMaterialWarnsOnceAndStaysAsItIs)
{
    auto* fader = Get<Game::FadingGuiText>("Fader");
    EXPECT_EQ(m_StartWarnings, 1);
    EXPECT_TRUE(m_StartNamesFader);
    EXPECT_FALSE(fader->get_enabled());
    EXPECT_FLOAT_EQ(fader->delay, 5.0f);
    EXPECT_FLOAT_EQ(fader->fadeDuration, 2.0f);
    const float before = FenraEngine::Time::get_time();
    // Delay plus fade is 5 + 2 = 7 seconds, so after 8 seconds a running fader would have
    // finished. Frames go in batches of 30, so the loop may run past 8, which does no harm here.
    while (FenraEngine::Time::get_time() - before < 8.0f)
        m_Game.RunFrames(30);
    EXPECT_NE(FindTransform("Fader"), nullptr) << "not removed";
    // Zero after those 8 seconds shows that no update counted time on the disabled component.
    EXPECT_FLOAT_EQ(fader->elapsed, 0.0f);
}

// FadeAlpha is a static function of three numbers, so this needs no scene and is a plain TEST
// without the fixture.
TEST(FadingGuiTextCurve, TheFadeFollowsASmoothStepFromTheStartAlphaToZero)
{
    struct Case
    {
        float startAlpha, elapsed, duration, expected;
    };
    // The share t = elapsed / duration is held to 0..1 and the result is startAlpha * (1 - (3t² -
    // 2t³)). For 0.5 of 2 seconds t is 0.25, the step is 0.1875 - 0.03125 = 0.15625 and the alpha
    // 0.84375; a linear fade would give 0.75. Elapsed times of 3 and -1 lie outside the fade and
    // give the end values 0 and 1.
    const Case cases[] = {
        {1.0f, 0.0f, 2.0f, 1.0f}, {1.0f, 1.0f, 2.0f, 0.5f},  {0.8f, 1.0f, 2.0f, 0.4f}, {1.0f, 2.0f, 2.0f, 0.0f},
        {1.0f, 0.5f, 2.0f, 0.84375f}, {1.0f, 3.0f, 2.0f, 0.0f}, {1.0f, -1.0f, 2.0f, 1.0f},
    };
    for (const Case& test : cases)
        EXPECT_NEAR(Game::FadingGuiText::FadeAlpha(test.startAlpha, test.elapsed, test.duration), test.expected, 1e-6f)
            << test.elapsed;
}

TEST_F(PresentationPlayerTest, TheSortingOrderIsTheOrdersIntegerPartTowardsZero)
{
    auto* setter = Get<Game::SortingOrderSetter>("Order");
    FenraEngine::Renderer* renderer = setter->renderer;
    // Fatal, because the renderer is dereferenced in the loop below.
    ASSERT_NE(renderer, nullptr);
    struct Case
    {
        float order;
        int32_t expected;
    };
    // The cases tell truncation from its neighbours: rounding would turn 2.9 into 3, and flooring
    // would turn -2.9 into -3. The order 7 has to stay last, since the check after the loop
    // expects the component to put that value back.
    for (const Case& test : {Case{2.9f, 2}, Case{-2.9f, -2}, Case{0.5f, 0}, Case{7.0f, 7}})
    {
        setter->order = test.order;
        m_Game.RunFrames(1);
        EXPECT_EQ(renderer->get_sortingOrder(), test.expected) << test.order;
    }
    // Set elsewhere to the same value: left alone; to another: put back.
    renderer->set_sortingOrder(3);
    m_Game.RunFrames(1);
    EXPECT_EQ(renderer->get_sortingOrder(), 7);
}

TEST_F(PresentationPlayerTest, TheTweenStarterRunsOneValueTweenFromZeroToOne)
{
    auto* starter = Get<Game::TweenStarter>("Tweened");
    const float before = FenraEngine::Time::get_time();
    // Running single frames keeps the overshoot past half a second below one frame. The wide band
    // from 0.2 to 0.8 then leaves room for an eased curve as well as a linear one.
    while (FenraEngine::Time::get_time() - before < 0.5f)
        m_Game.RunFrames(1);
    EXPECT_GT(starter->value, 0.2f);
    EXPECT_LT(starter->value, 0.8f);
    // These frames carry the tween past its end, and the value has to rest at 1 without
    // overshooting or starting again.
    m_Game.RunFrames(90);
    EXPECT_FLOAT_EQ(starter->value, 1.0f);
}

TEST_F(PresentationPlayerTest, NestedSavesKeepTheFirstValueAndARestoreWithoutSaveChangesNothing)
{
    auto* state = Get<Game::ValueSaveRestore>("Value");
    // Without a save there is nothing to put back, so the scene's 7 must survive and not be
    // replaced by an empty stored value.
    state->Restore();
    EXPECT_EQ(state->value, 7) << "nothing saved";
    state->Save();
    state->value = 8;
    // The second save comes while the first is still pending and must not store 8 over 7. The
    // restore below therefore goes straight from 9 back to 7.
    state->Save();
    state->value = 9;
    state->Restore();
    EXPECT_EQ(state->value, 7) << "the value before the first save";
    // The restore clears the flag, which is why the next restore leaves 10 alone and does not
    // bring 7 back a second time.
    EXPECT_FALSE(state->saved);
    state->value = 10;
    state->Restore();
    EXPECT_EQ(state->value, 10);
}

TEST_F(PresentationPlayerTest, PublishingTexturesTakesEveryEntryAndAnEmptyListNothing)
{
    auto* setter = Get<Game::GlobalTextureSetter>("Textures");
    // One capture spans all three Apply calls: the entries as the scene left them, an empty list,
    // and a list of two. The test passes when none of them logs an error or an exception.
    LogCapture log;
    setter->Apply();
    setter->entries = orrery::List<Game::GlobalTextureEntry*>::New();
    setter->Apply();
    auto* texture = orrery::New<FenraEngine::Texture2D>();
    texture->Construct(2, 2);
    for (int i = 0; i < 2; ++i)
    {
        auto* entry = orrery::New<Game::GlobalTextureEntry>();
        entry->name = orrery::String::New("_GlowTex");
        // Both entries use the same name and the first has no texture, so the list covers a null
        // texture and a repeated name in one pass.
        entry->texture = i == 0 ? nullptr : texture;
        setter->entries->Add(entry);
    }
    setter->Apply();
    EXPECT_EQ(CountOf(log, kLogTypeError), 0);
    EXPECT_EQ(CountOf(log, kLogTypeException), 0);
}

TEST_F(PresentationPlayerTest, TheResetterErasesEveryPreference)
{
    TemporaryFolder folder;
    // Preferences are redirected to a file in the temporary folder before anything is written,
    // because ErasePreferences clears the whole store and not just this test's keys.
    UsePlayerPrefsFile((folder / "PlayerPrefs").c_str());
    FenraEngine::PlayerPrefs::SetInt(orrery::String::New("coins"), 5);
    FenraEngine::PlayerPrefs::SetString(orrery::String::New("name"), orrery::String::New("Ovir"));
    Get<Game::PreferencesResetter>("Resetter")->ErasePreferences();
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(orrery::String::New("coins")));
    EXPECT_FALSE(FenraEngine::PlayerPrefs::HasKey(orrery::String::New("name")));
    // Moves the preferences off this test's file while the folder object still exists. A later
    // test in the same process then does not go on using that file.
    UsePlayerPrefsFile((folder / "unused").c_str());
}

TEST_F(PresentationPlayerTest, TheInspectorAttributesCarryTheirArgumentsAndDrawOrder)
{
    auto* button = orrery::New<Game::InspectorButtonAttribute>();
    button->Construct(nullptr, orrery::String::New("TakeScreenshots"));
    // Both Construct overloads have to set the order to 1; the one with a size is checked below.
    EXPECT_EQ(button->order, 1);
    EXPECT_EQ(button->methodName->ToUtf8(), "TakeScreenshots");
    auto* sized = orrery::New<Game::InspectorButtonAttribute>();
    sized->Construct(nullptr, orrery::String::New("PauseTime"), 3);
    EXPECT_EQ(sized->size, 3);
    EXPECT_EQ(sized->order, 1);
    auto* label = orrery::New<Game::LabelAttribute>();
    label->Construct(orrery::String::New("Update Editor Preview"));
    EXPECT_EQ(label->label->ToUtf8(), "Update Editor Preview");
    auto* ordered = orrery::New<Game::OrderedPropertyAttribute>();
    ordered->Construct(4);
    EXPECT_EQ(ordered->get_order(), 4);
    auto* plain = orrery::New<Game::PlainPropertyAttribute>();
    // The field is dirtied first, so the 0 read afterwards must have been written by Construct and
    // cannot be left over from fresh memory. The marker below is pointed at itself for the same
    // reason.
    plain->order = 9;
    plain->Construct();
    EXPECT_EQ(plain->order, 0);
    auto* marker = orrery::New<Game::MarkerAttribute>();
    marker->value = marker;
    marker->Construct();
    EXPECT_EQ(marker->value, nullptr);
}

// Objects with a UI kit panel and sprite, a panel alone and a sprite alone,
// each with an opacity applier; the behaviourless types of the scenes.
class PresentationKitPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string panel = R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "FenraUI.dll:FenraUI.Panel"}})";
        // The sprite starts white with an alpha of 1, so any other alpha read later was put there
        // by the applier.
        const std::string sprite = R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "FenraUI.dll:FenraUI.AtlasSprite", "width": 10, "height": 10, "color": {"r": 1, "g": 1, "b": 1, "a": 1}}})";
        SceneDocument scene;
        // The three alphas lie inside the range, above it and below it, so one scene covers the
        // pass-through and both clamps. "Bare" has neither panel nor sprite and keeps the
        // applier's default alpha.
        scene.AddGameObject("Both", {panel, sprite, Script("UiAlphaApplier", R"("alpha": 0.4)")});
        scene.AddGameObject("PanelOnly", {panel, Script("UiAlphaApplier", R"("alpha": 1.5)")});
        scene.AddGameObject("SpriteOnly", {sprite, Script("UiAlphaApplier", R"("alpha": -0.5)")});
        scene.AddGameObject("Bare", {Script("UiAlphaApplier")});
        scene.AddGameObject("Managers", {Script("PairSettingsManager"), Script("PlainManager"), Script("EmptyHookBehaviour")});
        // A data asset belongs to no game object, so it is added to the document as an object of
        // its own.
        scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "EmptyDataAsset"}})");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        LogCapture log;
        ASSERT_TRUE(m_Game.Start());
        // The frame runs while the log is still captured, so errors from the first update are
        // counted together with those of the start.
        m_Game.RunFrames(1);
        m_StartErrors = CountOf(log, kLogTypeError) + CountOf(log, kLogTypeException);
    }
    template<class T>
    static T* Get(const char* name)
    {
        return FindTransform(name)->template GetComponent<T>();
    }
    GameTestScene m_Game;
    int m_StartErrors = 0;
};

TEST_F(PresentationKitPlayerTest, TheOpacityReachesTheWidgetAndPanelOfItsObjectClampedByTheKit)
{
    EXPECT_EQ(m_StartErrors, 0) << "a missing widget or panel is skipped";
    EXPECT_FLOAT_EQ(Get<FenraUI::AtlasSprite>("Both")->get_alpha(), 0.4f);
    EXPECT_FLOAT_EQ(Get<FenraUI::Panel>("Both")->get_alpha(), 0.4f);
    EXPECT_FLOAT_EQ(Get<FenraUI::Panel>("PanelOnly")->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Get<FenraUI::AtlasSprite>("SpriteOnly")->get_alpha(), 0.0f);
    auto* bare = Get<Game::UiAlphaApplier>("Bare");
    // The scene sets no alpha on this applier, so 1 is its default. The widget stays null because
    // the object has no sprite to find.
    EXPECT_FLOAT_EQ(bare->alpha, 1.0f);
    EXPECT_EQ(bare->widget, nullptr);

    auto* both = Get<Game::UiAlphaApplier>("Both");
    both->alpha = 0.75f;
    // No frame runs between this call and the reads below, so the new values come from Apply
    // itself and not from an update.
    both->Apply();
    EXPECT_FLOAT_EQ(Get<FenraUI::AtlasSprite>("Both")->get_alpha(), 0.75f);
    EXPECT_FLOAT_EQ(Get<FenraUI::Panel>("Both")->get_alpha(), 0.75f);
    // The sprite's own 0.75 is multiplied by the panel's 0.75 on the same object, which gives
    // 0.5625. An opacity applied to both is therefore seen twice in the final alpha.
    EXPECT_FLOAT_EQ(Get<FenraUI::AtlasSprite>("Both")->get_finalAlpha(), 0.75f * 0.75f) << "the panel's alpha multiplies";
}

TEST_F(PresentationKitPlayerTest, TheBehaviourlessTypesLoadAndTheManagersConstructTheirDefaults)
{
    auto* pair = Game::PairSettingsManager::get_Instance();
    ASSERT_NE(pair, nullptr);
    // The scene stores no fields for this manager, so 0.375 and 0.01 can only come from its
    // construction.
    EXPECT_FLOAT_EQ(pair->pair.x, 0.375f);
    EXPECT_FLOAT_EQ(pair->pair.y, 0.01f);
    EXPECT_NE(Game::PlainManager::get_Instance(), nullptr);
    // The call has no result to compare; returning without raising is the whole check.
    Get<Game::EmptyHookBehaviour>("Managers")->Hook();
    EXPECT_NE(FenraEngine::ScriptableObject::CreateInstance<Game::EmptyDataAsset>(), nullptr);
    // The serializable mark is one bit among the type's attributes, so it is masked out and not
    // compared as a whole.
    EXPECT_NE(orrery::ClassOf<Game::EmptyRecord>()->typeAttributes & orrery::kTypeSerializable, 0u);
}

// The animator module is not built: no animator component exists, so no state
// machine enters a state and no parameter can be read back. What runs is the
// state behaviour's creation, its overrides through the engine's base class
// and the animator call up to the engine's binding.
TEST_F(PresentationKitPlayerTest, TheAnimatorFlagsStateCallsReachTheAnimatorsBindingThroughTheBaseClass)
{
    // Held through the base class pointer, so the calls below reach the flag's methods only if
    // they really override the engine's.
    FenraEngine::StateMachineBehaviour* flag = FenraEngine::ScriptableObject::CreateInstance<Game::AnimatorBoolStateFlag>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(util_test::Raised([&] { flag->OnStateEnter(nullptr, {}, 0); }), "NullReferenceException");
    EXPECT_EQ(util_test::Raised([&] { flag->OnStateExit(nullptr, {}, 0); }), "NullReferenceException");
    // An animator without an engine object: the bound call is found (no missing method) and refuses the dead object.
    auto* animator = orrery::New<FenraEngine::Animator>();
    // The exception has the same name as for a null animator but another source: here the managed
    // object exists and it is the engine side that is absent.
    EXPECT_EQ(util_test::Raised([&] { flag->OnStateEnter(animator, {}, 0); }), "NullReferenceException");
    EXPECT_EQ(util_test::Raised([&] { flag->OnStateExit(animator, {}, 0); }), "NullReferenceException");
}
}
}
