// Animators with a humanoid avatar in the running player: the avatar binds
// to a hierarchy whose paths are its skeleton's identifiers, the passes
// retarget the human pose onto it and write it to the bone transforms, and
// "OnAnimatorIK" is sent for each layer with its IK pass set, where a script's
// requests on the human pose put the left hand on a reachable target (as near
// as the arm allows on one out of reach) and turn the head toward a look-at
// target within the clamp. An animator without avatar gets no IK callback.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/AvatarConstant.h"
#include "Runtime/Animation/Director/HumanPose.h"
#include "Runtime/Animation/Director/HumanPoseOperations.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/MuscleRotation.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Director/Core/Tests/HumanAvatarScene.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/GameTestScene.h"

namespace animator_avatar_test
{
namespace
{
using namespace human_avatar_scene;
using orrery::ClassOf;

// What the IK callback asks of the human pose; empty weights ask nothing.
struct IKRequest
{
    Vector3f handTarget;
    float handWeight = 0.0f;
    Vector3f lookTarget;
    float lookWeight = 0.0f;
    float headWeight = 0.0f;
    float clamp = 0.0f;
};
IKRequest s_Request;

struct IKCall
{
    std::string animator;
    int32_t layer;
};
std::vector<IKCall> s_IKCalls;

::Animator* NativeAnimator(FenraEngine::ScriptBehaviour& script)
{
    auto* native = static_cast<::ScriptBehaviour*>(script.GetCachedPtr());
    return static_cast<::Animator*>(native->GetGameObjectPtr()->QueryComponentByType(::Animator::s_ClassTypeRecord));
}

class IKProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnAnimatorIK(int32_t layer)
    {
        ::Animator* animator = NativeAnimator(*this);
        s_IKCalls.push_back({animator->GetGameObjectPtr()->GetName(), layer});
        kinetra::human::HumanPose* pose = animator->GetIKHumanPose();
        if (pose == nullptr)
            return;
        const Vector3f& hand = s_Request.handTarget;
        pose->m_GoalArray[2].m_X.t = {hand.x, hand.y, hand.z, 0.0f};
        pose->m_GoalArray[2].m_WeightT = s_Request.handWeight;
        const Vector3f& look = s_Request.lookTarget;
        pose->m_LookAtPosition = {look.x, look.y, look.z, 0.0f};
        pose->m_LookAtWeight = {s_Request.lookWeight, 0.0f, s_Request.headWeight, s_Request.clamp};
    }
};

// Hears "OnStateIK" of the IK layer's state, after the scripts' "OnAnimatorIK".
class IKStateProbe : public FenraEngine::StateMachineBehaviour
{
public:
    void OnStateIK(FenraEngine::Animator*, FenraEngine::AnimatorStateInfo, int32_t layer) override
    {
        s_IKCalls.push_back({"OnStateIK", layer});
    }
};

// The largest left-hand muscle of the animator's evaluated human pose when "OnAnimatorMove" comes, after the
// first pass; that pose and the layers' are reset to neutral after each frame's passes, so only the first pass
// can have set it.
std::vector<float> s_FirstPassHandMuscles;

class FirstPassProbe : public FenraEngine::ScriptBehaviour
{
public:
    void OnAnimatorMove()
    {
        const kinetra::human::HumanPose* pose = HumanPose();
        float largest = 0.0f;
        for (float muscle : pose != nullptr ? pose->m_LeftHandPose.m_DoFArray : kNoMuscles)
            largest = std::fabs(muscle) > std::fabs(largest) ? muscle : largest;
        s_FirstPassHandMuscles.push_back(largest);
    }
    void LateUpdate()
    {
        if (kinetra::human::HumanPose* pose = HumanPose())
            kinetra::human::HumanPoseReset(*pose);
        const AnimationLayerMixerPlayable* layers = NativeAnimator(*this)->GetControllerPlayable()->GetLayerMixer();
        for (int layer = 0; layer < layers->GetLayerCount(); ++layer)
            if (AnimationEvaluationOutput* output = layers->GetLayerOutput(layer); output && output->humanPose)
                kinetra::human::HumanPoseReset(*output->humanPose);
    }

private:
    static constexpr float kNoMuscles[kinetra::human::kHandMuscleCount] = {};
    kinetra::human::HumanPose* HumanPose()
    {
        const AnimationEvaluationOutput* output = NativeAnimator(*this)->GetEvaluationOutput();
        return output != nullptr ? output->humanPose : nullptr;
    }
};

const orrery::MethodDefinition kIKProbeMethods[] = {ORRERY_METHOD(IKProbe, OnAnimatorIK)};
const orrery::MethodDefinition kFirstPassProbeMethods[] = {ORRERY_METHOD(FirstPassProbe, OnAnimatorMove),
                                                           ORRERY_METHOD(FirstPassProbe, LateUpdate)};
const orrery::MethodDefinition kIKStateProbeMethods[] = {
    ORRERY_METHOD(IKStateProbe, OnStateIK, orrery::kMethodPublic | orrery::kMethodVirtual)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "IKProbe", ORRERY_CLASS(IKProbe), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .methods = kIKProbeMethods},
    {.namespaceName = "", .name = "FirstPassProbe", ORRERY_CLASS(FirstPassProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kFirstPassProbeMethods},
    {.namespaceName = "", .name = "IKStateProbe", ORRERY_CLASS(IKStateProbe),
     .parent = &ClassOf<FenraEngine::StateMachineBehaviour>, .methods = kIKStateProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"AnimatorAvatarTests", kClasses};

constexpr int kTransformClass = 4;

std::string Id(const char* name)
{
    return std::to_string(AnimationNameHash(name));
}

constexpr int kAnimatorClass = 95;
constexpr int kMuscleCustomType = 8;
// The left hand's muscles in the clip's binding index: the index finger's first stretch and its spread.
constexpr int kIndexStretchBinding = 97 + 4;
constexpr int kIndexSpreadBinding = 97 + 5;
constexpr float kIndexStretch = 0.5f;
constexpr float kIndexSpread = -0.4f;

std::string GenericBinding(const std::string& path, int attribute, int type, int customType)
{
    return R"({"path": )" + path + R"(, "attribute": )" + std::to_string(attribute) +
           R"(, "script": {"fileID": 0, "pathID": 0}, "typeID": )" + std::to_string(type) +
           R"(, "customType": )" + std::to_string(customType) + R"(, "isPPtrCurve": 0})";
}

// Holds the "Prop" child at x 1, so that every animator has a clip to bind; with fingers, also holds the
// left index finger bent and spread by its muscle curves.
std::string PropClip(bool fingers)
{
    std::string index, values = "1, 0, 0";
    std::string bindings = GenericBinding(Id("Prop"), 1, kTransformClass, 0);
    for (int i = 0; i < 200; ++i)
        index += (i == 0 ? "" : ", ") +
                 std::to_string(fingers && i == kIndexStretchBinding ? 3 : fingers && i == kIndexSpreadBinding ? 4 : -1);
    if (fingers)
    {
        values += ", " + Number(kIndexStretch) + ", " + Number(kIndexSpread);
        bindings += ", " + GenericBinding("0", kIndexStretchBinding, kAnimatorClass, kMuscleCustomType) + ", " +
                    GenericBinding("0", kIndexSpreadBinding, kAnimatorClass, kMuscleCustomType);
    }
    return R"({"class": "AnimationClip", "fields": {"m_Name": "Prop", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_IndexArray": [)" + index + R"(],
            "m_Clip": {"data": {"m_ConstantClip": {"data": [)" + values + R"(]}}}},
        "m_ClipBindingConstant": {"genericBindings": [)" + bindings + "]}}}";
}

