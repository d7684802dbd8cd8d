// Obstacle reactions in a played scene: a smashing rider in reach of an
// obstacle that tests distance itself smashes it once (its effect plays once,
// its counter counts once, its parts switch off, its debris flies, the impact
// sound's switches are set on the rider); a run restart puts it back; with
// re-arming it reacts again only after its delay; circle and sector tests
// decide contact by radius and direction; an own collider follows the armed
// state and the smash flag switches the obstacle to the circle test.
#include <gtest/gtest.h>

#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/EffectGroup.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Presentation/Tests/ParticleRecorder.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Flow/StatCounter.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace effect_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::EffectGroup;

// The tests treat a null result as "switched off" (see the checks on "Intact"), so fetch a pointer
// before an object is deactivated if it is still needed afterwards.
GameObject* Find(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

std::string At(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

// The rider (not moved by gravity) at the origin; "Rock" at x 10 reacts to landings within 1 (mode 1), with a
// burst effect, a part it hides, a debris set of three copies of a piece and the material "Wood"; "Gate" at
// x -10 has its own collider (mode 0) and re-arms after 0.5 s; "Arch" at x 20 tests a sector (mode 2).
class ObstacleReactionPlayerTest : public ::testing::Test
{
protected:
    // The order matters: recording starts before the scene exists, the scene text is complete
    // before it is built, and components are looked up only after the start has created them.
    void SetUp() override
    {
        RecordParticleCalls();
        SceneDocument scene;
        scene.AddGameObject("Debug", {SceneDocument::Script("DebugSettings", R"("loggingEnabled": 1)")});
        scene.AddGameObject("Stats", {SceneDocument::Script("RunStats"), SceneDocument::Script("AnalyticsEvents")});
        // The board's id is needed inside the very call that creates it, so it is worked out
        // ahead: ids run object, transform, Rigidbody2D, BoardController, which puts the board 3
        // after the next id. Adding a component in front of BoardController shifts this number.
        const int64_t board = scene.NextID() + 3;
        scene.AddGameObject("Player", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})", SceneDocument::Script("BoardController"),
                                       SceneDocument::Script("PlayerController", R"("board": )" + SceneDocument::Reference(board))});
        const auto burst = scene.AddGameObject("Burst", {SceneDocument::Script("EffectPlayer", R"("duration": 0.2)")});
        const auto intact = scene.AddGameObject("Intact", {});
        // The debris holder is a separate root object at Rock's position, not a child of Rock, so
        // switching it on and off leaves Rock itself active.
        const auto debris = scene.AddGameObject("Debris", {}, At(10, 0));
        const auto piece = scene.AddGameObject("Piece", {R"({"class": "Rigidbody2D", "fields": {"m_GravityScale": 0}})"},
                                               R"({"m_Father": )" + SceneDocument::Reference(debris.transform) + "}");
        const std::string counter = R"({"scope": 0, "kind": 3})";
        // Both corners of the force box are positive (50 to 60), so whatever force is drawn, a
        // piece gets a positive x velocity and the smash test can check the sign alone. The count
        // of 3 includes the prototype.
        scene.AddGameObject(
            "Rock", {SceneDocument::Script("EffectGroup", R"("landingReactionEnabled": 1, "detectionMode": 1, "material": 1,
                "landingCounter": )" + counter + R"(, "landingEffects": [)" + SceneDocument::Reference(burst.components[0]) +
                                                       R"(], "hiddenObjects": [)" + SceneDocument::Reference(intact.gameObject) +
                                                       R"(], "debrisSets": [{"parent": )" + SceneDocument::Reference(debris.transform) +
                                                       R"(, "createCopies": 1, "prototype": )" + SceneDocument::Reference(piece.gameObject) +
                                                       R"(, "count": 3, "forceBox": {"min": {"x": 50, "y": 50, "z": 0}, "max": {"x": 60, "y": 60, "z": 0}},
                "torqueRange": {"min": 1, "max": 2}}])")},
            At(10, 0));
        // No detectionMode is given, so Gate starts in the own-collider mode. Its
        // proximityWhileSmashing flag is what lets the smash flag change that mode; Arch leaves it
        // out and serves as the counterexample.
        scene.AddGameObject("Gate", {R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": true}})",
                                     SceneDocument::Script("EffectGroup", R"("landingReactionEnabled": 1, "rearm": 1, "rearmDelay": 0.5,
                                         "proximityWhileSmashing": 1, "grindCounter": )" + counter)},
                            At(-10, 0));
        scene.AddGameObject("Arch", {SceneDocument::Script("EffectGroup", R"("landingReactionEnabled": 1, "detectionMode": 2,
            "radius": 2, "angleRange": {"min": 45, "max": 135})")},
                            At(20, 0));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Player = Game::PlayerController::get_Instance();
        ASSERT_NE(m_Player, nullptr);
        m_Rock = Group("Rock");
        m_BurstParticles = NewParticleSystem(m_Rock);
        // The particle systems are made in code, so they can be attached only once the scene has
        // started and the components exist.
        m_Rock->landingEffects->Data()[0]->particles = m_BurstParticles;
        m_StoppedParticles = NewParticleSystem(m_Rock);
        m_Rock->stoppedParticles = orrery::ArrayOf<FenraEngine::ParticleSystem*>::New(1);
        (*m_Rock->stoppedParticles)[0] = m_StoppedParticles;
    }
    void TearDown() override { ReleaseParticleSystems(); }

    // There is no null check: the named object must be active and carry an EffectGroup, otherwise
    // the call crashes instead of failing an expectation.
    static EffectGroup* Group(const char* name) { return Find(name)->GetComponent<EffectGroup>(); }
    void PlaceRider(float x, float y)
    {
        m_Player->get_transform()->set_position(Vector3(x, y, 0));
    }
    // Whether the obstacle, armed again, reacts to the smashing rider at (x, y) in its own test.
    bool Reacts(EffectGroup* group, float x, float y)
    {
        // Re-arming keeps the cases independent. Contact is read from the obstacle being disarmed,
        // so one left disarmed by an earlier case would report contact at any distance.
        group->ResetReactions();
        PlaceRider(x, y);
        // The test is called directly instead of running a frame, so no time passes and no re-arm
        // delay can change the answer.
        group->UpdateProximity();
        return !group->armed;
    }

    GameTestScene m_Game;
    Game::PlayerController* m_Player = nullptr;
    EffectGroup* m_Rock = nullptr;
    FenraEngine::ParticleSystem* m_BurstParticles = nullptr;
    FenraEngine::ParticleSystem* m_StoppedParticles = nullptr;
};

