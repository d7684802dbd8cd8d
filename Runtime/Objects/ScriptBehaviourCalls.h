#pragma once

// What adding components, the wrappers, object helpers and messages need of
// script behaviours: the behaviour class installs this table when it starts.
// Until then there are no script behaviours: nothing is one, scriptable
// objects are not made and messages find no receiver.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Object;
struct ClassTypeRecord;

struct ScriptBehaviourCalls
{
    const ClassTypeRecord* scriptBehaviourClass;
    // A new behaviour with a new instance id (label BaseObject), no script yet.
    Object* (*create)();
    ScriptingClassPtr (*getScriptClass)(Object& behaviour);
    // The script cache's type (1: a scriptable object); -1 without a cache.
    int (*getScriptType)(Object& behaviour);
    bool (*isScriptableObjectHost)(Object& behaviour);
    bool (*disableScriptObject)(Object& behaviour);
    // Creates the managed instance (or takes the existing one) and runs its constructor.
    void (*setScriptFromClass)(Object& behaviour, ScriptingClassPtr klass, ScriptingObjectPtr existing);
    void (*resetAndAwake)(Object& behaviour, bool awake);
    // The cached instance method of that name in the class or its bases.
    ScriptingMethodPtr (*findScriptMethodCached)(ScriptingClassPtr klass, const char* name);
    // Calls with zero or one argument; an enumerator result starts a coroutine.
    void (*invokeMethodOrCoroutineChecked)(Object& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // True when a method of the name was found and called without arguments.
    bool (*callMethodByName)(Object& behaviour, const char* name);
    // A behaviour produced for a load takes the script its stored type names and makes its managed instance,
    // when the script's class is known (otherwise its own read assigns the script); references read before the
    // behaviour itself then name that instance.
    void (*assignScriptOfLoad)(Object& behaviour, int32_t scriptInstanceID, Object& script);
};

// The table must outlive its installation; null removes it.
void SetScriptBehaviourCalls(const ScriptBehaviourCalls* calls);
const ScriptBehaviourCalls* GetScriptBehaviourCalls();
// The object is a script behaviour (false while none are installed).
bool IsScriptBehaviour(const Object* object);
