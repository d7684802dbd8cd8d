#include "Runtime/Objects/BaseObject.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/ClassAttributes.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Utilities/FixedBlockPool.h"

constinit ClassTypeRecord Object::s_ClassTypeRecord{
    .className = "Object", .persistentTypeID = 0, .size = sizeof(Object), .isAbstract = true};

// One listener of an object's events. The count is 1 while the node is in a
// list and one more for each invocation in progress, so a callback may remove
// listeners, its own included, while the list is being told.
struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
    std::atomic<int32_t> referenceCount;
};
static_assert(sizeof(ObjectEventNode) == 32, "event nodes fill the pool's blocks");

namespace
{
Mutex s_InstanceIDMapMutex;
constinit ObjectInstanceIDMap* s_InstanceIDMap = nullptr;
constinit std::atomic<int64_t> s_RuntimeInstanceIDCounter{-10};
constinit int32_t s_RestrictedCallFlags = 0;
constinit std::atomic<uint32_t> s_FindableObjectsVersion{0};

struct ObjectEventNodePool : FixedBlockPool
{
    ObjectEventNodePool() : FixedBlockPool(kMemManager, false, "EventManager", sizeof(ObjectEventNode), 4096, 16) {}
};
RuntimeStatic<ObjectEventNodePool> s_EventNodePool(kMemManager, "Objects", "EventManager",
                                                  kRuntimeStaticCreateOnRuntimeInitialize);

void ReleaseEventNode(ObjectEventNode* node)
{
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        node->~ObjectEventNode();
        s_EventNodePool.Get().Deallocate(node);
    }
}

// The main thread's cache of objects found in the map, so that its lookups
// (a delayed call or a coroutine step each makes one) skip the lock. An id
// names one object for as long as it is in the map (an insert of an id that is
// there keeps the present object), and objects leave the map only through
// ReleaseInstanceID: a release on the main thread clears its entry, one on
// another thread empties the cache before the main thread's next lookup. So
// an entry is never wrong, and objects that other threads add are found
// through the map (only objects found are cached).
struct LiveObjectCacheEntry
{
    int32_t instanceID;
    Object* object;
};
constexpr uint32_t kLiveObjectCacheBits = 10;
constinit LiveObjectCacheEntry s_LiveObjectCache[1u << kLiveObjectCacheBits] = {};
constinit std::atomic<uint32_t> s_ReleasesOffTheMainThread{0};
constinit std::atomic<uint32_t> s_ReleasedObjects{0};
constinit uint32_t s_ReleasesOffTheMainThreadSeen = 0;

LiveObjectCacheEntry& LiveObjectCacheEntryOf(int instanceID)
{
    return s_LiveObjectCache[(static_cast<uint32_t>(instanceID) * 0x9E3779B1u) >> (32 - kLiveObjectCacheBits)];
}

void ClearLiveObjectCache()
{
    std::fill(std::begin(s_LiveObjectCache), std::end(s_LiveObjectCache), LiveObjectCacheEntry{});
}

void ForgetCachedLiveObject(int instanceID)
{
    if (!CurrentThread::IsMainThread())
    {
        s_ReleasesOffTheMainThread.fetch_add(1, std::memory_order_release);
        return;
    }
    LiveObjectCacheEntry& entry = LiveObjectCacheEntryOf(instanceID);
    if (entry.instanceID == instanceID)
        entry = {};
}

// The live objects of each runtime type index, by instance id, kept beside the
// instance-id map and under its lock: an object is in the map of the index its
// flags hold for as long as it is in the instance-id map. A search by class
// walks the maps of the class's index range (the class and every class derived
// from it) and finds exactly the objects that walking every bucket of the
// instance-id map and testing each object's class would, without visiting the
// objects of other classes. A type's map is made with its first object.
constinit ObjectInstanceIDMap* s_ObjectsOfType[Object::kUnregisteredTypeIndex] = {};

