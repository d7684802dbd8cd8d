// The managed 2D physics API over a live 2D world: query overloads and their
// filters, hit records, instance-id lookups, the rigid body and collider
// members with their refusals, and the collision record a script receives.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Public/BoxCollider2D.h"
#include "Modules/Physics2D/Public/EdgeCollider2D.h"
#include "Modules/Physics2D/Public/Physics2DSettings.h"
#include "Modules/Physics2D/Public/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Public/PolygonCollider2D.h"
#include "Modules/Physics2D/Public/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::ContactFilter2D;
using FenraEngine::ContactPoint2D;
using FenraEngine::Physics2D;
using FenraEngine::RaycastHit2D;
using FenraEngine::RigidbodyType2D;
using FenraEngine::Vector2;
using orrery::ArrayOf;

// Serves as the open end of both distances and depth ranges in the calls below; a legacy filter
// turns it into the largest finite float.
constexpr float kInfinity = INFINITY;

// What the recorder's first OnCollisionEnter2D saw.
struct SeenCollision
{
    // Counts each message, while the fields below are filled by the first one only.
    int calls = 0;
    FenraEngine::Collision2D* collision = nullptr;
    // Two reads of the same property are kept so that the test can compare the pointers and tell a
    // cached array from a fresh one.
    ArrayOf<ContactPoint2D>* firstRead = nullptr;
    ArrayOf<ContactPoint2D>* secondRead = nullptr;
    // The native contact points of the pair at the time of the message.
    std::vector<::ContactPoint2D> native;
};
// Shared at file level because the test only adds the recorder by type; SetUp and TearDown both
// reset it, so no test sees the pointers of an earlier one.
SeenCollision s_Seen;

// Sits on the falling box of the last test and stores what the message carried, leaving the checks
// to the test body.
class CollisionRecorder : public FenraEngine::ScriptBehaviour
{
public:
    void OnCollisionEnter2D(FenraEngine::Collision2D* collision)
    {
        // The increment comes after the comparison: the first message reads 0 and goes on, a
        // second one reads 1, raises the count to 2 and leaves the stored data alone.
        if (s_Seen.calls++ != 0)
            return;
        s_Seen.collision = collision;
        s_Seen.firstRead = collision->get_contacts();
        s_Seen.secondRead = collision->get_contacts();
        dynamic_array<::ContactPoint2D> points(kMemTempAlloc);
        // Asked for inside the message and for the same pair in the same order as the managed
        // record, so both sides describe the same contacts. The first body is null because the
        // edge in the test has no Rigidbody2D.
        GetPhysicsManager2D().CreateCollisionContacts(
            static_cast<::Collider2D*>(collision->get_collider()->m_CachedPtr),
            static_cast<::Collider2D*>(collision->get_otherCollider()->m_CachedPtr), nullptr,
            static_cast<::Rigidbody2D*>(collision->get_otherRigidbody()->m_CachedPtr), true, points);
        // The temporary array ends with this method, so the points are copied into a vector that
        // lasts until the test reads them.
        s_Seen.native.assign(points.begin(), points.end());
    }
};

// The method is flagged as private to the runtime although it is public in C++; the last test
// therefore also shows that a private message method is reached.
const orrery::MethodDefinition kRecorderMethods[] = {ORRERY_METHOD(CollisionRecorder, OnCollisionEnter2D, orrery::kMethodPrivate)};
const orrery::ClassDefinition kTestClasses[] = {
    {.namespaceName = "Physics2DTests", .name = "CollisionRecorder", ORRERY_CLASS(CollisionRecorder),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kRecorderMethods},
};
// ExtraAssemblies names this assembly with ".dll" added, so the two names have to change together.
const orrery::AssemblyDefinition kTestAssembly{"Physics2DTests", kTestClasses};

