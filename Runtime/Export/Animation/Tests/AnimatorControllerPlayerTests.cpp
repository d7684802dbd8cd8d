// An animator controller written as JSON of its serialized form (two layers,
// a state machine whose states play a 1D and a 2D blend tree, transitions
// under conditions, parameters with defaults), built by the data builder and
// loaded by the real player: its constant holds every field it was given,
// its clips got their bindings on awake, and its stored form reads back the same.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/StoredObjectForms.h"

namespace animator_controller_test
{
namespace
{
using namespace kinetra;

// Condition and Leaf produce JSON fragments that ControllerJson nests into one controller, which
// the test puts in a scene with its two clips, builds and starts. The loaded object is then found
// by class and compared field by field in ExpectAuthoredController. Its stored form is taken once
// and read into two fresh copies, one by each way of reading, and each copy goes through the same
// comparison. The expected values are literals repeated from the JSON, so a change to one side
// needs the same change on the other. Fields the JSON leaves out are checked too, against the
// defaults they should take.
constexpr uint32_t kSpeed = 1001;
constexpr uint32_t kDirection = 1002;
constexpr uint32_t kJump = 1003;
// The raw strings below spell these IDs as plain digits, such as 1001 for kSpeed, while the
// conditions and expectations use the constants. Changing a number here alone makes the two
// disagree.
constexpr uint32_t kLocomotion = 2001;
constexpr uint32_t kSteer = 2002;

// std::to_string writes a float with six decimals, so 0.25 becomes 0.250000. The thresholds used
// here, 0.5, 0.25 and 0, come through exactly; one finer than a millionth would be rounded away.
std::string Condition(int mode, uint32_t parameter, float threshold)
{
    return R"({"data": {"m_ConditionMode": )" + std::to_string(mode) + R"(, "m_EventID": )" + std::to_string(parameter) +
           R"(, "m_EventThreshold": )" + std::to_string(threshold) + "}}";
}

// A leaf names a clip and no children, whereas the root nodes below name children and no clip.
std::string Leaf(int clip, float duration)
{
    return R"({"data": {"m_ClipID": )" + std::to_string(clip) + R"(, "m_Duration": )" + std::to_string(duration) + "}}";
}

// The two IDs are what AddObject returned for the clips, so both clips have to be in the scene
// document before this text can be made.
std::string ControllerJson(int64_t walk, int64_t run)
{
    // State 0 plays a 1D tree by speed, state 1 a 2D tree by speed and direction.
    const std::string oneD = R"({"data": {"m_NodeArray": [
        {"data": {"m_BlendType": 0, "m_BlendEventID": 1001, "m_ChildIndices": [1, 2],
                  "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
        )" + Leaf(0, 1.0f) + ", " + Leaf(1, 0.5f) + "]}}";
    // Child indices count within the tree's own node array: the root is node 0 and the leaves are
    // 1 and 2. The leaves are swapped compared with the 1D tree, so node 1 plays clip 1 here and
    // clip 0 there.
    const std::string twoD = R"({"data": {"m_NodeArray": [
        {"data": {"m_BlendType": 3, "m_BlendEventID": 1001, "m_BlendEventYID": 1002, "m_ChildIndices": [1, 2],
                  "m_Blend2dData": {"data": {"m_ChildPositionArray": [{"x": 0, "y": 1}, {"x": 1, "y": 0}],
                                             "m_ChildMagnitudeArray": [1, 1],
                                             "m_ChildNeighborListArray": [{"m_NeighborArray": [1]}, {"m_NeighborArray": [0]}]}}}},
        )" + Leaf(1, 0.5f) + ", " + Leaf(0, 1.0f) + "]}}";
    // Each state gives two blend tree indices, matching the machine's motion set count of 2. Steer
    // has -1 in the second place, which tests that a negative index survives loading. Its one
    // transition carries two conditions, so arrays longer than one element are covered as well.
    const std::string states = R"([
        {"data": {"m_NameID": 2001, "m_Loop": true, "m_Speed": 1.25, "m_SpeedParamID": 1001,
                  "m_BlendTreeConstantIndexArray": [0, 0], "m_BlendTreeConstantArray": [)" + oneD + R"(],
                  "m_TransitionConstantArray": [{"data": {"m_DestinationState": 1, "m_TransitionDuration": 0.25,
                      "m_HasExitTime": true, "m_ConditionConstantArray": [)" + Condition(3, kSpeed, 0.5f) + R"(]}}]}},
        {"data": {"m_NameID": 2002, "m_IKOnFeet": false,
                  "m_BlendTreeConstantIndexArray": [0, -1], "m_BlendTreeConstantArray": [)" + twoD + R"(],
                  "m_TransitionConstantArray": [{"data": {"m_DestinationState": 0, "m_HasFixedDuration": true,
                      "m_ConditionConstantArray": [)" + Condition(4, kSpeed, 0.25f) + ", " + Condition(1, kJump, 0.0f) +
                               R"(]}}]}}])";
    // Both layers use state machine 0 and differ in their motion set, 0 and 1. Value indices
    // restart for each kind of storage: Speed and Direction are 0 and 1 among the floats, and Jump
    // is 0 again because its default lies in the bool array. The blending mode's key includes the
    // cast "(int&)" as part of its name and must keep it.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Rider", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [
                {"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0, "m_DefaultWeight": 1,
                          "m_SkeletonMask": {"data": {"m_Data": []}}}},
                {"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 1, "m_DefaultWeight": 0.5,
                          "(int&)m_LayerBlendingMode": 1, "m_IKPass": false, "m_SyncedLayerAffectsTiming": true,
                          "m_BodyMask": {"word0": 3, "word1": 0, "word2": 1},
                          "m_SkeletonMask": {"data": {"m_Data": [{"m_PathHash": 77, "m_Weight": 1}]}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": )" + states + R"(,
                "m_AnyStateTransitionConstantArray": [{"data": {"m_DestinationState": 0, "m_CanTransitionToSelf": true,
                    "m_ConditionConstantArray": [)" + Condition(1, kJump, 0.0f) + R"(]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 2}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": 1001, "m_Type": 1, "m_Index": 0},
                                                   {"m_ID": 1002, "m_Type": 1, "m_Index": 1},
                                                   {"m_ID": 1003, "m_Type": 9, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0.75, -0.5], "m_BoolValues": [false]}}},
        "m_TOS": [{"first": 1001, "second": "Speed"}, {"first": 1002, "second": "Direction"},
                  {"first": 1003, "second": "Jump"}, {"first": 2001, "second": "Locomotion"},
                  {"first": 2002, "second": "Steer"}],
        "m_AnimationClips": [)" + SceneDocument::Reference(walk) + ", " + SceneDocument::Reference(run) + R"(],
        "m_StateMachineBehaviourVectorDescription": {
            "m_StateMachineBehaviourRanges": [{"first": {"m_StateID": 2001, "m_LayerIndex": 0},
                                               "second": {"m_StartIndex": 0, "m_Count": 0}}]},
        "m_MultiThreadedStateMachine": false}})";
}

// Everything the JSON gave, as the controller holds it.
void ExpectAuthoredController(const AnimatorController& controller)
{
    const ControllerConstant* constant = controller.GetControllerConstant();
    // A failed ASSERT leaves only this helper, not the test that called it. It still guards the
    // lines after it, which follow the pointer.
    ASSERT_NE(constant, nullptr);
    // Counts are asserted before the elements behind them are read, so that a short array ends the
    // comparison here instead of being indexed past its end.
    ASSERT_EQ(constant->m_LayerCount, 2u);
    const LayerConstant& base = *constant->m_LayerArray[0].Get();
    const LayerConstant& upper = *constant->m_LayerArray[1].Get();
    // The JSON gives this layer no blending mode, so override has to come from the default.
    EXPECT_EQ(base.m_LayerBlendingMode, kLayerBlendingOverride);
    EXPECT_TRUE(base.m_IKPass) << "a default the JSON left out";
    // An empty mask in the JSON is still an object with zero elements, which is why it can be
    // dereferenced here.
    EXPECT_EQ(base.m_SkeletonMask->m_ElementCount, 0u);
    EXPECT_EQ(upper.m_StateMachineMotionSetIndex, 1u);
    EXPECT_EQ(upper.m_LayerBlendingMode, kLayerBlendingAdditive);
    EXPECT_EQ(upper.m_DefaultWeight, 0.5f);
    EXPECT_FALSE(upper.m_IKPass);
    EXPECT_TRUE(upper.m_SyncedLayerAffectsTiming);
    EXPECT_EQ(upper.m_BodyMask.word0, 3u);
    EXPECT_EQ(upper.m_BodyMask.word2, 1u);
    ASSERT_EQ(upper.m_SkeletonMask->m_ElementCount, 1u);
    EXPECT_EQ(upper.m_SkeletonMask->m_Data[0].m_PathHash, 77u);

    // Two layers but one machine: the second layer shares the first one's states through its own
    // motion set.
    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *constant->m_StateMachineArray[0].Get();
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    ASSERT_EQ(machine.m_StateConstantCount, 2u);
    ASSERT_EQ(machine.m_AnyStateTransitionConstantCount, 1u);
    EXPECT_TRUE(machine.m_AnyStateTransitionConstantArray[0]->m_CanTransitionToSelf);
    // The any-state transition was written without an exit time, so 0.9 is the default of a new
    // transition.
    EXPECT_EQ(machine.m_AnyStateTransitionConstantArray[0]->m_ExitTime, 0.9f);

    const StateConstant& locomotion = *machine.m_StateConstantArray[0].Get();
    EXPECT_EQ(locomotion.m_NameID, kLocomotion);
    EXPECT_EQ(locomotion.m_Speed, 1.25f);
    EXPECT_EQ(locomotion.m_SpeedParamID, kSpeed);
    EXPECT_TRUE(locomotion.m_Loop);
    // Neither flag is in the JSON for this state. Steer turns the first one off explicitly, so the
    // two states cover both the default and a given value.
    EXPECT_TRUE(locomotion.m_IKOnFeet && locomotion.m_WriteDefaultValues);
    ASSERT_EQ(locomotion.m_TransitionConstantCount, 1u);
    const TransitionConstant& toSteer = *locomotion.m_TransitionConstantArray[0].Get();
    EXPECT_EQ(toSteer.m_DestinationState, 1u);
    EXPECT_EQ(toSteer.m_TransitionDuration, 0.25f);
    EXPECT_TRUE(toSteer.m_HasExitTime);
    // Also left out of the JSON, so true is the default.
    EXPECT_TRUE(toSteer.m_OrderedInterruption);
    ASSERT_EQ(toSteer.m_ConditionConstantCount, 1u);
    // The mode was written as the number 3, so this ties the serialized number to the enumerator.
    EXPECT_EQ(toSteer.m_ConditionConstantArray[0]->m_ConditionMode, uint32_t(kConditionGreater));
    EXPECT_EQ(toSteer.m_ConditionConstantArray[0]->m_EventThreshold, 0.5f);
    const BlendTreeConstant& oneD = *locomotion.m_BlendTreeConstantArray[0].Get();
    ASSERT_EQ(oneD.m_NodeCount, 3u);
    EXPECT_EQ(oneD.m_NodeArray[0]->m_BlendEventID, kSpeed);
    EXPECT_EQ(oneD.m_NodeArray[0]->m_BlendEventYID, kNoParameterID) << "the default of a new node";
    // The root names no clip and has to hold the "no clip" value, since 0 is a real clip ID, used
    // by a leaf.
    EXPECT_EQ(oneD.m_NodeArray[0]->m_ClipID, kNoClipID);
    EXPECT_EQ(oneD.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
    // Node 2 is the second leaf, written as Leaf(1, 0.5f).
    EXPECT_EQ(oneD.m_NodeArray[2]->m_ClipID, 1u);
    EXPECT_EQ(oneD.m_NodeArray[2]->m_Duration, 0.5f);

    const StateConstant& steer = *machine.m_StateConstantArray[1].Get();
    EXPECT_FALSE(steer.m_IKOnFeet);
    // The comparison is with a signed -1, so the array must keep its sign through loading and
    // storing.
    EXPECT_EQ(steer.m_BlendTreeConstantIndexArray[1], -1);
    EXPECT_EQ(steer.m_TransitionConstantArray[0]->m_ConditionConstantCount, 2u);
    EXPECT_TRUE(steer.m_TransitionConstantArray[0]->m_HasFixedDuration);
    const BlendTreeNodeConstant& twoD = *steer.m_BlendTreeConstantArray[0]->m_NodeArray[0].Get();
    EXPECT_EQ(twoD.m_BlendType, uint32_t(kBlendTreeFreeformCartesian2D));
    EXPECT_EQ(twoD.m_BlendEventYID, kDirection);
    EXPECT_EQ(twoD.m_Blend2dData->m_ChildPositionArray[0].y, 1.0f);
    // The neighbor lists cross over: child 0 lists 1 and child 1 lists 0.
    EXPECT_EQ(twoD.m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0], 0u);

    ASSERT_EQ(constant->m_Values->m_ValueCount, 3u);
    // Written as type 9 in the JSON. The trigger's default is counted among the bools below.
    EXPECT_EQ(constant->m_Values->m_ValueArray[2].m_Type, kValueTypeTrigger);
    EXPECT_EQ(constant->m_DefaultValues->m_FloatValues[0], 0.75f);
    EXPECT_EQ(constant->m_DefaultValues->m_FloatValues[1], -0.5f);
    EXPECT_EQ(constant->m_DefaultValues->m_BoolCount, 1u);

    EXPECT_EQ(controller.StringFromID(kJump), "Jump");
    EXPECT_EQ(controller.StringFromID(kSteer), "Steer");
    // 4242 is not in the name table, and an unknown ID gives an empty string.
    EXPECT_EQ(controller.StringFromID(4242), "");
    EXPECT_EQ(controller.GetAnimationClips().size(), 2u);
    EXPECT_FALSE(controller.GetMultiThreadedStateMachine());
    // The key is the state's ID together with the layer. A range of zero behaviours is still an
    // entry, so the lookup must return it with count 0 and not null.
    const StateRange* range = controller.GetStateMachineBehaviourVectorDescription().FindRange({kLocomotion, 0});
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->m_Count, 0u);
}

