/*
 * Gives scripts delayed method calls and coroutines by forwarding to the engine, with the
 * behaviour itself as the first argument of each internal call. Timers and running coroutines are
 * not tracked here. Some public overloads go through a separately named internal method, which has
 * its own signature string, while others make the internal call directly.
 */
#include "Runtime/Export/Core/ScriptBehaviour.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine
{
void ScriptBehaviour::Invoke(orrery::String* methodName, float time)
{
    static orrery::InternalCall<void(ScriptBehaviour*, orrery::String*, float)> s_Call(
        "FenraEngine.ScriptBehaviour::Invoke(System.String,System.Single)");
    s_Call(this, methodName, time);
}

void ScriptBehaviour::InvokeRepeating(orrery::String* methodName, float time, float repeatRate)
{
    static orrery::InternalCall<void(ScriptBehaviour*, orrery::String*, float, float)> s_Call(
        "FenraEngine.ScriptBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    s_Call(this, methodName, time, repeatRate);
}

void ScriptBehaviour::CancelInvoke()
{
    // Takes no name and so cancels everything pending on this behaviour. CancelInvoke(nullptr)
    // does not reach this overload: it selects the one taking a method name.
    Internal_CancelInvokeAll();
}

void ScriptBehaviour::Internal_CancelInvokeAll()
{
    static orrery::InternalCall<void(ScriptBehaviour*)> s_Call("FenraEngine.ScriptBehaviour::Internal_CancelInvokeAll()");
    s_Call(this);
}

void ScriptBehaviour::CancelInvoke(orrery::String* methodName)
{
    static orrery::InternalCall<void(ScriptBehaviour*, orrery::String*)> s_Call(
        "FenraEngine.ScriptBehaviour::CancelInvoke(System.String)");
    s_Call(this, methodName);
}

Coroutine* ScriptBehaviour::StartCoroutine(orrery::IEnumerator* routine)
{
    // A routine can be started from an enumerator, as here, or by method name with one object as
    // its argument; each form has its own internal call.
    return StartCoroutine_Auto_Internal(routine);
}

Coroutine* ScriptBehaviour::StartCoroutine_Auto_Internal(orrery::IEnumerator* routine)
{
    static orrery::InternalCall<Coroutine*(ScriptBehaviour*, orrery::IEnumerator*)> s_Call(
        "FenraEngine.ScriptBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)");
    return s_Call(this, routine);
}

Coroutine* ScriptBehaviour::StartCoroutine(orrery::String* methodName, orrery::Object* value)
{
    static orrery::InternalCall<Coroutine*(ScriptBehaviour*, orrery::String*, orrery::Object*)> s_Call(
        "FenraEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)");
    return s_Call(this, methodName, value);
}

void ScriptBehaviour::StopCoroutine(orrery::String* methodName)
{
    static orrery::InternalCall<void(ScriptBehaviour*, orrery::String*)> s_Call(
        "FenraEngine.ScriptBehaviour::StopCoroutine(System.String)");
    s_Call(this, methodName);
}

void ScriptBehaviour::StopCoroutine(orrery::IEnumerator* routine)
{
    // Three overloads accept a pointer: a method name, an enumerator or a Coroutine. The static
    // type of the argument picks the internal call, so a bare nullptr is ambiguous and does not
    // compile.
    StopCoroutineViaEnumerator_Auto(routine);
}

void ScriptBehaviour::StopCoroutineViaEnumerator_Auto(orrery::IEnumerator* routine)
{
    static orrery::InternalCall<void(ScriptBehaviour*, orrery::IEnumerator*)> s_Call(
        "FenraEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    s_Call(this, routine);
}

void ScriptBehaviour::StopCoroutine(Coroutine* routine)
{
    // Takes the Coroutine that StartCoroutine returned, for callers that kept the handle and not
    // the enumerator.
    StopCoroutine_Auto(routine);
}

void ScriptBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    static orrery::InternalCall<void(ScriptBehaviour*, Coroutine*)> s_Call(
        "FenraEngine.ScriptBehaviour::StopCoroutine_Auto(FenraEngine.Coroutine)");
    s_Call(this, routine);
}

void ScriptBehaviour::StopAllCoroutines()
{
    static orrery::InternalCall<void(ScriptBehaviour*)> s_Call("FenraEngine.ScriptBehaviour::StopAllCoroutines()");
    s_Call(this);
}

void ScriptBehaviour::print(orrery::Object* message)
{
    // Uses nothing of the behaviour; the message object goes to the log unchanged.
    Debug::Log(message);
}
}
