// 3D colliders in the running player, on scenes the data builder makes from
// JSON: a body with a box collider dropped on a static box comes to rest on
// it with its collision messages in order; a sphere falling through a
// trigger sends the trigger messages; ray casts from a script find the
// colliders the scene predicts by layer mask and trigger setting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/Export/Physics/Physics.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Tests/Support/GameTestScene.h"

namespace colliders_player_test
{
namespace
{
using FenraEngine::Vector3;

// One message as a probe received it. Trigger messages carry no contact data, so for them the
// three numeric members keep their zeros. The receiver tells apart the two sides of a contact,
// which both write to the same list.
struct Event
{
    std::string message;
    std::string other;
    int contacts = 0;
    float normalY = 0.0f;
    float relativeVelocityY = 0.0f;
    std::string receiver;
};
// The engine creates the probes from the scene, so the tests have no pointers to them and read
// their findings from these globals. Events are kept in the order of arrival, which the tests rely
// on.
std::vector<Event> s_Events;
std::vector<float> s_Heights;

// Takes any component, so it serves for colliders and for the probes themselves. Null gives an
// empty name, which a comparison then reports as a mismatch instead of crashing.
std::string NameOf(FenraEngine::Component* component)
{
    return component != nullptr ? component->get_gameObject()->get_name()->ToUtf8() : "";
}

// On the dropped body: its height each fixed step and its collision messages.
class CollisionProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Each CollisionProbe in the scene appends to the same list, so the heights of several objects
    // are interleaved.
    void FixedUpdate() { s_Heights.push_back(get_transform()->get_position().y); }
    void Record(const char* message, FenraEngine::Collision* collision)
    {
        Event event;
        event.message = message;
        event.other = NameOf(collision->get_collider());
        orrery::ArrayOf<FenraEngine::ContactPoint>* contacts = collision->get_contacts();
        // A missing contact array counts as zero contacts, which also keeps the next step from
        // reading element 0.
        event.contacts = contacts != nullptr ? int(contacts->GetLength()) : 0;
        if (event.contacts > 0)
            event.normalY = contacts->At(0).get_normal().y;
        event.relativeVelocityY = collision->get_relativeVelocity().y;
        event.receiver = NameOf(this);
        s_Events.push_back(event);
    }
    void OnCollisionEnter(FenraEngine::Collision* collision) { Record("OnCollisionEnter", collision); }
    void OnCollisionStay(FenraEngine::Collision* collision) { Record("OnCollisionStay", collision); }
    void OnCollisionExit(FenraEngine::Collision* collision) { Record("OnCollisionExit", collision); }
};

// Its trigger messages with the other collider's GameObject.
class TriggerProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Record(const char* message, FenraEngine::Collider* other)
    {
        // Leaves contacts, normal and velocity at their defaults, since a trigger message brings
        // only the other collider.
        Event event;
        event.message = message;
        event.other = NameOf(other);
        event.receiver = NameOf(this);
        s_Events.push_back(event);
    }
    void OnTriggerEnter(FenraEngine::Collider* other) { Record("OnTriggerEnter", other); }
    void OnTriggerExit(FenraEngine::Collider* other) { Record("OnTriggerExit", other); }
};

// Also wants the stays.
class StayProbe : public TriggerProbe
{
public:
    // Enter and exit are inherited from TriggerProbe; only the stay is added here.
    void OnTriggerStay(FenraEngine::Collider* other) { Record("OnTriggerStay", other); }
};

// Turns its own collider off once it was entered.
class SwitchOffProbe : public TriggerProbe
{
public:
    void Update()
    {
        // Any recorded event counts as the entry. The get_enabled check makes this run once,
        // because the probe disables itself right after its collider.
        if (!s_Events.empty() && get_enabled())
        {
            GetComponent<FenraEngine::BoxCollider>()->set_enabled(false);
            set_enabled(false);
        }
    }
};

// Drives a collider through the managed API: grows the box, reads its bounds, then switches it off.
std::vector<FenraEngine::Bounds> s_Bounds;
// The length of s_Bounds serves as the step counter, one step per Update. The first call finds it
// empty and resizes the box, the second only reads, and the third finds two entries and disables
// the collider. Entry 1 thus shows the resized box one frame later, and entry 2 shows the disabled
// one.
class ColliderDriver : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        FenraEngine::BoxCollider* box = GetComponent<FenraEngine::BoxCollider>();
        if (s_Bounds.empty())
            box->set_size(Vector3(4.0f, 1.0f, 4.0f));
        else if (s_Bounds.size() == 2)
            box->set_enabled(false);
        s_Bounds.push_back(box->get_bounds());
    }
};

