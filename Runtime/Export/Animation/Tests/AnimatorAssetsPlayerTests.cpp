// The assets an animator plays, built from JSON by the data builder and
// loaded by the real player: an override controller swaps its base's clips
// (the animator plays the replacements, also after the override clips
// change at run time) and reads back its stored form; an avatar tells its
// animators of its end; an animator without a transform hierarchy maps a
// skinned mesh's bones onto its avatar and skins it from its pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/SkeletonPose.h"
#include "Runtime/Animation/Director/ValueArrayOperations.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Director/Core/Avatar.h"
#include "Runtime/Export/Animation/AnimationEvent.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/RendererAnimationBindings.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/UserList.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestClips.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestObjects.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace animator_assets_test
{
namespace
{
using animator_test_clips::ConstantPositionClip;

// One layer whose only state plays the controller's first clip; clips lists the controller's clip references,
// values the constant's "m_Values" and "m_DefaultValues" members.
std::string ControllerJson(const std::string& clips, const std::string& values = "")
{
    // Name hashes go into the JSON as decimal text, so that the loaded constant holds the same
    // number that the tests later compute with AnimationNameHash.
    const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
    // m_ClipID is a position in the controller's m_AnimationClips, not an object reference. With
    // the clips [A, B, A] the state plays entry 0, A, or whatever an override controller puts in
    // that place.
    const std::string leaf = R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": 0, "m_Duration": 1}}]}})";
    // The values text is spliced in directly after the closing bracket of m_StateMachineArray, so
    // a non-empty one has to begin with a comma. Left empty, it gives a controller with no
    // parameters.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Rig", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_Binding": )" + id("Base") + R"(, "m_DefaultWeight": 1,
                                       "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + id("Idle") + R"(, "m_Loop": true,
                          "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [)" + leaf + R"(]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}])" + values + R"(},
        "m_TOS": [{"first": )" + id("Idle") + R"(, "second": "Idle"}],
        "m_AnimationClips": [)" + clips + "]}}";
}

// Writes one m_Clips entry for each (original, replacement) pair, in the order given. The order
// matters to a reader of the table, as the first entry for a clip wins.
std::string OverrideJson(int64_t base, const std::vector<std::pair<int64_t, int64_t>>& pairs)
{
    std::string entries;
    // The separator goes in front of an entry and is left out while the text is still empty, so no
    // pairs give "[]" and one pair gives no stray comma.
    for (const auto& [original, replacement] : pairs)
        entries += std::string(entries.empty() ? "" : ", ") + R"({"m_OriginalClip": )" +
                   SceneDocument::Reference(original) + R"(, "m_OverrideClip": )" + SceneDocument::Reference(replacement) +
                   "}";
    return R"({"class": "AnimatorOverrideController", "fields": {"m_Name": "RigOverride", "m_Controller": )" +
           SceneDocument::Reference(base) + R"(, "m_Clips": [)" + entries + "]}}";
}

// A rig: the animator on the root, the animated bone below it.
void AddRig(SceneDocument& scene, const std::string& name, const std::string& animatorFields)
{
    // The root has to be added first: the bone names its parent by the transform reference that
    // this call returns.
    const SceneDocument::Placed rig =
        scene.AddGameObject(name, {R"({"class": "Animator", "fields": {)" + animatorFields + "}}"});
    // The child's name is also its path below the animator, which is what the clips' position
    // curve has to match for BoneX to see it move.
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
}

using animator_test_objects::FindNamed;

// Looks the component up by T's own type record, which is what makes the downcast valid. A null
// object gives null, so the result of a failed FindNamed can be passed straight in.
template<typename T>
T* ComponentOf(GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<T*>(gameObject->QueryComponentByType(T::s_ClassTypeRecord)) : nullptr;
}

// Reads the local x of a rig's single child, which is the value the position clips animate.
float BoneX(const char* rig)
{
    // A missing rig, or one with no child or several, reads as -1. The tests expect values of 0 or
    // more, so such a rig fails its check instead of crashing the run.
    const Transform* root = ComponentOf<Transform>(FindNamed<GameObject>(rig));
    return root != nullptr && root->GetChildCount() == 1 ? root->GetChild(0)->GetLocalPosition().x : -1.0f;
}

::Animator& AnimatorOf(const char* name)
{
    // Dereferences without a check: the name has to belong to an object of the running scene that
    // carries an animator.
    return *ComponentOf<::Animator>(FindNamed<GameObject>(name));
}

// Turns clip references into plain numbers that can be compared as a list. Order and duplicates
// are kept, and an empty reference shows as 0.
std::vector<int> InstanceIDs(const dynamic_array<PPtr<AnimationClip>>& clips)
{
    std::vector<int> ids;
    for (const PPtr<AnimationClip>& clip : clips)
        ids.push_back(clip.GetInstanceID());
    return ids;
}
}