void AddToObjectsOfType(Object& object, uint32_t typeIndex)
{
    if (typeIndex >= Object::kUnregisteredTypeIndex)
        return;
    ObjectInstanceIDMap*& objects = s_ObjectsOfType[typeIndex];
    if (objects == nullptr)
        objects = FENRA_NEW(ObjectInstanceIDMap, kMemBaseObject)(kMemBaseObject);
    objects->insert(object.GetInstanceID(), &object);
}

void RemoveFromObjectsOfType(Object& object, uint32_t typeIndex)
{
    if (typeIndex >= Object::kUnregisteredTypeIndex || s_ObjectsOfType[typeIndex] == nullptr)
        return;
    ObjectInstanceIDMap& objects = *s_ObjectsOfType[typeIndex];
    auto found = objects.find(object.GetInstanceID());
    if (found != objects.end() && found->value == &object)
        objects.erase(found);
}

void ReleaseObjectsOfType()
{
    for (ObjectInstanceIDMap*& objects : s_ObjectsOfType)
    {
        if (objects != nullptr)
            FENRA_DELETE(objects, kMemBaseObject);
        objects = nullptr;
    }
}

void StartObjectSystem(void*)
{
    CreateClassTypeRegistry(kMemBaseObject);
    ReleaseObjectsOfType();
    s_InstanceIDMap = FENRA_NEW(ObjectInstanceIDMap, kMemBaseObject)(kMemBaseObject);
    ClearLiveObjectCache();
    Object::NoteFindableObjectsChanged();
    GetClassTypeRegistry().RegisterClass(ClassRegistration{&Object::s_ClassTypeRecord});
}

void StopObjectSystem(void*)
{
    FENRA_DELETE(s_InstanceIDMap, kMemBaseObject);
    s_InstanceIDMap = nullptr;
    ReleaseObjectsOfType();
    ClearLiveObjectCache();
    Object::NoteFindableObjectsChanged();
    DestroyClassTypeRegistry();
}

const RegisterRuntimeInitializeAndCleanup s_ObjectSystemInitializer(&StartObjectSystem, &StopObjectSystem, 0);

// The map takes its start-up size with its first object: a process that
// makes none (most test processes) never writes the megabyte of buckets.
// previousTypeIndex is the index the object's flags held before this insert
// set them: an object entered again keeps its entry and moves to its new
// type's objects when its class was numbered anew meanwhile.
void InsertIntoMapNoLock(Object& object, uint32_t previousTypeIndex)
{
    if (s_InstanceIDMap->bucket_count() < kInstanceIDMapInitialBuckets)
        s_InstanceIDMap->rehash(kInstanceIDMapInitialBuckets);
    const auto [entry, added] = s_InstanceIDMap->insert(object.GetInstanceID(), &object);
    const uint32_t typeIndex = object.GetRuntimeTypeIndex();
    if (added)
        AddToObjectsOfType(object, typeIndex);
    else if (entry->value == &object && previousTypeIndex != typeIndex)
    {
        RemoveFromObjectsOfType(object, previousTypeIndex);
        AddToObjectsOfType(object, typeIndex);
    }
    Object::NoteFindableObjectsChanged();
}

Object* FindLiveObjectNoLock(int instanceID)
{
    auto found = s_InstanceIDMap->find(instanceID);
    return found != s_InstanceIDMap->end() ? found->value : nullptr;
}
}

ObjectInstanceIDMap& GetObjectInstanceIDMap()
{
    return *s_InstanceIDMap;
}

void LockObjectInstanceIDMap()
{
    s_InstanceIDMapMutex.Lock();
}

void UnlockObjectInstanceIDMap()
{
    s_InstanceIDMapMutex.Unlock();
}

Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0),
      m_Flags((static_cast<uint32_t>(label.identifier) & kLabelMask) | (kUnregisteredTypeIndex << kTypeIndexShift)),
      m_EventList(nullptr)
{
}

Object::~Object() = default;