// What one Update learned from the same ray cast in three ways: the plain test, the cast with a
// hit record and the cast for all hits.
struct RayResult
{
    bool any = false;
    bool closest = false;
    std::string hitName;
    float distance = 0.0f;
    Vector3 point;
    int all = 0;
};
std::vector<RayResult> s_Rays;
// -1 has all 32 bits set, so it covers every layer, including layer 2, which the default mask of
// Physics leaves out.
int32_t s_LayerMask = -1;
FenraEngine::QueryTriggerInteraction s_Interaction = FenraEngine::QueryTriggerInteraction::UseGlobal;
// Ten units above the origin, so a hit at height y has distance 10 - y.
Vector3 s_RayOrigin{0.0f, 10.0f, 0.0f};

// Casts a ray straight down each Update.
class RayProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        const Vector3 down(0.0f, -1.0f, 0.0f);
        RayResult result;
        result.any = FenraEngine::Physics::Raycast(s_RayOrigin, down, INFINITY, s_LayerMask, s_Interaction);
        FenraEngine::RaycastHit hit;
        result.closest = FenraEngine::Physics::Raycast(s_RayOrigin, down, &hit, INFINITY, s_LayerMask, s_Interaction);
        // The record is read only after a hit; on a miss the name stays empty and the distance 0.
        if (result.closest)
        {
            result.hitName = NameOf(hit.get_collider());
            result.distance = hit.get_distance();
            result.point = hit.get_point();
        }
        orrery::ArrayOf<FenraEngine::RaycastHit>* all =
            FenraEngine::Physics::RaycastAll(s_RayOrigin, down, INFINITY, s_LayerMask, s_Interaction);
        // -1 stands for a null array, so it cannot be mistaken for an empty one with 0 hits.
        result.all = all != nullptr ? int(all->GetLength()) : -1;
        s_Rays.push_back(result);
    }
};

const orrery::MethodDefinition kCollisionProbeMethods[] = {
    ORRERY_METHOD(CollisionProbe, FixedUpdate), ORRERY_METHOD(CollisionProbe, OnCollisionEnter),
    ORRERY_METHOD(CollisionProbe, OnCollisionStay), ORRERY_METHOD(CollisionProbe, OnCollisionExit)};
// Has no OnTriggerStay entry, which is what the test with two touching triggers depends on.
const orrery::MethodDefinition kTriggerProbeMethods[] = {ORRERY_METHOD(TriggerProbe, OnTriggerEnter),
                                                         ORRERY_METHOD(TriggerProbe, OnTriggerExit)};