// Follows one override table through its life: loaded from the scene, edited in place, dropped by
// a change of the base, picked up by a playing animator, and finally stored and read back. Each
// stage starts from the table the stage before it left.
TEST(AnimatorAssetsPlayerTest, AnOverrideControllerSwapsItsBasesClipsAndTheAnimatorPlaysTheReplacements)
{
    SceneDocument scene;
    // The three clips hold the bone at different x values, 2, 5 and 7, so the bone's position
    // alone tells which clip is playing.
    const int64_t a = scene.AddObject(ConstantPositionClip("A", 2.0f));
    const int64_t b = scene.AddObject(ConstantPositionClip("B", 5.0f));
    const int64_t x = scene.AddObject(ConstantPositionClip("X", 7.0f));
    // The base lists A twice with B in between. A replacement of A therefore has to show up in two
    // places while B stays where it is.
    const int64_t base = scene.AddObject(ControllerJson(SceneDocument::Reference(a) + ", " + SceneDocument::Reference(b) +
                                                        ", " + SceneDocument::Reference(a)));
    const int64_t override = scene.AddObject(OverrideJson(base, {{a, x}}));
    AddRig(scene, "Overridden", R"("m_Controller": )" + SceneDocument::Reference(override));
    // The second rig plays the same base directly. It shows that the override controller leaves
    // the base's own clips alone.
    AddRig(scene, "Plain", R"("m_Controller": )" + SceneDocument::Reference(base));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);

    EXPECT_NEAR(BoneX("Overridden"), 7.0f, 1e-4f) << "the state plays the override of the base's clip";
    EXPECT_NEAR(BoneX("Plain"), 2.0f, 1e-4f);

    auto* controller = FindNamed<AnimatorOverrideController>("RigOverride");
    ASSERT_NE(controller, nullptr);
    const int idA = FindNamed<AnimationClip>("A")->GetInstanceID();
    const int idB = FindNamed<AnimationClip>("B")->GetInstanceID();
    const int idX = FindNamed<AnimationClip>("X")->GetInstanceID();
    // The effective list keeps the length and order of the base's list, because states pick their
    // clip by position: [A, B, A] with A replaced by X becomes [X, B, X].
    EXPECT_EQ(InstanceIDs(controller->GetAnimationClips()), (std::vector<int>{idX, idB, idX}));
    ASSERT_NE(controller->GetControllerConstant(), nullptr) << "the base's constant";
    EXPECT_EQ(controller->StringFromID(AnimationNameHash("Idle")), "Idle");
    // This one link is how the controller hears of changes to its base; the notification sent to
    // the base's users further down depends on it.
    EXPECT_EQ(controller->GetBaseLink().GetLinkCount(), 1u);
    EXPECT_EQ(controller->GetClipUsers().GetLinkCount(), 1u) << "only the override clip is a dependency";
    // Unlike the effective list, this one has one entry for each distinct clip of the base, and 0
    // where the clip has no override.
    const std::vector<int> referenced = InstanceIDs(controller->GetReferencedClips());
    // The entries follow the ascending instance IDs of the base's clips, and those IDs are not
    // fixed. If A has the lower ID its replacement comes first, {X, 0}; otherwise B's empty entry
    // does, {0, X}.
    EXPECT_EQ(referenced, idA < idB ? (std::vector<int>{idX, 0}) : (std::vector<int>{0, idX}));

    // The effective clip list for each override table.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> effective;
    };
    // The base stays [A, B, A] in each row, so each expected list has three entries. In the row
    // with A to X and A to B the earlier entry decides, giving [X, B, X]; an override to 0 leaves
    // the original clip in place.
    const Case cases[] = {
        {"a replaced clip, twice in the base", {{idA, idX}}, {idX, idB, idX}},
        {"an override to nothing", {{idA, 0}}, {idA, idB, idA}},
        {"no overrides", {}, {idA, idB, idA}},
        {"the first of two entries for a clip", {{idA, idX}, {idA, idB}}, {idX, idB, idX}},
        {"an override of the second clip", {{idB, idX}}, {idA, idX, idA}},
    };
    for (const Case& c : cases)
    {
        // The table is edited in place, so the last row's entries have to go first; otherwise an
        // older entry for the same clip would come earlier and win.
        controller->EditClips().clear();
        for (const auto& [original, replacement] : c.pairs)
            controller->EditClips().push_back({PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)});
        // Editing the table does not by itself refresh what was derived from it. The caches are
        // dropped here so that the list and the bindings below come from this row's pairs.
        controller->ClearCaches();
        EXPECT_EQ(InstanceIDs(controller->GetAnimationClips()), c.effective) << c.name;
        const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
        ASSERT_NE(bindings, nullptr) << c.name;
        // The set has one slot for each position in the base's list, not one for each distinct
        // clip: three, even when X fills two of them.
        EXPECT_EQ(bindings->animationSet->clipCount, 3u) << c.name;
    }

    // A change of the base drops the bindings; the next request builds them again.
    controller->EditClips().clear();
    controller->EditClips().push_back({PPtr<AnimationClip>(idA), PPtr<AnimationClip>(idB)});
    // The notice goes out from the base, not from the override controller, and ClearCaches is not
    // called here: the controller has to drop its lists because it is a user of the base.
    FindNamed<AnimatorController>("Rig")->NotifyUsers(kDidModifyAnimatorController);
    EXPECT_NE(controller->GetAnimationSetBindings(), nullptr);
    // With A mapped to B and B not overridden, [A, B, A] becomes [B, B, B].
    EXPECT_EQ(InstanceIDs(controller->GetAnimationClips()), (std::vector<int>{idB, idB, idB}));
    // The override clips changed while the animator plays: it takes the clips again.
    controller->NotifyUsers(kDidModifyOverrideClip);
    // The animator takes up the new clips while frames run, so the bone can be checked only after
    // them. Position 0 now holds B, which moves the bone from 7 to 5.
    game.RunFrames(2);
    EXPECT_NEAR(BoneX("Overridden"), 5.0f, 1e-4f);
    EXPECT_NEAR(BoneX("Plain"), 2.0f, 1e-4f);

    // The stored form reads back the base and the pairs, by both reads.
    const StoredForm stored = StoreObject(*controller);
    // Both ways of reading have to give the same object: the direct stream read and the read that
    // converts from the stored layout.
    for (bool converting : {false, true})
    {
        auto* copy = static_cast<AnimatorOverrideController*>(
            Object::ProduceObject(AnimatorOverrideController::s_ClassTypeRecord,
                                  &AnimatorOverrideController::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The direct read reports how many bytes it consumed. Anything but the full size would
        // mean that the writer and the reader disagree about the layout, even if the fields
        // happened to look right.
        if (converting)
            ConvertingReadObject(stored, *copy);
        else
            EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
        EXPECT_STREQ(copy->GetName(), "RigOverride");
        EXPECT_EQ(copy->GetBaseController(), FindNamed<AnimatorController>("Rig"));
        // This has to be an ASSERT, because the next two lines index entry 0. The pair expected is
        // A to B, the table's last edit, and not the A to X of the scene.
        ASSERT_EQ(copy->GetOverrideClips()->size(), 1u);
        EXPECT_EQ((*copy->GetOverrideClips())[0].originalClip.GetInstanceID(), idA);
        EXPECT_EQ((*copy->GetOverrideClips())[0].overrideClip.GetInstanceID(), idB);
        // Each copy is destroyed within its own pass, so the second read starts from a newly made
        // object and not from one that the first read has filled.
        DestroyObjectImmediate(copy, false);
    }
    game.Stop();
}

// An override controller takes its constant, bindings, names and behaviours from its base. With
// m_Controller left out, each of these queries has to give an empty answer instead of following a
// null base.
TEST(AnimatorAssetsPlayerTest, AnOverrideWithoutABaseForwardsNothing)
{
    SceneDocument scene;
    const int64_t a = scene.AddObject(ConstantPositionClip("A", 2.0f));
    // The entry itself is complete, with A standing for both the original and the replacement. The
    // empty clip lists below therefore come from the missing base and not from an empty table.
    scene.AddObject(R"({"class": "AnimatorOverrideController", "fields": {"m_Name": "Orphan", "m_Clips": [
        {"m_OriginalClip": )" + SceneDocument::Reference(a) + R"(, "m_OverrideClip": )" + SceneDocument::Reference(a) +
                    "}]}}");
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    auto* controller = FindNamed<AnimatorOverrideController>("Orphan");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetControllerConstant(), nullptr);
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller->GetAnimationClips().empty());
    EXPECT_TRUE(controller->GetReferencedClips().empty());
    // The ID is arbitrary: without a base there is no name table to look it up in, so the answer
    // is an empty string.
    EXPECT_EQ(controller->StringFromID(1), "");
    EXPECT_TRUE(controller->GetStateMachineBehaviours().empty());
    EXPECT_FALSE(controller->GetMultiThreadedStateMachine());
    EXPECT_EQ(controller->GetOverrideClips()->size(), 1u) << "the entries are kept";
    game.Stop();
}

