#pragma once

// Clips for the animation tests: made through the class registry, with curves
// of a few keys, and their stored forms under transfer options.

#include <cstdint>
#include <initializer_list>

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/StoredObjectForms.h"

namespace animation_test
{
// Registers the build's classes and starts the message handler (once per process for the registry).
void StartAnimationClasses();

AnimationClip* MakeClip();
void DestroyClip(AnimationClip* clip);

// A key with both slopes 0.
template<typename T>
KeyframeTpl<T> Key(float time, const T& value)
{
    return KeyframeTpl<T>(time, value);
}

QuaternionCurve RotationCurve(const char* path, std::initializer_list<KeyframeTpl<Quaternionf>> keys);
Vector3Curve VectorCurve(const char* path, std::initializer_list<KeyframeTpl<Vector3f>> keys);
FloatCurve PropertyCurve(const char* attribute, std::initializer_list<Keyframe> keys);

// The type tree and the stream bytes of the clip written with the options.
StoredForm StoreClip(AnimationClip& clip, uint32_t options = kNoTransferInstructionFlags);
void StreamReadClip(const StoredForm& stored, AnimationClip& clip, uint32_t options = kNoTransferInstructionFlags);
}