// Three layers, each on a state machine of its own playing the clip; only layer 1 has its IK pass, and its
// state carries the behaviour.
std::string ThreeLayerController(int64_t clip, int64_t behaviour)
{
    std::string layers, machines;
    for (int layer = 0; layer < 3; ++layer)
    {
        const std::string name = "Layer" + std::to_string(layer);
        layers += std::string(layer == 0 ? "" : ", ") + R"({"data": {"m_StateMachineIndex": )" + std::to_string(layer) +
                  R"(, "m_StateMachineMotionSetIndex": 0, "m_Binding": )" + Id(name.c_str()) +
                  R"(, "m_DefaultWeight": 1, "m_IKPass": )" + (layer == 1 ? "true" : "false") +
                  R"(, "m_BodyMask": {"word0": 4294967295, "word1": 4294967295, "word2": 524287})" +
                  R"(, "m_SkeletonMask": {"data": {"m_Data": []}}}})";
        machines += std::string(layer == 0 ? "" : ", ") + R"({"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + Id("Hold") + R"(, "m_FullPathID": )" + Id((name + ".Hold").c_str()) + R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": 0, "m_Duration": 1}}]}}]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}})";
    }
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Layers", "m_ControllerSize": 16384,
        "m_Controller": {"m_LayerArray": [)" + layers + R"(], "m_StateMachineArray": [)" + machines + R"(],
            "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(clip) + R"(],
        "m_StateMachineBehaviours": [)" + SceneDocument::Reference(behaviour) + R"(],
        "m_StateMachineBehaviourVectorDescription": {"m_StateMachineBehaviourRanges": [
            {"first": {"m_StateID": )" + Id("Layer1.Hold") + R"(, "m_LayerIndex": 1}, "second": {"m_StartIndex": 0, "m_Count": 1}}],
            "m_StateMachineBehaviourIndices": [0]}}})";
}