// Plain values copied out of an event while its callback runs, so that they can still be checked
// after the game has stopped and the event object has gone.
struct EventReading
{
    bool byAnimator;
    bool byLegacy;
    int32_t stateHash;
    float clipWeight;
    float parameter;
};
// Shared between the probe, which appends to it, and the test, which clears it before its scene is
// built and reads it afterwards.
std::vector<EventReading> s_Events;

// Records the animator records of the events it receives.
class EventProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Reached by name: the clip's event names "OnStep", and the method table below ties that name
    // to this method. Renaming one means renaming the other.
    void OnStep(FenraEngine::AnimationEvent* event)
    {
        // The values are given in the order of EventReading's fields. The two flags next to each
        // other have the same type, so swapping them would still compile.
        s_Events.push_back({event->get_isFiredByAnimator(), event->get_isFiredByLegacy(),
                            event->get_animatorStateInfo().get_shortNameHash(), event->get_animatorClipInfo().get_weight(),
                            event->get_floatParameter()});
    }
};
const orrery::MethodDefinition kEventProbeMethods[] = {ORRERY_METHOD(EventProbe, OnStep)};
// The class has no namespace, so a scene refers to it by the assembly and the bare class name,
// "AnimatorAssetsTests.dll:EventProbe".
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "EventProbe", ORRERY_CLASS(EventProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kEventProbeMethods}};
// The assembly's name has to agree with the script reference in the scene and with the list handed
// to GameTestScene, both of which add ".dll" to it.
const orrery::AssemblyDefinition kAssembly{"AnimatorAssetsTests", kClasses};

TEST(AnimatorAssetsPlayerTest, AnEventAnAnimatorFiresCarriesItsStateAndClip)
{
    // Registered before the scene is built, because the scene refers to a script class of this
    // assembly.
    orrery::RegisterAssembly(kAssembly);
    s_Events.clear();
    SceneDocument scene;
    // The event lies 0.01 into the clip, so the few frames that run below are enough to pass it.
    const int64_t clip = scene.AddObject(ConstantPositionClip(
        "Stepping", 1.0f, 0.0f, R"(, "m_Events": [{"time": 0.01, "functionName": "OnStep", "floatParameter": 1.5}])"));
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip)));
    const SceneDocument::Placed rig = scene.AddGameObject(
        "Stepper", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}",
                    SceneDocument::Script("AnimatorAssetsTests.dll:EventProbe")});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    GameTestScene game{{"AnimatorAssetsTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(4);
    // The game can stop before the checks, as s_Events holds copies and no pointers into the
    // scene.
    game.Stop();

    // How many events arrive is left open. At least one is needed, and the first is the one
    // examined.
    ASSERT_FALSE(s_Events.empty());
    const EventReading& first = s_Events.front();
    EXPECT_TRUE(first.byAnimator);
    EXPECT_FALSE(first.byLegacy);
    // The scripting side returns the hash as a signed number, so the unsigned hash is cast: one
    // above 0x7fffffff would read as negative there.
    EXPECT_EQ(first.stateHash, int32_t(AnimationNameHash("Idle")));
    // One clip in one state on a layer of weight 1 has nothing to share its weight with.
    EXPECT_FLOAT_EQ(first.clipWeight, 1.0f);
    EXPECT_FLOAT_EQ(first.parameter, 1.5f);
}

// A curve whose binding carries the hash of a parameter's name writes that parameter. While it
// does, the parameter refuses values set from code, but its neighbours still accept them.
TEST(AnimatorAssetsPlayerTest, AClipCurveOnAnAnimatorParameterDrivesIt)
{
    const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
    SceneDocument scene;
    // The clip has a single constant curve holding 3.5. Path 0 binds it to the animator's own
    // object, and the attribute is the hash of "Speed", not of a transform's property.
    const int64_t clip = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Driving",
        "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_Clip": {"data": {"m_ConstantClip": {"data": [3.5]}}}},
        "m_ClipBindingConstant": {"genericBindings": [{"path": 0, "attribute": )" + id("Speed") + R"(,
            "script": {"fileID": 0, "pathID": 0}, "typeID": 95, "customType": 0, "isPPtrCurve": 0}]}}})");
    // m_Index points into the default float values: "Speed" at 0 starts at 0.5 and "Other" at 1
    // starts at 0.25. Both differ from the curve's 3.5, so a read tells which source won.
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip), R"(,
        "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + id("Speed") + R"(, "m_Type": 1, "m_Index": 0},
                                               {"m_ID": )" + id("Other") + R"(, "m_Type": 1, "m_Index": 1}]}},
        "m_DefaultValues": {"data": {"m_FloatValues": [0.5, 0.25]}})"));
    AddRig(scene, "Driven", R"("m_Controller": )" + SceneDocument::Reference(controller));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);

    ::Animator& animator = AnimatorOf("Driven");
    float speed = 0.0f;
    animator.GetFloat(int32_t(AnimationNameHash("Speed")), speed);
    EXPECT_FLOAT_EQ(speed, 3.5f) << "the curve's value, not the default";
    // The refusal is reported through the return value, so a caller that ignores it would not
    // notice that its 1.0 was dropped.
    EXPECT_EQ(animator.SetFloat(int32_t(AnimationNameHash("Speed")), 1.0f), kParameterControlledByCurve);
    EXPECT_EQ(animator.SetFloat(int32_t(AnimationNameHash("Other")), 1.0f), kParameterDone);
    float other = 0.0f;
    animator.GetFloat(int32_t(AnimationNameHash("Other")), other);
    EXPECT_FLOAT_EQ(other, 1.0f);
    game.Stop();
}

