#include "Runtime/Objects/UnloadUnusedAssets.h"

#include "Platform/Host/Clock.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The collector's reference transfer: no file references, for type-tree-free visiting.
constexpr uint32_t kCollectorTransferOptions = 0x2002000;
// Manager-table slots whose managers are roots.
constexpr int kRootManagerSlots = 24;
constexpr uint32_t kDontUnloadHideFlag = 32;

struct ScannerEntry
{
    const ClassTypeRecord* type;
    UnusedAssetScanFunction scan;
};
constexpr size_t kMaxScanners = 16;
ScannerEntry s_Scanners[kMaxScanners] = {};
size_t s_ScannerCount = 0;
UnusedScriptCallbacksFunction s_ScriptCallbacks = nullptr;

UnusedAssetScanFunction FindScanner(const ClassTypeRecord* type)
{
    for (size_t i = 0; i < s_ScannerCount; ++i)
    {
        if (s_Scanners[i].type == type)
            return s_Scanners[i].scan;
    }
    return nullptr;
}

int SizeOfInstanceIDMap()
{
    ObjectInstanceIDMapLock lock;
    return static_cast<int>(GetObjectInstanceIDMap().size());
}

double Milliseconds(double seconds)
{
    return seconds * 1000.0;
}

const ClassTypeRecord* FindClass(const char* name)
{
    ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    return registry != nullptr ? registry->FindByName(name) : nullptr;
}

bool IsOfExactClass(const Object& object, const ClassTypeRecord& type)
{
    return object.GetClassTypeRecord() == &type;
}

void MarkEntry(UnusedAssetCollectionState& state, int32_t index)
{
    UnusedAssetCollectionState::Entry& entry = state.objects[static_cast<size_t>(index)];
    if (entry.flags & UnusedAssetCollectionState::kMarkedBit)
        return;
    entry.flags |= UnusedAssetCollectionState::kMarkedBit;
    if (!IsCollectionLeafClass(entry.flags & UnusedAssetCollectionState::kTypeIndexMask))
        state.markStack.push_back(index);
}

void MarkObject(UnusedAssetCollectionState& state, const Object* object)
{
    if (object != nullptr)
        MarkInstanceID(state, object->GetInstanceID());
}

// Follows the references of one marked object.
void ScanObject(UnusedAssetCollectionState& state, const UnusedAssetCollectionState::Entry& entry)
{
    Object& object = *entry.object;
    const bool persistent = (entry.flags & UnusedAssetCollectionState::kPersistentBit) != 0;
    if (UnusedAssetScanFunction scan = FindScanner(object.GetClassTypeRecord()))
    {
        scan(object, persistent, state);
        return;
    }
    if (IsOfExactClass(object, GameObject::s_ClassTypeRecord))
    {
        const GameObject& gameObject = static_cast<const GameObject&>(object);
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            MarkObject(state, gameObject.GetComponentAtIndex(i));
        return;
    }
    if (state.scriptBehaviourClass != nullptr && object.IsDerivedFrom(*state.scriptBehaviourClass))
    {
        if (persistent)
            MarkObject(state, static_cast<const Component&>(object).GetGameObjectPtr());
        // The fields of the script's managed object come back through the walk's reports.
        if (state.managedWalk != nullptr)
        {
            if (ScriptingObjectPtr managed = object.GetScriptingHandle().GetTarget())
                orrery_api_reachability_from_object(managed, state.managedWalk);
        }
        object.TransferPPtrRemap(state.referenceTransfer);
        return;
    }
    if (object.IsDerivedFrom(Transform::s_ClassTypeRecord))
    {
        const Transform& transform = static_cast<const Transform&>(object);
        for (size_t i = 0; i < transform.GetChildCount(); ++i)
            MarkObject(state, transform.GetChild(i));
        MarkObject(state, transform.GetParent());
        if (persistent)
            MarkObject(state, transform.GetGameObjectPtr());
        return;
    }
    object.TransferPPtrRemap(state.referenceTransfer);
}

// The engine's managed class of objects, while the managed runtime runs and has it.
ScriptingClassPtr ManagedObjectClass()
{
    if (orrery_api_current_domain() == nullptr)
        return nullptr;
    return FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "Object");
}