Transform* FindTransform(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Transform::s_ClassTypeRecord, found, false);
    for (Object* object : found)
    {
        auto* transform = static_cast<Transform*>(object);
        if (transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->GetName() == core::string(name))
            return transform;
    }
    return nullptr;
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b);
}

float AngleBetween(const Vector3f& a, const Vector3f& b)
{
    const float cosine = Dot(a, b) / (Magnitude(a) * Magnitude(b));
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
}

class AnimatorAvatarPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(false); }
    void Start(bool fingerClip)
    {
        orrery::RegisterAssembly(kAssembly);
        s_IKCalls.clear();
        s_Request = IKRequest();
        SceneDocument scene;
        const int64_t avatar = scene.AddObject(AvatarJson());
        const int64_t clip = scene.AddObject(PropClip(fingerClip));
        const int64_t behaviour =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AnimatorAvatarTests.dll:IKStateProbe"}})");
        const int64_t controller = scene.AddObject(ThreeLayerController(clip, behaviour));
        const std::string probe = SceneDocument::Script("AnimatorAvatarTests.dll:IKProbe");
        std::vector<std::string> humanComponents = {
            R"({"class": "Animator", "fields": {"m_Avatar": )" + SceneDocument::Reference(avatar) +
                R"(, "m_Controller": )" + SceneDocument::Reference(controller) + "}}",
            probe};
        if (fingerClip)
            humanComponents.push_back(SceneDocument::Script("AnimatorAvatarTests.dll:FirstPassProbe"));
        const SceneDocument::Placed human = scene.AddGameObject("Human", humanComponents);
        scene.AddGameObject("Prop", {}, R"({"m_Father": )" + SceneDocument::Reference(human.transform) + "}");
        // The rig's game objects, each at its node's local position (the bones keep no rotation).
        std::vector<int64_t> placed;
        for (const RigNode& node : RigNodes())
        {
            const int64_t parent = node.parent < 0 ? human.transform : placed[size_t(node.parent)];
            placed.push_back(scene
                                 .AddGameObject(node.name, {},
                                                R"({"m_Father": )" + SceneDocument::Reference(parent) +
                                                    R"(, "m_LocalPosition": {"x": )" + Number(node.x) + R"(, "y": )" +
                                                    Number(node.y) + R"(, "z": )" + Number(node.z) + "}}")
                                 .transform);
        }
        const SceneDocument::Placed generic = scene.AddGameObject(
            "Generic", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) +
                            "}}",
                        probe},
            R"({"m_LocalPosition": {"x": 5, "y": 0, "z": 0}})");
        scene.AddGameObject("Prop", {}, R"({"m_Father": )" + SceneDocument::Reference(generic.transform) + "}");
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        auto* animator = static_cast<::Animator*>(
            FindTransform("Human")->GetGameObjectPtr()->QueryComponentByType(::Animator::s_ClassTypeRecord));
        ASSERT_NE(animator, nullptr);
        m_Animator = animator;
    }
    void TearDown() override { m_Game.Stop(); }

    Vector3f BonePosition(int bone) const { return FindTransform(HumanBoneName(bone))->GetPosition(); }
    // The head looks along its local -y, as the avatar's look-at takes it.
    Vector3f HeadLook() const
    {
        return RotateVectorByQuat(FindTransform(HumanBoneName(kHead))->GetRotation(), Vector3f(0.0f, -1.0f, 0.0f));
    }
    Vector3f EyesMidpoint() const { return (BonePosition(22) + BonePosition(23)) * 0.5f; }

    GameTestScene m_Game{{"AnimatorAvatarTests.dll"}};
    ::Animator* m_Animator = nullptr;
};

// The same scene whose clip also bends the left index finger by its muscle curves.
class AnimatorHumanClipPlayerTest : public AnimatorAvatarPlayerTest
{
protected:
    void SetUp() override { Start(true); }