namespace
{
// A generic avatar: the root node and "Bone" below it, resting at x 1.
std::string AvatarJson()
{
    // The node's ID is the hash of its path below the root, the same value that a mesh bone's name
    // hash or a clip's binding path has to match.
    const std::string bone = std::to_string(AnimationNameHash("Bone"));
    // The node, ID and pose arrays run in parallel: entry 0 is the root, with ID 0 and a default
    // pose, and entry 1 is "Bone" with parent 0. An entry added to one array has to be added to
    // the others too.
    return R"({"class": "Avatar", "fields": {"m_Name": "Skeleton", "m_AvatarSize": 4096,
        "m_Avatar": {"m_AvatarSkeleton": {"data": {"m_Node": [{"m_ParentId": -1, "m_AxesId": -1},
                                                              {"m_ParentId": 0, "m_AxesId": -1}],
                                                   "m_ID": [0, )" + bone + R"(]}},
                     "m_AvatarSkeletonPose": {"data": {"m_X": [{}, {"t": {"x": 1, "y": 0, "z": 0}}]}}},
        "m_TOS": [{"first": )" + bone + R"(, "second": "Bone"}]}})";
}

// An animator without a transform hierarchy: its bone exists only in its avatar's pose.
void AddOptimizedRig(SceneDocument& scene, const std::string& name, int64_t avatar, int64_t controller)
{
    // No child object is made for the bone. The renderer starts without a mesh, which the test
    // hands over once the animator is running.
    scene.AddGameObject(name, {R"({"class": "Animator", "fields": {"m_HasTransformHierarchy": false, "m_Avatar": )" +
                                   SceneDocument::Reference(avatar) + R"(, "m_Controller": )" +
                                   SceneDocument::Reference(controller) + "}}",
                               R"({"class": "SkinnedMeshRenderer", "fields": {}})"});
}

// One vertex per bone hash, each weighted fully to its bone, with identity bind poses.
Mesh& MakeBoneMesh(const std::vector<uint32_t>& hashes)
{
    // The mesh is made at run time and is not part of the scene; renderers refer to it by its
    // instance ID.
    auto& mesh = *static_cast<Mesh*>(
        Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> vertices(hashes.size(), Vector3f(0.0f, 1.0f, 0.0f));
    mesh.SetVertices(vertices.data(), uint32_t(vertices.size()));
    // With an identity bind pose a bone's skin matrix is just the bone's pose, so the tests can
    // read the animated position straight from the skinned vertex.
    std::vector<Matrix4x4f> bindposes(hashes.size(), Matrix4x4f::identity);
    std::vector<BoneWeights4> weights(hashes.size());
    // Vertex i follows bone i with weight 1 and the other three influences stay at 0. For two
    // hashes, vertex 0 uses bone 0 and vertex 1 uses bone 1.
    for (size_t bone = 0; bone < hashes.size(); ++bone)
        weights[bone] = BoneWeights4{{1, 0, 0, 0}, {int32_t(bone), 0, 0, 0}};
    mesh.SetBindPoses(bindposes.data(), uint32_t(bindposes.size()));
    mesh.SetBoneWeights(weights.data(), uint32_t(weights.size()));
    // The triangle repeats vertex 0, so these indices are valid for a mesh of a single vertex. Its
    // shape does not matter, as the tests look at matrices and not at drawn pixels.
    const uint16_t indices[] = {0, 0, 0};
    mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles, kMeshIndicesSource16Bit);
    // The hashes have to be in the same order as the bind poses and the bone indices in the
    // weights: entry i names bone i for all three.
    for (uint32_t hash : hashes)
        mesh.GetBoneNameHashes().push_back(hash);
    return mesh;
}
}

// With the clip-constant optimisation, a constant curve that holds its transform where it stands is not written
// each frame; one that differs by more than 1e-5 is.
TEST(AnimatorAssetsPlayerTest, ConstantCurvesAtTheTransformsValuesAreNotWrittenEachFrame)
{
    struct Case
    {
        const char* rig;
        float x;
        bool allConstant;
    };
    // The bone stands at x 0. "Still" holds it there exactly, and "Nudged" asks for 2e-5, twice
    // the 1e-5 limit, so its curve has to go on being written.
    const Case cases[] = {{"Still", 0.0f, true}, {"Nudged", 2e-5f, false}};
    SceneDocument scene;
    for (const Case& c : cases)
    {
        const int64_t clip = scene.AddObject(ConstantPositionClip(std::string(c.rig) + "Clip", c.x));
        AddRig(scene, c.rig, R"("m_Controller": )" + SceneDocument::Reference(scene.AddObject(
                                 ControllerJson(SceneDocument::Reference(clip)))));
    }
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    for (const Case& c : cases)
    {
        ::Animator& animator = AnimatorOf(c.rig);
        ASSERT_TRUE(animator.IsInitialized()) << c.rig;
        EXPECT_EQ(animator.AreAllConstantTransformsUnchanged(), c.allConstant) << c.rig;
        // A set entry in the mask marks a curve that is written each frame, so it is the opposite
        // of allConstant: false for "Still" and true for "Nudged".
        const kinetra::ValueArrayMask* mask = animator.GetConstantTransformMask();
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(mask->m_PositionCount, 1u);
        EXPECT_EQ(mask->m_PositionValues[0], !c.allConstant) << c.rig << ": the curve written each frame";
        // The tolerance is far below the 2e-5 nudge. Were that write skipped, the bone would stay
        // at 0 and the check would fail.
        EXPECT_NEAR(BoneX(c.rig), c.x, 1e-7f) << c.rig;
    }
    game.Stop();
}