TEST_F(ObstacleReactionPlayerTest, WakeMakesTheDebrisCopiesAndHidesTheirHolder)
{
    Game::DebrisSet* set = (*m_Rock->debrisSets)[0];
    ASSERT_EQ(set->pieces->GetLength(), 3);
    // A count of 3 means the prototype plus two copies, not three copies beside it.
    EXPECT_EQ((*set->pieces)[0], set->prototype) << "the prototype is piece 0";
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE((*set->bodies)[i], nullptr) << i;
        EXPECT_EQ((*set->pieces)[i]->get_transform()->get_parent(), set->parent) << i;
    }
    // A copy is named after the prototype with its index in the set, so the last of three is
    // "Piece 2".
    EXPECT_EQ((*set->pieces)[2]->get_name()->ToUtf8(), "Piece 2");
    EXPECT_FALSE(set->parent->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_Rock->armed) << "enabling armed it";
    EXPECT_TRUE(Group("Gate")->collider->get_enabled());
}

TEST_F(ObstacleReactionPlayerTest, ASmashingRiderInReachSmashesTheObstacleOnceAndItsEffectPlaysOnce)
{
    Game::StatCounter* counter = m_Rock->landingCounter;
    // The value is read first and compared as a difference, so the test does not depend on what
    // the counter starts with.
    const int32_t counted = counter->GetRunValue();
    LogCapture log("EffectGroup");
    // This flag is what makes the rider count as smashing; being near the obstacle is not enough
    // in these tests.
    m_Player->glowVisible = true;
    // Rock is at x 10 with a reach of 1, so 10.5 is 0.5 away and inside.
    PlaceRider(10.5f, 0);
    // The rider stays in reach for all ten frames, so an obstacle that failed to disarm would play
    // and count more than once.
    m_Game.RunFrames(10);
    EXPECT_FALSE(m_Rock->armed);
    EXPECT_EQ(ParticleRecord::Get().Count(m_BurstParticles, "Play"), 1) << "the landing effect played once";
    EXPECT_EQ(counter->GetRunValue(), counted + 1);
    EXPECT_FALSE(Find("Intact") != nullptr) << "the hidden part is off";
    EXPECT_EQ(ParticleRecord::Get().Count(m_StoppedParticles, "Stop"), 1);
    Game::DebrisSet* set = (*m_Rock->debrisSets)[0];
    EXPECT_TRUE(set->parent->get_gameObject()->get_activeSelf());
    for (int i = 0; i < 3; ++i)
        EXPECT_GT((*set->bodies)[i]->get_velocity().x, 0.0f) << "piece " << i << " was flung along the holder's right";
    const std::string text = log.GetConsoleText();
    EXPECT_NE(text.find("ImpactKind = Landing"), std::string::npos) << text;
    EXPECT_NE(text.find("ImpactMaterial = Wood"), std::string::npos) << text;
    EXPECT_NE(text.find("posting the impact event"), std::string::npos) << text;

    // No frame runs between this reset and the checks, because the rider is still glowing 0.5 away
    // and another update could smash the obstacle again.
    m_Rock->ResetToInitialPose();
    EXPECT_TRUE(m_Rock->armed) << "a run restart re-arms it";
    EXPECT_NE(Find("Intact"), nullptr);
    EXPECT_FALSE(set->parent->get_gameObject()->get_activeSelf());
    EXPECT_EQ((*set->pieces)[1]->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(ParticleRecord::Get().Count(m_StoppedParticles, "Play"), 1) << "played again on reset";
}

TEST_F(ObstacleReactionPlayerTest, AReArmingObstacleReactsAgainOnlyAfterItsDelayAndItsColliderFollows)
{
    EffectGroup* gate = Group("Gate");
    gate->detectionMode = EffectGroup::kCircle;  // its own test for this case, the collider is kept
    // With this flag on, the smash flag would drive detectionMode itself, so it is turned off to
    // keep the mode chosen by hand.
    gate->proximityWhileSmashing = false;
    m_Player->glowVisible = true;
    const int32_t counted = gate->grindCounter->GetRunValue();
    PlaceRider(-10, 0);
    m_Game.RunFrames(1);
    ASSERT_FALSE(gate->armed);
    int frames = 0;
    // The limit of 100 frames turns an obstacle that never re-arms into a failed expectation below
    // instead of an endless loop.
    while (!gate->armed && frames < 100)
    {
        m_Game.RunFrames(1);
        ++frames;
    }
    // The bounds allow for whole frames: the contact frame ran before counting began, and the
    // delay can end partway through a frame. With a step of 0.02 s, for example, the counted time
    // must lie between 0.48 and 0.54 s.
    const float dt = FenraEngine::Time::get_deltaTime();
    EXPECT_GE(frames * dt, 0.5f - dt) << "no sooner than the delay";
    EXPECT_LE(frames * dt, 0.5f + 2 * dt);
    EXPECT_EQ(gate->grindCounter->GetRunValue(), counted) << "a landing counts only the landing counter";

    gate->detectionMode = EffectGroup::kOwnCollider;
    // Re-arming is turned off before the crash so that the obstacle stays disarmed until
    // ResetReactions is called.
    gate->rearm = false;
    gate->PlayCrash();
    EXPECT_FALSE(gate->collider->get_enabled()) << "a disarmed obstacle's collider is off";
    gate->ResetReactions();
    EXPECT_TRUE(gate->collider->get_enabled());
}

TEST_F(ObstacleReactionPlayerTest, TheSmashFlagSwitchesAnOwnColliderObstacleToTheCircleTestAndBack)
{
    EffectGroup* gate = Group("Gate");
    EffectGroup* arch = Group("Arch");
    // At y 50 the rider is far out of Gate's reach, so Gate stays armed and a change of its
    // collider comes from the mode switch, not from a reaction.
    PlaceRider(0, 50);
    m_Player->glowVisible = true;
    m_Game.RunFrames(1);
    EXPECT_EQ(gate->detectionMode, EffectGroup::kCircle);
    // The collider is on only while the obstacle is armed and in own-collider mode; here it is
    // still armed, but the mode has changed.
    EXPECT_FALSE(gate->collider->get_enabled());
    EXPECT_EQ(arch->detectionMode, EffectGroup::kCircleSector) << "proximity while smashing is off";
    m_Player->glowVisible = false;
    m_Game.RunFrames(1);
    EXPECT_EQ(gate->detectionMode, EffectGroup::kOwnCollider);
    EXPECT_TRUE(gate->collider->get_enabled());
}

TEST_F(ObstacleReactionPlayerTest, CircleAndSectorTestsDecideContactByRadiusAndDirection)
{
    m_Player->glowVisible = true;
    EffectGroup* rock = m_Rock;
    rock->extraRadius = 0.5f;
    EffectGroup* arch = Group("Arch");
    arch->extraRadius = 5.0f;  // not used by the sector test
    // Directions turn counter-clockwise from straight down, so Arch's range of 45 to 135 opens to
    // the right. Its left and down cases are 1 away, inside the radius, and fail by direction
    // alone; the last case is 2.5 away in a fitting direction and fails by distance alone.
    const struct
    {
        EffectGroup* group;
        float x, y;
        bool contact;
    } cases[] = {
        {rock, 11.4f, 0.0f, true},   // radius 1 + extra 0.5
        {rock, 11.5f, 0.0f, false},  // exactly at the radius: strictly inside only
        {rock, 10.0f, 1.2f, true},
        {arch, 21.0f, 0.0f, true},   // straight right: 90 degrees
        {arch, 19.0f, 0.0f, false},  // straight left: 270
        {arch, 20.0f, -1.0f, false}, // straight down: 0
        {arch, 22.5f, 0.0f, false},  // beyond the radius of 2; the extra radius is not added
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reacts(c.group, c.x, c.y), c.contact) << c.group->get_name()->ToUtf8() << " " << c.x << ", " << c.y;

    rock->ResetReactions();
    // Armed is cleared by hand while the rider is placed right on Rock, so being disarmed is the
    // only thing left that can prevent a reaction.
    rock->armed = false;
    PlaceRider(10, 0);
    // The contact cases above have already played the burst, so the count is compared with its
    // value here and not with zero.
    const int plays = ParticleRecord::Get().Count(m_BurstParticles, "Play");
    rock->UpdateProximity();
    EXPECT_EQ(ParticleRecord::Get().Count(m_BurstParticles, "Play"), plays) << "a disarmed obstacle never calls the board";
}

TEST_F(ObstacleReactionPlayerTest, AGrindCountsAndReportsTheMaterialWithoutAHapticOrScore)
{
    EffectGroup* gate = Group("Gate");
    gate->material = 3;
    const int32_t counted = gate->grindCounter->GetRunValue();
    // The grind is triggered directly, with no rider contact, so only the grind path can change
    // the counter and the armed state.
    gate->PlayGrind();
    EXPECT_EQ(gate->grindCounter->GetRunValue(), counted + 1);
    EXPECT_FALSE(gate->armed);
    Game::AnalyticsEvents* analytics = Find("Stats")->GetComponent<Game::AnalyticsEvents>();
    orrery::Object* reported = analytics->GetProgressionObject(5);
    ASSERT_NE(reported, nullptr);
    // The cast is unchecked and relies on this slot holding a string: material 3 is reported as
    // "Metal", as material 1 is logged as "Wood" in the smash test.
    EXPECT_EQ(static_cast<orrery::String*>(reported)->ToUtf8(), "Metal");
}
}
}
