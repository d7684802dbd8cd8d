// The quality tier in a played scene: the profile chosen for the device model
// the host reports (generation first, the last match winning, then platform,
// then the fallback with its error line), what applying a profile switches,
// the 120 Hz choice, and the screen tier with its texture swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/ScreenTransition.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Platform/Host/HostFacts.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace quality_test
{
namespace
{
using Game::QualityProfile;
using Game::QualityTier;

// Builds a managed array, which the tier's fields require, with the values in the order given. An
// empty list gives an array of length 0, not null.
template<class T>
orrery::ArrayOf<T>* ArrayWith(std::initializer_list<T> values)
{
    auto* array = orrery::ArrayOf<T>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T value : values)
        (*array)[i++] = value;
    return array;
}

// The engine calls that a profile and a screen tier make, as the tests see them.
struct EngineCalls
{
    // -1 means the call was never made; 0 would not do, since it is a value the tier really
    // passes.
    int frameRate = -1, vSyncCount = -1, antiAliasing = -1;
    // What LoadResource can find, by path; each test fills it as needed.
    std::map<std::string, FenraEngine::Texture*> resources;
    // Every path asked for, including those that were not found.
    std::vector<std::string> loads;
    std::vector<FenraEngine::Object*> unloads;
};
// Global because internal calls are registered as plain function pointers, which cannot carry a
// fixture with them.
EngineCalls g_Calls;

void RecordFrameRate(int32_t rate)
{
    g_Calls.frameRate = rate;
}
void RecordVSync(int32_t count)
{
    g_Calls.vSyncCount = count;
}
void RecordAntiAliasing(int32_t samples)
{
    g_Calls.antiAliasing = samples;
}
// Serves loads from the test's map and ignores the requested type. It answers for the whole scene,
// so the list may also hold paths that a test did not cause.
FenraEngine::Object* LoadResource(orrery::String* path, orrery::ReflectionType*)
{
    g_Calls.loads.push_back(Game::Utf8Of(path));
    const auto found = g_Calls.resources.find(Game::Utf8Of(path));
    return found != g_Calls.resources.end() ? found->second : nullptr;
}
void RecordUnload(FenraEngine::Object* asset)
{
    g_Calls.unloads.push_back(asset);
}
// The casts erase the function types, so each recorder's parameters have to be kept in step by
// hand with the signature in its key.
void RecordQualityCalls()
{
    orrery::RegisterInternalCall("FenraEngine.Application::set_targetFrameRate(System.Int32)",
                                 reinterpret_cast<const void*>(&RecordFrameRate));
    orrery::RegisterInternalCall("FenraEngine.QualitySettings::set_vSyncCount(System.Int32)",
                                 reinterpret_cast<const void*>(&RecordVSync));
    orrery::RegisterInternalCall("FenraEngine.QualitySettings::set_antiAliasing(System.Int32)",
                                 reinterpret_cast<const void*>(&RecordAntiAliasing));
    orrery::RegisterInternalCall("FenraEngine.Resources::Load(System.String,System.Type)", reinterpret_cast<const void*>(&LoadResource));
    orrery::RegisterInternalCall("FenraEngine.Resources::UnloadAsset(FenraEngine.Object)", reinterpret_cast<const void*>(&RecordUnload));
}

// Generations 39 ("iPhone10,3"), 31 ("iPhone9,1") and 25 ("iPhone8,1"); platform 8 is this player's.
constexpr const char* kProfiles = R"("profiles": [
    {"label": "Older", "deviceGenerations": [39, 31], "platforms": [8], "targetFrameRate": 30, "antiAliasing": 2, "vSync": 1,
     "terrainQuality": 2, "objectsActive": 1, "behavioursEnabled": 1},
    {"label": "Player", "platforms": [8], "targetFrameRate": 45, "terrainQuality": 2, "objectsActive": 1, "behavioursEnabled": 1},
    {"label": "Newer", "deviceGenerations": [39, 25], "targetFrameRate": 50, "terrainQuality": 3, "objectsActive": 0,
     "behavioursEnabled": 0},
    {"label": "Fallback", "targetFrameRate": 24, "terrainQuality": 1, "objectsActive": 1, "behavioursEnabled": 1}])";

// Starts a scene whose tier holds the four profiles above, on a host that reports a known device
// model.
class QualityTierPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset, the recorders and the model all come before Start, because the tier chooses
        // and applies a profile while starting. The first test reads the frame rate recorded then.
        g_Calls = {};
        RecordQualityCalls();
        PlatformHost::SetHostDeviceModel("iPhone10,3");
        SceneDocument scene;
        scene.AddGameObject("Quality", {SceneDocument::Script("QualityTier", kProfiles)});
        // This object and the next are not tied to the tier by the scene; the test that needs them
        // adds them to its lists.
        scene.AddGameObject("Optional", {});
        scene.AddGameObject("Switched", {SceneDocument::Script("ScreenTransitionAnchor")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Tier = QualityTier::get_Instance();
        ASSERT_NE(m_Tier, nullptr);
    }
    void TearDown() override
    {
        // The game stops before the host values are put back, so the running scene never sees them
        // change. Model and screen belong to the host, not to the fixture, and would otherwise
        // carry over into later tests.
        m_Game.Stop();
        PlatformHost::SetHostDeviceModel(nullptr);
        PlatformHost::GetMainScreen() = PlatformHost::ScreenState{};
    }
    static FenraEngine::GameObject* Named(const char* name) { return FenraEngine::GameObject::Find(orrery::String::New(name)); }

    GameTestScene m_Game;
    QualityTier* m_Tier = nullptr;
};

