// The ragdoll blend and the motion-driven forces in a played scene: a model
// of two bones with 3D bodies whose animation is a probe writing one pose each
// update, and a loose part under a carrier that a probe moves at a steady speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/World/KinematicProp.h"
#include "Game/World/MotionForceDriver.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Tests/Support/GameTestScene.h"

namespace ragdoll_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Rigidbody;
using FenraEngine::Vector3;
using Game::KinematicProp;

// The model's animation: writes its bone's local pose on every update while enabled.
class PoseProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Refers to Bone A, a child of the object that carries the probe; Bone B just follows as its
    // child.
    FenraEngine::Transform* bone;
    Vector3 position;

    // Overwrites whatever physics or a blend left on the bone in the frame before. A blended pose
    // therefore shows only if it is written after this update, and a limp bone keeps its place
    // only while the probe is disabled.
    void Update()
    {
        bone->set_localPosition(position);
        bone->set_localRotation(Quaternion::get_identity());
    }
};

// Moves its object along x at a steady speed on every update.
class MoverProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Units per second: at 2 and 30 frames a second the object moves about 0.067 each frame.
    float speed;

    void Update()
    {
        FenraEngine::Transform* transform = get_transform();
        transform->set_position(transform->get_position() + Vector3(speed * FenraEngine::Time::get_deltaTime(), 0, 0));
    }
};

// The scene text fills these fields by name, so the names here and in the JSON of the set-ups must
// match.
const orrery::FieldDefinition kPoseFields[] = {ORRERY_FIELD(PoseProbe, bone), ORRERY_FIELD(PoseProbe, position)};
const orrery::MethodDefinition kPoseMethods[] = {ORRERY_METHOD(PoseProbe, Update)};
const orrery::FieldDefinition kMoverFields[] = {ORRERY_FIELD(MoverProbe, speed)};
const orrery::MethodDefinition kMoverMethods[] = {ORRERY_METHOD(MoverProbe, Update)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "PoseProbe", ORRERY_CLASS(PoseProbe), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kPoseFields, .methods = kPoseMethods},
    {.namespaceName = "", .name = "MoverProbe", ORRERY_CLASS(MoverProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kMoverFields, .methods = kMoverMethods}};
const orrery::AssemblyDefinition kAssembly{"RagdollTests", kClasses};
constexpr const char* kAssemblyFile = "RagdollTests.dll";

// A dynamic body as the scene writes it.
// Weightless, so that a limp bone stays where the test throws it.
const std::string kBody = R"({"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": false, "m_IsKinematic": false}})";

// Takes the id of the parent's transform, not of its object. The parent may be added to the scene
// later, as long as its id is worked out correctly beforehand.
std::string Child(int64_t parentTransform, float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "z": 0}, "m_Father": )" + SceneDocument::Reference(parentTransform) + "}";
}

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// Uses the found object without a check, so the name has to belong to an object in the running
// scene.
template<class T>
T* ComponentOf(const char* name)
{
    return Named(name)->GetComponent<T>();
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Degrees between two rotations.
float AngleBetween(Quaternion a, Quaternion b)
{
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The cap at 1 keeps a rounding excess from turning the arc cosine into NaN. For a
    // quarter turn against identity the dot product is 0.7071, its arc cosine 0.7854, and twice
    // that in degrees is 90.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::fmin(dot, 1.0f)) * 57.29578f;
}

class RagdollPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        // The bones first: the probe refers to one. Two objects of three ids each come before the model.
        const int64_t model = scene.NextID() + 6;
        // An object's ids run object, transform, components, so model + 1 is the model's
        // transform. With a first free id n, Bone A takes n to n + 2, Bone B n + 3 to n + 5, and
        // the model n + 6. Another component on a bone would shift this.
        const auto boneA = scene.AddGameObject("Bone A", {kBody}, Child(model + 1, 0, 1));
        scene.AddGameObject("Bone B", {kBody}, Child(boneA.transform, 0, 1));
        // Two past the model's own id is its first component, so PoseProbe has to stay first in
        // the list for the animator reference to hit it.
        const int64_t probe = scene.NextID() + 2;
        scene.AddGameObject("Model", {SceneDocument::Script(std::string(kAssemblyFile) + ":PoseProbe", R"("bone": )" +
                                                                SceneDocument::Reference(boneA.transform) +
                                                                R"(, "position": {"x": 0, "y": 1, "z": 0})"),
                                      SceneDocument::Script("KinematicProp", R"("animator": )" + SceneDocument::Reference(probe))});
        const auto carrier = scene.AddGameObject("Carrier", {SceneDocument::Script(std::string(kAssemblyFile) + ":MoverProbe",
                                                                                  R"("speed": 2)")});
        // Gets no target in the scene, which leaves the driver to fall back on its parent, the
        // carrier.
        scene.AddGameObject("Loose Part", {kBody, SceneDocument::Script("MotionForceDriver")}, Child(carrier.transform, 0, -1));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        // The components are looked up after the start, when the scene's objects exist.
        m_Prop = ComponentOf<KinematicProp>("Model");
        m_Animation = ComponentOf<PoseProbe>("Model");
        m_BoneA = ComponentOf<Rigidbody>("Bone A");
        m_BoneB = ComponentOf<Rigidbody>("Bone B");
    }

    GameTestScene m_Game{{kAssemblyFile}};
    KinematicProp* m_Prop = nullptr;
    PoseProbe* m_Animation = nullptr;
    Rigidbody* m_BoneA = nullptr;
    Rigidbody* m_BoneB = nullptr;
};

