/*
 * Answers tag, component and name queries over game objects, mostly by walking structures that
 * GameObject maintains. Tag searches share one walk of the global list of tagged active game
 * objects, so inactive ones are not found and list order decides which comes first. Component
 * searches climb through parent game objects or recurse through children. The camera lookup
 * depends on a class installed beforehand, and the path and transform helpers first reduce an
 * object to its game object.
 */
#include "Runtime/Objects/GameObjectUtility.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Utilities/BootConfig.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constinit const ClassTypeRecord* s_CameraClass = nullptr;
constinit bool s_ShownNativeDebuggerMessage = false;

constexpr uint16_t kMainCameraTag = 5;

// Stops as soon as the visitor returns false. The list is circular, so reaching the head again
// ends the walk, and an empty list whose head links to itself gives no visits. The next link is
// read after the visit, so a visitor must not unlink the node it is given. Tag 0 matches nothing
// here, because such game objects are kept in the untagged list.
template<typename Visit>
void ForEachActiveTagged(uint16_t tag, Visit visit)
{
    GameObjectListNode& head = GetActiveGameObjectLists().tagged;
    for (GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        if (node->owner->GetTag() == tag && !visit(*node->owner))
            return;
    }
}

GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        return static_cast<GameObject*>(object);
    // A component yields its owner, which may be null; callers test the result before using it.
    if (object->IsDerivedFrom(Component::s_ClassTypeRecord))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

// Recurses to the root before appending anything, so names come out top down: for Hand under Arm
// under Root, the calls append "Root", then "/" and "Arm", then "/" and "Hand".
void AppendPath(const GameObject& gameObject, core::string& path)
{
    if (GameObject* parent = gameObject.GetParentGameObject())
    {
        AppendPath(*parent, path);
        path += "/";
    }
    path += gameObject.GetName();
}
}

int TagFromName(const char* name, int contextInstanceID)
{
    if (name == nullptr || name[0] == '\0')
    {
        ErrorStringWithInstanceID("Tag: tag name is null or empty.", contextInstanceID);
        return -1;
    }
    // Without a tag manager the name counts as undefined and takes the same logged path as an
    // unknown one.
    TagManager* tags = GetTagManagerPtr();
    int tag = tags != nullptr ? tags->TagNameToID(name) : -1;
    if (tag == -1)
        ErrorStringWithInstanceID(FormatString("Tag: %s is not defined.", name), contextInstanceID);
    return tag;
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    GameObject* found = nullptr;
    ForEachActiveTagged(tag, [&](GameObject& gameObject) {
        found = &gameObject;
        return false;
    });
    return found;
}

// Appends to the result without clearing it, so earlier entries stay.
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result)
{
    ForEachActiveTagged(tag, [&](GameObject& gameObject) {
        result.push_back(&gameObject);
        return true;
    });
}

void SetCameraClass(const ClassTypeRecord* cameraClass)
{
    s_CameraClass = cameraClass;
}

Behaviour* FindMainCamera()
{
    if (s_CameraClass == nullptr)
        return nullptr;
    Behaviour* camera = nullptr;
    ForEachActiveTagged(kMainCameraTag, [&](GameObject& gameObject) {
        // The cast relies on the installed class deriving from Behaviour. A tagged game object
        // with no camera, or with a disabled one, does not end the search; the walk moves on to
        // the next.
        auto* candidate = static_cast<Behaviour*>(gameObject.QueryComponentByType(*s_CameraClass));
        if (candidate == nullptr || !candidate->GetEnabled())
            return true;
        camera = candidate;
        return false;
    });
    return camera;
}

Component* GetComponentInParents(const GameObject& gameObject, const ClassTypeRecord& type)
{
    for (const GameObject* current = &gameObject; current != nullptr; current = current->GetParentGameObject())
    {
        if (Component* found = current->QueryComponentByType(type))
            return found;
    }
    return nullptr;
}

void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const ClassTypeRecord& type,
                             dynamic_array<Component*>& result)
{
    // Activity gates only this game object's own components; the recursion below runs either way
    // and tests each child for itself.
    if (includeInactive || gameObject.IsActiveInHierarchy())
    {
        for (const ComponentPair& pair : gameObject.GetComponents())
        {
            // The range test accepts the class itself and classes derived from it, using the index
            // stored in the pair, so the component is not touched.
            if (ClassTypeRecord::IsRuntimeTypeIndexInRange(pair.typeIndex, type))
                result.push_back(pair.component);
        }
    }
    gameObject.ForEachChildGameObject(
        [&](GameObject& child) { GetComponentsInChildren(child, includeInactive, type, result); });
}

Component* GetTransformOf(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

void SendMessageToAllActiveGameObjects(const EngineMessage& message, MessageData& data)
{
    // Ids are gathered instead of pointers because a receiver may destroy game objects. Each id is
    // looked up just before its turn, and activity is tested at that moment too, so an earlier
    // receiver's changes count.
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(GameObject::s_ClassTypeRecord, instanceIDs, false);
    for (int instanceID : instanceIDs)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(instanceID));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendEngineMessage(message, data);
    }
}

core::string GetHierarchyPath(Object* object)
{
    core::string path;
    if (GameObject* gameObject = GameObjectOf(object))
        AppendPath(*gameObject, path);
    return path;
}

core::string GetSceneHierarchyPathText(Object* object)
{
    core::string path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return core::string("Scene hierarchy path \"") + path + "\"";
}

core::string GetObjectDebugName(Object* object)
{
    if (object == nullptr)
        return core::string("null");
    return FormatString("%s (FenraEngine.%s)", object->GetName(), object->GetClassTypeRecord()->className);
}

void ShowNativeDebuggerAttachMessage()
{
    // The flag is set only once the option is found on, so calls made while it is off do not use
    // up the single message.
    if (s_ShownNativeDebuggerMessage || !kWaitForNativeDebugger.GetBool())
        return;
    s_ShownNativeDebuggerMessage = true;
    ConsolePrintf("DisplayAttachDialog:'%s' not implemented.\n", "You can attach a native debugger now if you want");
}
