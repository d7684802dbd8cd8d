#pragma once

// The keyframed curves of an animation clip, each naming what it animates by
// a transform path below the animated object: rotations (QuaternionCurve),
// Euler angles, positions and scales (Vector3Curve), any float property
// (FloatCurve) and switches between object references (PPtrCurve). The
// curve lists and their key arrays live under the "Animation" label.

#include <cmath>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtr.h"

struct ClassTypeRecord;

// The first and last key times; (+infinity, -infinity) without keys.
struct CurveRange
{
    float start;
    float stop;
};

template<typename Curve>
CurveRange GetCurveRange(const Curve& curve)
{
    CurveRange range;
    curve.GetRange(range.start, range.stop);
    return range;
}

// At least one key, and the first and last key times are finite.
template<typename Curve>
bool IsValidForBinding(const Curve& curve)
{
    const CurveRange range = GetCurveRange(curve);
    return curve.GetKeyCount() > 0 && std::isfinite(range.start) && std::isfinite(range.stop);
}

struct QuaternionCurve
{
    core::string path;
    AnimationCurveQuat curve{kMemAnimation};

    explicit QuaternionCurve(MemLabelId label = kMemAnimation) : path(label), curve(label) {}
    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    core::string path;
    AnimationCurveVec3 curve{kMemAnimation};

    explicit Vector3Curve(MemLabelId label = kMemAnimation) : path(label), curve(label) {}
    static const char* GetTypeString() { return "Vector3Curve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    core::string path;
    // The animated property ("MotionT.x" on the animator).
    core::string attribute;
    // The animated component's class; null for none.
    const ClassTypeRecord* classID = nullptr;
    PPtr<ScriptAsset> script;
    AnimationCurve curve{kMemAnimation};

    explicit FloatCurve(MemLabelId label = kMemAnimation) : path(label), attribute(label), curve(label) {}
    static const char* GetTypeString() { return "FloatCurve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static constexpr uint64_t kMinimumStoredSize = 16;
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    core::string path;
    core::string attribute;
    const ClassTypeRecord* classID = nullptr;
    PPtr<ScriptAsset> script;
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};

    explicit PPtrCurve(MemLabelId label = kMemAnimation) : path(label), attribute(label), curve(label) {}
    static const char* GetTypeString() { return "PPtrCurve"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    // (first key time, last key time); (+infinity, -infinity) without keys.
    CurveRange GetRange() const;
};
