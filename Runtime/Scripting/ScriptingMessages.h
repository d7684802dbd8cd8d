#pragma once

// Script messages sent to game objects by name ("SendMessage",
// "BroadcastMessage"), the delayed method calls of behaviours ("Invoke",
// "InvokeRepeating", "CancelInvoke"), and the engine's questions to the
// managed AttributeHelperEngine. Main thread only.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class GameObject;
class Object;

// Calls the method on every script of the game object that has it, in
// component order; false, calling nothing, for a game object inactive in the
// hierarchy. Ends (true) when a receiver destroyed the game object.
bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
// The same for the game object and, depth first, every game object below it
// that still exists when its turn comes.
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);

// Queues a call of the behaviour's method by name after the delay, repeated
// every repeatRate seconds (0: once). A rate that is neither 0 nor above
// 0.00001 raises the engine exception.
void InvokeMethodDelayed(Object& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate);
// The queued call: the method by name while the behaviour has a live managed instance.
int32_t DelayedInvokeCallback(Object* behaviour, void* methodName);
void CancelInvokeByName(Object& behaviour, ScriptingStringPtr methodName);
void CancelAllInvokes(Object& behaviour);

// The managed attribute questions about script classes; an exception is logged.
class ManagedAttributeManager
{
public:
    static ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
    // A managed array of System.Type objects, or null.
    static ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
    // 0 after an exception.
    static int32_t GetDefaultExecutionOrderFor(ScriptingClassPtr klass);
};
