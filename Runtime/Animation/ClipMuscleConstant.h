#pragma once

// The compiled form of a clip that the animator evaluates: its curves as a
// streamed, a dense and a constant part with their value-array binding,
// start, stop and foot transforms, average speeds, loop and root-motion
// flags and a human pose delta; one blob carved from the clip's chained
// allocator. Beside it the clip keeps its binding constant: what each curve
// animates, and the objects its object-reference curves switch between.

#include <cstdint>

#include "Runtime/Animation/Director/ClipData.h"
#include "Runtime/Animation/Director/HumanPose.h"
#include "Runtime/Animation/Director/ValueArrayConstant.h"
#include "Runtime/Serialization/PPtr.h"

namespace kinetra::clip
{
inline constexpr int kMuscleBindingCount = 200;
// Entries 0 to 13 of the index array are the motion and root channels.
inline constexpr int kFirstHumanBinding = 14;
inline constexpr int16_t kClipMuscleConstantVersion = 3;

struct alignas(16) ClipMuscleConstant
{
    ClipMuscleConstant();

    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_StopX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::float3 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kMuscleBindingCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Any entry 0 to 6 of the index array names a curve.
bool HasMotionCurves(const ClipMuscleConstant& constant);
// Any entry 7 to 13.
bool HasRootCurves(const ClipMuscleConstant& constant);
// Any entry 14 to 199 of the index array names a curve.
bool HasHumanCurves(const ClipMuscleConstant& constant);
// Streamed, dense and constant curves of the constant's clip; 0 without one.
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);

// Version 2 had three index entries fewer after entry 47.
void UpgradeIndexArray(int32_t (&indexArray)[kMuscleBindingCount]);
}

// What one curve of a muscle clip animates (stored as "GenericBinding").
struct ClipGenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    int32_t typeID = -1;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    // Not stored: set only for bindings made at run time for integer properties.
    uint8_t isIntCurve = 0;

    static constexpr uint64_t kMinimumStoredSize = 24;
    static const char* GetTypeString() { return "GenericBinding"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AnimationClipBindingConstant
{
    dynamic_array<ClipGenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
