#pragma once

// FenraEngine.AnimationEvent as an event's method receives it: the event's
// time, name and parameters, where it came from (1 a legacy state, 2 an
// animator), the state that sent it and, from an animator, the state and
// clip it played. Filled natively, by field name, when an event is
// dispatched to a method that takes one.

#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Animation/Animation.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/EngineObject.h"

namespace FenraEngine
{
// The clip of an event an animator fired and its weight; shared with native code in this field order.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;
    float get_weight() const { return m_Weight; }
};

class AnimationEvent : public orrery::Object
{
public:
    float get_time() const { return m_Time; }
    orrery::String* get_functionName() const { return m_FunctionName; }
    orrery::String* get_stringParameter() const { return m_StringParameter; }
    Object* get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    float get_floatParameter() const { return m_FloatParameter; }
    int32_t get_intParameter() const { return m_IntParameter; }
    bool get_isFiredByLegacy() const { return m_Source == 1; }
    AnimationState* get_animationState() const { return m_StateSender; }
    bool get_isFiredByAnimator() const { return m_Source == 2; }
    AnimatorStateInfo get_animatorStateInfo() const { return m_AnimatorStateInfo; }
    AnimatorClipInfo get_animatorClipInfo() const { return m_AnimatorClipInfo; }

    float m_Time = 0.0f;
    orrery::String* m_FunctionName = nullptr;
    orrery::String* m_StringParameter = nullptr;
    Object* m_ObjectReferenceParameter = nullptr;
    float m_FloatParameter = 0.0f;
    int32_t m_IntParameter = 0;
    int32_t m_MessageOptions = 0;
    int32_t m_Source = 0;
    AnimationState* m_StateSender = nullptr;
    AnimatorStateInfo m_AnimatorStateInfo{};
    AnimatorClipInfo m_AnimatorClipInfo{};
};
}