// Builds a fresh settings manager and 2D world state around each test and takes them down again.
// Tests create objects through Make or MakeBox so that TearDown can find them.
class Physics2DApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but the initialiser of a local static runs once per process,
        // so the classes and assemblies are registered a single time.
        static const bool s_Registered = [] {
            RegisterAllClasses();
            RegisterModule_Physics2D();
            RegisterEnginePhysics2DModule();
            orrery::RegisterAssembly(kTestAssembly);
            return true;
        }();
        (void)s_Registered;
        ManagedApiTest::SetUp();
        StartSceneClasses();
        Rigidbody2D::InitializeClass();
        Collider2D::InitializeClass();
        BoxCollider2D::InitializeClass();
        PolygonCollider2D::InitializeClass();
        GetEngineMessageHandler().BuildSupportTable();
        CreateBehaviourManagers();
        Physics2DSettings::InitializeClass();
        m_Settings = static_cast<Physics2DSettings*>(::Object::ProduceObject(
            Physics2DSettings::s_ClassTypeRecord, &Physics2DSettings::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->ResetToDefaults();
        // The slot holds the same pointer as m_Settings, so a test that changes a setting through
        // m_Settings changes what the engine reads from the slot.
        SetGameManagerAt(kPhysics2DSettingsSlot, m_Settings);
        s_Seen = {};
    }
    void TearDown() override
    {
        // Objects are remembered by instance id, not by pointer: an id whose object a test has
        // already destroyed finds nothing and is skipped instead of being destroyed twice.
        for (int32_t id : m_Made)
            if (::Object* native = ::Object::FindLiveObject(id))
                DestroyObjectImmediate(native, false);
        m_Made.clear();
        s_Seen = {};
        // The slot is emptied before the settings object is destroyed, so it is at no point left
        // pointing at freed memory.
        SetGameManagerAt(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectImmediate(m_Settings, false);
        Physics2DSettings::CleanupClass();
        Physics2DModuleCleanup();
        ResetSolverProcessState();
        DestroyBehaviourManagers();
        StopSceneClasses();
        ManagedApiTest::TearDown();
    }
    std::vector<const char*> ExtraAssemblies() const override { return {"FenraEngine.Physics2DModule.dll", "Physics2DTests.dll"}; }

    // An active game object at the position with the named components.
    ::GameObject& Make(const char* name, Vector3f position, std::initializer_list<const char*> components)
    {
        ::GameObject* gameObject = CreateGameObject(name, components);
        // Recorded before anything else is done with the object, which is what makes TearDown
        // remove it.
        m_Made.push_back(gameObject->GetInstanceID());
        static_cast<::Transform*>(gameObject->QueryTransform())->SetPosition(position);
        return *gameObject;
    }
    // Finds the component by the class record of Native and returns its script object, creating
    // that on first use. Managed may be a base of the matching script class: the tests ask for a
    // Collider2D over a native BoxCollider2D.
    template<class Managed, class Native>
    Managed* Wrapper(::GameObject& gameObject)
    {
        return orrery::Cast<Managed>(static_cast<orrery::Object*>(
            GetOrCreateScriptingObject(gameObject.QueryComponentByType(Native::s_ClassTypeRecord))));
    }
    // A static 1 x 1 box at the position; its managed collider.
    FenraEngine::BoxCollider2D* MakeBox(const char* name, Vector3f position)
    {
        // With no Rigidbody2D the box stays put. It reaches 0.5 to each side of the position, so a
        // box at x = 5 covers 4.5 to 5.5, which the expected hit distances rely on.
        return Wrapper<FenraEngine::BoxCollider2D, ::BoxCollider2D>(Make(name, position, {"Transform", "BoxCollider2D"}));
    }
    // Reads the native pointer kept in the wrapper, so it is meant for colliders that have not
    // been destroyed yet.
    static ::Collider2D* Native(FenraEngine::Collider2D* collider) { return static_cast<::Collider2D*>(collider->m_CachedPtr); }

    Physics2DSettings* m_Settings = nullptr;
    std::vector<int32_t> m_Made;
};

// Covers depth bounds that are infinite, reversed or not a number, then angles outside the circle,
// then the effect of the trigger setting.
TEST_F(Physics2DApiTest, LegacyFiltersAreSanitisedAndFollowTheTriggerSetting)
{
    // As a bit mask, -5 has all bits set except bit 2, so it lets every layer but layer 2 through;
    // the queries below use the same value.
    const ContactFilter2D full = ContactFilter2D::CreateLegacyFilter(-5, -kInfinity, kInfinity);
    EXPECT_TRUE(full.useTriggers && full.useLayerMask && full.useDepth);
    EXPECT_FALSE(full.useOutsideDepth || full.useNormalAngle || full.useOutsideNormalAngle);
    EXPECT_EQ(full.layerMask, -5);
    EXPECT_EQ(full.minDepth, -3.4028235e38f);
    EXPECT_EQ(full.maxDepth, 3.4028235e38f);
    EXPECT_EQ(full.minNormalAngle, 0.0f);
    EXPECT_EQ(full.maxNormalAngle, 0.0f) << "the angles stay as made";
    ContactFilter2D angles;
    angles.minNormalAngle = 400.0f;
    angles.maxNormalAngle = NAN;
    // Both angles end at the top of the range: 400 is clamped down to 359.9999, and NaN lands on
    // the same value.
    angles.CheckConsistency();
    EXPECT_EQ(angles.minNormalAngle, 359.9999f);
    EXPECT_EQ(angles.maxNormalAngle, 359.9999f);

    // The bounds arrive as 5 and -5 and are swapped, so the minimum is not above the maximum.
    const ContactFilter2D reversed = ContactFilter2D::CreateLegacyFilter(1, 5.0f, -5.0f);
    EXPECT_EQ(reversed.minDepth, -5.0f);
    EXPECT_EQ(reversed.maxDepth, 5.0f);
    EXPECT_EQ(ContactFilter2D::CreateLegacyFilter(1, NAN, NAN).minDepth, -FLT_MAX);

    // The setting is read when a filter is made. The filter at the top of the test was made under
    // the default settings and has useTriggers on; the same call now gives it off.
    m_Settings->m_QueriesHitTriggers = false;
    EXPECT_FALSE(ContactFilter2D::CreateLegacyFilter(-5, -kInfinity, kInfinity).useTriggers);
}

TEST_F(Physics2DApiTest, RaycastOverloadsHitTheBoxAndHandOutItsWrapper)
{
    FenraEngine::BoxCollider2D* box = MakeBox("box", {5.0f, 0.0f, 0.0f});
    // The direction has length 2, yet the distance below is 4.5 and not 2.25: only the heading
    // counts, and distances are in world units.
    const RaycastHit2D shortForm = Physics2D::Raycast({0.0f, 0.0f}, {2.0f, 0.0f});
    const RaycastHit2D fullForm = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, kInfinity, -5, -kInfinity, kInfinity);
    EXPECT_EQ(shortForm.get_collider(), box);
    EXPECT_EQ(fullForm.get_collider(), box) << "the same collider gives the same script object";
    EXPECT_TRUE(RaycastHit2D::op_Implicit(shortForm));
    // The box is centred on x = 5 with a half width of 0.5, so a ray from the origin meets its
    // left face at 4.5, where the normal points back along the ray.
    EXPECT_NEAR(shortForm.get_point().x, 4.5f, 1e-3f);
    EXPECT_NEAR(shortForm.get_normal().x, -1.0f, 1e-4f);
    EXPECT_NEAR(shortForm.get_distance(), 4.5f, 1e-3f);
    EXPECT_EQ(shortForm.get_distance(), fullForm.get_distance());
    EXPECT_EQ(shortForm.get_rigidbody(), nullptr);
    // With no rigid body to take it from, the transform is that of the collider.
    EXPECT_EQ(shortForm.get_transform(), box->get_transform());

    // A miss is a record with distance 0 rather than infinity, so the distance alone cannot tell a
    // miss from a hit at the origin; the conversion to bool can.
    const RaycastHit2D miss = Physics2D::Raycast({0.0f, 0.0f}, {-1.0f, 0.0f});
    EXPECT_FALSE(RaycastHit2D::op_Implicit(miss));
    EXPECT_EQ(miss.get_distance(), 0.0f);
    EXPECT_EQ(miss.get_transform(), nullptr);
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 3.0f).get_collider(), nullptr) << "short of the box";
    // The mask 1 << 3 admits layer 3 alone, and the box is not on it, though it does pass the mask
    // -5.
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, kInfinity, 1 << 3).get_collider(), nullptr)
        << "another layer";
}