// Lists only the added method; enter and exit come through the parent named in the class table.
const orrery::MethodDefinition kStayProbeMethods[] = {ORRERY_METHOD(StayProbe, OnTriggerStay)};
const orrery::MethodDefinition kSwitchOffProbeMethods[] = {ORRERY_METHOD(SwitchOffProbe, Update)};
const orrery::MethodDefinition kColliderDriverMethods[] = {ORRERY_METHOD(ColliderDriver, Update)};
const orrery::MethodDefinition kRayProbeMethods[] = {ORRERY_METHOD(RayProbe, Update)};
// The names here are what the scenes write after the colon, as in "CollidersTests.dll:StayProbe".
// Each parent has to match the C++ base class, and StayProbe and SwitchOffProbe point to
// TriggerProbe to inherit its messages.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "CollisionProbe", ORRERY_CLASS(CollisionProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kCollisionProbeMethods},
    {.namespaceName = "", .name = "TriggerProbe", ORRERY_CLASS(TriggerProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kTriggerProbeMethods},
    {.namespaceName = "", .name = "RayProbe", ORRERY_CLASS(RayProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kRayProbeMethods},
    {.namespaceName = "", .name = "StayProbe", ORRERY_CLASS(StayProbe), .parent = &orrery::ClassOf<TriggerProbe>,
     .methods = kStayProbeMethods},
    {.namespaceName = "", .name = "SwitchOffProbe", ORRERY_CLASS(SwitchOffProbe),
     .parent = &orrery::ClassOf<TriggerProbe>, .methods = kSwitchOffProbeMethods},
    {.namespaceName = "", .name = "ColliderDriver", ORRERY_CLASS(ColliderDriver),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kColliderDriverMethods},
};
// Registered without the .dll ending that the scenes and the game fixture use.
const orrery::AssemblyDefinition kAssembly{"CollidersTests", kClasses};

// The size is inserted as raw JSON, so it must already be a complete object such as kUnitSize. The
// final two braces close the fields and then the component.
std::string Box(const std::string& size, bool trigger = false)
{
    return R"({"class": "BoxCollider", "fields": {"m_Size": )" + size + R"(, "m_IsTrigger": )" +
           (trigger ? "true" : "false") + "}}";
}
std::string At(float x, float y, float z)
{
    // std::to_string writes six decimals, so 2.5 becomes 2.500000, which is still a valid JSON
    // number.
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}
const char* const kUnitSize = R"({"x": 1, "y": 1, "z": 1})";
const char* const kFloorSize = R"({"x": 10, "y": 1, "z": 10})";

class CollidersPlayerTest : public testing::Test
{
protected:
    // The script classes are registered before the scene that names them is built and started. A
    // failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    void Start(const SceneDocument& scene)
    {
        orrery::RegisterAssembly(kAssembly);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        // Stopping comes first, so that no probe can write to the lists once they are cleared. The
        // ray origin is not reset because no test changes it.
        m_Game.Stop();
        s_Events.clear();
        s_Heights.clear();
        s_Rays.clear();
        s_Bounds.clear();
        s_LayerMask = -1;
        s_Interaction = FenraEngine::QueryTriggerInteraction::UseGlobal;
    }
    // Frames until the predicate holds, within a bound.
    template<typename Predicate>
    void RunUntil(Predicate&& done)
    {
        // The predicate is checked before each frame, so no frame runs if it already holds, and at
        // most 900 run otherwise.
        for (int frame = 0; frame < 900 && !done(); ++frame)
            m_Game.RunFrames(1);
        // Turns running out of frames into a failure. The predicate is evaluated once more here,
        // so it must have no side effects.
        ASSERT_TRUE(done());
    }
    static size_t Count(const std::string& message)
    {
        size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise, whichever object received the
        // message.
        for (const Event& event : s_Events)
            count += event.message == message;
        return count;
    }

    // GoogleTest builds a new fixture for each test, so the game starts fresh every time, unlike
    // the globals.
    GameTestScene m_Game{{"CollidersTests.dll"}};
};

TEST_F(CollidersPlayerTest, ABoxDroppedOnAStaticBoxComesToRestOnItWithEnterThenStayMessages)
{
    SceneDocument scene;
    // Without a Rigidbody the floor is static. It carries a probe as well, so that both sides of
    // the contact are recorded.
    scene.AddGameObject("Floor", {Box(kFloorSize), SceneDocument::Script("CollidersTests.dll:CollisionProbe")},
                        At(0, 0, 0));
    // The crate's underside starts at 2.5 and the floor's top is at 0.5, which leaves a fall of 2
    // units.
    scene.AddGameObject("Crate", {R"({"class": "Rigidbody"})", Box(kUnitSize),
                                  SceneDocument::Script("CollidersTests.dll:CollisionProbe")},
                        At(0, 3, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // Two probes write one height each per fixed step, so 150 entries are about 75 steps.
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return s_Heights.size() >= 150; }));
    // The floor's probe counts fixed steps too; the crate's heights are those above 0.9.
    std::vector<float> crate;
    for (float height : s_Heights)
    {
        // The floor's probe reports 0 and the crate moves from 3 down to about 1, so 0.5 separates
        // them.
        if (height > 0.5f)
            crate.push_back(height);
    }
    // Also keeps the index size() - 20 below from wrapping around.
    ASSERT_GE(crate.size(), 40u);
    // The floor's top is at 0.5, the crate's half height 0.5.
    EXPECT_NEAR(crate.back(), 1.0f, 0.05f);
    // Compares the last height with the one 19 steps earlier; still falling or bouncing, the crate
    // would differ by more than a millimetre.
    EXPECT_NEAR(crate[crate.size() - 20], crate.back(), 1e-3f) << "at rest";
    ASSERT_GE(s_Events.size(), 2u);
    // One side then the other in the same step, each seeing the other.
    for (const Event& enter : {s_Events[0], s_Events[1]})
    {
        SCOPED_TRACE(enter.receiver);
        EXPECT_EQ(enter.message, "OnCollisionEnter");
        EXPECT_EQ(enter.other, enter.receiver == "Crate" ? "Floor" : "Crate");
        EXPECT_GT(enter.contacts, 0);
        // Seen from the crate the floor pushes up; the floor sees the opposite normal.
        const float sign = enter.receiver == "Crate" ? 1.0f : -1.0f;
        EXPECT_GT(sign * enter.normalY, 0.5f);
    }
    // The loop would also accept two messages from the same object; this requires one from each
    // side.
    EXPECT_NE(s_Events[0].receiver, s_Events[1].receiver);
    // Each side measures the other's velocity relative to itself, so the values are equal with
    // opposite signs.
    EXPECT_FLOAT_EQ(s_Events[0].relativeVelocityY, -s_Events[1].relativeVelocityY);
    // Exactly one enter per side and no exit mean that the contact never broke, not even by a
    // small bounce.
    EXPECT_EQ(Count("OnCollisionEnter"), 2u);
    EXPECT_GT(Count("OnCollisionStay"), 0u);
    EXPECT_EQ(Count("OnCollisionExit"), 0u);
}