    // The muscles of a human skeleton node as its bone's local rotation gives them.
    kinetra::math::float4 MusclesOf(const Transform& bone, int32_t node) const
    {
        const kinetra::human::Human& human = *m_Animator->GetAvatarBinding().GetConstant()->m_Human;
        const kinetra::skeleton::Skeleton& rig = *human.m_Skeleton;
        kinetra::memory::ChainedAllocator allocator(kMemAnimation);
        kinetra::skeleton::SkeletonPose* local = kinetra::skeleton::CreateSkeletonPose(rig, allocator);
        kinetra::skeleton::SkeletonPoseCopy(*human.m_SkeletonPose, *local);
        const Quaternionf q = bone.GetLocalRotation();
        local->m_X[uint32_t(node)].q = {q.x, q.y, q.z, q.w};
        return kinetra::human::RotationToMuscle(rig, *local, node);
    }
};

TEST_F(AnimatorAvatarPlayerTest, TheAvatarBindsItsBonesAndOnlyItsIKLayerCallsBack)
{
    const AnimatorAvatarBinding& binding = m_Animator->GetAvatarBinding();
    ASSERT_TRUE(binding.IsBound());
    EXPECT_TRUE(binding.IsHuman());
    EXPECT_EQ(binding.GetRoot(), FindTransform("Human")) << "the avatar's root is the animator's own transform";
    EXPECT_EQ(binding.GetNodeTransform(1), FindTransform("Rig"));
    EXPECT_EQ(binding.GetNodeTransform(2), FindTransform(HumanBoneName(kHips)));

    s_IKCalls.clear();
    m_Game.RunFrames(3);
    // Once a frame, and never for the animator without avatar: the script's call, then the behaviour's.
    ASSERT_EQ(s_IKCalls.size(), 6u);
    for (size_t i = 0; i < s_IKCalls.size(); ++i)
    {
        EXPECT_EQ(s_IKCalls[i].animator, i % 2 == 0 ? "Human" : "OnStateIK") << "call " << i;
        EXPECT_EQ(s_IKCalls[i].layer, 1) << "call " << i;
    }
    // With no muscles the retargeted body stands: hips near their default height, feet below, head above.
    EXPECT_NEAR(BonePosition(kHips).y, 1.0f, 0.15f);
    EXPECT_LT(BonePosition(kLeftFoot).y, BonePosition(kLeftLowerLeg).y);
    EXPECT_LT(BonePosition(kHips).y, BonePosition(kHead).y);
    EXPECT_NEAR(FindTransform("Prop")->GetLocalPosition().x, 1.0f, 1e-5f) << "the generic curve still poses the prop";
}

TEST_F(AnimatorAvatarPlayerTest, AHandGoalIsReachedWhenReachableAndApproachedWhenNot)
{
    const Vector3f shoulder = BonePosition(kLeftUpperArm);
    const float reach = Distance(BonePosition(kLeftLowerArm), shoulder) +
                        Distance(BonePosition(kLeftHand), BonePosition(kLeftLowerArm));
    s_Request.handTarget = shoulder + Vector3f(-0.2f, -0.15f, 0.25f);
    s_Request.handWeight = 1.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Game.RunFrames(1);
        EXPECT_LT(Distance(BonePosition(kLeftHand), s_Request.handTarget), 1e-3f) << "frame " << frame;
    }

    s_Request.handTarget = shoulder + Vector3f(-1.0f, 0.3f, 0.5f);
    m_Game.RunFrames(1);
    const Vector3f hand = BonePosition(kLeftHand);
    EXPECT_LT(AngleBetween(hand - shoulder, s_Request.handTarget - shoulder), 2e-3f);
    EXPECT_GT(Distance(hand, shoulder), reach * 0.999f);
    const float stretch = m_Animator->GetAvatarBinding().GetConstant()->m_Human->m_ArmStretch;
    EXPECT_LT(Distance(hand, shoulder), reach * (1.0f + stretch) + 1e-4f);

    // A request lasts one frame: without it the hand goes back to the pose.
    const Vector3f far = s_Request.handTarget;
    s_Request = IKRequest();
    m_Game.RunFrames(1);
    EXPECT_GT(Distance(BonePosition(kLeftHand), far), 0.05f);
}