void MarkManagedReachableObjects(OrreryObject** objects, int32_t count, void* userData)
{
    UnusedAssetCollectionState& state = *static_cast<UnusedAssetCollectionState*>(userData);
    for (int32_t i = 0; i < count; ++i)
    {
        const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(objects[i]));
        if (native != nullptr)
            MarkInstanceIDAsRoot(native->GetInstanceID(), state);
    }
}

// The walk stops and restarts the managed world around its work; the memory
// manager has nothing to do at either point.
void CollectionBeforeWorldStop(void*) {}
void CollectionAfterWorldRestart(void*) {}
}

void RegisterUnusedAssetScanner(const ClassTypeRecord& type, UnusedAssetScanFunction scan)
{
    for (size_t i = 0; i < s_ScannerCount; ++i)
    {
        if (s_Scanners[i].type == &type)
        {
            s_Scanners[i].scan = scan;
            return;
        }
    }
    if (s_ScannerCount == kMaxScanners)
    {
        ErrorString(FormatString("Too many unused-asset scanners; %s keeps its reference transfer.", type.className));
        return;
    }
    s_Scanners[s_ScannerCount++] = {&type, scan};
}

void SetUnusedScriptCallbacks(UnusedScriptCallbacksFunction callbacks)
{
    s_ScriptCallbacks = callbacks;
}

void UnregisterUnusedAssetScanner(const ClassTypeRecord& type)
{
    for (size_t i = 0; i < s_ScannerCount; ++i)
    {
        if (s_Scanners[i].type == &type)
        {
            s_Scanners[i] = s_Scanners[--s_ScannerCount];
            return;
        }
    }
}

int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, uint32_t)
{
    MarkInstanceID(m_State, instanceID);
    return instanceID;
}

UnusedAssetCollectionState::UnusedAssetCollectionState()
    : objects(kMemTempAlloc),
      indexByInstanceID(kMemTempAlloc),
      markStack(kMemDynamicArray),
      functor(*this),
      referenceTransfer(kCollectorTransferOptions, false)
{
    referenceTransfer.SetGenerateIDFunctor(&functor);
}

void MarkInstanceID(UnusedAssetCollectionState& state, int instanceID)
{
    if (instanceID == 0)
        return;
    auto found = state.indexByInstanceID.find(instanceID);
    if (found == state.indexByInstanceID.end() || found->value < 0)
        return;
    MarkEntry(state, found->value);
}

void MarkInstanceIDAsRoot(int instanceID, UnusedAssetCollectionState& state)
{
    MarkInstanceID(state, instanceID);
}

