/*
 * Builds the JSON of test clips and controllers by splicing names, numbers and path hashes into
 * raw string literals; each call returns fresh text and keeps no state. A caller adds the returned
 * text to a scene document as an object. The walking pair has an order: the stride clip goes into
 * the document first, because the controller's text holds a reference made from the id the
 * document gave that clip.
 */
#pragma once

// Clips and controllers for the animator's player tests, as JSON of their serialized form.

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationBindingCache.h"
#include "Tests/Support/GameTestScene.h"

namespace animator_test_clips
{
// A clip that holds the child "Bone" at a constant local position; extra adds further clip fields.
inline std::string ConstantPositionClip(const std::string& name, float x, float y = 0.0f, const std::string& extra = "")
{
    constexpr int kTransformClass = 4;
    // The binding holds the hash of the child's name and not the name, so a rig needs a child
    // called exactly "Bone" for the clip to move it.
    const std::string path = std::to_string(AnimationNameHash("Bone"));
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_Clip": {"data": {"m_ConstantClip": {"data": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0]}}}},
        "m_ClipBindingConstant": {"genericBindings": [{"path": )" + path + R"(, "attribute": 1,
            "script": {"fileID": 0, "pathID": 0}, "typeID": )" + std::to_string(kTransformClass) +
           R"(, "customType": 0, "isPPtrCurve": 0}]})" + extra + "}}";
}

// One second of walking, looped: the root moves 2 m along z, sampled at 1 frame a second.
inline std::string StrideClip()
{
    // Entries 7, 8 and 9 become 0, 1 and 2, the clip's three curves; the other entries are -1.
    std::string index;
    for (int i = 0; i < 200; ++i)
        index += (i == 0 ? "" : ", ") + std::to_string(i >= 7 && i <= 9 ? i - 7 : -1);
    // The samples run frame by frame, three curves to a frame: (0, 0, 0) at 0 s and (0, 0, 2) at 1
    // s. The third start and stop pair repeats that curve's ends, so a change of the stride's
    // length has to be made in both places.
    return R"({"class": "AnimationClip", "fields": {"m_Name": "Stride", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": 1, "m_LoopTime": true, "m_IndexArray": [)" + index + R"(],
            "m_ValueArrayDelta": [{"m_Start": 0, "m_Stop": 0}, {"m_Start": 0, "m_Stop": 0}, {"m_Start": 0, "m_Stop": 2}],
            "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": 2, "m_CurveCount": 3, "m_SampleRate": 1,
                                                "m_BeginTime": 0, "m_SampleArray": [0, 0, 0, 0, 0, 2]}}}}}})";
}

inline std::string WalkControllerJson(int64_t stride)
{
    // The leaf's clip id 0 is the position in m_AnimationClips, which holds the stride alone. The
    // state loops and has no transitions, so the walk goes on for as long as a test steps it.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Walker", "m_ControllerSize": 4096,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": 3001, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": 0, "m_Duration": 1}}]}}]}}],
                "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": []}}, "m_DefaultValues": {"data": {}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(stride) + "]}}";
}
}
