// The character set in the played scene: the selection applied at start-up
// and on request (activation, renderers, stats, anchors, saved index), the
// restore step's unlock check, the select buttons, and the animation driver's
// poses and animator parameters, seen on the managed animator's calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Game/Flow/GoalManager.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSelectButton.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterTexts.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/UI/UICharacterList.h"
#include "Game/Util/GameTexts.h"
#include "Game/World/BreakableObstacle.h"
#include "Platform/Orrery/InternalCall.h"
#include "Kits/UIKit/Controls.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace character_test
{
namespace
{
using FenraEngine::Animator;
using FenraEngine::Vector3;
using Game::Character;
using Game::CharacterSet;
using Game::PlayerController;

// The calls that reach the animator's native side, in order.
struct AnimatorCall
{
    // The tests compare this text literally, so each recorder's tag must stay in step with the
    // string its tests expect.
    std::string kind;
    Animator* animator;
    // The hash of the parameter or state. It is 0 for calls that carry a name or no target at all.
    int32_t id;
    // One number for every kind of call: a bool as 1 or 0, a float as it is, a cross-fade's length
    // or an update's step in seconds.
    float value;
    std::string name;
    // Game time of the call.
    float time = 0.0f;
    // Where a cross-fade enters: its layer, the state's normalized time and the transition's.
    int32_t layer = 0;
    float normalizedTime = 0.0f;
    float transitionTime = 0.0f;
};
// Shared by all tests in the process. SetUp empties it, and a test empties it again just before
// the frame it wants to look at on its own.
std::vector<AnimatorCall> g_AnimatorCalls;

// The recorders are registered as untyped pointers, so the compiler can't check them: the
// parameters, with the animator first, must match the signature text they are registered under.
void RecordSetBool(Animator* self, int32_t id, bool value)
{
    g_AnimatorCalls.push_back({"SetBool", self, id, value ? 1.0f : 0.0f, {}});
}
void RecordSetFloat(Animator* self, int32_t id, float value)
{
    g_AnimatorCalls.push_back({"SetFloat", self, id, value, {}});
}
void RecordSetFloatByName(Animator* self, orrery::String* name, float value)
{
    // The only recorder that stamps the time, because the idle variant test measures the gaps
    // between these calls. In the other kinds the field stays 0.
    g_AnimatorCalls.push_back({"SetFloatByName", self, 0, value, Game::Utf8Of(name), FenraEngine::Time::get_time()});
}
void RecordCrossFade(Animator* self, int32_t state, float seconds, int32_t layer, float time, float transitionTime)
{
    // The braces fill the first five members only. The cross-fade's own fields start at their
    // defaults and are set by name below.
    AnimatorCall call{"CrossFade", self, state, seconds, {}};
    call.layer = layer;
    call.normalizedTime = time;
    call.transitionTime = transitionTime;
    g_AnimatorCalls.push_back(call);
}
void RecordUpdate(Animator* self, float seconds)
{
    g_AnimatorCalls.push_back({"Update", self, 0, seconds, {}});
}

// The outfit textures by resource path; other paths load as the engine loads them.
std::map<std::string, FenraEngine::Texture*> g_Outfits;
// Kept in order of unloading and compared by pointer, so a test can tell which texture went and
// which went first.
std::vector<FenraEngine::Object*> g_Unloaded;
using LoadFunction = FenraEngine::Object* (*)(orrery::String*, orrery::ReflectionType*);

// Answers from the test's map first and passes every other path on, so a test controls just the
// paths it has registered and the engine's own loads still work.
FenraEngine::Object* LoadOutfit(orrery::String* path, orrery::ReflectionType* type)
{
    const auto found = g_Outfits.find(Game::Utf8Of(path));
    if (found != g_Outfits.end())
        return found->second;
    // The engine registers its own calls as the player starts.
    const auto engineLoad = reinterpret_cast<LoadFunction>(const_cast<void*>(orrery::LookupInternalCall("FenraEngine.Resources::Load")));
    // The engine's loader is looked up on each call and not kept, since it may not be registered
    // yet on an early one. Without it the load yields null, like a path that holds nothing.
    return engineLoad != nullptr ? engineLoad(path, type) : nullptr;
}
void RecordUnload(FenraEngine::Object* asset)
{
    g_Unloaded.push_back(asset);
}

// The animator module is not built: the scene's animators are managed ones
// whose calls these recorders receive. Outfit loads and unloads are recorded too.
void RecordAnimatorCalls()
{
    // These signature strings are the lookup keys. A changed parameter type in one of them would
    // leave the recorder registered under a key that no longer names the intended call.
    orrery::RegisterInternalCall("FenraEngine.Resources::Load(System.String,System.Type)", reinterpret_cast<const void*>(&LoadOutfit));
    orrery::RegisterInternalCall("FenraEngine.Resources::UnloadAsset(FenraEngine.Object)", reinterpret_cast<const void*>(&RecordUnload));
    orrery::RegisterInternalCall("FenraEngine.Animator::SetBoolID(System.Int32,System.Boolean)",
                                 reinterpret_cast<const void*>(&RecordSetBool));
    orrery::RegisterInternalCall("FenraEngine.Animator::SetFloatID(System.Int32,System.Single)",
                                 reinterpret_cast<const void*>(&RecordSetFloat));
    orrery::RegisterInternalCall("FenraEngine.Animator::SetFloatString(System.String,System.Single)",
                                 reinterpret_cast<const void*>(&RecordSetFloatByName));
    orrery::RegisterInternalCall(
        "FenraEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single,System.Single)",
                                 reinterpret_cast<const void*>(&RecordCrossFade));
    orrery::RegisterInternalCall("FenraEngine.Animator::Update(System.Single)", reinterpret_cast<const void*>(&RecordUpdate));
}

std::string Position(float x, float y)
{
    // std::to_string writes six decimals, so 10 becomes 10.000000, which is still a valid JSON
    // number. z stays 0, which is why the expected positions below end in 0.
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

// Two characters: A (unlocked from the start) and B (unlock level 5, or 2 in the alternate goal set).
std::string CharacterScene()
{
    SceneDocument scene;
    scene.AddGameObject("Stats", {SceneDocument::Script("RunStats")});
    // At level 3 character B is locked, since 3 + 1 is below its unlock level 5. Tests that need
    // it unlocked raise the level or switch the goal set.
    scene.AddGameObject("Goals", {SceneDocument::Script("GoalManager", R"("currentLevel": 3)")});
    scene.AddGameObject("List", {SceneDocument::Script("UICharacterList")});
    const auto crash = scene.AddGameObject("Crash", {SceneDocument::Script("BreakableObstacle")});
    const auto held = scene.AddGameObject("Held", {});
    // The player's components follow its game object and transform: body, riding mode, controller.
    const int64_t boardMode = scene.NextID() + 3;
    // With n as the next id, the game object is n, the transform n + 1, the body n + 2, the board
    // controller n + 3 and the player controller n + 4. Adding or moving a component here shifts
    // boardMode's + 3 and the component indices 0 and 2 used for the character set.
    const auto player = scene.AddGameObject(
        "Player", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 1}})", SceneDocument::Script("BoardController"),
                   SceneDocument::Script("PlayerController", R"("board": )" + SceneDocument::Reference(boardMode) +
                                                                 R"(, "crashObject": )" + SceneDocument::Reference(crash.components[0]) +
                                                                 R"(, "heldItem": )" + SceneDocument::Reference(held.transform))});
    // All three coordinates differ from 0 so that a selection that overwrites x or z, and not y
    // alone, would show.
    const auto holder = scene.AddGameObject("BoardHolder", {}, R"({"m_LocalPosition": {"x": 3, "y": 7, "z": 4}})");
    const auto chain = scene.AddGameObject("Chain", {SceneDocument::Script("PlayerChain")});
    const auto bodyAnchor = scene.AddGameObject("BodyAnchor", {});
    const auto boardAnchor = scene.AddGameObject("BoardAnchor", {});
    std::string characterList;
    // Each value differs between the two characters, so a check on gravity, width, height or
    // position tells whose data was applied.
    const struct
    {
        const char* name;
        const char* stats;
        float x;
    } kCharacters[] = {
        {"A", R"("textureName": "A", "unlockLevel": 0, "gravityScale": 0.5, "boardOffset": 0.4, "chainWidth": 0.2)", 10.0f},
        {"B", R"("textureName": "B", "unlockLevel": 5, "alternateUnlockLevel": 2, "gravityScale": 2, "boardOffset": 0.9,
                 "chainWidth": 0.3)", 20.0f}};
    for (const auto& c : kCharacters)
    {
        // The stats are an object of their own with no game object, so they are referred to by the
        // id returned here.
        const int64_t stats =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "CharacterStats", )" + std::string(c.stats) + "}}");
        // Nine points per character, point k at (x + k, k). For A, whose x is 10, point 7 lies at
        // (17, 7), so a position read in a test names both the character and the point.
        std::string points;
        for (int kind = 0; kind < 9; ++kind)
            points += (kind == 0 ? "" : ", ") +
                      SceneDocument::Reference(scene.AddGameObject(std::string(c.name) + "Point" + std::to_string(kind), {},
                                                                   Position(c.x + kind, kind)).transform);
        const auto rig = scene.AddGameObject(std::string(c.name) + "Rig", {SceneDocument::Script("CharacterAttachPoints",
                                                                                                  R"("points": [)" + points + "]")});
        // The sprite renderer is the character object's first component: after its game object and transform.
        const int64_t renderer = scene.NextID() + 2;
        // The renderer's id is computed before this call as next id + 2, so the sprite renderer
        // has to stay first in the list. The same order makes the Character component number 1
        // below.
        const auto character = scene.AddGameObject(
            c.name, {R"({"class": "SpriteRenderer", "fields": {}})",
                     SceneDocument::Script("Character", R"("stats": )" + SceneDocument::Reference(stats) + R"(, "attachPoints": )" +
                                                            SceneDocument::Reference(rig.components[0]) + R"(, "renderer": )" +
                                                            SceneDocument::Reference(renderer))});
        // The list order is the index the tests use: A is 0 and B is 1.
        characterList += (characterList.empty() ? "" : ", ") + SceneDocument::Reference(character.components[1]);
    }
    // Added last because it refers to ids that exist only once the player, chain, anchors and
    // characters have been added.
    scene.AddGameObject(
        "Characters",
        {SceneDocument::Script("CharacterSet",
                               R"("characters": [)" + characterList + R"(], "player": )" + SceneDocument::Reference(player.components[2]) +
                                   R"(, "body": )" + SceneDocument::Reference(player.components[0]) + R"(, "chain": )" +
                                   SceneDocument::Reference(chain.components[0]) + R"(, "boardHolder": )" +
                                   SceneDocument::Reference(holder.transform) + R"(, "bodyAnchor": )" +
                                   SceneDocument::Reference(bodyAnchor.transform) + R"(, "boardAnchor": )" +
                                   SceneDocument::Reference(boardAnchor.transform))});
    return scene.Text();
}

class CharacterPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The recorders are in place before the scene is built and started, and the clear that
        // follows drops whatever an earlier test left in the global list.
        RecordAnimatorCalls();
        g_AnimatorCalls.clear();
        ASSERT_TRUE(m_Game.Build(CharacterScene()));
        ASSERT_TRUE(m_Game.Start());
        m_Set = CharacterSet::get_Instance();
        ASSERT_NE(m_Set, nullptr);
        // The tests index characters 0 and 1 directly, so a scene that lost one must stop here.
        ASSERT_EQ(m_Set->characters->get_Count(), 2);
        m_Player = PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        // The rider's own frame stays out: the tests set its state.
        ASSERT_NE(m_Player->board, nullptr);
        // With both components disabled, the state and acceleration a test writes stay as written
        // while frames run, so a pose can be traced to them alone.
        m_Player->set_enabled(false);
        m_Player->board->set_enabled(false);
    }
    void TearDown() override
    {
        // The map holds plain pointers to this test's textures. Left in place, they would be
        // handed to the next test after their scene is gone.
        g_Outfits.clear();
        for (Animator* animator : m_Animators)
            animator->m_CachedPtr = nullptr;
        // The animators only borrowed their native pointers from the characters, so these are
        // cleared first. That way the shutdown doesn't meet two managed objects that claim the
        // same native one.
        m_Game.Stop();
    }

    Character* CharacterAt(int index) { return m_Set->characters->get_Item(index); }
    // A managed animator on the character's object whose calls the recorders receive.
    Animator* GiveAnimator(int index)
    {
        // The scene gives its characters no animator, so a test that wants to see calls has to ask
        // for one here, and before the step that makes those calls.
        auto* animator = orrery::New<Animator>();
        // The pointer is borrowed, not owned. The recorders never read through it: they keep the
        // managed animator's address, which is what CallsOf compares.
        animator->m_CachedPtr = CharacterAt(index)->m_CachedPtr;
        CharacterAt(index)->animator = animator;
        m_Animators.push_back(animator);
        return animator;
    }
    // Returns a copy in call order, so a result stays valid after the global list is cleared or
    // grows.
    static std::vector<AnimatorCall> CallsOf(Animator* animator)
    {
        std::vector<AnimatorCall> calls;
        for (const AnimatorCall& call : g_AnimatorCalls)
            if (call.animator == animator)
                calls.push_back(call);
        return calls;
    }
    // Only stores the values. The pose changes when the next frame runs, so a RunFrames call has
    // to follow before anything is checked.
    void SetPlayer(int32_t state, float accel)
    {
        m_Player->state = state;
        m_Player->accelSmoothed = accel;
    }

    GameTestScene m_Game;
    CharacterSet* m_Set = nullptr;
    PlayerController* m_Player = nullptr;
    std::vector<Animator*> m_Animators;
};