TEST(AnimatorControllerPlayerTest, AControllerAuthoredAsJsonLoadsItsConstantAndReadsBackItsStoredForm)
{
    // The clips carry nothing but a name; they exist so that the controller has two objects to
    // refer to.
    SceneDocument scene;
    const int64_t walk = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Walk"}})");
    const int64_t run = scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Run"}})");
    scene.AddObject(ControllerJson(walk, run));
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(AnimatorController::s_ClassTypeRecord, found, false);
    // The search covers every loaded controller. It runs before the copies below are made, so
    // exactly one must turn up.
    ASSERT_EQ(found.size(), 1u);
    auto& controller = static_cast<AnimatorController&>(*found[0]);
    EXPECT_STREQ(controller.GetName(), "Rider");
    ExpectAuthoredController(controller);
    // Awake bound the clips and linked the controller with both.
    ASSERT_NE(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings()->animationSet->clipCount, 2u);
    // One link for each of the two clips.
    EXPECT_EQ(controller.GetClipUsers().GetLinkCount(), 2u);

    // Stored once from the loaded controller, so both rounds below read the same bytes and cannot
    // influence each other.
    const StoredForm stored = StoreObject(controller);
    for (bool converting : {false, true})
    {
        // The copy starts as a bare object of the class, so what the comparison finds in it comes
        // from the read or from defaults.
        auto* copy = static_cast<AnimatorController*>(Object::ProduceObject(
            AnimatorController::s_ClassTypeRecord, &AnimatorController::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        // The plain read must consume exactly the stored bytes, which catches a field that is
        // written but not read, or the reverse. The converting read has no such count and is
        // judged by the comparison alone.
        if (converting)
            ConvertingReadObject(stored, *copy);
        else
            EXPECT_EQ(StreamReadObject(stored, *copy), stored.bytes.size());
        ExpectAuthoredController(*copy);
        // The size comes from the JSON's 8192 and is not among the fields the shared comparison
        // looks at.
        EXPECT_EQ(copy->GetControllerSize(), 8192u);
        // The copy binds the clips it names when first asked.
        ASSERT_NE(copy->GetAnimationSetBindings(), nullptr);
        EXPECT_EQ(copy->GetAnimationSetBindings()->animationSet->clipCount, 2u);
        // Each copy is destroyed within its own round, before the game stops.
        DestroyObjectImmediate(copy, false);
    }
    game.Stop();
}
}
}