// The boxes cover x from 2.5 to 3.5 and from 5.5 to 6.5, so a ray along the x axis crosses both
// and a ray straight up crosses neither.
TEST_F(Physics2DApiTest, MultiHitQueriesFillNewOrGivenArrays)
{
    FenraEngine::BoxCollider2D* near = MakeBox("near", {3.0f, 0.0f, 0.0f});
    MakeBox("far", {6.0f, 0.0f, 0.0f});

    ArrayOf<RaycastHit2D>* none = Physics2D::RaycastAll({0.0f, 0.0f}, {0.0f, 1.0f}, kInfinity, -5);
    ASSERT_NE(none, nullptr) << "no hit is an empty array, not null";
    EXPECT_EQ(none->GetLength(), 0);
    ArrayOf<RaycastHit2D>* all = Physics2D::RaycastAll({0.0f, 0.0f}, {1.0f, 0.0f}, kInfinity, -5);
    ASSERT_EQ(all->GetLength(), 2);

    // A null array and an empty one both give a count of 0, without an exception.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, nullptr, kInfinity, -5), 0);
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, ArrayOf<RaycastHit2D>::New(0), kInfinity, -5), 0);
    auto* one = ArrayOf<RaycastHit2D>::New(1);
    // Two boxes lie on the ray but there is room for one, so the returned count is limited by the
    // array length.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, one, kInfinity, -5), 1);
    EXPECT_EQ((*one)[0].get_collider(), near) << "the nearest first";
    auto* four = ArrayOf<RaycastHit2D>::New(4);
    // The count is the number of hits, 2, not the array length, 4; callers must not read past it.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, four, kInfinity, -5), 2);
    EXPECT_EQ((*four)[2].get_collider(), nullptr) << "nothing written past the hits";

    // The circle sweeps the band from y = 0 to y = 3 and the boxes reach up to y = 0.5, so it
    // meets them even though a ray from its centre at y = 1.5 would pass above.
    EXPECT_EQ(Physics2D::CircleCast({0.0f, 1.5f}, 1.5f, {1.0f, 0.0f}, kInfinity).get_collider(), near);
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0.1f}, -5), near);
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}, -5), nullptr);
    ArrayOf<FenraEngine::Collider2D*>* overlapping = Physics2D::OverlapPointAll({6.0f, 0.0f}, -5);
    ASSERT_EQ(overlapping->GetLength(), 1);
    EXPECT_EQ(Native((*overlapping)[0])->GetGameObjectPtr()->GetName(), std::string("far"));
    // The ray runs along z at x = 3, so it crosses the first box and passes three units beside the
    // second.
    ArrayOf<RaycastHit2D>* crossing =
        Physics2D::GetRayIntersectionAll(FenraEngine::Ray({3.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}));
    ASSERT_EQ(crossing->GetLength(), 1);
    EXPECT_EQ((*crossing)[0].get_collider(), near);
}

