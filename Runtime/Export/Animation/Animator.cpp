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
}