const ClassTypeRecord* Object::GetType() const
{
    return GetClassTypeRegistry().GetRecordAtIndex(GetRuntimeTypeIndex());
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
    {
        m_Flags |= kPersistentBit;
        return;
    }
    if (IsPersistent())
        NoteFindableObjectsChanged();
    m_Flags &= ~kPersistentBit;
}

bool Object::SkipsReferenceTracking() const
{
    return IsCollectionLeafClass(GetRuntimeTypeIndex());
}

void Object::SetHideFlags(uint32_t hideFlags)
{
    const uint32_t flags =
        (m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) | ((hideFlags & kHideFlagsMask) << kHideFlagsShift);
    if (flags != m_Flags)
        NoteFindableObjectsChanged();
    m_Flags = flags;
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    if (wrapper != nullptr)
    {
        m_ScriptingHandle.Acquire(wrapper, kScriptingGCHandleStrongPinned);
        return;
    }
    if (!m_ScriptingHandle.HasHandle())
        return;
    if (ScriptingObjectPtr managed = m_ScriptingHandle.GetTarget())
        ScriptingObjectSetCachedPtr(managed, nullptr);
    m_ScriptingHandle.Release();
}

void Object::SetRuntimeTypeIndex(uint32_t index)
{
    if (index >= kUnregisteredTypeIndex)
        index = kUnregisteredTypeIndex;
    m_Flags = (m_Flags & ~(kUnregisteredTypeIndex << kTypeIndexShift)) | (index << kTypeIndexShift);
}

void Object::SetInstanceIDAndTypeIndex(int instanceID)
{
    m_InstanceID = instanceID;
    SetRuntimeTypeIndex(GetClassTypeRecord()->runtimeTypeIndex);
}

// Production and numbering -----------------------------------------------

Object* Object::ProduceObject(const ClassTypeRecord& requestedClass, const ClassTypeRecord* classToCreate,
                              int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    if (classToCreate == nullptr || classToCreate->factory == nullptr)
        return nullptr;
    Object* object = classToCreate->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceIDAndTypeIndex(instanceID);
        if (mode == kCreateObjectDefaultNoLock)
            InsertIntoInstanceIDMapNoLock(*object);
        else if (mode == kCreateObjectDefault)
            InsertIntoInstanceIDMap(*object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        AssignNewInstanceIDNoLock(*object);
    }
    else
    {
        AssignNewInstanceID(*object);
    }

    if (!object->IsDerivedFrom(requestedClass))
    {
        object->ResetToDefaults();
        DestroyAndFreeObject(object);
        return nullptr;
    }
    return object;
}

int Object::AllocateRuntimeInstanceID()
{
    return static_cast<int>(s_RuntimeInstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2);
}

void Object::AssignNewInstanceID(Object& object)
{
    ObjectInstanceIDMapLock lock;
    AssignNewInstanceIDNoLock(object);
}

void Object::AssignNewInstanceIDNoLock(Object& object)
{
    const uint32_t previousTypeIndex = object.GetRuntimeTypeIndex();
    object.SetInstanceIDAndTypeIndex(AllocateRuntimeInstanceID());
    InsertIntoMapNoLock(object, previousTypeIndex);
}

void Object::InsertIntoInstanceIDMap(Object& object)
{
    ObjectInstanceIDMapLock lock;
    InsertIntoInstanceIDMapNoLock(object);
}

void Object::InsertIntoInstanceIDMapNoLock(Object& object)
{
    const uint32_t previousTypeIndex = object.GetRuntimeTypeIndex();
    object.SetRuntimeTypeIndex(object.GetClassTypeRecord()->runtimeTypeIndex);
    InsertIntoMapNoLock(object, previousTypeIndex);
}