// The same NaN and infinite depths go once through a filter built by hand and once through the
// legacy arguments, with opposite results.
TEST_F(Physics2DApiTest, ACallersFilterReachesTheNativeQueryUnsanitised)
{
    MakeBox("box", {3.0f, 0.0f, 0.0f});
    ContactFilter2D filter;
    filter.useDepth = true;
    filter.minDepth = NAN;
    filter.maxDepth = kInfinity;
    auto* results = ArrayOf<RaycastHit2D>::New(2);
    // The native query has no answer for a not-a-number depth; the legacy overloads sanitise it away.
    EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, filter, results), 0);
    // Here the bounds become -FLT_MAX and FLT_MAX, as in the first test, and the box at z = 0 lies
    // between them.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, results, kInfinity, -5, NAN, kInfinity), 1);
}

// One game object carries a transform, a body and a collider, so each lookup can be given the
// valid id of a live object of the wrong class.
TEST_F(Physics2DApiTest, InstanceIdLookupsAnswerOnlyTheirOwnClasses)
{
    ::GameObject& body = Make("body", {0.0f, 0.0f, 0.0f}, {"Transform", "Rigidbody2D", "BoxCollider2D"});
    auto* collider = Wrapper<FenraEngine::Collider2D, ::BoxCollider2D>(body);
    auto* rigidbody = Wrapper<FenraEngine::Rigidbody2D, ::Rigidbody2D>(body);
    const int32_t transformID = body.QueryTransform()->GetInstanceID();

    EXPECT_EQ(Physics2D::GetColliderFromInstanceID(collider->GetInstanceID()), collider);
    EXPECT_EQ(Physics2D::GetRigidbodyFromInstanceID(rigidbody->GetInstanceID()), rigidbody);
    EXPECT_EQ(collider->get_attachedRigidbody(), rigidbody);
    EXPECT_EQ(Physics2D::GetColliderFromInstanceID(0), nullptr);
    EXPECT_EQ(Physics2D::GetRigidbodyFromInstanceID(0), nullptr);
    // An id that names a live object of another class gives null, just as id 0 does, so callers
    // need a null check even for ids that exist.
    EXPECT_EQ(Physics2D::GetRigidbodyFromInstanceID(transformID), nullptr) << "another class is no rigid body";
    EXPECT_EQ(Physics2D::GetColliderFromInstanceID(rigidbody->GetInstanceID()), nullptr);
    EXPECT_EQ(Physics2D::GetRigidbodyFromInstanceID(collider->GetInstanceID()), nullptr);
}

