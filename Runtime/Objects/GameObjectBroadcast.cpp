#include "Runtime/Objects/GameObjectBroadcast.h"

#include "Runtime/Objects/GameObject.h"

void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data)
{
    // Receivers may destroy game objects: the ids are looked up again one by one.
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(GameObject::s_ClassTypeRecord, instanceIDs, false);
    for (int instanceID : instanceIDs)
    {
        Object* object = Object::FindLiveObject(instanceID);
        if (object == nullptr)
            continue;
        GameObject& gameObject = static_cast<GameObject&>(*object);
        if (gameObject.IsActiveInHierarchy())
            gameObject.SendEngineMessage(message, data);
    }
}