void Object::ReleaseInstanceID(Object& object)
{
    if (object.m_EventList != nullptr)
    {
        object.InvokeEvent(kObjectEventWillDestroy);
        object.ReleaseAllEvents();
    }

    // Only the map's own entry goes: an object that lost a duplicate insert
    // must not take the live object's entry with it.
    auto found = s_InstanceIDMap->find(object.m_InstanceID);
    if (found != s_InstanceIDMap->end() && found->value == &object)
    {
        s_InstanceIDMap->erase(found);
        RemoveFromObjectsOfType(object, object.GetRuntimeTypeIndex());
        ForgetCachedLiveObject(object.m_InstanceID);
        s_ReleasedObjects.fetch_add(1, std::memory_order_release);
    }

    object.CleanupBeforeDestroy();
    object.m_InstanceID = 0;
    if (IsScriptingRuntimeActive() && object.m_ScriptingHandle.HasHandle())
        object.SetCachedScriptingObject(nullptr);
}

// Lookup -------------------------------------------------------------------

Object* Object::FindLiveObject(int instanceID)
{
    if (!CurrentThread::IsMainThread() || instanceID == 0)
    {
        ObjectInstanceIDMapLock lock;
        return FindLiveObjectNoLock(instanceID);
    }
    const uint32_t releasesOffTheMainThread = s_ReleasesOffTheMainThread.load(std::memory_order_acquire);
    if (releasesOffTheMainThread != s_ReleasesOffTheMainThreadSeen)
    {
        ClearLiveObjectCache();
        s_ReleasesOffTheMainThreadSeen = releasesOffTheMainThread;
    }
    LiveObjectCacheEntry& entry = LiveObjectCacheEntryOf(instanceID);
    if (entry.instanceID == instanceID)
        return entry.object;
    Object* object;
    {
        ObjectInstanceIDMapLock lock;
        object = FindLiveObjectNoLock(instanceID);
    }
    if (object != nullptr)
        entry = {instanceID, object};
    return object;
}

uint32_t Object::GetReleasedObjectCount()
{
    return s_ReleasedObjects.load(std::memory_order_acquire);
}

bool Object::IsInstanceIDKnown(int instanceID)
{
    if (FindLiveObject(instanceID) != nullptr)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailableOnDisk(instanceID);
}