// A destroyed bound transform drops out of the animator's tables: the animator keeps evaluating, writes to it
// no more and reports nothing; a bone of another animator is still posed.
TEST(AnimatorAssetsPlayerTest, ADestroyedBoundTransformIsNoLongerWritten)
{
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f));
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip)));
    // Both rigs share one controller and clip, so whatever the lost bone does to one animator must
    // not spread to the other through the shared assets.
    AddRig(scene, "Losing", R"("m_Controller": )" + SceneDocument::Reference(controller));
    AddRig(scene, "Keeping", R"("m_Controller": )" + SceneDocument::Reference(controller));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    Transform* losing = ComponentOf<Transform>(FindNamed<GameObject>("Losing"));
    ASSERT_EQ(losing->GetChildCount(), 1u);
    // The capture begins after start-up and just before the bone goes, so the log has to stay
    // empty through the destruction itself and the two frames after it.
    LogCapture log;
    DestroyObjectImmediate(losing->GetChild(0)->GetGameObjectPtr(), false);
    game.RunFrames(2);
    EXPECT_TRUE(AnimatorOf("Losing").IsInitialized()) << "no rebind for a lost target";
    EXPECT_TRUE(log.GetEntries().empty());
    // The check is on the other rig, since "Losing" has no child left and BoneX would answer -1
    // for it.
    EXPECT_NEAR(BoneX("Keeping"), 2.0f, 1e-5f);
    game.Stop();
}

// A generic avatar of a chain: the root node, "Bone" resting at x 1 and "Bone/Tip" one up from it.
std::string ChainAvatarJson()
{
    const std::string bone = std::to_string(AnimationNameHash("Bone"));
    // The tip appears under two hashes: that of its full path "Bone/Tip" in the ID and name
    // tables, and that of its bare name "Tip" in the skeleton's name list.
    const std::string tip = std::to_string(AnimationNameHash("Bone/Tip"));
    // Each node's rest pose is relative to its parent, so at rest the tip stands at (1, 1): the
    // bone's x of 1 plus its own y of 1.
    return R"({"class": "Avatar", "fields": {"m_Name": "Chain", "m_AvatarSize": 4096,
        "m_Avatar": {"m_AvatarSkeleton": {"data": {"m_Node": [{"m_ParentId": -1, "m_AxesId": -1},
                                                              {"m_ParentId": 0, "m_AxesId": -1},
                                                              {"m_ParentId": 1, "m_AxesId": -1}],
                                                   "m_ID": [0, )" + bone + ", " + tip + R"(]}},
                     "m_AvatarSkeletonPose": {"data": {"m_X": [{}, {"t": {"x": 1, "y": 0, "z": 0}},
                                                                 {"t": {"x": 0, "y": 1, "z": 0}}]}},
                     "m_SkeletonNameIDArray": [0, )" + bone + ", " + std::to_string(AnimationNameHash("Tip")) + R"(]},
        "m_TOS": [{"first": )" + bone + R"(, "second": "Bone"}, {"first": )" + tip + R"(, "second": "Bone/Tip"}]}})";
}

// "Flat": an animator of an optimized hierarchy on the chain avatar, playing a controller of one clip that
// raises the bone node to (2, 0.5).
SceneDocument::Placed AddFlatRig(SceneDocument& scene, const std::string& transform)
{
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f, 0.5f));
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip)));
    const int64_t avatar = scene.AddObject(ChainAvatarJson());
    // Returns the placed root so that callers can hang exposed children on it. The transform text
    // is the root's own, which lets a test move the animator away from the origin.
    return scene.AddGameObject(
        "Flat", {R"({"class": "Animator", "fields": {"m_HasTransformHierarchy": false, "m_Avatar": )" +
                 SceneDocument::Reference(avatar) + R"(, "m_Controller": )" + SceneDocument::Reference(controller) + "}}"},
        transform);
}