// Separates the script reference, which survives the destruction of the collider, from the native
// object, which does not.
TEST_F(Physics2DApiTest, AHitOnADestroyedColliderConvertsToFalse)
{
    FenraEngine::BoxCollider2D* box = MakeBox("box", {3.0f, 0.0f, 0.0f});
    const RaycastHit2D hit = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(RaycastHit2D::op_Implicit(hit));
    // Only the collider component is destroyed here; its game object stays in m_Made and goes in
    // TearDown.
    DestroyObjectImmediate(Native(box), false);
    // This compares pointers, so it holds although nothing native is left behind the wrapper.
    EXPECT_EQ(hit.get_collider(), box) << "the reference stays";
    // The conversion looks at whether the collider is still alive and not just whether the
    // reference is null, so the same record that gave true above now gives false.
    EXPECT_FALSE(RaycastHit2D::op_Implicit(hit));
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    // A setter on a wrapper without its native object raises the exception with an empty message,
    // hence nothing after the colon.
    EXPECT_EQ(RaisedMessage([&] { box->set_isTrigger(true); }), "NullReferenceException: ");
}

TEST_F(Physics2DApiTest, RigidbodyMembersKeepTheBodysRules)
{
    ::GameObject& gameObject = Make("body", {0.0f, 0.0f, 0.0f}, {"Transform", "Rigidbody2D", "BoxCollider2D"});
    auto* body = Wrapper<FenraEngine::Rigidbody2D, ::Rigidbody2D>(gameObject);
    auto& native = *static_cast<::Rigidbody2D*>(body->m_CachedPtr);

    // Drag is clamped to the range 0 to 1000000: -1 is stored as 0, 2000000 as 1000000, and 0.5 is
    // kept. The native field is read so that the getter cannot hide a wrong value.
    for (auto [drag, stored] : {std::pair{-1.0f, 0.0f}, {2000000.0f, 1000000.0f}, {0.5f, 0.5f}})
    {
        body->set_drag(drag);
        EXPECT_EQ(native.m_LinearDrag, stored) << drag;
    }

    body->set_bodyType(RigidbodyType2D::Static);
    {
        LogCapture log;
        // The refusal is a log message and not an exception, so execution goes on and the velocity
        // read below is still zero.
        body->set_velocity({3.0f, 4.0f});
        EXPECT_TRUE(log.HasMessage("Cannot use 'velocity' on a static body."));
    }
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_EQ(body->get_velocity().y, 0.0f);
    // The body was static, not kinematic, yet the call is no empty operation: clearing the flag
    // moves it to Dynamic.
    body->set_isKinematic(false);
    EXPECT_EQ(body->get_bodyType(), RigidbodyType2D::Dynamic) << "false makes a static body dynamic";

    body->set_isKinematic(true);
    EXPECT_TRUE(body->get_isKinematic());
    // Without gravity, the two forces below are the only pushes the body gets during the step.
    m_Settings->SetGravity({0.0f, 0.0f});
    body->AddForce({100.0f, 0.0f});
    body->AddForce({100.0f, 0.0f}, FenraEngine::ForceMode2D::Impulse);
    // A plain force acts on the velocity only when the world is stepped, so a step has to run
    // before the zero velocity proves anything.
    GetPhysicsManager2D().Simulate(0.02f);
    EXPECT_EQ(body->get_velocity().x, 0.0f) << "a kinematic body ignores forces";

    body->set_bodyType(RigidbodyType2D::Dynamic);
    // An impulse changes the velocity at once, which is why it can be read without a step in
    // between.
    body->AddForce({1.0f, 0.0f}, FenraEngine::ForceMode2D::Impulse);
    EXPECT_GT(body->get_velocity().x, 0.0f);
}

