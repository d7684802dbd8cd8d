#include "Runtime/Objects/AddComponent.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/StringFormat.h"

Component* AddComponentUnchecked(GameObject& gameObject, const ClassTypeRecord& type)
{
    Object* object = Object::ProduceObject(Component::s_ClassTypeRecord, &type, 0, gameObject.GetMemoryLabel(),
                                           kCreateObjectDefault);
    if (object == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Can't add component '%s' because it is not a component class.",
                                               type.className),
                                  gameObject.GetInstanceID());
        return nullptr;
    }
    auto* component = static_cast<Component*>(object);
    gameObject.AddComponentInternal(*component);
    component->ResetToDefaults();
    component->ResetWithContext();
    component->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return component;
}