// Without a transform hierarchy the animator evaluates its avatar's nodes and then writes the
// results to those children whose names match a node. The children are direct children of the
// animator, however deep their nodes lie in the skeleton.
TEST(AnimatorAssetsPlayerTest, AnOptimizedHierarchyPlacesItsExposedTransformsAtTheirNodesPoses)
{
    SceneDocument scene;
    // The root stands at x 5 so that poses relative to the animator and poses in the world differ
    // by 5 and cannot be mistaken for each other.
    const SceneDocument::Placed rig = AddFlatRig(scene, R"({"m_LocalPosition": {"x": 5, "y": 0, "z": 0}})");
    // "Bone" names its node by path, "Tip" by the avatar's name list; "Loose" names no node.
    for (const char* child : {"Bone", "Tip", "Loose"})
        scene.AddGameObject(child, {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) +
                                           R"(, "m_LocalPosition": {"x": 0, "y": 0, "z": 7}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    ::Animator& animator = AnimatorOf("Flat");
    ASSERT_TRUE(animator.IsInitialized());
    EXPECT_FALSE(animator.GetAvatarBinding().HasTransformHierarchy());
    const auto local = [](const char* name) {
        return ComponentOf<Transform>(FindNamed<GameObject>(name))->GetLocalPosition();
    };
    // The clip moves the bone node; the tip follows it in the pose, relative to the animator.
    const Vector3f bone = local("Bone"), tip = local("Tip"), loose = local("Loose");
    EXPECT_NEAR(bone.x, 2.0f, 1e-5f);
    EXPECT_NEAR(bone.y, 0.5f, 1e-5f);
    EXPECT_NEAR(bone.z, 0.0f, 1e-5f);
    EXPECT_NEAR(tip.x, 2.0f, 1e-5f);
    // The clip raises the bone node to (2, 0.5), and the tip's rest offset of (0, 1) on top of it
    // gives (2, 1.5). The tip's child hangs directly on the animator, so it receives the sum and
    // not the offset.
    EXPECT_NEAR(tip.y, 1.5f, 1e-5f);
    EXPECT_NEAR(tip.z, 0.0f, 1e-5f);
    EXPECT_EQ(loose.z, 7.0f) << "a child that names no node keeps its place";
    const kinetra::skeleton::SkeletonPose* pose = animator.GetAvatarBinding().GetGlobalPose();
    ASSERT_NE(pose, nullptr);
    // Node 2 is the tip: 2 relative to the animator plus the animator's own 5 gives 7.
    EXPECT_NEAR(pose->m_X[2].t.x, 7.0f, 1e-5f) << "the global pose stands on the animator's transform";
    game.Stop();
}

// Each frame the root node of an optimized generic rig stands where the frame's root motion takes the
// animator's transform from where it stood before it: the avatar position, times the frame's motion.
TEST(AnimatorAssetsPlayerTest, AnOptimizedRigsRootNodeTakesEachFramesRootMotion)
{
    SceneDocument scene;
    const int64_t stride = scene.AddObject(animator_test_clips::StrideClip());
    const int64_t controller = scene.AddObject(animator_test_clips::WalkControllerJson(stride));
    const int64_t avatar = scene.AddObject(AvatarJson());
    // The start x is given as -0, so the motion is composed onto a zero whose sign can be followed
    // into the pose.
    scene.AddGameObject("Walker", {R"({"class": "Animator", "fields": {"m_HasTransformHierarchy": false, )"
                                   R"("m_ApplyRootMotion": true, "m_Avatar": )" +
                                   SceneDocument::Reference(avatar) + R"(, "m_Controller": )" +
                                   SceneDocument::Reference(controller) + "}}"},
                        R"({"m_LocalPosition": {"x": -0, "y": 1, "z": 0}})");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // One frame goes by before measuring, so the loop compares frames of an animator that is
    // already playing.
    game.RunFrames(1);
    ::Animator& animator = AnimatorOf("Walker");
    const Transform& transform = *ComponentOf<Transform>(FindNamed<GameObject>("Walker"));
    for (int frame = 0; frame < 5; ++frame)
    {
        // Taken before the frame runs, because root motion moves the transform during it; read
        // afterwards, the position would already contain the step.
        const Vector3f before = transform.GetLocalPosition();
        game.RunFrames(1);
        const Vector3f step = animator.GetDeltaPosition();
        // The rig has to move in each frame. With a step of 0 a root node lagging one frame behind
        // would stand in the same place and go unnoticed.
        ASSERT_GT(step.z, 0.0f) << frame;
        kinetra::math::xform start;
        start.t = {before.x, before.y, before.z, 0.0f};
        kinetra::math::xform delta;
        delta.t = {step.x, step.y, step.z, 0.0f};
        // The checks below compare without a tolerance, so the expected pose is composed with the
        // skeleton code's own Multiply and not by adding the positions by hand. Start and delta
        // set a translation only; the rest stays at xform's defaults.
        const kinetra::math::xform expected = kinetra::skeleton::Multiply(start, delta);
        const kinetra::skeleton::SkeletonPose* pose = animator.GetAvatarBinding().GetGlobalPose();
        ASSERT_NE(pose, nullptr);
        const kinetra::math::float3 root = pose->m_X[0].t;
        // -0 and 0 compare as equal, so the sign of a zero needs a check of its own beside the
        // value.
        EXPECT_EQ(std::signbit(root.x), std::signbit(expected.t.x)) << frame;
        EXPECT_EQ(root.x, expected.t.x) << frame;
        EXPECT_EQ(root.y, expected.t.y) << frame;
        EXPECT_EQ(root.z, expected.t.z) << frame << ": a frame behind stands at " << before.z;
    }
    game.Stop();
}

// The steps build on each other: the renderer binds to the animator and maps its bone, the look-up
// and the skinning job are called directly, and last the shared avatar is destroyed. The second
// animator's bindings are cleared on the way, which the link counts at the end rely on.
TEST(AnimatorAssetsPlayerTest, ASkinnedMeshOfAnAnimatorWithoutHierarchyIsSkinnedFromTheAnimatorsPose)
{
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f));
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip)));
    const int64_t avatar = scene.AddObject(AvatarJson());
    AddOptimizedRig(scene, "Optimized", avatar, controller);
    AddOptimizedRig(scene, "Second", avatar, controller);
    // A third rig with real transforms, needed for the look-up that has to be refused.
    AddRig(scene, "Hierarchy", R"("m_Controller": )" + SceneDocument::Reference(controller));
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    IAnimation* animation = GetIAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetSkinMeshFunction(), nullptr);
    ::Animator& optimized = AnimatorOf("Optimized");
    ASSERT_TRUE(optimized.IsInitialized());
    const uint32_t boneHash = AnimationNameHash("Bone");

    // The mesh's bone maps onto the avatar; the skin matrix carries the animated bone's pose.
    Mesh& mesh = MakeBoneMesh({boneHash});
    auto* renderer = ComponentOf<SkinnedMeshRenderer>(FindNamed<GameObject>("Optimized"));
    renderer->SetMesh(mesh.GetInstanceID());
    // Setting the mesh does not yet connect anything the test can read. The bound animator and the
    // bone indices are checked after this frame.
    game.RunFrames(1);
    ASSERT_EQ(renderer->GetBoundAnimator(), &optimized);
    ASSERT_EQ(renderer->GetSkeletonIndices().size(), 1u);
    // The index is the node's place in the avatar's skeleton, where 0 is the root and 1 is "Bone",
    // and not the bone's place in the mesh, which is 0.
    EXPECT_EQ(renderer->GetSkeletonIndices()[0], 1);
    SkinMeshInfo* info = renderer->PrepareSkinForSampling(Matrix4x4f::identity);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->boneCount, 1);
    // The mesh's vertex (0, 1, 0) is moved by the bone's pose: the clip's x of 2 is added and its
    // own y of 1 stays. The avatar's rest pose would have given x 1.
    const Vector3f skinned = info->boneMatrices[0].MultiplyPoint3(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(skinned.x, 2.0f, 1e-4f) << "the clip's position, not the avatar's rest pose";
    EXPECT_NEAR(skinned.y, 1.0f, 1e-4f);
    // The caller owns the prepared info and has to release it when done with the matrices.
    SkinMeshInfo::Release(info);

    // The bone index look-up's answers.
    int16_t indices[2] = {-1, -1};
    // Hash 0 is the ID of the avatar's root node, so it maps to index 0 and does not count as a
    // missing name.
    const uint32_t known[] = {boneHash, 0};
    EXPECT_TRUE(animation->MatchBoneNameHashes(optimized, known, 2, indices));
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 0);
    EXPECT_TRUE(animation->MatchBoneNameHashes(optimized, known, 0, indices)) << "an empty list maps";
    {
        LogCapture log;
        EXPECT_FALSE(animation->MatchBoneNameHashes(AnimatorOf("Hierarchy"), known, 1, indices));
        EXPECT_TRUE(log.GetEntries().empty()) << "real transforms are the bones: nothing to report";
        // One unknown hash among the known ones is enough to refuse the whole list, and unlike the
        // case above this one is reported, with the avatar's name.
        const uint32_t missing[] = {boneHash, 12345};
        EXPECT_FALSE(animation->MatchBoneNameHashes(optimized, missing, 2, indices));
        EXPECT_TRUE(log.HasMessage("The input bones do not match the skeleton of the Avatar(Skeleton)."));
    }

    // The skinning job's own edge cases: no pose yet, and a misaligned destination.
    alignas(16) Matrix4x4f out[3];
    // Both output matrices take node 1, the bone, so one skeleton node may serve several mesh
    // bones.
    const int16_t mapping[] = {1, 1};
    AnimatorSkinningDescription description{};
    description.boneMapping = mapping;
    description.matrixCount = 2;
    description.perBoneOutput = true;
    {
        LogCapture log;
        ::Animator& unbound = AnimatorOf("Second");
        // Clearing the bindings leaves the animator without an evaluated pose. The job runs before
        // the next frame, which would bind it again.
        unbound.ClearBindings();
        description.animatorBinding = static_cast<Component*>(&unbound);
        // The buffer is filled with a pattern first, so an identity matrix found in it afterwards
        // must have been written by the job.
        std::memset(out, 0x7f, sizeof(out));
        description.output = out;
        animation->GetSkinMeshFunction()(description);
        EXPECT_TRUE(log.HasMessage("no animated pose. thread failure."));
        // The second matrix is compared, which shows that the fallback goes on past the first one.
        EXPECT_EQ(std::memcmp(&out[1], &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    }
    {
        LogCapture log;
        description.animatorBinding = static_cast<Component*>(&optimized);
        // The buffer itself is 16-byte aligned, so an offset of 4 bytes is certain to be
        // misaligned.
        auto* misaligned = reinterpret_cast<Matrix4x4f*>(reinterpret_cast<uint8_t*>(out) + 4);
        description.output = misaligned;
        animation->GetSkinMeshFunction()(description);
        EXPECT_TRUE(log.HasMessage("Skin matrices must be 16-byte aligned"));
        Matrix4x4f written;
        // Copied out by bytes, because reading a Matrix4x4f through a misaligned pointer is not
        // allowed.
        std::memcpy(&written, misaligned, sizeof(written));
        EXPECT_NEAR(written.GetPosition().x, 2.0f, 1e-4f) << "written all the same";
    }

    // The avatar tells both of its animators that it goes; they drop their bindings and links.
    Avatar* shared = FindNamed<Avatar>("Skeleton");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetUsers().GetLinkCount(), 1u) << "the second animator's bindings were cleared above";
    game.RunFrames(1);
    EXPECT_EQ(shared->GetUsers().GetLinkCount(), 2u);
    // Destroyed while both animators are linked to it, so one notice has to reach two users, each
    // of which removes its own link. No frame runs before the checks: the bindings go during the
    // destruction.
    DestroyObjectImmediate(shared, false);
    EXPECT_EQ(optimized.GetBoundAvatarConstant(), nullptr);
    EXPECT_EQ(AnimatorOf("Second").GetBoundAvatarConstant(), nullptr);
    EXPECT_FALSE(optimized.IsInitialized());
    game.Stop();
}

