/*
 * Calls script methods by name, at once on a game object or its whole subtree, or later through
 * the delayed call manager, and puts attribute questions to managed code. Called scripts may
 * destroy objects or change the hierarchy, so the message functions hold instance ids across calls
 * and resolve them again afterwards. Delayed calls are queued under the behaviour's id with
 * DelayedInvokeCallback and a heap copy of the method name; the cancel functions find them by that
 * same id and callback.
 */
#include "Runtime/Scripting/ScriptingMessages.h"

#include <cstring>

#include "Platform/Orrery/Object.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

// Messages ------------------------------------------------------------------------

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    // Only a warning: the message is still delivered.
    if ((GetRestrictedCallFlags() & kRestrictEngineMessages) != 0)
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    ScriptBehaviourService& scripts = ServiceRegistry::Get<ScriptBehaviourService>();
    // Taken before any script runs, since the reference may be dead after a call.
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read anew in each pass because a receiver may add or remove components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        // Scripts without a live managed instance have nothing to call the method on.
        if (!IsScriptBehaviour(component) || component->GetScriptingHandle().GetTarget() == nullptr)
            continue;
        ScriptingMethodPtr method = scripts.FindScriptMethodCached(scripts.GetScriptClass(*component), methodName);
        if (method == nullptr)
            continue;
        scripts.InvokeMethodOrCoroutineChecked(*component, method, argument);
        received = true;
        // Has to come before the loop condition touches gameObject again. One receiver was already
        // called, so the result is true.
        if (ResolvePPtr(gameObjectID) == nullptr)
            return true;
    }
    return received;
}

bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = SendMessageToGameObject(gameObject, methodName, argument);
    // A receiver may have destroyed the game object with its children.
    Object* self = ResolvePPtr(gameObjectID);
    if (self == nullptr)
        return received;
    // The receivers may change the hierarchy: the children are taken by id first.
    dynamic_array<int> children(kMemTempAlloc);
    static_cast<GameObject*>(self)->ForEachChildGameObject([&children](GameObject& child) { children.push_back(child.GetInstanceID()); });
    for (int childID : children)
    {
        // An earlier sibling's receiver may have destroyed this child, so its id is resolved only
        // now. The result is joined with |=, which does not short-circuit: later children get the
        // message even after one has received it.
        Object* child = ResolvePPtr(childID);
        if (child != nullptr && child->IsDerivedFrom(GameObject::s_ClassTypeRecord))
            received |= BroadcastMessageToGameObject(*static_cast<GameObject*>(child), methodName, argument);
    }
    return received;
}

// Delayed method calls -----------------------------------------------------------

namespace
{
constexpr int32_t kInvokeModeBits = kDelayedCallFixedStep | kDelayedCallAfterUpdate;

// Counterpart of the allocation in InvokeMethodDelayed, handed to the manager along with the
// buffer; both must use the same memory label.
void FreeMethodName(void* methodName)
{
    FENRA_FREE(kMemString, methodName);
}

// Compares the text, as the queued name and the one to cancel are different buffers. 1 means
// equal, the reverse of strcmp's 0.
int32_t IsSameMethodName(void* methodName, void* compareName)
{
    return std::strcmp(static_cast<const char*>(methodName), static_cast<const char*>(compareName)) == 0 ? 1 : 0;
}
}

void InvokeMethodDelayed(Object& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate)
{
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    // Negative rates and 0.00001 itself also fail, while 0 passes as a single call.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseEngineException("Invoke repeat rate has to be larger than 0.00001F)");
    // Checked before the buffer is allocated, since without a manager nothing would take it over.
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    const core::string name = ScriptingStringToCoreString(methodName);
    // The local string ends with this function but the call runs later, so the name gets its own
    // buffer. The extra byte holds the terminator, which the callback and the comparison rely on.
    auto* buffer = static_cast<char*>(FENRA_MALLOC(kMemString, name.size() + 1));
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    manager->CallDelayed(&DelayedInvokeCallback, behaviour.GetInstanceID(), buffer, &FreeMethodName, kInvokeModeBits,
                         delay, repeatRate);
}

int32_t DelayedInvokeCallback(Object* behaviour, void* methodName)
{
    // The call was queued by id, so the behaviour may be gone by now or have lost its managed
    // instance; then nothing is called. The return value is 1 either way.
    if (behaviour != nullptr && behaviour->GetScriptingHandle().GetTarget() != nullptr)
        ServiceRegistry::Get<ScriptBehaviourService>().CallMethodByName(*behaviour, static_cast<const char*>(methodName));
    return 1;
}

void CancelInvokeByName(Object& behaviour, ScriptingStringPtr methodName)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    // Not const because the comparison data is passed as a plain void pointer. It serves only for
    // comparing, so no heap copy is made.
    core::string name = ScriptingStringToCoreString(methodName);
    manager->CancelCalls(behaviour.GetInstanceID(), &DelayedInvokeCallback, &IsSameMethodName, name.data());
}

void CancelAllInvokes(Object& behaviour)
{
    // Without a comparison function the method name plays no part: id and callback alone select
    // the calls.
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCalls(behaviour.GetInstanceID(), &DelayedInvokeCallback);
}

// Attribute questions ------------------------------------------------------------

namespace
{
// Asks a question that takes one System.Type and answers with an object. The class handle is first
// turned into its System.Type, the form managed code expects.
ScriptingObjectPtr AskAttributeHelper(ScriptingMethodPtr question, ScriptingClassPtr klass)
{
    ScriptingInvocation invocation(question);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    return invocation.Invoke();
}
}

ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    // The answer is a System.Type object, so it is converted back into a class handle.
    return ScriptingClassFromSystemType(
        AskAttributeHelper(GetCoreScriptingClasses()->attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, klass));
}

ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass)
{
    return static_cast<ScriptingArrayPtr>(
        AskAttributeHelper(GetCoreScriptingClasses()->attributeHelperEngineGetRequiredComponents, klass));
}

int32_t ManagedAttributeManager::GetDefaultExecutionOrderFor(ScriptingClassPtr klass)
{
    // Builds its own invocation because the answer is an int and not an object, which
    // AskAttributeHelper returns.
    ScriptingInvocation invocation(GetCoreScriptingClasses()->attributeHelperEngineGetDefaultExecutionOrderFor);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    return invocation.InvokeReturningInt();
}
