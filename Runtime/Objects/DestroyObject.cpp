/*
 * Destroys objects at once or queues them for a later pass. DestroyObjectImmediate picks a path by
 * class: a component is taken out of its game object and freed alone, a game object goes with its
 * subtree, an asset bundle is refused and other objects are freed directly. The delayed form
 * queues DestroyLater by instance id, which returns through the same immediate path, so the same
 * refusals apply at the due time. The requested object is checked before anything is changed, and
 * it is told of its end before its memory is freed.
 */
#include "Runtime/Objects/DestroyObject.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constinit WillDestroyGameObjectHook s_WillDestroyHook = nullptr;

// Set on a camera while its pre-render callbacks run.
constexpr uint32_t kDestroyForbiddenHideFlag = 64;
// Fixed-step or update pass, and run when the calls are cleared.
constexpr int32_t kDelayedDestroyMode = kDelayedCallFixedStep | kDelayedCallAfterUpdate | kDelayedCallRunOnClear;

constexpr const char kDestroyedTwiceMessage[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char kGameObjectActivatingMessage[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";

bool IsImmediateDestructionRestricted()
{
    return (GetRestrictedCallFlags() & kRestrictImmediateDestruction) != 0;
}

bool IsBeingDestroyed(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & GameObject::kBeingDestroyed) != 0;
}

// Asked of the parent before a child is destroyed, since taking the child away would change the
// children while the parent is still walking them.
bool IsInChildrenPass(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() &
            (GameObject::kActivatingChildren | GameObject::kDeactivatingChildren)) != 0;
}

// A game object without a transform has no parent link to undo and is left as it is.
void DetachFromParent(GameObject& gameObject)
{
    Component* transform = gameObject.QueryTransform();
    if (transform != nullptr)
        ServiceRegistry::Get<TransformHierarchyService>().DetachFromParent(*transform);
}

// Working state of one DestroyGameObjectHierarchy call: PrepareForDestruction fills leftOut and
// objectCount, then CollectDestructionOrder fills order.
struct HierarchyDestruction
{
    HierarchyDestruction() : leftOut(kMemTempAlloc), order(kMemTempAlloc) {}

    // Game objects that are being activated: they and their subtrees stay.
    dynamic_array<GameObject*> leftOut;
    // The game objects to delete, children before their parents.
    dynamic_array<GameObject*> order;
    // Components plus one for each marked game object; it sizes the delete batch. A root with two
    // components and a child with three give 3 + 4 = 7.
    int objectCount = 0;
};

// Pre-order: marks each game object as being destroyed and tells its components.
void PrepareForDestruction(GameObject& gameObject, HierarchyDestruction& destruction)
{
    // Returning here skips the whole subtree: its objects are neither marked nor counted, so they
    // stay out of the batch.
    if (gameObject.IsActivating())
    {
        ErrorStringWithInstanceID(kGameObjectActivatingMessage, gameObject.GetInstanceID());
        destruction.leftOut.push_back(&gameObject);
        return;
    }
    // The hook sees a game object before its components are told, and a parent before its
    // children.
    if (s_WillDestroyHook != nullptr)
        s_WillDestroyHook(gameObject);
    gameObject.WillDestroyGameObject();
    destruction.objectCount += static_cast<int>(gameObject.GetComponentCount()) + 1;
    gameObject.ForEachChildGameObject([&](GameObject& child) { PrepareForDestruction(child, destruction); });
}

// Post-order over the game objects marked for destruction.
void CollectDestructionOrder(GameObject& gameObject, HierarchyDestruction& destruction)
{
    // With B and C under root A, D under B, and C left out, the order becomes D, B, A.
    gameObject.ForEachChildGameObject([&](GameObject& child) {
        if (IsBeingDestroyed(child))
            CollectDestructionOrder(child, destruction);
    });
    destruction.order.push_back(&gameObject);
}

// Works in phases: deactivate, mark and notify, unlink, then collect and delete. The batch is
// filled only after the whole hierarchy has been notified, because the notifications still walk
// from parents to children.
void DestroyGameObjectHierarchy(GameObject& root)
{
    root.Deactivate(2);
    HierarchyDestruction destruction;
    PrepareForDestruction(root, destruction);
    // A subtree left out must not keep pointing at transforms that are freed.
    for (GameObject* kept : destruction.leftOut)
        DetachFromParent(*kept);
    // The parent outside the hierarchy survives, so its link to the root has to go before the root
    // is freed.
    DetachFromParent(root);
    // Each marked game object adds at least 1, so zero means the root itself was left out and
    // there is nothing to delete.
    if (destruction.objectCount == 0)
        return;

    CollectDestructionOrder(root, destruction);
    DeleteBatch batch = CreateDeleteBatch(destruction.objectCount);
    for (GameObject* gameObject : destruction.order)
    {
        for (const ComponentPair& pair : gameObject->GetComponents())
        {
            if (pair.component != nullptr)
                AddToDeleteBatch(pair.component, batch);
        }
        AddToDeleteBatch(gameObject, batch);
    }
    SubmitDeleteBatch(batch);
}