TEST_F(CollidersPlayerTest, ABallFallingThroughATriggerSendsEnterThenExitToTheTrigger)
{
    SceneDocument scene;
    // The gate spans heights 1.5 to 2.5. The ball of radius 0.25 starts with its underside at
    // 3.75, touches the gate once its centre reaches 2.75 and leaves it below 1.25, with nothing
    // underneath to stop it.
    scene.AddGameObject("Gate", {Box(kUnitSize, true), SceneDocument::Script("CollidersTests.dll:TriggerProbe")},
                        At(0, 2, 0));
    scene.AddGameObject("Ball", {R"({"class": "Rigidbody"})", R"({"class": "SphereCollider", "fields": {"m_Radius": 0.25}})"},
                        At(0, 4, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return Count("OnTriggerExit") > 0; }));
    // Only the gate has a probe, so one enter and one exit are all that may be recorded.
    ASSERT_EQ(s_Events.size(), 2u);
    EXPECT_EQ(s_Events[0].message, "OnTriggerEnter");
    EXPECT_EQ(s_Events[0].other, "Ball");
    EXPECT_EQ(s_Events[1].message, "OnTriggerExit");
    EXPECT_EQ(s_Events[1].other, "Ball");
}

TEST_F(CollidersPlayerTest, TwoTouchingTriggersBothHearEnterAndStaysComeOnlyWhereWanted)
{
    SceneDocument scene;
    scene.AddGameObject("Gate", {Box(kUnitSize, true), SceneDocument::Script("CollidersTests.dll:StayProbe")},
                        At(0, 2, 0));
    // With gravity off the body stays put. It spans 2.0 to 3.0 and the gate 1.5 to 2.5, so they
    // overlap by 0.5 from the start and no exit is due.
    scene.AddGameObject("Drop", {R"({"class": "Rigidbody", "fields": {"m_UseGravity": false}})", Box(kUnitSize, true),
                                 SceneDocument::Script("CollidersTests.dll:TriggerProbe")},
                        At(0, 2.5f, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // Waiting for four stays shows that they repeat and gives stray exits or second enters time to
    // appear.
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return Count("OnTriggerStay") >= 4; }));
    ASSERT_GE(s_Events.size(), 2u);
    for (const Event& enter : {s_Events[0], s_Events[1]})
    {
        SCOPED_TRACE(enter.receiver);
        EXPECT_EQ(enter.message, "OnTriggerEnter");
        EXPECT_EQ(enter.other, enter.receiver == "Gate" ? "Drop" : "Gate");
    }
    EXPECT_NE(s_Events[0].receiver, s_Events[1].receiver);
    EXPECT_EQ(Count("OnTriggerEnter"), 2u);
    for (const Event& event : s_Events)
    {
        if (event.message == "OnTriggerStay")
        {
            EXPECT_EQ(event.receiver, "Gate") << "only the gate's script handles stays";
        }
    }
    EXPECT_EQ(Count("OnTriggerExit"), 0u);
}

TEST_F(CollidersPlayerTest, ATriggerSwitchedOffWhileEnteredSendsNoExit)
{
    SceneDocument scene;
    scene.AddGameObject("Gate", {Box(kUnitSize, true), SceneDocument::Script("CollidersTests.dll:SwitchOffProbe")},
                        At(0, 2, 0));
    // The underside at 2.55 is just 0.05 above the gate's top, so the entry comes soon after the
    // start.
    scene.AddGameObject("Ball", {R"({"class": "Rigidbody"})", R"({"class": "SphereCollider", "fields": {"m_Radius": 0.25}})"},
                        At(0, 2.8f, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return Count("OnTriggerEnter") > 0; }));
    // The probe switches its collider off in an Update after the entry; the extra frames give an
    // exit message time to arrive if one were sent.
    m_Game.RunFrames(60);
    EXPECT_EQ(Count("OnTriggerEnter"), 1u);
    EXPECT_EQ(Count("OnTriggerExit"), 0u);
}

