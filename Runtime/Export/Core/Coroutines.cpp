// Yield instructions, the coroutine handle and the driver's entry points.
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/Core/SetupCoroutine.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace FenraEngine
{
void Coroutine::Finalize()
{
    ReleaseThenFinalize(*this, m_Ptr, [this] { ReleaseCoroutine(); });
}

void Coroutine::ReleaseCoroutine()
{
    static orrery::InternalCall<void(Coroutine*)> s_Call("FenraEngine.Coroutine::ReleaseCoroutine()");
    s_Call(this);
}

void WaitForRealSeconds::Construct(float time)
{
    m_WaitTime = Time::get_realtimeSinceStartup() + time;
}

bool WaitForRealSeconds::get_stillWaiting()
{
    return Time::get_realtimeSinceStartup() < m_WaitTime;
}

void SetupCoroutine::InvokeMoveNext(orrery::IEnumerator* enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
    {
        auto* exception = static_cast<orrery::ArgumentException*>(
            orrery::MakeException(orrery::ClassOf<orrery::ArgumentException>(), texts::kInvokeMoveNextZeroAddress));
        exception->m_ParamName = orrery::String::New(texts::kInvokeMoveNextAddressParameter);
        orrery::Throw(exception);
    }
    *static_cast<uint8_t*>(returnValueAddress) = orrery::EnumeratorMoveNext(enumerator) ? 1 : 0;
}

orrery::Object* SetupCoroutine::InvokeMember(orrery::Object* behaviour, orrery::String* name, orrery::Object* variable)
{
    orrery::ArrayOf<orrery::Object*>* arguments = nullptr;
    if (variable != nullptr)
    {
        arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        (*arguments)[0] = variable;
    }
    constexpr int32_t kFlags =
        orrery::kBindingInvokeMethod | orrery::kBindingNonPublic | orrery::kBindingPublic | orrery::kBindingInstance;
    static_assert(kFlags == 308);
    return orrery::InvokeMember(SystemTypeOf(orrery::NullCheck(behaviour)->GetClass()), name, kFlags, behaviour, arguments);
}
}
