#pragma once

// What adding components, the wrappers, object helpers, messages and loading
// ask of script behaviours, which live in the scripting layer above
// (ScriptBehaviours, Runtime/Scripting/ScriptBehaviourScript.cpp). Installed
// in the service registry when the script behaviour class starts; absent
// before (tools and the lower layers' tests run without it), when there are no
// script behaviours: nothing is one, scriptable objects are not made and
// messages find no receiver.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Object;
struct ClassTypeRecord;

class ScriptBehaviourService
{
public:
    static constexpr const char* kServiceName = "ScriptBehaviourService";
    static constexpr bool kMayBeAbsent = true;

    constexpr ScriptBehaviourService() = default;
    virtual ~ScriptBehaviourService() = default;

    // The script behaviour class; null while there are no script behaviours. A
    // member, not a virtual call: every component search and message asks it.
    const ClassTypeRecord* ScriptBehaviourClass() const { return m_ScriptBehaviourClass; }
    // A new behaviour with a new instance id (label BaseObject), no script yet.
    virtual Object* Create() { return nullptr; }
    virtual ScriptingClassPtr GetScriptClass(Object& /*behaviour*/) { return nullptr; }
    // The script cache's type (1: a scriptable object); -1 without a cache.
    virtual int GetScriptType(Object& /*behaviour*/) { return -1; }
    virtual bool IsScriptableObjectHost(Object& /*behaviour*/) { return false; }
    virtual bool DisableScriptObject(Object& /*behaviour*/) { return false; }
    // Creates the managed instance (or takes the existing one) and runs its constructor.
    virtual void SetScriptFromClass(Object& /*behaviour*/, ScriptingClassPtr /*klass*/, ScriptingObjectPtr /*existing*/)
    {
    }
    virtual void ResetAndAwake(Object& /*behaviour*/, bool /*awake*/) {}
    // The cached instance method of that name in the class or its bases.
    virtual ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr /*klass*/, const char* /*name*/)
    {
        return nullptr;
    }
    // Calls with zero or one argument; an enumerator result starts a coroutine.
    virtual void InvokeMethodOrCoroutineChecked(Object& /*behaviour*/, ScriptingMethodPtr /*method*/,
                                                ScriptingObjectPtr /*argument*/)
    {
    }
    // True when a method of the name was found and called without arguments.
    virtual bool CallMethodByName(Object& /*behaviour*/, const char* /*name*/) { return false; }
    // A behaviour produced for a load takes the script its stored type names and makes its managed instance,
    // when the script's class is known (otherwise its own read assigns the script); references read before the
    // behaviour itself then name that instance.
    virtual void AssignScriptOfLoad(Object& /*behaviour*/, int32_t /*scriptInstanceID*/, Object& /*script*/) {}

protected:
    constexpr explicit ScriptBehaviourService(const ClassTypeRecord& scriptBehaviourClass)
        : m_ScriptBehaviourClass(&scriptBehaviourClass)
    {
    }

private:
    const ClassTypeRecord* m_ScriptBehaviourClass = nullptr;
};

// The object is a script behaviour (false while none are installed).
bool IsScriptBehaviour(const Object* object);
