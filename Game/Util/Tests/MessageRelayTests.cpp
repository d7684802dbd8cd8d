// The relays and the ray probe in scenes played by the player: a message
// reaches every descendant of the relay's object once and the relay's own
// object not at all; the pointer relay streams a press's movement from the
// second frame after activation until the release; the probe's ray finds the
// ground below it and, on the space key of the input script, plays the mesh
// animation of what it hit.
#include <gtest/gtest.h>

#include <string>

#include "Game/Util/MessageRelays.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Game/World/MeshAnimator.h"
#include "Kits/UIKit/EventCamera.h"
#include "Tests/Support/GameTestScene.h"
#include "Classes/InputScript.h"

namespace component_test
{
namespace
{
using FenraEngine::Vector3;

// Transform fields that hang an object under a parent. The id has to be the parent's transform,
// not its game object.
std::string Under(int64_t parent)
{
    return R"({"m_Father": )" + SceneDocument::Reference(parent) + "}";
}

// Only for objects that carry a counter: the result is null for one without it, such as Bare, and
// the name must exist in the scene.
MessageCounter* CounterOf(const char* name)
{
    return FindTransform(name)->GetComponent<MessageCounter>();
}

// The tree is Relay over First, Second and Bare, with Grandchild under First. Lonely stands apart
// with a relay and a counter but no children.
class ChildMessageRelayPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterComponentProbes();
        const std::string counter = Script("GameComponentTests.dll:MessageCounter");
        SceneDocument scene;
        // The relay's object has a counter too, so a message that wrongly reached it would be
        // counted.
        const auto relay = scene.AddGameObject("Relay", {Script("ChildMessageRelay"), counter});
        const auto first = scene.AddGameObject("First", {counter}, Under(relay.transform));
        scene.AddGameObject("Grandchild", {counter}, Under(first.transform));
        scene.AddGameObject("Second", {counter}, Under(relay.transform));
        // A descendant without any receiver, which relaying has to pass over without logging an
        // error.
        scene.AddGameObject("Bare", {}, Under(relay.transform));
        scene.AddGameObject("Lonely", {Script("ChildMessageRelay"), counter});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    GameTestScene m_Game{{kAssemblyFile}};
};

TEST_F(ChildMessageRelayPlayerTest, AMessageReachesEveryDescendantOnceAndNotTheRelaysOwnObject)
{
    // Opened before the first relay call, so the two checks at the end cover all four messages.
    LogCapture log;
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayGamePaused();
    EXPECT_EQ(CounterOf("Relay")->pauses, 0);
    // Exactly one matters most for Grandchild: a relay that broadcast downwards from every
    // descendant would reach it once through First and once directly.
    for (const char* name : {"First", "Grandchild", "Second"})
        EXPECT_EQ(CounterOf(name)->pauses, 1) << name;

    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayVisibilityChanged(true);
    for (const char* name : {"First", "Grandchild", "Second"})
    {
        EXPECT_EQ(CounterOf(name)->toggles, 1) << name;
        // Shows that the argument travels with the message and not just the call.
        EXPECT_TRUE(CounterOf(name)->lastToggle) << name;
    }
    // Messages nobody receives need no receiver.
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayRunEnded();
    FindTransform("Relay")->GetComponent<Game::ChildMessageRelay>()->RelayControlsEnabled(false);
    EXPECT_EQ(CountOf(log, kLogTypeError), 0);
    EXPECT_EQ(CountOf(log, kLogTypeException), 0);
}

TEST_F(ChildMessageRelayPlayerTest, ARelayWithoutChildrenSendsNothing)
{
    FindTransform("Lonely")->GetComponent<Game::ChildMessageRelay>()->RelayGamePaused();
    EXPECT_EQ(CounterOf("Lonely")->pauses, 0);
    // First belongs to another relay's tree, so a message sent across the whole scene would show
    // here.
    EXPECT_EQ(CounterOf("First")->pauses, 0);
}

// A relay streaming the kit's pointer to two counters, and a camera that the
// test gives the kit's event camera.
class PointerDeltaRelayPlayerTest : public testing::Test
{
protected:
    // The scene is built and started first, and the event camera is then added to the running UI
    // Camera object. The relay is looked up last and kept for the test.
    void SetUp() override
    {
        RegisterComponentProbes();
        SceneDocument scene;
        scene.AddGameObject("UI Camera", {R"({"class": "Camera", "fields": {"orthographic": true, "orthographic size": 1}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        const std::string counter = Script("GameComponentTests.dll:MessageCounter");
        const auto first = scene.AddGameObject("FirstTarget", {counter});
        const auto second = scene.AddGameObject("SecondTarget", {counter});
        // The targets are references to game objects, whereas the parent links of the other
        // fixture refer to transforms.
        scene.AddGameObject("Relay", {Script("PointerDeltaRelay", R"("targets": [)" + SceneDocument::Reference(first.gameObject) +
                                                                      ", " + SceneDocument::Reference(second.gameObject) + "]")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        FenraEngine::GameObject::Find(orrery::String::New("UI Camera"))->AddComponent<FenraUI::EventCamera>();
        m_Relay = FindTransform("Relay")->GetComponent<Game::PointerDeltaRelay>();
    }
    GameTestScene m_Game{{kAssemblyFile}};
    // Belongs to the scene. It stays null if SetUp stops at a failed ASSERT, but then no test body
    // runs.
    Game::PointerDeltaRelay* m_Relay = nullptr;
};

TEST_F(PointerDeltaRelayPlayerTest, ThePressesMovementReachesEveryTargetFromTheSecondFrameAfterActivationUntilItsRelease)
{
    MessageCounter* first = CounterOf("FirstTarget");
    MessageCounter* second = CounterOf("SecondTarget");
    // A press moving right over frames 2 and 3, held still, released at 6; a second press from 10 to 14.
    InputScript script;
    std::string error;
    // A line gives the frame, the phase, the touch and its x and y. The height stays at 100
    // throughout, so every vertical movement has to be zero.
    ASSERT_TRUE(script.Parse("1 touch began 0 100 100\n2 touch moved 0 110 100\n3 touch moved 0 130 100\n"
                             "4 touch stationary 0 130 100\n5 touch stationary 0 130 100\n6 touch ended 0 130 100\n"
                             "10 touch began 0 100 100\n11 touch moved 0 140 100\n12 touch moved 0 180 100\n"
                             "14 touch ended 0 180 100\n",
                             error))
        << error;
    // Passing false leaves an idle relay idle, so the frame that follows runs without an active
    // relay.
    m_Relay->Activate(false);
    EXPECT_FALSE(m_Relay->get_active()) << "false activates nothing";
    m_Game.RunFrames(1, script);
    m_Relay->Activate(true);
    EXPECT_TRUE(m_Relay->get_active());

    m_Game.RunFrames(1, script);
    EXPECT_EQ(first->drags, 0) << "nothing in the frame after activation";
    m_Game.RunFrames(1, script);
    EXPECT_EQ(first->drags, 1) << "the first message in the second frame";
    EXPECT_EQ(second->drags, 1) << "every target";
    // Only the direction is checked for x, so the test doesn't depend on how pixels are scaled
    // into the streamed movement.
    EXPECT_GT(first->lastDrag.x, 0.0f) << "the movement to the right";
    EXPECT_FLOAT_EQ(first->lastDrag.y, 0.0f);
    m_Game.RunFrames(2, script);
    // One message plus two more frames makes three. The press is held still for part of this time,
    // so a frame without movement still sends.
    EXPECT_EQ(first->drags, 3) << "one a frame while the press lasts";
    // Both targets get the same vector in the same frame.
    EXPECT_EQ(second->lastDrag, first->lastDrag);

    m_Game.RunFrames(3, script);
    EXPECT_FALSE(m_Relay->get_active()) << "the release ends it";
    // The exact last message is left open: three were sent before, and at most two more may come
    // in the three frames around the release.
    const int32_t sent = first->drags;
    EXPECT_LE(sent, 5);
    // With these seven, fifteen frames have run. The second press begins at 10, after the eight
    // frames run before, so it falls wholly within this stretch and would raise the count if the
    // relay were still listening.
    m_Game.RunFrames(7, script);
    EXPECT_EQ(first->drags, sent) << "a new press needs a new activation";
}

// Two probes over grounds that carry a mesh animator: one at height 3 with the
// default ray of 5, one at height 3 with a ray of 2 that ends above its ground.
class RaycastProbePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // The box is 1 high and its centre lies 0.5 below the object, so its top is at y = 0, the
        // height the hit point is checked against.
        const std::string ground = R"({"class": "BoxCollider2D", "fields": {"m_Size": {"x": 4, "y": 1}, "m_Offset": {"x": 0, "y": -0.5}}})";
        scene.AddGameObject("Ground", {ground, Script("MeshAnimator")});
        // At x = 20 this ground spans 18 to 22 and the other -2 to 2, so neither ray can meet the
        // wrong one.
        scene.AddGameObject("FarGround", {ground, Script("MeshAnimator")}, R"({"m_LocalPosition": {"x": 20, "y": 0, "z": 0}})");
        const auto probe = scene.AddGameObject("Probe", {}, R"({"m_LocalPosition": {"x": 0, "y": 3, "z": 0}})");
        const auto shortProbe = scene.AddGameObject("ShortProbe", {}, R"({"m_LocalPosition": {"x": 20, "y": 3, "z": 0}})");
        // Two probe components share one object, each casting from the transform it refers to.
        // From height 3 the default ray of 5 reaches y = -2, past the ground's top, while the ray
        // of 2 stops at y = 1.
        scene.AddGameObject("Probes", {Script("RaycastProbe", R"("probe": )" + SceneDocument::Reference(probe.transform)),
                                       Script("RaycastProbe", R"("rayLength": 2, "probe": )" +
                                                                  SceneDocument::Reference(shortProbe.transform))});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    // Built without the test assembly, as this scene uses only the game's own scripts.
    GameTestScene m_Game;
};

TEST_F(RaycastProbePlayerTest, TheSpaceKeyPlaysTheAnimationOfTheGroundHitBelowAndAShortRayHitsNothing)
{
    Game::MeshAnimator* near = FindTransform("Ground")->GetComponent<Game::MeshAnimator>();
    Game::MeshAnimator* far = FindTransform("FarGround")->GetComponent<Game::MeshAnimator>();
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 key down space\n3 key up space\n", error)) << error;
    m_Game.RunFrames(1, script);
    // The ray already has ground below it in this frame, so a hit alone must not start the
    // animation.
    EXPECT_FALSE(near->playing) << "no key yet";
    // Two frames, so that the key press given for frame 2 is certainly included.
    m_Game.RunFrames(2, script);
    ASSERT_TRUE(near->playing);
    EXPECT_NEAR(near->hitPoint.x, 0.0f, 1e-4f);
    EXPECT_NEAR(near->hitPoint.y, 0.0f, 1e-3f) << "the ground's top, straight below";
    EXPECT_FLOAT_EQ(near->hitPoint.z, 0.0f);
    EXPECT_FLOAT_EQ(near->strength, near->maxStrength) << "a strength of 1250 is clamped";
    EXPECT_FALSE(far->playing) << "a ray of 2 from height 3 ends above the ground";
}

// Needs no scene, since the function is static and works on the passed values alone.
TEST(RaycastProbeRay, TheDebugRayPastTheHitIsTheReflectedDownVectorPlusTheLift)
{
    struct Case
    {
        Vector3 up;
        float reflectScale, liftScale;
        Vector3 expected;
    };
    // Down is the negated up vector. In the first row (0, -1) is reflected to (0, 1) and doubled
    // to (0, 2); the lift adds a third of 5 to both x and y, giving (5/3, 11/3). The second row
    // has a reflect scale of 0, so only the lift is left: 3/3 = 1 on each axis.
    const Case cases[] = {
        {{0, 1, 0}, 2.0f, 5.0f, {5.0f / 3.0f, 11.0f / 3.0f, 0.0f}},
        {{0, 1, 0}, 0.0f, 3.0f, {1.0f, 1.0f, 0.0f}},
        // Turned a quarter: the down vector is +x, reflected it stays +x.
        {{-1, 0, 0}, 1.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        // Turned the other way: the -x component is dropped.
        {{1, 0, 0}, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Game::RaycastProbe::ReflectedRay(test.up, test.reflectScale, test.liftScale), test.expected)
            << test.expected.x << ", " << test.expected.y;
}
}
}
