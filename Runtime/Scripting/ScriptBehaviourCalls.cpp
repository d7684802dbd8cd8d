/*
 * Keeps one pointer to a table of calls, not owned here, and tells whether an object derives from
 * the class it names; with no table, none does.
 */
#include "Runtime/Scripting/ScriptBehaviourCalls.h"

#include "Runtime/Objects/BaseObject.h"

namespace
{
constinit const ScriptBehaviourCalls* s_Calls = nullptr;
}

void SetScriptBehaviourCalls(const ScriptBehaviourCalls* calls)
{
    s_Calls = calls;
}

const ScriptBehaviourCalls* GetScriptBehaviourCalls()
{
    return s_Calls;
}

bool IsScriptBehaviour(const Object* object)
{
    return object != nullptr && s_Calls != nullptr && s_Calls->scriptBehaviourClass != nullptr &&
           object->IsDerivedFrom(*s_Calls->scriptBehaviourClass);
}