TEST_F(QualityTierPlayerTest, TheDeviceGetsTheLastProfileOfItsGenerationElseOfItsPlatformElseTheFallback)
{
    EXPECT_EQ(Game::Utf8Of(m_Tier->activeProfile->label), "Newer") << "chosen at start for the host's stand-in model";
    EXPECT_EQ(g_Calls.frameRate, 50);

    // Generation is tried before platform: "iPhone9,1" is generation 31, which only "Older" lists,
    // so that wins although "Player" comes later and matches platform 8. Without a generation both
    // of those match the platform, and the later one, "Player", is taken.
    const struct
    {
        const char* model;
        // When false, no profile lists a platform, which leaves only the fallback.
        bool platformsListed;
        const char* profile;
        // The generation number as text where the model has one, otherwise the model string
        // itself.
        std::string deviceName;
        bool errorLine;
    } cases[] = {
        {"iPhone10,3", true, "Newer", "39", false},  // both generation profiles list it: the later wins over the platform
        {"iPhone9,1", true, "Older", "31", false},
        {"iPhone8,1", true, "Newer", "25", false},
        {PlatformHost::kHostDeviceModel, true, "Player", PlatformHost::kHostDeviceModel, false},  // no generation: the last platform match
        {PlatformHost::kHostDeviceModel, false, "Fallback", PlatformHost::kHostDeviceModel, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        PlatformHost::SetHostDeviceModel(c.model);
        // Only the first two profiles list a platform. They are set afresh for each case, so a row
        // does not depend on what the row before it left.
        for (int i : {0, 1})
            (*m_Tier->profiles)[i]->platforms = c.platformsListed ? ArrayWith<int32_t>({8}) : nullptr;
        // Made anew for each case and before the selection, so it holds only the lines this one
        // selection logs.
        LogCapture log(Game::quality_texts::kNoProfileLine);
        m_Tier->SelectProfile();
        EXPECT_EQ(Game::Utf8Of(m_Tier->activeProfile->label), c.profile);
        EXPECT_EQ(Game::Utf8Of(m_Tier->deviceName), c.deviceName);
        EXPECT_EQ(log.GetEntries().size(), c.errorLine ? 1u : 0u);
        EXPECT_EQ(m_Tier->activeProfile->platforms, nullptr) << "the copy carries no platforms";
        EXPECT_NE(m_Tier->activeProfile, (*m_Tier->profiles)[3]) << "a copy, not the listed profile";
    }
}

TEST_F(QualityTierPlayerTest, ApplyingAProfileSwitchesTheOptionalObjectsAndBehavioursAndSetsTheEngine)
{
    FenraEngine::GameObject* optional = Named("Optional");
    auto* behaviour = Named("Switched")->GetComponent<Game::ScreenTransitionAnchor>();
    auto* destroyed = Game::NewCarrier("Gone")->AddComponent<Game::ScreenTransitionAnchor>();
    m_Tier->optionalObjects->Add(optional);
    // The entry about to be destroyed goes in ahead of the live one, so the tier has to get past
    // it to reach the behaviour checked below.
    m_Tier->optionalBehaviours->Add(destroyed);
    m_Tier->optionalBehaviours->Add(behaviour);
    // Destroyed only after it was added: the list still holds the managed object while its native
    // side is gone.
    FenraEngine::Object::DestroyImmediate(destroyed->get_gameObject());

    // "Newer" has both switches at 0 and names no vSync, which is therefore applied as 0.
    m_Tier->UseProfile((*m_Tier->profiles)[2]);
    EXPECT_FALSE(optional->get_activeSelf());
    EXPECT_FALSE(behaviour->get_enabled());
    EXPECT_EQ(m_Tier->optionalBehaviours->get_Count(), 1) << "the destroyed entry is dropped, never touched";
    EXPECT_EQ(g_Calls.vSyncCount, 0);

    // "Older" turns both switches on again, so entries switched off earlier must still be in the
    // lists.
    m_Tier->UseProfile((*m_Tier->profiles)[0]);
    EXPECT_TRUE(optional->get_activeSelf());
    EXPECT_TRUE(behaviour->get_enabled());
    EXPECT_EQ(g_Calls.antiAliasing, 2);
    EXPECT_EQ(g_Calls.vSyncCount, 1);
    EXPECT_EQ(g_Calls.frameRate, 30);

    // 120 frames per second only where the display offers it and the player chose it.
    const struct
    {
        // Both conditions are needed: 120 Hz with preference 0, or 60 Hz with preference 1, keeps
        // the 30 of "Older", the profile still active.
        int displayRate, preference, frameRate;
    } rates[] = {{120, 1, 120}, {120, 0, 30}, {60, 1, 30}};
    for (const auto& r : rates)
    {
        PlatformHost::GetMainScreen().maximumFramesPerSecond = r.displayRate;
        FenraEngine::PlayerPrefs::SetInt(orrery::String::New(Game::quality_texts::kHighFrameRateKey), r.preference);
        // Applies the active profile again without choosing anew; display rate and preference have
        // to be set before it to have an effect.
        m_Tier->ApplyProfile();
        EXPECT_EQ(g_Calls.frameRate, r.frameRate) << r.displayRate << " Hz, preference " << r.preference;
    }
    // Preferences are not part of what the tear-down resets, so the key is removed here.
    FenraEngine::PlayerPrefs::DeleteKey(orrery::String::New(Game::quality_texts::kHighFrameRateKey));
}

TEST_F(QualityTierPlayerTest, TheScreenTierSwapsTheScaledTexturesOnlyWhenItChanges)
{
    // The steps compare textures by pointer, so the two sizes play no part in the result.
    auto* small = orrery::New<FenraEngine::Texture2D>();
    small->Construct(2, 2);
    auto* large = orrery::New<FenraEngine::Texture2D>();
    large->Construct(4, 4);
    // The set below is named only "Sky"; the tier has to build these two paths from that name and
    // the tier number.
    g_Calls.resources = {{"Textures/Sky_Low", small}, {"Textures/Sky_High", large}};
    auto* material = orrery::New<FenraEngine::Material>();
    material->Construct(FenraEngine::Shader::Find(orrery::String::New("Standard")));
    auto* target = orrery::New<Game::ScaledTextureTarget>();
    target->material = material;
    // The target names no property of its own, so the texture is expected under the default one,
    // which the checks read.
    target->useDefaultProperty = true;
    auto* set = orrery::New<Game::ScaledTextureSet>();
    set->name = orrery::String::New("Sky");
    set->targets = ArrayWith<Game::ScaledTextureTarget*>({target});
    m_Tier->scaledTextures = ArrayWith<Game::ScaledTextureSet*>({set});
    orrery::String* property = orrery::String::New(Game::quality_texts::kDefaultTextureProperty);

    // The screen keeps its width throughout and the steps move the threshold around it, so the
    // cases hold for whatever width the host has.
    const int32_t width = FenraEngine::Screen::get_width();
    const struct
    {
        int32_t threshold, tier;
        FenraEngine::Texture* texture;
        // Loads and unloads are running totals over the steps, not counts for one step.
        size_t loads;
        std::vector<FenraEngine::Object*> unloads;
    } steps[] = {
        {width + 1, 1, small, 1, {}},     // one pixel short of the large tier
        {width + 1, 1, small, 1, {}},     // the same width again: nothing reloaded
        {width, 2, large, 2, {small}},    // exactly the threshold: large; the small texture unloaded
        {width / 2, 2, large, 2, {small}},
    };
    // Start has already picked a tier, before there were any scaled textures. 0 is neither tier,
    // so the first step counts as a change and loads.
    m_Tier->screenTier = 0;
    for (const auto& step : steps)
    {
        m_Tier->screenWidthThreshold = step.threshold;
        // With a width of 100 the thresholds are 101, 101, 100 and 50, giving tiers 1, 1, 2 and 2.
        // Only the first and third steps change the tier, so loads stand at 1, 1, 2 and 2.
        m_Tier->UpdateForScreen();
        EXPECT_EQ(m_Tier->screenTier, step.tier) << step.threshold;
        EXPECT_EQ(material->GetTexture(property), step.texture) << step.threshold;
        EXPECT_EQ(set->current, step.texture);
        // rfind from position 0 matches only at the start of the path, which leaves out anything
        // else the scene loads.
        EXPECT_EQ(std::count_if(g_Calls.loads.begin(), g_Calls.loads.end(),
                                [](const std::string& path) { return path.rfind("Textures/Sky", 0) == 0; }),
                  static_cast<long>(step.loads));
        // Compares the whole list, so an extra unload or the wrong texture fails too.
        EXPECT_EQ(g_Calls.unloads, step.unloads);
    }

    // A texture missing from the resources leaves its targets with none.
    g_Calls.resources.clear();
    // Called directly, so no threshold is needed to leave tier 2. LoadResource now finds nothing
    // and returns null, and that null has to replace the large texture in both the material and
    // the set.
    m_Tier->ApplyScreenTier(1);
    EXPECT_EQ(material->GetTexture(property), nullptr);
    EXPECT_EQ(set->current, nullptr);
}
}
}
