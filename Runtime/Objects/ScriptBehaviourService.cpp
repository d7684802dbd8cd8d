/*
 * Tests an object against the class held by the registered service.
 */
#include "Runtime/Objects/ScriptBehaviourService.h"

#include "Runtime/Objects/BaseObject.h"

bool IsScriptBehaviour(const Object* object)
{
    if (object == nullptr)
        return false;
    const ClassTypeRecord* scriptBehaviourClass = ServiceRegistry::Get<ScriptBehaviourService>().ScriptBehaviourClass();
    // A default-constructed service holds no class, so the answer is false.
    return scriptBehaviourClass != nullptr && object->IsDerivedFrom(*scriptBehaviourClass);
}
