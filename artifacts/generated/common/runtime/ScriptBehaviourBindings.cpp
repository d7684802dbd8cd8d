// Internal calls of FenraEngine.ScriptBehaviour (delayed method calls,
// coroutine starts and stops) and FenraEngine.Coroutine.

#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The checks of the coroutine starts and stops: the named coroutine first, then the self.
ScriptBehaviour& CoroutineSelf(ScriptingObjectPtr self, const void* named, const char* notABehaviourMessage)
{
    // The pointer is compared with null and not read, so it can be untyped and serve for a method
    // name, an enumerator or a native coroutine alike. Because this test comes first, a null
    // coroutine is reported even when the self is wrong too.
    if (named == nullptr)
        RaiseNullReferenceException("(null)");
    // The self is fetched as a plain Object so that its type can be tested before the downcast.
    Object* native = ScriptingGetSelf<Object>(self);
    // An object with instance id 0 and one of another type raise the same message. The static_cast
    // below relies on this test and on the raise not returning.
    if (native->GetInstanceID() == 0 || !native->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        RaiseArgumentException("%s", notABehaviourMessage);
    return *static_cast<ScriptBehaviour*>(native);
}

// These two texts are what CoroutineSelf raises for a wrong self; the caller picks the one that
// fits a start or a stop.
constexpr const char* kStartMessage = "Coroutines can only be started from a ScriptBehaviour";
constexpr const char* kStopMessage = "Coroutines can only be stopped on a ScriptBehaviour";

ScriptBehaviour& ScriptBehaviourSelf(ScriptingObjectPtr self)
{
    // Used by the calls that don't need CoroutineSelf's check of a named coroutine or its
    // messages.
    return *ScriptingGetSelf<ScriptBehaviour>(self);
}

void ScriptBehaviour_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    // A repeat rate of 0 marks a single call. Invoke and InvokeRepeating share one path, so
    // InvokeRepeating with a rate of 0 makes exactly the same native call as this.
    InvokeMethodDelayed(ScriptBehaviourSelf(self), methodName, time, 0.0f);
}

void ScriptBehaviour_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                     float repeatRate)
{
    InvokeMethodDelayed(ScriptBehaviourSelf(self), methodName, time, repeatRate);
}

void ScriptBehaviour_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    CancelInvokeByName(ScriptBehaviourSelf(self), methodName);
}

void ScriptBehaviour_Internal_CancelInvokeAll(ScriptingObjectPtr self)
{
    CancelAllInvokes(ScriptBehaviourSelf(self));
}

ScriptingObjectPtr ScriptBehaviour_StartCoroutine_Auto_Internal(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // The enumerator is both the thing checked and the thing started, so a null routine raises
    // before the behaviour is asked to start it.
    return CoroutineSelf(self, routine, kStartMessage).StartCoroutineWithEnumerator(routine);
}

ScriptingObjectPtr ScriptBehaviour_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                  ScriptingObjectPtr value)
{
    ScriptBehaviour& behaviour = CoroutineSelf(self, methodName, kStartMessage);
    // The string needs a named local because c_str() points into it, and the pointer must stay
    // valid for the whole of the start call below.
    const core::string name = ScriptingStringToCoreString(methodName);
    return behaviour.StartCoroutineByName(name.c_str(), value);
}

void ScriptBehaviour_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    // The converted name is a temporary that lives to the end of this statement, which is long
    // enough for the stop call to read it.
    ScriptBehaviourSelf(self).StopCoroutineByName(ScriptingStringToCoreString(methodName).c_str());
}

void ScriptBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    CoroutineSelf(self, routine, kStopMessage).StopCoroutineByEnumerator(routine);
}

void ScriptBehaviour_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // The managed object is unwrapped first so that the null check in CoroutineSelf covers the
    // native coroutine. A managed coroutine with no native one behind it is thus refused in the
    // same way as null.
    Coroutine* coroutine = CoroutineFromManaged(routine);
    CoroutineSelf(self, coroutine, kStopMessage).StopCoroutineObject(*coroutine);
}

void ScriptBehaviour_StopAllCoroutines(ScriptingObjectPtr self)
{
    ScriptBehaviourSelf(self).StopAllCoroutines();
}

// From the managed finaliser, which runs on the main thread at the frame's clean-up.
void Coroutine_ReleaseCoroutine(ScriptingObjectPtr self)
{
    CoroutineReleaseFromManaged(CoroutineFromManaged(self));
}
}

FENRA_INTERNAL_CALL(ScriptBehaviour, Invoke)
FENRA_INTERNAL_CALL(ScriptBehaviour, InvokeRepeating)
FENRA_INTERNAL_CALL(ScriptBehaviour, CancelInvoke)
FENRA_INTERNAL_CALL(ScriptBehaviour, Internal_CancelInvokeAll)
FENRA_INTERNAL_CALL(ScriptBehaviour, StartCoroutine_Auto_Internal)
FENRA_INTERNAL_CALL(ScriptBehaviour, StartCoroutine)
FENRA_INTERNAL_CALL(ScriptBehaviour, StopCoroutine)
FENRA_INTERNAL_CALL(ScriptBehaviour, StopCoroutineViaEnumerator_Auto)
FENRA_INTERNAL_CALL(ScriptBehaviour, StopCoroutine_Auto)
FENRA_INTERNAL_CALL(ScriptBehaviour, StopAllCoroutines)
FENRA_INTERNAL_CALL(Coroutine, ReleaseCoroutine)
