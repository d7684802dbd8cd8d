#pragma once

// Clips for the animator's player tests, as JSON of their serialized form.

#include <string>

#include "Runtime/Animation/AnimationBindingCache.h"

namespace animator_test_clips
{
// A clip that holds the child "Bone" at a constant local position; extra adds further clip fields.
inline std::string ConstantPositionClip(const std::string& name, float x, float y = 0.0f, const std::string& extra = "")
{
    constexpr int kTransformClass = 4;
    const std::string path = std::to_string(AnimationNameHash("Bone"));
    return R"({"class": "AnimationClip", "fields": {"m_Name": ")" + name + R"(", "m_MuscleClipSize": 4096,
        "m_MuscleClip": {"m_StopTime": 1, "m_Clip": {"data": {"m_ConstantClip": {"data": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0]}}}},
        "m_ClipBindingConstant": {"genericBindings": [{"path": )" + path + R"(, "attribute": 1,
            "script": {"fileID": 0, "pathID": 0}, "typeID": )" + std::to_string(kTransformClass) +
           R"(, "customType": 0, "isPPtrCurve": 0}]})" + extra + "}}";
}
}