TEST_F(Physics2DApiTest, EdgePointsAreCopiedAndRefusedBelowTwo)
{
    ::GameObject& gameObject = Make("edge", {0.0f, 0.0f, 0.0f}, {"Transform", "EdgeCollider2D"});
    auto* edge = Wrapper<FenraEngine::EdgeCollider2D, ::EdgeCollider2D>(gameObject);
    auto* points = ArrayOf<Vector2>::New(3);
    (*points)[0] = {-1.0f, 0.0f};
    (*points)[1] = {0.0f, 1.0f};
    (*points)[2] = {1.0f, 0.0f};
    // The first element of the array is overwritten right after this call; reading -1 back and not
    // 9 shows that the collider does not share the array.
    edge->set_points(points);
    (*points)[0] = {9.0f, 9.0f};
    ArrayOf<Vector2>* read = edge->get_points();
    ASSERT_EQ(read->GetLength(), 3);
    EXPECT_EQ((*read)[0].x, -1.0f) << "the collider keeps a copy";
    EXPECT_NE(edge->get_points(), read) << "a new array on every read";

    // One point is too few for an edge and null has none; both take the same path, a log message
    // with the three earlier points left in place.
    for (ArrayOf<Vector2>* refused : {ArrayOf<Vector2>::New(1), static_cast<ArrayOf<Vector2>*>(nullptr)})
    {
        LogCapture log;
        edge->set_points(refused);
        EXPECT_TRUE(log.HasMessage("Invalid points assigned to 2D edge collider."));
        EXPECT_EQ(edge->get_points()->GetLength(), 3) << "the old points stay";
    }
}

// Follows SetPath through a negative index, an index that makes a new path and an index out of
// bounds, checking both the stored path data and the shapes that queries see.
TEST_F(Physics2DApiTest, PolygonSetPathRefusesNegativeIndicesAndRebuildsOtherwise)
{
    ::GameObject& gameObject = Make("polygon", {0.0f, 0.0f, 0.0f}, {"Transform", "PolygonCollider2D"});
    auto* polygon = Wrapper<FenraEngine::PolygonCollider2D, ::PolygonCollider2D>(gameObject);
    auto& native = *static_cast<::PolygonCollider2D*>(polygon->m_CachedPtr);
    // Makes a square around the origin, counter-clockwise from the lower left; a half size of 1
    // gives corners from (-1, -1) to (1, 1).
    auto square = [](float half) {
        auto* points = ArrayOf<Vector2>::New(4);
        (*points)[0] = {-half, -half};
        (*points)[1] = {half, -half};
        (*points)[2] = {half, half};
        (*points)[3] = {-half, half};
        return points;
    };
    // Removes the paths the collider starts with, so the path counts below begin at 0.
    polygon->set_pathCount(0);
    EXPECT_EQ(polygon->get_points()->GetLength(), 0) << "no path gives an empty array";

    // A negative index raises an exception, unlike an index that is too high, which is only logged
    // further down.
    EXPECT_EQ(RaisedMessage([&] { polygon->SetPath(-1, square(1.0f)); }),
              "ArgumentException: Path -1 does not exist; negative path index is invalid.");
    EXPECT_EQ(native.GetPoints().GetPathCount(), 0u) << "nothing changed";

    polygon->SetPath(0, square(1.0f));
    ASSERT_EQ(native.GetPoints().GetPathCount(), 1u) << "index 0 on an empty polygon makes the path";
    EXPECT_EQ(polygon->get_points()->GetLength(), 4);
    // The query finds the polygon straight away, so SetPath has rebuilt the shapes as well as
    // stored the points.
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}, -5), polygon);

    // A change behind the collider's back shows only once the shapes are rebuilt.
    Vector2f wide[] = {{-3.0f, -3.0f}, {3.0f, -3.0f}, {3.0f, 3.0f}, {-3.0f, 3.0f}};
    native.GetPoints().SetPath(0, wide, 4);
    // The point (2, 2) is inside the new square of half size 3 but outside the shapes still built
    // from half size 1.
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 2.0f}, -5), nullptr);
    {
        LogCapture log;
        // There is one path, so index 3 is out of bounds and the passed square is dropped. The
        // rebuild still runs and picks up the wide square, and (2, 2) becomes a hit.
        polygon->SetPath(3, square(1.0f));
        EXPECT_TRUE(log.HasMessage("Failed setting path. Index is out of bounds."));
    }
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 2.0f}, -5), polygon) << "rebuilt all the same";
}

