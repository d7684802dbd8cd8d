#include "Runtime/Export/Animation/Animator.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
void Animator::SetBool(orrery::String* name, bool value)
{
    static orrery::InternalCall<void(Animator*, orrery::String*, bool)> s_Call(
        "FenraEngine.Animator::SetBoolString(System.String,System.Boolean)");
    s_Call(this, name, value);
}

void Animator::SetFloat(orrery::String* name, float value)
{
    static orrery::InternalCall<void(Animator*, orrery::String*, float)> s_Call(
        "FenraEngine.Animator::SetFloatString(System.String,System.Single)");
    s_Call(this, name, value);
}

void Animator::SetTrigger(orrery::String* name)
{
    static orrery::InternalCall<void(Animator*, orrery::String*)> s_Call(
        "FenraEngine.Animator::SetTriggerString(System.String)");
    s_Call(this, name);
}

void Animator::ResetTrigger(orrery::String* name)
{
    static orrery::InternalCall<void(Animator*, orrery::String*)> s_Call(
        "FenraEngine.Animator::ResetTriggerString(System.String)");
    s_Call(this, name);
}

void Animator::set_speed(float value)
{
    static orrery::InternalCall<void(Animator*, float)> s_Call("FenraEngine.Animator::set_speed(System.Single)");
    s_Call(this, value);
}
}