// The refusals come first and leave the component as it was; from the deactivation on, callbacks
// may run. skipRemoveChecks bypasses CanRemoveComponent alone, so the transform refusal holds even
// then.
void DestroyComponent(Component& component, bool skipRemoveChecks)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // With no game object there is no component list to update, and none of the refusals below is
    // applied.
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroyAndFreeObject(&component);
        return;
    }
    if (IsImmediateDestructionRestricted())
    {
        ErrorStringWithInstanceID("Destroying components immediately is not permitted during physics "
                                  "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                  "instead.",
                                  component.GetInstanceID());
        return;
    }
    if (IsBeingDestroyed(*gameObject))
    {
        ErrorString(kDestroyedTwiceMessage);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringWithInstanceID("Cannot destroy Component while GameObject is being activated or deactivated.",
                                  gameObject->GetInstanceID());
        return;
    }
    core::string error(kMemTempAlloc);
    if (!skipRemoveChecks && !CanRemoveComponent(component, &error))
    {
        ErrorStringWithInstanceID(error, component.GetInstanceID());
        return;
    }
    const ClassTypeRecord* transformClass = ServiceRegistry::Get<TransformHierarchyService>().TransformClass();
    if (transformClass != nullptr && component.IsDerivedFrom(*transformClass))
    {
        const char* className = component.GetClassTypeRecord()->className;
        ErrorStringWithInstanceID(
            FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please call "
                         "'Destroy' on the game object instead. Destroying the %s component is not allowed.",
                         className, gameObject->GetName(), className),
            component.GetInstanceID());
        return;
    }

    // Each call-out may destroy the component or its game object.
    const int componentID = component.GetInstanceID();
    if (gameObject->IsActiveInHierarchy())
        component.Deactivate(1);
    // The lookup uses the saved id and compares addresses only, so a component freed by a callback
    // is not read here. A mismatch means it is already gone.
    if (Object::FindLiveObject(componentID) != &component)
        return;
    component.WillDestroyComponent();
    if (Object::FindLiveObject(componentID) != &component)
        return;
    // Game object and index are read afresh, because callbacks may have added or removed
    // components and shifted the positions.
    gameObject = component.GetGameObjectPtr();
    int index = gameObject != nullptr ? gameObject->FindComponentIndex(&component) : -1;
    // A missing entry is logged, but the component is still destroyed below, as it has already
    // been told of its end.
    if (index < 0)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(static_cast<size_t>(index));
    DestroyAndFreeObject(&component);
}

void DestroyGameObject(GameObject& gameObject)
{
    if (IsImmediateDestructionRestricted())
    {
        ErrorStringWithInstanceID("Destroying GameObjects immediately is not permitted during physics "
                                  "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                  "instead.",
                                  gameObject.GetInstanceID());
        return;
    }
    if (IsBeingDestroyed(gameObject))
    {
        ErrorString(kDestroyedTwiceMessage);
        return;
    }
    if (gameObject.IsActivating())
    {
        ErrorStringWithInstanceID(kGameObjectActivatingMessage, gameObject.GetInstanceID());
        return;
    }
    // Only the direct parent is examined; a root game object has none and passes.
    GameObject* parent = gameObject.GetParentGameObject();
    if (parent != nullptr && IsInChildrenPass(*parent))
    {
        ErrorStringWithInstanceID("Cannot destroy GameObject while it's parent is being activated or deactivated.",
                                  gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// The class is looked up by name, so this code needs no bundle header. When no such class is
// registered, the answer is false and the object is treated as an ordinary one.
bool IsAssetBundle(const Object& object)
{
    const ClassTypeRecord* bundleClass = GetClassTypeRegistry().FindByName("AssetBundle");
    return bundleClass != nullptr && object.IsDerivedFrom(*bundleClass);
}

// Queued as a one-shot call, so a destruction refused at its due time is logged and not tried
// again. No cleanup is queued with it, so the answer 0 holds nothing back.
int32_t DestroyLater(Object* object, void*)
{
    DestroyObjectImmediate(object, false);
    return 0;
}
}

void SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook)
{
    s_WillDestroyHook = hook;
}

void DestroyObjectImmediate(Object* object, bool skipRemoveChecks)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(Component::s_ClassTypeRecord))
        DestroyComponent(*static_cast<Component*>(object), skipRemoveChecks);
    else if (object->IsDerivedFrom(GameObject::s_ClassTypeRecord))
        DestroyGameObject(*static_cast<GameObject*>(object));
    else if (IsAssetBundle(*object))
        ErrorStringWithInstanceID("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                                  "destroy an AssetBundle.",
                                  object->GetInstanceID());
    else
        DestroyAndFreeObject(object);
}

// The queue gets the instance id, not the pointer: if the object is destroyed earlier by other
// means, the call is dropped. Of two delayed destructions of one object, the one that runs second
// finds nothing left to do.
void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        DestroyObjectImmediate(object, false);
        return;
    }
    manager->CallDelayed(&DestroyLater, object->GetInstanceID(), nullptr, nullptr, kDelayedDestroyMode, delay, 0.0f);
}

// DestroyObjectImmediate and DestroyObjectDelayed do not test this flag themselves; a caller that
// has to honour it asks here first.
bool CheckDestroyAllowed(const Object& object)
{
    if ((object.GetHideFlags() & kDestroyForbiddenHideFlag) == 0)
        return true;
    ErrorStringWithInstanceID(FormatString("Destroying object \"%s\" is not allowed at this time.", object.GetName()),
                              object.GetInstanceID());
    return false;
}