TEST_F(AnimatorAvatarPlayerTest, TheHeadTurnsTowardItsLookAtTargetWithinTheClamp)
{
    const Vector3f eyes = EyesMidpoint();
    const Vector3f lookBefore = HeadLook();
    const Vector3f side = Normalize(Cross(lookBefore, Vector3f(1.0f, 0.0f, 0.0f)));
    // 40 degrees off the head's look direction, inside a clamp of 0.5.
    s_Request.lookTarget = eyes + (lookBefore * std::cos(0.7f) + side * std::sin(0.7f)) * 2.0f;
    s_Request.lookWeight = 0.5f;
    s_Request.headWeight = 1.0f;
    m_Game.RunFrames(1);
    EXPECT_LT(AngleBetween(HeadLook(), s_Request.lookTarget - EyesMidpoint()), 0.03f);

    // 150 degrees off: the clamp keeps the turn within 90 degrees.
    s_Request.lookTarget = eyes + (lookBefore * std::cos(2.6f) + side * std::sin(2.6f)) * 2.0f;
    m_Game.RunFrames(1);
    const float turned = AngleBetween(lookBefore, HeadLook());
    EXPECT_GT(turned, 0.5f);
    EXPECT_LT(turned, 1.5708f);
}

TEST_F(AnimatorAvatarPlayerTest, ClearedManagedCachesRebindEveryAnimatorAndAModifiedAvatarClearsItsBindings)
{
    m_Animator->ClearBindings();
    ASSERT_FALSE(m_Animator->IsInitialized());
    GlobalCallbacks::Get().managedMethodCachesCleared.Invoke();
    EXPECT_TRUE(m_Animator->IsInitialized());
    EXPECT_TRUE(m_Animator->GetAvatarBinding().IsHuman());

    MessageData none;
    m_Animator->SendEngineMessage(kDidModifyAvatar, none);
    EXPECT_FALSE(m_Animator->IsInitialized());
    // The next evaluation binds again.
    s_IKCalls.clear();
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Animator->IsInitialized());
    ASSERT_FALSE(s_IKCalls.empty());
    EXPECT_EQ(s_IKCalls[0].animator, "Human");
}
TEST_F(AnimatorHumanClipPlayerTest, AClipsFingerMusclesBendTheFingerBonesThroughTheAnimator)
{
    const kinetra::human::Human& human = *m_Animator->GetAvatarBinding().GetConstant()->m_Human;
    s_FirstPassHandMuscles.clear();
    m_Game.RunFrames(2);
    ASSERT_EQ(s_FirstPassHandMuscles.size(), 2u);
    for (float muscle : s_FirstPassHandMuscles)
        EXPECT_NEAR(muscle, kIndexStretch, 1e-5f) << "the first pass writes the clip's human values";
    const kinetra::math::float4 proximal = MusclesOf(*FindTransform("Index1"), human.m_LeftHand->m_HandBoneIndex[3]);
    EXPECT_NEAR(proximal.z, kIndexStretch, 1e-3f) << "the first stretch";
    EXPECT_NEAR(proximal.y, kIndexSpread, 1e-3f) << "the spread";
    EXPECT_NEAR(MusclesOf(*FindTransform("Index2"), human.m_LeftHand->m_HandBoneIndex[4]).z, 0.0f, 1e-3f)
        << "no curve for the second stretch";
    // The clip has no root curves: the body stands where the default pose holds it.
    EXPECT_NEAR(BonePosition(kHips).y, 1.0f, 0.15f);
    EXPECT_NEAR(FindTransform("Prop")->GetLocalPosition().x, 1.0f, 1e-5f);

    // Layers whose human mask leaves out the left hand let the finger rest.
    AnimationLayerMixerPlayable* layers = m_Animator->GetControllerPlayable()->GetLayerMixer();
    kinetra::human::HumanPoseMask mask = kinetra::human::FullHumanPoseMask();
    kinetra::human::HumanPoseMaskSet(mask, kinetra::human::kMaskLeftHandBit, false);
    for (int layer = 0; layer < layers->GetLayerCount(); ++layer)
        layers->SetLayerMask(layer, uint64_t(mask.word0) | uint64_t(mask.word1) << 32, mask.word2, nullptr);
    m_Game.RunFrames(2);
    EXPECT_NEAR(MusclesOf(*FindTransform("Index1"), human.m_LeftHand->m_HandBoneIndex[3]).z, 0.0f, 1e-3f)
        << "masked out: the default pose";
    EXPECT_NEAR(FindTransform("Prop")->GetLocalPosition().x, 1.0f, 1e-5f) << "the generic curve is not masked";
}
}
}