// Adds nothing to the fixture. It gives the animation tests a suite name of their own, so they can
// be filtered apart from the selection tests.
class CharacterAnimationPlayerTest : public CharacterPlayerTest
{
};

TEST_F(CharacterPlayerTest, StartUpSelectsTheSavedCharacterAndSelectingAppliesItsObjectStatsAndBoardHeight)
{
    EXPECT_EQ(m_Set->GetCurrentIndex(), 0);
    EXPECT_EQ(m_Set->GetCurrentStats(), CharacterAt(0)->stats);
    EXPECT_TRUE(CharacterAt(0)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(CharacterAt(1)->get_gameObject()->get_activeSelf());
    // The normal look (the player's look options) draws every character's main renderer again.
    EXPECT_TRUE(CharacterAt(1)->renderer->get_enabled());
    EXPECT_EQ(m_Set->GetCurrentTuningPair(), FenraEngine::Vector2(2.0f, 2.0f));

    // No frame runs between this call and the checks below, so all of its effects must be in place
    // when it returns.
    m_Set->SelectCharacter(1);
    EXPECT_EQ(Game::RunStats::GetData()->selectedCharacter, 1) << "the selection is saved";
    EXPECT_FALSE(CharacterAt(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(CharacterAt(1)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Set->GetCurrentStats(), CharacterAt(1)->stats) << "tuning reads follow the selection";
    EXPECT_FLOAT_EQ(m_Set->body->get_gravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(m_Set->chain->startWidth, 0.3f);
    EXPECT_FLOAT_EQ(m_Set->chain->endWidth, 0.3f);
    // B's board offset is 0.9, so y goes from the scene's 7 to -(0.9 + 0.1) = -1, while x and z
    // keep the scene's 3 and 4.
    const Vector3 holder = m_Set->boardHolder->get_localPosition();
    EXPECT_FLOAT_EQ(holder.y, -1.0f) << "-(board offset + 0.1)";
    EXPECT_FLOAT_EQ(holder.x, 3.0f);
    EXPECT_FLOAT_EQ(holder.z, 4.0f);

    // Pose 9 with variant 0 is also what player state 0 gives, and the gravity of 0.5 shows that
    // the reset applies A's stats and doesn't just change the index.
    m_Set->ResetToDefault();
    EXPECT_EQ(m_Set->GetCurrentIndex(), 0);
    EXPECT_EQ(m_Set->get_Pose(), 9);
    EXPECT_EQ(m_Set->get_PoseVariant(), 0);
    EXPECT_FLOAT_EQ(m_Set->body->get_gravityScale(), 0.5f);
}

TEST_F(CharacterPlayerTest, SelectingSwapsTheOutfitTexturesAndUnloadsOnlyTheReplacedOnes)
{
    const auto newMaterial = [] {
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(FenraEngine::Shader::Find(Game::Text("Standard")));
        return material;
    };
    // Registers the texture under its path as it makes it, so the next selection that asks for
    // this path gets exactly this object and the checks can compare pointers.
    const auto newTexture = [](const std::string& path) {
        auto* texture = orrery::New<FenraEngine::Texture2D>();
        texture->Construct(2, 2);
        g_Outfits[path] = texture;
        return texture;
    };
    m_Set->primaryMaterial = newMaterial();
    m_Set->secondaryMaterial = newMaterial();
    // The path is the folder, the character's textureName and a suffix for the outfit or the
    // board. Each character therefore needs two entries.
    FenraEngine::Texture* outfitA = newTexture("Characters/A_Outfit");
    FenraEngine::Texture* boardA = newTexture("Characters/A_Board");
    FenraEngine::Texture* outfitB = newTexture("Characters/B_Outfit");
    FenraEngine::Texture* boardB = newTexture("Characters/B_Board");
    orrery::String* property = Game::Text(Game::character_texts::kOutfitTextureProperty);
    // Cleared before the first selection, so the empty check further down covers two cases: a
    // texture set where none was, and a texture replaced by itself.
    g_Unloaded.clear();

    m_Set->SelectCharacter(0);
    EXPECT_EQ(m_Set->primaryMaterial->GetTexture(property), outfitA);
    EXPECT_EQ(m_Set->secondaryMaterial->get_mainTexture(), boardA);
    // Loads the same two objects again. Unloading the old ones here would take away the textures
    // the materials still use.
    m_Set->Reselect();
    EXPECT_TRUE(g_Unloaded.empty()) << "the same textures again: nothing unloaded";

    m_Set->SelectCharacter(1);
    EXPECT_EQ(m_Set->primaryMaterial->GetTexture(property), outfitB);
    EXPECT_EQ(m_Set->secondaryMaterial->get_mainTexture(), boardB);
    // Both the contents and the order count: the outfit is unloaded before the board.
    EXPECT_EQ(g_Unloaded, (std::vector<FenraEngine::Object*>{outfitA, boardA}));

    // With the map empty, both paths go on to the engine's loader, which finds nothing there and
    // returns null.
    g_Outfits.clear();
    g_Unloaded.clear();
    m_Set->SelectCharacter(0);
    EXPECT_EQ(m_Set->primaryMaterial->GetTexture(property), nullptr) << "a path that loads nothing sets no texture";
    EXPECT_EQ(m_Set->secondaryMaterial->get_mainTexture(), nullptr);
    // The old textures are unloaded even though nothing took their place.
    EXPECT_EQ(g_Unloaded, (std::vector<FenraEngine::Object*>{outfitB, boardB}));

    // The scene has no quality tier until this point, so the earlier selections used the paths
    // without a suffix.
    auto* quality = Game::NewCarrier("Quality")->AddComponent<Game::QualityTier>();
    quality->screenTier = Game::QualityTier::kSmallScreen;
    // Only the outfit gets a small version and the full-size entries were cleared above, so the
    // check can pass only if the suffixed path was asked for.
    FenraEngine::Texture* smallOutfit = newTexture("Characters/A_Outfit_Low");
    m_Set->Reselect();
    EXPECT_EQ(m_Set->primaryMaterial->GetTexture(property), smallOutfit) << "tier 1 takes the small screens' suffix";
}

TEST_F(CharacterPlayerTest, SelectingCrossFadesTheNewAnimatorToItsStartAndPosesItAtOnce)
{
    // Given to B while A is still current, so the calls recorded for it come from the selection
    // alone.
    Animator* animator = GiveAnimator(1);
    m_Set->SelectCharacter(1);
    const std::vector<AnimatorCall> calls = CallsOf(animator);
    // Exactly two calls, with no frame run. The size is asserted because the checks below index
    // into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, "CrossFade");
    EXPECT_EQ(calls[0].id, FenraEngine::Animator::StringToHash(Game::Text(Game::character_texts::kStartState)));
    EXPECT_FLOAT_EQ(calls[0].value, 0.0f);
    EXPECT_EQ(calls[0].layer, -1) << "the state's own layer";
    EXPECT_EQ(calls[0].normalizedTime, -std::numeric_limits<float>::infinity()) << "from its start";
    EXPECT_EQ(calls[0].transitionTime, 0.0f);
    EXPECT_EQ(calls[1].kind, "Update");
    // An update of 0 seconds applies the state just entered without moving time on. It has to
    // follow the cross-fade: before it, the old state would be posed once more.
    EXPECT_FLOAT_EQ(calls[1].value, 0.0f);
}

TEST_F(CharacterPlayerTest, AMissingAnimatorOrCharacterIsLoggedAndChangesNothingElse)
{
    {
        // The inner scope ends this capture before the second one starts, so the two messages are
        // looked for separately.
        LogCapture log;
        m_Set->Reselect();
        EXPECT_TRUE(log.HasMessage(std::string("A") + Game::character_texts::kNoAnimator)) << log.GetConsoleText();
    }
    LogCapture log;
    // The list holds two characters, so 7 is past its end. The selection then has no current
    // character, but A's object and its gravity of 0.5 stay in force.
    m_Set->SelectCharacter(7);
    EXPECT_TRUE(log.HasMessage(std::string(Game::character_texts::kNoCharacterAt) + "7"));
    EXPECT_EQ(m_Set->GetCurrent(), nullptr);
    EXPECT_TRUE(CharacterAt(0)->get_gameObject()->get_activeSelf()) << "the drawn character stays";
    EXPECT_FLOAT_EQ(m_Set->body->get_gravityScale(), 0.5f);
}

TEST_F(CharacterPlayerTest, RestoringALockedSavedCharacterFallsBackToTheFirstUnlessTheAlternateSetUnlocksIt)
{
    Game::GoalManager* goals = Game::GoalManager::get_Instance();
    ASSERT_NE(goals, nullptr);
    const struct
    {
        // 0 compares the level with unlockLevel, 1 with alternateUnlockLevel. The second and third
        // rows reach the same result through different sets.
        int32_t setMode;
        int32_t level;
        int32_t restored;
    } kCases[] = {
        {0, 3, 0},  // 3 + 1 < 5: locked
        {0, 4, 1},  // 4 + 1 == 5: unlocked
        {1, 3, 1},  // the alternate unlock level 2 decides
        {1, 0, 0},  // 0 + 1 < 2: locked in the alternate set too
    };
    for (const auto& c : kCases)
    {
        goals->setMode = c.setMode;
        goals->currentLevel = c.level;
        // Written anew in each round, because a round that falls back stores 0 and would leave the
        // next one nothing locked to restore.
        Game::RunStats::GetData()->selectedCharacter = 1;
        m_Set->RestoreSelection();
        SCOPED_TRACE("set " + std::to_string(c.setMode) + " level " + std::to_string(c.level));
        EXPECT_EQ(m_Set->GetCurrentIndex(), c.restored);
        // The fallback is saved as well, so a locked choice is not tried again at the next start.
        EXPECT_EQ(Game::RunStats::GetData()->selectedCharacter, c.restored);
    }
}

TEST_F(CharacterPlayerTest, ASelectButtonIsEnabledOnlyForAnUnlockedCharacterAndAClickSelectsAndRefreshesTheList)
{
    Game::GoalManager* goals = Game::GoalManager::get_Instance();
    auto* carrier = Game::NewCarrier("Select B");
    auto* kitButton = carrier->AddComponent<FenraUI::Button>();
    auto* select = carrier->AddComponent<Game::CharacterSelectButton>();
    select->characterIndex = 1;
    select->button = kitButton;
    // B needs level 5 and the check is level + 1 >= 5: level 3 gives 4 and stays disabled, level 4
    // gives 5 and is the first to enable the button.
    for (const auto& [level, enabled] : {std::pair{3, false}, {4, true}, {9, true}})
    {
        goals->currentLevel = level;
        select->RefreshUnlocked();
        EXPECT_EQ(kitButton->get_isEnabled(), enabled) << "level " << level;
    }
    Game::UICharacterList* list = Game::UICharacterList::get_Instance();
    // Read as a baseline, so refreshes made during start-up don't matter and each click is checked
    // as a difference.
    const int32_t refreshes = list->refreshes;
    // The loop above ended at level 9, so B is unlocked when the click arrives.
    select->OnClick();
    EXPECT_EQ(m_Set->GetCurrentIndex(), 1);
    EXPECT_EQ(list->refreshes, refreshes + 1);
    list->get_gameObject()->SetActive(false);
    select->OnClick();
    EXPECT_EQ(list->refreshes, refreshes + 1) << "an inactive list is left alone";
}

TEST_F(CharacterAnimationPlayerTest, ThePoseFollowsThePlayerStateAndAcceleration)
{
    GiveAnimator(0);
    // In state 1 the upper limits belong to the lower band: above 4/12 is pose 1, exactly 4/12 is
    // already pose 2, exactly 3/12 is pose 3 and exactly 1/12 is pose 0. In states 2 and 3 the
    // sign picks only the variant: 2 below zero, 0 above.
    const struct
    {
        int32_t state;
        float accel;
        int32_t pose;
        int32_t variant;
    } kCases[] = {
        {0, 0.3f, 9, 0},          {1, 0.4f, 1, 1},          {1, 4.0f / 12.0f, 2, 0}, {1, 0.3f, 2, 0},
        {1, 3.0f / 12.0f, 3, 0},  {1, 0.2f, 3, 0},          {1, 0.1f, 4, 0},         {1, 1.0f / 12.0f, 0, 0},
        {1, 0.0f, 0, 0},          {1, -0.01f, 0, 2},        {2, -0.1f, 7, 2},        {2, 0.1f, 7, 0},
        {3, -0.2f, 5, 2},         {3, 0.2f, 5, 0},          {4, -0.3f, 6, 1},        {6, 0.0f, 8, 3},
        {7, 0.0f, 10, 4},         {9, 0.0f, 11, 1},
    };
    for (const auto& c : kCases)
    {
        // Both values are set before the single frame, so each row is judged on its own input and
        // not on the row before it.
        SetPlayer(c.state, c.accel);
        m_Game.RunFrames(1);
        EXPECT_EQ(m_Set->get_Pose(), c.pose) << "state " << c.state << " L " << c.accel;
        EXPECT_EQ(m_Set->get_PoseVariant(), c.variant) << "state " << c.state << " L " << c.accel;
    }
}

TEST_F(CharacterAnimationPlayerTest, EachFrameWritesTheTenParametersInOrderAndStates5And8KeepThePose)
{
    Animator* animator = GiveAnimator(0);
    const auto hash = [](int slot) { return Animator::StringToHash(Game::Text(Game::character_texts::kParameterNames[slot])); };
    // Slot 6 carries the opposite of this flag, so true here is what makes its expected value 0 in
    // the loop.
    m_Player->board->wallHoldAllowed = true;
    // State 3 has to come first: with -0.25 it sets pose 5 and variant 2. States 5 and 8 only keep
    // what they find, so the same expectations hold for them.
    for (const int32_t keptState : {3, 5, 8})
    {
        g_AnimatorCalls.clear();
        SetPlayer(keptState, -0.25f);
        m_Game.RunFrames(1);
        SCOPED_TRACE("state " + std::to_string(keptState));
        EXPECT_EQ(m_Set->get_Pose(), 5) << "airborne, then kept";
        EXPECT_EQ(m_Set->get_PoseVariant(), 2);
        std::vector<AnimatorCall> calls = CallsOf(animator);
        // One float, eight bools and one float make ten, so slot n sits at index 1 + n. An idle
        // variant write in the same frame would make it eleven and fail here.
        ASSERT_EQ(calls.size(), 10u);
        EXPECT_EQ(calls[0].kind, "SetFloat");
        EXPECT_EQ(calls[0].id, hash(8));
        EXPECT_FLOAT_EQ(calls[0].value, -0.25f);
        const float expectedBools[] = {1, 0, 0, 0, 0, 0, 0, 0};
        for (int slot = 0; slot < 8; ++slot)
        {
            EXPECT_EQ(calls[1 + slot].kind, "SetBool");
            EXPECT_EQ(calls[1 + slot].id, hash(slot)) << "slot " << slot;
            EXPECT_EQ(calls[1 + slot].value, expectedBools[slot]) << "slot " << slot;
        }
        EXPECT_EQ(calls[9].kind, "SetFloat");
        EXPECT_EQ(calls[9].id, hash(9));
        // The variant, an integer 2, is written as a float parameter. It comes last, after the
        // pose's bools.
        EXPECT_FLOAT_EQ(calls[9].value, 2.0f);
    }
    m_Player->board->wallHoldAllowed = false;
    g_AnimatorCalls.clear();
    m_Game.RunFrames(1);
    // Slot 6 is at index 1 + 6 = 7. The player is still in state 8 here, so only the flag has
    // changed since the loop.
    EXPECT_EQ(CallsOf(animator)[7].value, 1.0f) << "slot 6: wall hold not allowed";
}

TEST_F(CharacterAnimationPlayerTest, AnchorsAndTheHeldItemFollowTheAttachPointsUnlessTimeStandsStill)
{
    Animator* animator = GiveAnimator(0);
    SetPlayer(1, 0.0f);
    m_Game.RunFrames(1);
    // A starts at x = 10, so its point 1 is (11, 1). The board anchor takes point 7 at (17, 7) and
    // the held item point 8 at (18, 8).
    EXPECT_EQ(m_Set->bodyAnchor->get_position(), Vector3(11, 1, 0));
    EXPECT_EQ(m_Set->boardAnchor->get_position(), Vector3(17, 7, 0));
    auto* held = static_cast<FenraEngine::Transform*>(m_Player->heldItem);
    EXPECT_EQ(held->get_position(), Vector3(18, 8, 0));

    m_Set->SelectCharacter(1);
    m_Player->crashObject->broken = true;
    // Moved to a place no attach point has, so a frame that did move the item would be seen.
    held->set_position(Vector3(-1, -1, 0));
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Set->bodyAnchor->get_position(), Vector3(21, 1, 0)) << "the current character's own points";
    EXPECT_EQ(held->get_position(), Vector3(-1, -1, 0)) << "a broken crash object keeps the item where it is";

    g_AnimatorCalls.clear();
    // Moved off its point for the same reason: if the paused frame still placed the anchor, it
    // would leave the origin.
    m_Set->bodyAnchor->set_position(Vector3(0, 0, 0));
    // State 0 would give pose 9 in a running frame, so any other pose afterwards shows that the
    // paused frame didn't compute one.
    SetPlayer(0, 0.0f);
    FenraEngine::Time::set_timeScale(0.0f);
    m_Game.RunFrames(1);
    // The time scale is global, so it is put back before the checks and the rest of the run goes
    // on at normal speed.
    FenraEngine::Time::set_timeScale(1.0f);
    EXPECT_TRUE(CallsOf(animator).empty());
    EXPECT_EQ(m_Set->bodyAnchor->get_position(), Vector3(0, 0, 0));
    EXPECT_NE(m_Set->get_Pose(), 9) << "no pose while paused";
}

TEST_F(CharacterAnimationPlayerTest, TheIdleVariantIsSetAfterEachWaitOfOneToThreeSeconds)
{
    Animator* animator = GiveAnimator(0);
    // Filters the whole list again on each call, so the loop below sees writes made by the frame
    // it has just run.
    const auto idleCalls = [&] {
        std::vector<AnimatorCall> idle;
        for (const AnimatorCall& call : CallsOf(animator))
            if (call.kind == "SetFloatByName")
                idle.push_back(call);
        return idle;
    };
    const float start = FenraEngine::Time::get_time();
    // Stops at four writes or after 2000 frames, so an idle routine that never writes ends in a
    // failed size check and not in an endless loop.
    for (int frame = 0; frame < 2000 && idleCalls().size() < 4; ++frame)
        m_Game.RunFrames(1);
    const std::vector<AnimatorCall> idle = idleCalls();
    ASSERT_EQ(idle.size(), 4u);
    // The first wait may have begun before start was read, so only its sign is checked. The range
    // applies to the gaps between later writes.
    EXPECT_GT(idle[0].time - start, 0.0f);
    // Waits of 1 to 3 s, each ending on the first frame after it: a frame's slack above.
    constexpr float kFrameSlack = 0.1f;
    for (size_t i = 0; i < idle.size(); ++i)
    {
        EXPECT_EQ(idle[i].name, Game::character_texts::kIdleVariantParameter);
        // Compared exactly, since 0, 1 and 2 have exact float values and anything between them
        // would be wrong.
        EXPECT_TRUE(idle[i].value == 0.0f || idle[i].value == 1.0f || idle[i].value == 2.0f) << idle[i].value;
        if (i > 0)
        {
            EXPECT_GE(idle[i].time - idle[i - 1].time, 1.0f - kFrameSlack) << "wait " << i;
            EXPECT_LE(idle[i].time - idle[i - 1].time, 3.0f + kFrameSlack) << "wait " << i;
        }
    }
}
}
}