void Object::ClearLiveInstanceIDs(int* instanceIDs, size_t count)
{
    ObjectInstanceIDMapLock lock;
    for (size_t i = 0; i < count; ++i)
    {
        if (FindLiveObjectNoLock(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

namespace
{
// Every live object of the class or of a class derived from it: the objects of
// each type index in the class's range.
template<typename Visit>
void VisitLiveObjectsOfClass(const ClassTypeRecord& type, Visit visit)
{
    ObjectInstanceIDMapLock lock;
    const uint32_t first = type.runtimeTypeIndex;
    if (first >= Object::kUnregisteredTypeIndex)
        return;
    const uint32_t end = first + std::min(type.descendantCount, Object::kUnregisteredTypeIndex - first);
    for (uint32_t typeIndex = first; typeIndex < end; ++typeIndex)
    {
        if (const ObjectInstanceIDMap* objects = s_ObjectsOfType[typeIndex])
        {
            for (const auto& entry : *objects)
                visit(entry.key, entry.value);
        }
    }
}
}

void Object::FindObjectsOfClass(const ClassTypeRecord& type, dynamic_array<Object*>& result, bool sortByID)
{
    size_t first = result.size();
    VisitLiveObjectsOfClass(type, [&result](int, Object* object) { result.push_back(object); });
    if (sortByID)
    {
        std::sort(result.begin() + first, result.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    }
}

Object* Object::FindFirstObjectOfClass(const ClassTypeRecord& type, ObjectFilter accept, void* userData)
{
    Object* first = nullptr;
    VisitLiveObjectsOfClass(type, [&](int instanceID, Object* object) {
        if ((first == nullptr || instanceID < first->GetInstanceID()) && accept(*object, userData))
            first = object;
    });
    return first;
}

uint32_t Object::GetFindableObjectsVersion()
{
    return s_FindableObjectsVersion.load(std::memory_order_acquire);
}

void Object::NoteFindableObjectsChanged()
{
    s_FindableObjectsVersion.fetch_add(1, std::memory_order_acq_rel);
}

void Object::FindInstanceIDsOfClass(const ClassTypeRecord& type, dynamic_array<int>& result, bool sortByID)
{
    size_t first = result.size();
    VisitLiveObjectsOfClass(type, [&result](int instanceID, Object*) { result.push_back(instanceID); });
    if (sortByID)
        std::sort(result.begin() + first, result.end());
}

// Events -------------------------------------------------------------------

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    void* block = s_EventNodePool.Get().Allocate();
    if (block == nullptr)
        return;
    ObjectEventNode* node = new (block) ObjectEventNode{userData, m_EventList, callback, {1}};
    m_EventList = node;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback != callback || node->userData != userData)
            continue;
        *link = node->next;
        ReleaseEventNode(node);
        return;
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventNode* node = m_EventList; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(ObjectEventKind kind)
{
    if (m_EventList == nullptr)
        return;
    // The walk holds every node of the list as it stands now. A callback may
    // unlink any of them; an unlinked node is down to the walk's own count,
    // is not called, and goes back to the pool when the walk lets it go.
    dynamic_array<ObjectEventNode*> nodes(kMemTempAlloc);
    for (ObjectEventNode* node = m_EventList; node != nullptr; node = node->next)
    {
        node->referenceCount.fetch_add(1, std::memory_order_relaxed);
        nodes.push_back(node);
    }
    for (ObjectEventNode* node : nodes)
    {
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, this, kind);
    }
    for (ObjectEventNode* node : nodes)
        ReleaseEventNode(node);
}

void Object::ReleaseAllEvents()
{
    ObjectEventNode* node = m_EventList;
    m_EventList = nullptr;
    while (node != nullptr)
    {
        ObjectEventNode* next = node->next;
        ReleaseEventNode(node);
        node = next;
    }
}

FixedBlockPool& GetObjectEventNodePool()
{
    return s_EventNodePool.Get();
}

// Destruction ----------------------------------------------------------------

namespace
{
void DestroyAndFree(Object* object)
{
    MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FENRA_FREE(label, object);
}
}

void DestroyAndFreeObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kMakeUnpersistentDestroyFromFile);
    }
    DeleteObjectLocked(object);
}

void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    ObjectInstanceIDMapLock lock;
    Object::ReleaseInstanceID(*object);
    DestroyAndFree(object);
}

void DeleteObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    Object::ReleaseInstanceID(*object);
    DestroyAndFree(object);
}

void DeleteObjectInPlace(Object* object)
{
    if (object == nullptr)
        return;
    DestroyAndFree(object);
}

// Lookup through the persistent manager ------------------------------------

Object* ReadObjectByInstanceID(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->ReadObjectByInstanceID(instanceID) : nullptr;
}

Object* ResolvePPtr(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* live = Object::FindLiveObject(instanceID))
        return live;
    return ReadObjectByInstanceID(instanceID);
}

Object* FindObjectForReferenceRead(int instanceID, bool onLoadingThread)
{
    if (!onLoadingThread)
        return ResolvePPtr(instanceID);
    if (instanceID == 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->FindOrLoadObjectThreaded(instanceID) : Object::FindLiveObject(instanceID);
}

Object* FindObjectForThreadedRead(int instanceID, int flags)
{
    if ((flags & 1) == 0)
        return ResolvePPtr(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* live = Object::FindLiveObject(instanceID))
        return live;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->FindObjectProducedOnLoadingThread(instanceID) : nullptr;
}

FileReference InstanceIDToSerializedIdentifier(int instanceID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->InstanceIDToFileReference(instanceID) : FileReference{};
}

int SerializedIdentifierToInstanceID(const FileReference& reference)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->FileReferenceToInstanceID(reference) : 0;
}

// Restricted calls -----------------------------------------------------------

int32_t GetRestrictedCallFlags()
{
    return s_RestrictedCallFlags;
}

int32_t SetRestrictedCallFlags(int32_t flags)
{
    int32_t previous = s_RestrictedCallFlags;
    s_RestrictedCallFlags = flags;
    return previous;
}