TEST_F(RagdollPlayerTest, WakeUpMakesTheBodiesKinematicAndRecordsEveryTransformInHierarchyOrder)
{
    ASSERT_NE(m_BoneA, nullptr);
    EXPECT_TRUE(m_BoneA->get_isKinematic()) << "the scene wrote a dynamic body";
    EXPECT_TRUE(m_BoneB->get_isKinematic());
    // The model's own transform counts as a pose beside its two bones; the carrier and the loose
    // part lie outside its hierarchy.
    ASSERT_EQ(m_Prop->poses->get_Count(), 3);
    const char* names[] = {"Model", "Bone A", "Bone B"};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_Prop->poses->get_Item(i)->bone, Named(names[i])->get_transform()) << names[i];
    EXPECT_EQ(m_Prop->animator, m_Animation);
    EXPECT_FALSE(m_Prop->IsActive());
}

TEST_F(RagdollPlayerTest, SwitchingActsOnlyFromTheMatchingState)
{
    // The prop is still animated here, so asking for the animated state must leave both the state
    // and the bodies alone.
    m_Prop->SetKinematic(false);
    EXPECT_EQ(m_Prop->state, KinematicProp::kAnimated) << "nothing to blend back from";
    EXPECT_TRUE(m_BoneA->get_isKinematic());

    m_Prop->SetKinematic(true);
    EXPECT_EQ(m_Prop->state, KinematicProp::kPhysics);
    EXPECT_TRUE(m_Prop->IsActive());
    EXPECT_FALSE(m_BoneA->get_isKinematic());
    EXPECT_FALSE(m_BoneB->get_isKinematic());
    // Were the animation still running, it would write its pose over the one physics gives the
    // bone.
    EXPECT_FALSE(m_Animation->get_enabled());

    // A second limp call changes nothing: the body made kinematic here stays so.
    m_BoneB->set_isKinematic(true);
    // Both things the first limp call changed are now turned the other way. If the second call
    // acted again, the body would become dynamic and the animation would be disabled.
    m_Animation->set_enabled(true);
    m_Prop->SetKinematic(true);
    EXPECT_TRUE(m_BoneB->get_isKinematic());
    EXPECT_TRUE(m_Animation->get_enabled());
    EXPECT_EQ(m_Prop->state, KinematicProp::kPhysics);
}