TEST_F(CollidersPlayerTest, AScriptSizesABoxReadsItsBoundsAndSwitchesItOffThroughTheManagedApi)
{
    SceneDocument scene;
    scene.AddGameObject("Panel", {Box(kUnitSize), SceneDocument::Script("CollidersTests.dll:ColliderDriver")},
                        At(2, 1, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    // Three entries mean that all three steps of ColliderDriver have run: resize, read, switch
    // off.
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return s_Bounds.size() >= 3; }));
    // Entry 1 is used because it was read one Update after the resize. The centre must be that of
    // the panel at x = 2, and the x size has grown from 1 to 4.
    EXPECT_NEAR(s_Bounds[1].get_center().x, 2.0f, 1e-4f);
    EXPECT_NEAR(s_Bounds[1].get_size().x, 4.0f, 0.1f);
    EXPECT_NEAR(s_Bounds[1].get_size().y, 1.0f, 0.1f);
    // Without a shape: the position and no extent.
    EXPECT_EQ(s_Bounds[2].get_size().x, 0.0f);
    EXPECT_NEAR(s_Bounds[2].get_center().y, 1.0f, 1e-4f);
}

TEST_F(CollidersPlayerTest, RaycastsFromAScriptHitWhatTheLayerMaskAndTriggerSettingLeave)
{
    SceneDocument scene;
    // The floor's top is at 0.5, so the ray from height 10 meets it at distance 9.5. The sensor
    // above is a trigger whose top at 4.5 gives distance 5.5.
    scene.AddGameObject("Floor", {Box(kFloorSize)}, At(0, 0, 0));
    scene.AddGameObject("Sensor", {Box(kUnitSize, true)}, At(0, 4, 0));
    scene.AddGameObject("Caster", {SceneDocument::Script("CollidersTests.dll:RayProbe")}, At(0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));

    struct Case
    {
        // Bit n of the mask stands for layer n: 1 keeps only layer 0, and ~1 keeps every layer
        // except 0.
        int32_t layerMask;
        FenraEngine::QueryTriggerInteraction interaction;
        bool hits;
        const char* name;
        float distance;
        int all;
    };
    using Interaction = FenraEngine::QueryTriggerInteraction;
    const Case cases[] = {
        // Queries hit triggers by default: the sensor's top at 4.5 comes first.
        {-1, Interaction::UseGlobal, true, "Sensor", 5.5f, 2},
        {-1, Interaction::Collide, true, "Sensor", 5.5f, 2},
        {-1, Interaction::Ignore, true, "Floor", 9.5f, 1},
        // Both are on layer 0.
        {~1, Interaction::Collide, false, "", 0.0f, 0},
        {1, Interaction::Ignore, true, "Floor", 9.5f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " mask " + std::to_string(c.layerMask));
        s_LayerMask = c.layerMask;
        s_Interaction = c.interaction;
        // Emptied after the new settings are in place, so the next result is certain to come from
        // a ray cast with them.
        s_Rays.clear();
        ASSERT_NO_FATAL_FAILURE(RunUntil([] { return !s_Rays.empty(); }));
        const RayResult& result = s_Rays.back();
        EXPECT_EQ(result.any, c.hits);
        EXPECT_EQ(result.closest, c.hits);
        // On a miss both names are empty, so this check holds for that case too.
        EXPECT_EQ(result.hitName, c.name);
        if (c.hits)
        {
            EXPECT_NEAR(result.distance, c.distance, 1e-3f);
            // The ray points straight down, so the height of the hit follows from the distance: 10
            // - 5.5 = 4.5 for the sensor.
            EXPECT_NEAR(result.point.y, 10.0f - c.distance, 1e-3f);
        }
        EXPECT_EQ(result.all, c.all);
    }
}

TEST_F(CollidersPlayerTest, ARayStartingInsideABoxDoesNotHitIt)
{
    SceneDocument scene;
    scene.AddGameObject("Floor", {Box(kFloorSize)}, At(0, 0, 0));
    // The shell spans 9.5 to 10.5 and the ray starts at its centre, height 10.
    scene.AddGameObject("Shell", {Box(kUnitSize)}, At(0, 10, 0));
    scene.AddGameObject("Caster", {SceneDocument::Script("CollidersTests.dll:RayProbe")}, At(0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Start(scene));
    ASSERT_NO_FATAL_FAILURE(RunUntil([] { return !s_Rays.empty(); }));
    EXPECT_EQ(s_Rays.back().hitName, "Floor");
    // A count of 1 shows that RaycastAll leaves the enclosing box out as well, not just the
    // closest-hit cast.
    EXPECT_EQ(s_Rays.back().all, 1);
}
}
}
