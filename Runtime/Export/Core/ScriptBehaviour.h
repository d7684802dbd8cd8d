#pragma once

// FenraEngine.ScriptBehaviour: the base class of every game script. Besides
// being a behaviour it calls its own methods by name after a delay
// ("Invoke") and runs coroutines: enumerators that the native driver steps
// once a frame, or later, as their yield instructions say
// (YieldInstructions.h). All of it is native; an enumerator-returning
// method of a script is an orrery::Enumerator.

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace FenraEngine
{
class ScriptBehaviour : public Behaviour
{
public:
    // Calls the named method after time seconds; repeatRate 0 calls it once.
    // FenraException for a repeat rate that is neither 0 nor above 0.00001.
    void Invoke(orrery::String* methodName, float time);
    void InvokeRepeating(orrery::String* methodName, float time, float repeatRate);
    // All of this behaviour's queued calls, or those of one name.
    void CancelInvoke();
    void CancelInvoke(orrery::String* methodName);

    // Runs the first step at once; the handle of the coroutine while it goes
    // on, null once it has ended. NullReferenceException for a null routine;
    // an inactive game object logs an error and starts nothing (null).
    Coroutine* StartCoroutine(orrery::IEnumerator* routine);
    Coroutine* StartCoroutine(orrery::Enumerator routine) { return StartCoroutine(AsEnumerator(routine.AsObject())); }
    // The named method of the script, called with the argument (or none).
    Coroutine* StartCoroutine(orrery::String* methodName, orrery::Object* value);
    Coroutine* StartCoroutine(orrery::String* methodName) { return StartCoroutine(methodName, nullptr); }

    // Every coroutine started by this name.
    void StopCoroutine(orrery::String* methodName);
    void StopCoroutine(orrery::IEnumerator* routine);
    void StopCoroutine(orrery::Enumerator routine) { StopCoroutine(AsEnumerator(routine.AsObject())); }
    // NullReferenceException for a null handle.
    void StopCoroutine(Coroutine* routine);
    void StopAllCoroutines();

    // Debug.Log of the message.
    static void print(orrery::Object* message);

private:
    static orrery::IEnumerator* AsEnumerator(orrery::Object* enumerator)
    {
        return orrery::ReferenceAs<orrery::IEnumerator>(enumerator);
    }
    Coroutine* StartCoroutine_Auto_Internal(orrery::IEnumerator* routine);
    void Internal_CancelInvokeAll();
    void StopCoroutineViaEnumerator_Auto(orrery::IEnumerator* routine);
    void StopCoroutine_Auto(Coroutine* routine);
};
}