TEST_F(RagdollPlayerTest, TheBlendBackStartsAtThePosePhysicsLeftAndReachesTheAnimatedPoseAfterItsTime)
{
    // A fixed rate turns the blend time into a frame count: at 30 frames a second the blend takes
    // 30 frames. The assertion below makes sure the rate has taken effect before anything is
    // measured.
    FenraEngine::Application::set_targetFrameRate(30);
    m_Game.RunFrames(2);
    ASSERT_NEAR(FenraEngine::Time::get_deltaTime(), 1.0f / 30.0f, 1e-5f);
    m_Prop->SetKinematic(true);
    m_Game.RunFrames(1);
    // Physics threw the bone aside and turned it.
    FenraEngine::Transform* bone = Named("Bone A")->get_transform();
    // A quarter turn makes the angle easy to follow: a thirtieth of the blend is 3 degrees.
    const Quaternion thrown = Quaternion::Euler(Vector3(0, 0, 90));
    bone->set_localPosition(Vector3(3, 0, 0));
    bone->set_localRotation(thrown);
    // If the probe still ran, this frame would put the bone back at (0, 1, 0).
    m_Game.RunFrames(1);
    ExpectNear(bone->get_localPosition(), Vector3(3, 0, 0), 1e-5f, "no animation while limp");

    m_Prop->SetKinematic(false);
    EXPECT_EQ(m_Prop->state, KinematicProp::kBlending);
    EXPECT_TRUE(m_Animation->get_enabled());
    EXPECT_TRUE(m_BoneA->get_isKinematic());
    // The probe writes (0, 1, 0) and the blend then mixes it with the recorded pose: 3 x 29/30
    // gives x 2.9, and 1/30 gives y 0.033.
    m_Game.RunFrames(1);
    ExpectNear(bone->get_localPosition(), Vector3::Lerp(Vector3(3, 0, 0), Vector3(0, 1, 0), 1.0f / 30.0f), 1e-4f,
               "a thirtieth of the way to the animated pose");
    EXPECT_NEAR(AngleBetween(bone->get_localRotation(), thrown), 3.0f, 0.05f);
    // Together with the frame above this makes 29, one short of the end, so the state change is
    // pinned to the exact frame.
    m_Game.RunFrames(28);
    EXPECT_EQ(m_Prop->state, KinematicProp::kBlending) << "29 frames of a 30-frame blend";
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Prop->state, KinematicProp::kAnimated);
    // Without a blend the bone holds just what the probe writes.
    ExpectNear(bone->get_localPosition(), Vector3(0, 1, 0), 1e-5f, "the animated pose");
    EXPECT_NEAR(AngleBetween(bone->get_localRotation(), Quaternion::get_identity()), 0.0f, 0.01f);
}

TEST_F(RagdollPlayerTest, ASteadyCarrierGivesASteadyForceAfterThePrimedFirstFrame)
{
    auto* driver = ComponentOf<Game::MotionForceDriver>("Loose Part");
    Rigidbody* body = ComponentOf<Rigidbody>("Loose Part");
    EXPECT_EQ(driver->target, Named("Carrier")->get_transform()) << "the parent by default";
    EXPECT_EQ(driver->body, body);
    EXPECT_TRUE(driver->primed) << "the start-up's frame primed it";
    // The carrier has already moved during the start-up frame. A last position left at the origin
    // would make the next frame's velocity cover that distance as well.
    const float x = Named("Carrier")->get_transform()->get_position().x;
    EXPECT_NEAR(driver->lastPosition.x, x, 1e-6f) << "no velocity measured from the origin";

    // The first step counts the start from rest: 2 x 100 + 2 x 200.
    Vector3 before = body->GetAccumulatedForce();
    m_Game.RunFrames(1);
    // The body reports a running sum, so a frame's force is the difference between two readings.
    EXPECT_NEAR(body->GetAccumulatedForce().x - before.x, 600.0f, 0.1f);
    for (int frame = 0; frame < 5; ++frame)
    {
        // Read afresh on every pass, otherwise the forces of the earlier frames would add up in
        // the difference.
        before = body->GetAccumulatedForce();
        m_Game.RunFrames(1);
        const Vector3 force = body->GetAccumulatedForce() - before;
        // At a steady speed the change in velocity is zero, which leaves the 2 x 100 part of the
        // first step's 600.
        EXPECT_NEAR(force.x, 200.0f, 0.1f) << "frame " << frame;
        EXPECT_NEAR(force.y, 0.0f, 1e-3f);
    }
}

