/*
 * Keeps one shared pointer to the installed table, without copying it, and tests objects against
 * the behaviour class that the table names.
 */
#include "Runtime/Objects/ScriptBehaviourCalls.h"

#include "Runtime/Objects/BaseObject.h"

namespace
{
constinit const ScriptBehaviourCalls* s_BehaviourCalls = nullptr;
}

void SetScriptBehaviourCalls(const ScriptBehaviourCalls* calls)
{
    s_BehaviourCalls = calls;
}

const ScriptBehaviourCalls* GetScriptBehaviourCalls()
{
    return s_BehaviourCalls;
}

bool IsScriptBehaviour(const Object* object)
{
    // Each null test guards the dereference that follows it.
    return object != nullptr && s_BehaviourCalls != nullptr && s_BehaviourCalls->scriptBehaviourClass != nullptr &&
           object->IsDerivedFrom(*s_BehaviourCalls->scriptBehaviourClass);
}