void GarbageCollectUnusedAssets(bool includeManagedObjects)
{
    const double start = PlatformHost::GetTimeSinceStartup();
    UnusedAssetCollectionState state;
    const ClassTypeRecord* bundleClass = FindClass("AssetBundle");
    const ClassTypeRecord* scriptClass = FindClass("ScriptBehaviour");
    state.scriptBehaviourClass = scriptClass;

    // 1. Every live object.
    {
        ObjectInstanceIDMapLock lock;
        const ObjectInstanceIDMap& map = GetObjectInstanceIDMap();
        state.liveObjectCount = map.size();
        state.objects.reserve(map.size());
        for (const auto& bucket : map)
        {
            Object* object = bucket.value;
            uint32_t flags = object->GetRuntimeTypeIndex() & UnusedAssetCollectionState::kTypeIndexMask;
            if (object->IsPersistent())
                flags |= UnusedAssetCollectionState::kPersistentBit;
            if (object->GetHideFlags() & kDontUnloadHideFlag)
                flags |= UnusedAssetCollectionState::kDontUnloadBit;
            state.objects.push_back({object, flags});
        }
    }

    // 2. Candidates and roots; a removed entry is replaced by the last one.
    for (size_t i = 0; i < state.objects.size();)
    {
        UnusedAssetCollectionState::Entry& entry = state.objects[i];
        const Object& object = *entry.object;
        const bool persistent = (entry.flags & UnusedAssetCollectionState::kPersistentBit) != 0;
        bool remove = bundleClass != nullptr && object.IsDerivedFrom(*bundleClass);
        remove = remove || (!persistent && (IsOfExactClass(object, GameObject::s_ClassTypeRecord) ||
                                            IsOfExactClass(object, Transform::s_ClassTypeRecord)));
        if (remove)
        {
            entry = state.objects.back();
            state.objects.pop_back();
            continue;
        }
        bool root = (entry.flags & UnusedAssetCollectionState::kDontUnloadBit) != 0;
        if (!persistent && object.IsDerivedFrom(Component::s_ClassTypeRecord))
        {
            const bool isScript = scriptClass != nullptr && object.IsDerivedFrom(*scriptClass);
            root = !isScript || static_cast<const Component&>(object).GetGameObjectPtr() != nullptr;
        }
        if (root)
            MarkEntry(state, static_cast<int32_t>(i));
        ++i;
    }
    const double found = PlatformHost::GetTimeSinceStartup();

    // 3. Lookups for the entries still unmarked.
    for (size_t i = 0; i < state.objects.size(); ++i)
    {
        if (!(state.objects[i].flags & UnusedAssetCollectionState::kMarkedBit))
            state.indexByInstanceID.insert(state.objects[i].object->GetInstanceID(), static_cast<int32_t>(i));
    }
    const double mapped = PlatformHost::GetTimeSinceStartup();

    // 4. The managers and the objects of finished bundle loads.
    for (int slot = 0; slot < kRootManagerSlots; ++slot)
        MarkObject(state, GetGameManagerAt(slot));
    dynamic_array<int> operationObjects(kMemTempAlloc);
    GetAssetBundleManager().CollectOperationObjects(operationObjects);
    for (int id : operationObjects)
        MarkInstanceID(state, id);

    // 5. What live managed objects reach, the extra roots, then everything marked objects refer to.
    {
        // The scan reads the instance-id map while the managed world is stopped: the map is taken before the
        // stop, so that no stopped thread (the loading thread) holds it.
        ObjectInstanceIDMapLock lock;
        ScriptingClassPtr managedObjectClass = includeManagedObjects ? ManagedObjectClass() : nullptr;
        if (managedObjectClass != nullptr)
        {
            state.managedWalk =
                orrery_api_reachability_begin(managedObjectClass, static_cast<int32_t>(state.objects.size()),
                                              &MarkManagedReachableObjects, &state, &CollectionAfterWorldRestart,
                                              &CollectionBeforeWorldStop);
            orrery_api_reachability_from_statics(state.managedWalk);
        }
        GlobalCallbacks::Get().unusedAssetsExtraRoots.Invoke(state);
        while (!state.markStack.empty())
        {
            const int32_t index = state.markStack.back();
            state.markStack.pop_back();
            ScanObject(state, state.objects[static_cast<size_t>(index)]);
        }
        if (state.managedWalk != nullptr)
            orrery_api_reachability_end(state.managedWalk);
        state.managedWalk = nullptr;
    }
    const double marked = PlatformHost::GetTimeSinceStartup();

    // 6. Marking must not have loaded anything.
    if (static_cast<size_t>(SizeOfInstanceIDMap()) != state.liveObjectCount)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    // 7. Delete what is unmarked.
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> unusedScripts(kMemTempAlloc);
    for (const UnusedAssetCollectionState::Entry& entry : state.objects)
    {
        if (entry.flags & UnusedAssetCollectionState::kMarkedBit)
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (scriptClass != nullptr && entry.object->IsDerivedFrom(*scriptClass))
            unusedScripts.push_back(entry.object->GetInstanceID());
    }
    for (int id : unusedScripts)
    {
        // A callback may destroy other objects: each behaviour is looked up again.
        Object* behaviour = Object::FindLiveObject(id);
        if (behaviour != nullptr && s_ScriptCallbacks != nullptr)
            s_ScriptCallbacks(*behaviour);
    }
    const int before = SizeOfInstanceIDMap();
    DeleteObjectsByInstanceID(unused.data(), unused.size());
    const int after = SizeOfInstanceIDMap();
    const double end = PlatformHost::GetTimeSinceStartup();

    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", before - after, after);
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f "
                  "ms)\n\n",
                  Milliseconds(end - start), Milliseconds(found - start), Milliseconds(mapped - found),
                  Milliseconds(marked - mapped), Milliseconds(end - marked));
}