// A limp bone hinged at its side to a kinematic anchor outside the model: 3D physics swings it down under gravity,
// and let go it blends back to the pose its animation writes.
TEST(RagdollGravityPlayerTest, ALimpHingedBoneSwingsDownUnderGravityAndBlendsBackToItsPose)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    // Added first, because the joint on the bone refers to this body by its id. Being kinematic,
    // it holds the hinge in place.
    const auto anchor = scene.AddGameObject(
        "Anchor", {R"({"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": false, "m_IsKinematic": true}})"},
        R"({"m_LocalPosition": {"x": 0.5, "y": 0, "z": 0}})");
    // The bone's five ids (object, transform, three components) come before the model.
    const int64_t model = scene.NextID() + 5;
    // The bone's local anchor (0.5, 0, 0) coincides with the anchor object's position, so the
    // hinge sits half a unit to the side of the bone's centre. Its axis is z, which keeps the
    // swing in the x-y plane.
    const auto hanging = scene.AddGameObject(
        "Hanging Bone",
        {R"({"class": "Rigidbody", "fields": {"m_Mass": 1, "m_UseGravity": true, "m_IsKinematic": false}})",
         R"({"class": "SphereCollider", "fields": {"m_Radius": 0.25}})",
         R"({"class": "HingeJoint", "fields": {"m_ConnectedBody": )" + SceneDocument::Reference(anchor.components[0]) +
             R"(, "m_Anchor": {"x": 0.5, "y": 0, "z": 0}, "m_Axis": {"x": 0, "y": 0, "z": 1},
                 "m_AutoConfigureConnectedAnchor": true}})"},
        Child(model + 1, 0, 0));
    const int64_t probe = scene.NextID() + 2;
    const auto placed = scene.AddGameObject(
        "Model", {SceneDocument::Script(std::string(kAssemblyFile) + ":PoseProbe",
                                        R"("bone": )" + SceneDocument::Reference(hanging.transform) +
                                            R"(, "position": {"x": 0, "y": 0, "z": 0})"),
                  SceneDocument::Script("KinematicProp", R"("animator": )" + SceneDocument::Reference(probe))});
    // Checks the id computed ahead of time. The bone was parented to model + 1, so a component
    // added to or removed from it would otherwise attach it to the wrong transform.
    ASSERT_EQ(placed.gameObject, model);
    GameTestScene game{{kAssemblyFile}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    FenraEngine::Application::set_targetFrameRate(30);
    // Gravity is on for this body, yet it stays at its pose because the prop has made it
    // kinematic.
    game.RunFrames(2);
    auto* prop = ComponentOf<KinematicProp>("Model");
    FenraEngine::Transform* bone = Named("Hanging Bone")->get_transform();
    ExpectNear(bone->get_position(), Vector3(0, 0, 0), 1e-5f, "animated, the bone holds its pose");

    prop->SetKinematic(true);
    // The extremes over the whole second are kept instead of the last pose, since a hinged bone
    // swings past the bottom and up again.
    float lowest = 0.0f, turned = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        game.RunFrames(1);
        lowest = std::fmin(lowest, bone->get_position().y);
        turned = std::fmax(turned, AngleBetween(bone->get_rotation(), Quaternion::get_identity()));
        // The centre must stay half a unit from the hinge, on a circle; free fall would break this
        // at once.
        EXPECT_NEAR(Vector3::Distance(bone->get_position(), Vector3(0.5f, 0, 0)), 0.5f, 0.05f) << "the hinge holds it";
    }
    // With an arm of 0.5 the lowest possible point is about -0.5. Reaching -0.4 takes a turn of
    // about 53 degrees, which agrees with the 50 asked for below.
    EXPECT_LT(lowest, -0.4f) << "the bone swung down below its hinge";
    EXPECT_GT(turned, 50.0f) << "and turned with it";

    prop->SetKinematic(false);
    // One frame more than the 30 of the blend, so it has surely ended.
    game.RunFrames(31);
    EXPECT_EQ(prop->state, KinematicProp::kAnimated);
    ExpectNear(bone->get_localPosition(), Vector3(0, 0, 0), 1e-4f, "blended back to the animated pose");
    game.Stop();
}
}
}