// Runs the whole way from simulation to script message and compares the managed contacts with
// those the native side gives for the same pair.
TEST_F(Physics2DApiTest, ABoxDroppedOnAnEdgeReceivesACollisionMatchingTheContact)
{
    ::GameObject& ground = Make("ground", {0.0f, 0.0f, 0.0f}, {"Transform", "EdgeCollider2D"});
    auto* edge = Wrapper<FenraEngine::EdgeCollider2D, ::EdgeCollider2D>(ground);
    auto* line = ArrayOf<Vector2>::New(2);
    (*line)[0] = {-5.0f, 0.0f};
    (*line)[1] = {5.0f, 0.0f};
    edge->set_points(line);
    ::GameObject& falling = Make("box", {0.0f, 1.0f, 0.0f}, {"Transform", "Rigidbody2D", "BoxCollider2D"});
    auto* box = Wrapper<FenraEngine::Collider2D, ::BoxCollider2D>(falling);
    auto* body = Wrapper<FenraEngine::Rigidbody2D, ::Rigidbody2D>(falling);
    auto* managedObject = orrery::Cast<FenraEngine::GameObject>(static_cast<orrery::Object*>(GetOrCreateScriptingObject(&falling)));
    // The recorder goes on the falling box, so in the message otherCollider is the box and
    // collider is the edge.
    ASSERT_NE(managedObject->AddComponent<CollisionRecorder>(), nullptr);
    m_Settings->SetGravity({0.0f, -9.81f});

    // The box has its underside at y = 0.5 and falls half a unit, about 0.32 seconds or 16 steps;
    // the limit of 200 steps only ends the loop if no message comes.
    for (int step = 0; step < 200 && s_Seen.calls == 0; ++step)
        GetPhysicsManager2D().Simulate(0.02f);
    const SeenCollision& seen = s_Seen;
    ASSERT_EQ(seen.calls, 1) << "\"OnCollisionEnter2D\" once";

    FenraEngine::Collision2D* collision = seen.collision;
    EXPECT_EQ(collision->get_collider(), edge) << "the other party";
    EXPECT_EQ(collision->get_otherCollider(), box);
    EXPECT_EQ(collision->get_rigidbody(), nullptr);
    EXPECT_EQ(collision->get_otherRigidbody(), body);
    // The edge has no rigid body, so the game object is that of its collider.
    EXPECT_EQ(collision->get_gameObject(), edge->get_gameObject());
    EXPECT_TRUE(collision->get_enabled());
    // Only the size of the vertical speed is checked, so the test does not depend on which party
    // it is measured against.
    EXPECT_GT(std::abs(collision->get_relativeVelocity().y), 0.0f) << "the box comes down";

    ASSERT_NE(seen.firstRead, nullptr);
    // Both reads give the same array, unlike the edge points, which are a new array on every read;
    // a script that changes the contacts changes what it reads next.
    EXPECT_EQ(seen.firstRead, seen.secondRead) << "the contacts are made once";
    ASSERT_GT(seen.native.size(), 0u);
    // The lengths must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(seen.firstRead->GetLength(), static_cast<int32_t>(seen.native.size()));
    for (size_t i = 0; i < seen.native.size(); ++i)
    {
        const ContactPoint2D& point = (*seen.firstRead)[static_cast<int32_t>(i)];
        // Exact equality is intended: both sides hold the same native floats, with no arithmetic
        // in between that could round them.
        EXPECT_EQ(point.get_point().x, seen.native[i].point.x);
        EXPECT_EQ(point.get_point().y, seen.native[i].point.y);
        EXPECT_EQ(point.get_normal().y, seen.native[i].normal.y);
        // The record stores instance ids instead of references.
        EXPECT_EQ(point.m_Collider, edge->GetInstanceID());
        EXPECT_EQ(point.m_OtherRigidbody, body->GetInstanceID());
        EXPECT_NEAR(point.get_point().y, 0.0f, 0.05f) << "on the edge";
    }
}
}
}