// A rig of an optimized hierarchy playing a controller of one clip through its avatar, each asset destroyed
// mid-play in its turn: the next frames run, the animator binds again from what is left, and once the object
// is switched off and on the animator still stands on the remaining assets.
TEST(AnimatorAssetsPlayerTest, AClipControllerOrAvatarDestroyedWhileItsAnimatorPlaysLeavesTheNextFramesRunning)
{
    struct Case
    {
        const char* asset;
        // Finds the asset through the running animator and not by name, so what is destroyed is
        // the very object the animator uses.
        Object* (*find)(::Animator&);
        // Whether the animator is bound again after the asset has gone.
        bool boundAfter;
    };
    // The avatar is the one loss that leaves the animator unbound, as a rig without a transform
    // hierarchy has its skeleton nowhere else. Without its clip or its controller it still binds.
    const Case cases[] = {
        {"clip", [](::Animator& animator) -> Object* {
             return animator.GetRuntimeAnimatorController()->GetAnimationClips()[0].Resolve();
         }, true},
        {"controller", [](::Animator& animator) -> Object* { return animator.GetRuntimeAnimatorController(); }, true},
        {"avatar", [](::Animator& animator) -> Object* { return animator.GetAvatar(); }, false},
    };
    // Each asset gets a scene and a game of its own, since a destroyed one does not come back for
    // the next pass.
    for (const Case& c : cases)
    {
        SceneDocument scene;
        const SceneDocument::Placed rig = AddFlatRig(scene, "{}");
        scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
        GameTestScene game;
        ASSERT_TRUE(game.Build(scene.Text())) << c.asset;
        ASSERT_TRUE(game.Start()) << c.asset;
        game.RunFrames(2);
        ::Animator& animator = AnimatorOf("Flat");
        ASSERT_TRUE(animator.IsInitialized()) << c.asset;
        Object* asset = c.find(animator);
        // Checked first, because a null asset would destroy nothing and the pass would prove
        // nothing.
        ASSERT_NE(asset, nullptr) << c.asset;

        DestroyObjectImmediate(asset, false);
        game.RunFrames(3);
        EXPECT_EQ(animator.IsInitialized(), c.boundAfter) << c.asset;
        if (RuntimeAnimatorController* left = animator.GetRuntimeAnimatorController())
        {
            // The controller's clip set is built again without a destroyed clip.
            const AnimationSetBindings* set = left->GetAnimationSetBindings();
            ASSERT_NE(set, nullptr) << c.asset;
            // Compared with what the reference resolves to now, so one line serves both kinds of
            // pass: the set may hold a clip only as long as the controller's own reference still
            // leads to it.
            EXPECT_EQ(set->animationSet->clips[0].clip, left->GetAnimationClips()[0].Resolve()) << c.asset;
        }
        // Switching off and on takes the animator through its disable and enable path, which must
        // reach the same state from the remaining assets as the frames before it did.
        animator.GetGameObjectPtr()->SetActive(false);
        animator.GetGameObjectPtr()->SetActive(true);
        game.RunFrames(2);
        EXPECT_EQ(animator.IsInitialized(), c.boundAfter) << c.asset;
        game.Stop();
    }
}

