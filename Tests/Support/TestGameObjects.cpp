/*
 * Starts the game object classes, and makes and destroys objects for tests. The test keeps
 * instance ids rather than pointers, and each pass of the destruction looks the ids up again, so
 * an object the test has already destroyed is skipped.
 */
#include "Tests/Support/TestGameObjects.h"

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}
}

void StartGameObjectClasses()
{
    // The flag limits registration and index assignment to the first call; the three
    // initialisations below run on every call.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    GameObject::InitializeClass();
    GetEngineMessageHandler().Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
}

GameObject& MakeTestGameObject(std::vector<int>& gameObjectIDs, const Vector3f& position)
{
    auto* gameObject = Produce<GameObject>();
    gameObjectIDs.push_back(gameObject->GetInstanceID());
    auto* transform = Produce<Transform>();
    gameObject->AddComponentInternal(*transform);
    BuildTransformHierarchy(*transform);
    transform->SetPosition(position);
    return *gameObject;
}

void DestroyTestGameObjects(const std::vector<int>& gameObjectIDs)
{
    for (auto it = gameObjectIDs.rbegin(); it != gameObjectIDs.rend(); ++it)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->Deactivate(0);
    }
    // A second pass, so that no object is freed while another still waits to be deactivated.
    for (auto it = gameObjectIDs.rbegin(); it != gameObjectIDs.rend(); ++it)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
        if (gameObject == nullptr)
            continue;
        while (gameObject->GetComponentCount() > 0)
        {
            // The component is fetched before its slot is removed and freed after, so the game
            // object does not hold a freed one. Taking the last slot leaves the other indices
            // unchanged; a null slot is just removed.
            Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
            if (component != nullptr)
                DestroyAndFreeObject(component);
        }
        DestroyAndFreeObject(gameObject);
    }
}
