#pragma once

// One description of everything a set of clips animates: the union of their
// generic bindings classified into float, discrete, object-reference and
// transform values; the transform values that no clip varies, moved to the
// end with their constant values; a value array constant with one value per
// binding; and, per clip, maps from each value to the clip's curve index for
// it. Controllers, override controllers and animators build one from their
// clips with their own allocator; evaluation only reads it.

#include <cstdint>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Animation/Director/ValueArrayConstant.h"
#include "Runtime/Animation/Director/ValueBindings.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class AnimationClip;

struct AnimationSetClip
{
    AnimationClip* clip = nullptr;
    // One past the highest curve index the clip needs.
    int32_t usedCurveCount = 0;
    // Curve indices in the clip's muscle clip, -1 where it has no curve for the value.
    int16_t* positionMap = nullptr;
    int16_t* quaternionMap = nullptr;
    int16_t* eulerMap = nullptr;
    int16_t* eulerOrderMap = nullptr;
    int16_t* scaleMap = nullptr;
    int16_t* floatMap = nullptr;
    int16_t* discreteMap = nullptr;
    // 1 where the clip's binding for the discrete value is an object-reference curve.
    int16_t* discreteIsObjectReference = nullptr;
    // Not owned.
    const dynamic_array<PPtr<Object>>* pptrCurveMapping = nullptr;
};

// The entry's maps as the runtime's clip-to-values operations take them.
kinetra::ClipBindings GetClipBindings(const AnimationSetClip& clip);

struct AnimationSet
{
    uint32_t clipCount = 0;
    AnimationSetClip* clips = nullptr;
    kinetra::ValueArrayConstant* valueArrayConstant = nullptr;
    int32_t gravityWeightIndex = -1;
    // Set to 4 by the builder; read by nothing here.
    int32_t reserved = -1;
    bool hasRootMotion = false;
    // Unique per built set: tells a rebuilt set at the same address from the one before.
    uint64_t generation = 0;

    // The value counts of the maps.
    uint32_t positionCount = 0;
    uint32_t rotationCount = 0;
    uint32_t scaleCount = 0;
    uint32_t floatCount = 0;
    uint32_t discreteCount = 0;
};

struct TransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

struct AnimationSetBindings
{
    uint64_t floatBindingCount = 0;
    ClipGenericBinding* floatBindings = nullptr;
    uint64_t discreteBindingCount = 0;
    ClipGenericBinding* discreteBindings = nullptr;
    uint64_t objectReferenceBindingCount = 0;
    ClipGenericBinding* objectReferenceBindings = nullptr;
    // The leading transform bindings that some clip varies.
    uint64_t animatedTransformCount = 0;
    uint64_t transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    // 4 floats per quaternion rotation, 3 per position, scale or Euler rotation, in binding order.
    uint64_t constantValueCount = 0;
    float* constantValues = nullptr;
    AnimationSet* animationSet = nullptr;
};

// Transform attributes of a generic binding.
enum TransformBindingAttribute : uint32_t
{
    kTransformPosition = 1,
    kTransformQuaternion = 2,
    kTransformScale = 3,
    kTransformEuler = 4,
};

// 4 for a quaternion rotation, 3 for a position, scale or Euler rotation, else 1.
int GetTransformCurveCount(uint32_t attribute);
// The curves a binding reads: its transform curve count, else 1.
int GetBindingCurveCount(const ClipGenericBinding& binding);

// Clips that do not resolve count as missing (null).
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<PPtr<AnimationClip>>& clips,
                                                 kinetra::memory::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count,
                                                 kinetra::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);
AnimationSet* CreateAnimationSet(uint32_t clipCount, kinetra::memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, kinetra::memory::Allocator& allocator);