// A clip that holds the material property "_Glow" of the renderer on the child "Lamp" at 0.75.
std::string GlowClip()
{
    // The renderer's own binding code works out the attribute for "material._Glow", so the clip's
    // JSON follows that encoding instead of repeating it as a fixed number.
    GenericBinding glow;
    RendererMaterialAnimationBinding().GenerateBinding("material._Glow", false, glow);
    return R"({"class": "AnimationClip", "fields": {"m_Name": "Glowing", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_Clip": {"data": {"m_ConstantClip": {"data": [0.75]}}}},
        "m_ClipBindingConstant": {"genericBindings": [{"path": )" + std::to_string(AnimationNameHash("Lamp")) +
           R"(, "attribute": )" + std::to_string(glow.attribute) + R"(, "script": {"fileID": 0, "pathID": 0},
            "typeID": )" + std::to_string(MeshRenderer::s_ClassTypeRecord.persistentTypeID) +
           R"(, "customType": )" + std::to_string(kRendererMaterialPropertyBindingType) + R"(, "isPPtrCurve": 0}]}}})";
}

// The clip's material value reaches the renderer as a property block. It belongs to the animation,
// so it has to go when the animator's object is switched off.
TEST(AnimatorAssetsPlayerTest, SwitchingAnAnimatorsObjectOffDropsThePropertyBlocksItsClipsWrote)
{
    SceneDocument scene;
    const int64_t clip = scene.AddObject(GlowClip());
    const int64_t controller = scene.AddObject(ControllerJson(SceneDocument::Reference(clip)));
    const SceneDocument::Placed rig = scene.AddGameObject(
        "Lit", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
    // The name is the path hashed in GlowClip, and the child has to hang directly below the
    // animator for the binding to find it. It sets no property block of its own.
    scene.AddGameObject("Lamp", {R"({"class": "MeshRenderer", "fields": {}})"},
                        R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    auto* lamp = ComponentOf<MeshRenderer>(FindNamed<GameObject>("Lamp"));
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->GetPropertyBlock(), nullptr) << "the clip writes the lamp's property block";

    AnimatorOf("Lit").GetGameObjectPtr()->SetActive(false);
    // Checked with no frame in between, so the block has to be dropped during SetActive itself.
    EXPECT_EQ(lamp->GetPropertyBlock(), nullptr);
    game.Stop();
}

// Renaming a bound clip tells its animator, and the animator tells the objects that use it: here a second
// animator, playing a clip of its own, registered as a user of the first.
TEST(AnimatorAssetsPlayerTest, AChangedClipClearsItsAnimatorsBindingsAndReachesTheAnimatorsUsers)
{
    SceneDocument scene;
    // Each rig has its own clip and controller. With shared assets the listener would hear of the
    // rename directly, and its cleared bindings would say nothing about the first animator passing
    // it on.
    for (const char* name : {"Heard", "Listener"})
    {
        const int64_t clip = scene.AddObject(ConstantPositionClip(name, 2.0f));
        AddRig(scene, name, R"("m_Controller": )" +
                                SceneDocument::Reference(scene.AddObject(ControllerJson(SceneDocument::Reference(clip)))));
    }
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    ::Animator& heard = AnimatorOf("Heard");
    ::Animator& listener = AnimatorOf("Listener");
    ASSERT_TRUE(heard.IsInitialized());
    ASSERT_TRUE(listener.IsInitialized());
    {
        // The list belongs to the listener and is linked to the first animator for this block
        // only, so the link is gone before the next frame runs.
        UserList listening(listener);
        heard.AddUser(listening);
        // The rename is the trigger: it goes from the clip to the animator that plays it and on to
        // the listener, all before SetName returns.
        heard.GetRuntimeAnimatorController()->GetAnimationClips()[0].Resolve()->SetName("Renamed");
        EXPECT_FALSE(heard.IsInitialized());
        EXPECT_FALSE(listener.IsInitialized()) << "the animator passes the news on";
    }
    game.RunFrames(1);
    EXPECT_TRUE(heard.IsInitialized()) << "the next pass binds again";
    EXPECT_TRUE(listener.IsInitialized());
    game.Stop();
}

// An avatar that was never loaded still has to store a usable constant, so that reading it back
// gives defaults instead of a null constant.
TEST(AnimatorAssetsPlayerTest, ANewAvatarWritesADefaultConstant)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Made directly and given no data, so whatever the stored form holds comes from the avatar's
    // own defaults.
    auto* fresh = static_cast<Avatar*>(
        Object::ProduceObject(Avatar::s_ClassTypeRecord, &Avatar::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    const StoredForm stored = StoreObject(*fresh);
    auto* copy = static_cast<Avatar*>(
        Object::ProduceObject(Avatar::s_ClassTypeRecord, &Avatar::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
    const kinetra::AvatarConstant* constant = copy->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    // The defaults are an index of -1 and an identity transform: rotation w 1, scale 1 and
    // translation 0. Zeroed memory would fail on the index, the rotation and the scale.
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(constant->m_RootMotionBoneX.q.w, 1.0f);
    EXPECT_EQ(constant->m_RootMotionBoneX.s.x, 1.0f);
    EXPECT_EQ(constant->m_RootMotionBoneX.t.x, 0.0f);
    DestroyObjectImmediate(copy, false);
    DestroyObjectImmediate(fresh, false);
    game.Stop();
}
}
