// The loading half of the persistent manager: objects are read on the loading
// thread into the threaded-object map and integrated on the main thread.

#include <algorithm>
#include <climits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingThreadLocalValue.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Counts one record and writes the fraction done, if anyone asked for it. With total 4 and scale
// 0.5, the third record writes 3 * 0.5 / 4 = 0.375. The clamp keeps extra records from passing the
// total, and a zero total reports 1 instead of dividing by zero.
void AdvanceProgress(LoadProgress& progress)
{
    progress.current = std::min(progress.current + 1.0f, progress.total);
    if (progress.progressOut != nullptr)
        *progress.progressOut = progress.total == 0.0f ? 1.0f : progress.current * progress.scale / progress.total;
}

void AwakeAfterLoadWithoutScriptingValue(Object& object)
{
    // The guard lives until the function returns, so it covers the whole AwakeAfterLoad call.
    ScriptingThreadLocalValueCleared cleared;
    object.AwakeAfterLoad(kAwakeAfterLoad);
}
} // namespace

// The threaded map is searched before the live objects because IntegrateThreadedObject moves an
// object from the first to the second under one hold of the lock. Searching in the opposite order
// could miss an object that moves between the two lookups.
bool PathNamePersistentManager::IsLoadedOrLoading(int instanceID)
{
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        if (m_ThreadedObjects.find(instanceID) != m_ThreadedObjects.end())
            return true;
    }
    return Object::FindLiveObject(instanceID) != nullptr;
}

// Loading thread --------------------------------------------------------------------

void PathNamePersistentManager::LoadObjectsThreaded(const int* instanceIDs, size_t count, LoadProgress& progress,
                                                    bool sort)
{
    if (count == 0)
        return;
    Mutex::AutoLock lock(m_FileLock);
    dynamic_array<ObjectLoadRecord> records(kMemTempAlloc);
    records.reserve(count);
    // Ids that are already loaded or that the remapper does not know stay in the list with id 0
    // instead of being left out, so that RunLoadingLoop still counts them as progress.
    for (size_t i = 0; i < count; ++i)
    {
        ObjectLoadRecord record{SerializedObjectIdentifier{}, instanceIDs[i]};
        if (record.instanceID != 0 && IsLoadedOrLoading(record.instanceID))
            record.instanceID = 0;
        if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(record.instanceID, record.identifier))
            record.instanceID = 0;
        records.push_back(record);
    }
    if (sort)
    {
        // Only the local records are reordered: the caller's array keeps its order, while the
        // progress callbacks run in identifier order.
        std::sort(records.begin(), records.end(), [](const ObjectLoadRecord& a, const ObjectLoadRecord& b) {
            return a.identifier < b.identifier;
        });
    }
    RunLoadingLoop(records, true, progress);
    // Reading the records may have preallocated further objects that nobody asked to load. They
    // are read here, before the file lock is released, so that they do not stay in the map without
    // data.
    RunPreallocationLoop();
}

void PathNamePersistentManager::LoadObjectsThreaded(const int* instanceIDs, size_t count)
{
    // Held over both loading and integration. The overload and RunPreallocationLoop take the same
    // lock again, so it has to be recursive.
    Mutex::AutoLock lock(m_FileLock);
    LoadProgress progress;
    LoadObjectsThreaded(instanceIDs, count, progress, true);
    IntegrateAllThreadedObjects();
}

// Loads the listed objects of a file, or all of them when count is -1, and leaves them in the
// threaded map for a later integration. It returns 1 when the file cannot be opened or the ids do
// not fit, else 0, even if single objects could not be produced. A non-null instanceIDs array with
// an explicit count receives the ids.
int PathNamePersistentManager::LoadFileCompletelyThreaded(const char* path, const int64_t* localIdentifiers,
                                                          int* instanceIDs, int count, bool sequentialIDs,
                                                          LoadProgress& progress)
{
    Mutex::AutoLock lock(m_FileLock);
    int fileIndex = InsertPathName(path, true);
    SerializedFileSlot* slot = GetFileSlot(fileIndex);
    if (slot == nullptr || slot->file == nullptr)
        return 1;

    dynamic_array<int64_t> allIdentifiers(kMemTempAlloc);
    dynamic_array<int> internalIDs(kMemTempAlloc);
    // The caller cannot know the number of objects here, so its instanceIDs array is ignored and
    // the total grows by the number found. With an explicit count the total is left alone and the
    // caller has to set it.
    if (count == -1)
    {
        GetAllFileIDs(path, allIdentifiers);
        localIdentifiers = allIdentifiers.data();
        count = static_cast<int>(allIdentifiers.size());
        progress.total += static_cast<float>(count);
        instanceIDs = nullptr;
    }
    if (count <= 0)
        return 0;
    if (instanceIDs == nullptr)
    {
        internalIDs.resize_fill(static_cast<size_t>(count), 0);
        instanceIDs = internalIDs.data();
    }

    if (sequentialIDs)
    {
        // The largest id handed out below is the first id of the range plus twice the highest
        // identifier. If the highest id in use is 1000, the limit is (2147483647 - 1000 - 2) / 2 =
        // 1073741322, so an identifier of 1073741323 is refused before anything is read.
        int64_t highest = 0;
        for (int k = 0; k < count; ++k)
            highest = std::max(highest, localIdentifiers[k]);
        // The whole range must stay within positive 32-bit ids (compared without doubling a huge identifier).
        if (highest > (int64_t(INT_MAX) - int64_t(m_Remapper->GetHighestInstanceID()) - 2) / 2)
        {
            ErrorString(FormatString("The objects of '%s' cannot get contiguous instance ids: its local "
                                     "identifiers are too large.",
                                     path));
            return 1;
        }
        // The range has to be set before GetActiveRangeFirst is asked for its start. Ids then
        // follow the identifiers at twice their distance: with a first id of 1002, the identifiers
        // 1 and 3 get 1004 and 1008.
        m_Remapper->SetActiveRange(fileIndex, highest);
        for (int k = 0; k < count; ++k)
            instanceIDs[k] = m_Remapper->GetActiveRangeFirst() + 2 * static_cast<int32_t>(localIdentifiers[k]);
    }
    else
    {
        for (int k = 0; k < count; ++k)
        {
            instanceIDs[k] = m_Remapper->SerializedObjectIdentifierToInstanceID(
                SerializedObjectIdentifier{fileIndex, localIdentifiers[k]});
            // An object that is live or already in the threaded map is marked 0 so that it is not
            // read twice. A caller that passed its own array also sees 0 for it.
            if (IsLoadedOrLoading(instanceIDs[k]))
                instanceIDs[k] = 0;
        }
    }

    dynamic_array<ObjectLoadRecord> records(kMemTempAlloc);
    records.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        records.push_back(ObjectLoadRecord{SerializedObjectIdentifier{fileIndex, localIdentifiers[k]}, instanceIDs[k]});
    RunLoadingLoop(records, !sequentialIDs, progress);
    // An active range stays set until this loop has finished, because the loop still asks the
    // remapper to translate ids.
    RunPreallocationLoop();
    if (sequentialIDs)
        m_Remapper->ClearActiveRange();
    return 0;
}

void PathNamePersistentManager::RunLoadingLoop(const dynamic_array<ObjectLoadRecord>& records, bool persistent,
                                               LoadProgress& progress)
{
    for (const ObjectLoadRecord& record : records)
    {
        // Progress advances before the checks, so skipped and failed records count too and the
        // total can still be reached.
        AdvanceProgress(progress);
        if (record.instanceID == 0)
            continue;
        Object* object = ReadThreadedObject(record.instanceID, record.identifier, persistent);
        if (object == nullptr)
            continue;
        // Callbacks get an object whose data has been read, but which may not be integrated or
        // awake yet. Objects read by RunPreallocationLoop do not pass through here.
        for (const LoadProgress::Callback& callback : progress.callbacks)
            callback.function(*object, callback.userData);
    }
}

// Gives out a pointer to an object without reading its data, so that objects which refer to each
// other can be loaded without recursion. A new entry is left with loadRequested false, which is
// how RunPreallocationLoop finds it later.
Object* PathNamePersistentManager::PreallocateObjectThreaded(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        // Both lookups happen under one hold of the lock, so an object that
        // IntegrateThreadedObject is moving is found in one place or the other.
        if (Object* live = Object::FindLiveObject(instanceID))
            return live;
        auto found = m_ThreadedObjects.find(instanceID);
        if (found != m_ThreadedObjects.end())
            return found->value->object;
    }
    // The integration lock is released first: the file lock is never taken while holding it.
    Mutex::AutoLock lock(m_FileLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = FindFileWithObject(identifier);
    if (file == nullptr)
        return nullptr;
    // The map is searched again inside this call, so an entry added after the integration lock was
    // released is reused. Passing false does not withdraw a load request that the entry already
    // has.
    ThreadedObjectEntry* entry = ProduceThreadedObject(*file, identifier, instanceID, false);
    return entry != nullptr ? entry->object : nullptr;
}

// Returns the entry for the id, creating the object and its entry if there is none. The object is
// only constructed here; ReadThreadedObject fills it. The result is null when the file has no
// information on the object or its class cannot be produced.
PathNamePersistentManager::ThreadedObjectEntry* PathNamePersistentManager::ProduceThreadedObject(
    SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, bool loadRequested)
{
    ThreadedObjectEntry* entry = nullptr;
    Object* script = nullptr;
    int32_t scriptInstanceID = 0;
    {
        // Lookup, production and insertion share one hold of the lock, so two callers cannot both
        // produce an object for the same id.
        Mutex::AutoLock lock(m_IntegrationLock);
        auto found = m_ThreadedObjects.find(instanceID);
        if (found != m_ThreadedObjects.end())
        {
            if (loadRequested)
                found->value->loadRequested = true;
            return found->value;
        }

        const ClassTypeRecord* record = nullptr;
        ScriptReference stored;
        MemLabelId label = kMemSerialization;
        if (!file.GetObjectInfo(identifier.localIdentifier, record, stored, label))
            return nullptr;
        Object* object = Object::ProduceObject(Object::s_ClassTypeRecord, record, instanceID, label,
                                               kCreateObjectFromNonMainThread);
        if (object == nullptr)
        {
            if (record != nullptr)
                ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being "
                                         "stripped from the build even though it is needed. Try disabling 'Strip Engine "
                                         "Code' in Player Settings.",
                                         record->persistentTypeID));
            else
                ErrorString("Could not produce class with NULL type.");
            return nullptr;
        }
        entry = FENRA_NEW(ThreadedObjectEntry, kMemSerialization)(
            ThreadedObjectEntry{instanceID, nullptr, object, false, false, loadRequested});
        // From here the map holds the object until it is integrated, extracted or dropped.
        m_ThreadedObjects.insert(instanceID, entry);
        // Looked up while the lock is still held, because the function searches the threaded map
        // without locking it itself.
        if (IsScriptBehaviour(object))
            script = FindScriptOfProducedBehaviour(identifier.fileIndex, stored, scriptInstanceID);
    }
    // Outside the integration lock: the script's constructor may allocate and must not stall the main thread's
    // integration meanwhile. A reference read before the behaviour itself then names this instance.
    if (script != nullptr)
        ServiceRegistry::Get<ScriptBehaviourService>().AssignScriptOfLoad(*entry->object, scriptInstanceID, *script);
    return entry;
}

Object* PathNamePersistentManager::FindScriptOfProducedBehaviour(int32_t fileIndex, const ScriptReference& stored,
                                                                 int32_t& scriptInstanceID)
{
    // Without a usable script reference scriptInstanceID stays 0 and the behaviour is produced
    // without a script. The caller must hold the integration lock.
    if (stored.localIdentifier == 0 || stored.fileIndex < 0)
        return nullptr;
    scriptInstanceID = ReferenceInFileToInstanceID(fileIndex, FileReference{stored.fileIndex, stored.localIdentifier});
    if (scriptInstanceID == 0)
        return nullptr;
    // A script produced but not read yet has no class: the behaviour's own read assigns it.
    auto found = m_ThreadedObjects.find(scriptInstanceID);
    // An entry in the map decides the result alone: an incomplete script gives null and the live
    // objects are not searched.
    if (found != m_ThreadedObjects.end())
        return found->value->completed ? found->value->object : nullptr;
    return Object::FindLiveObject(scriptInstanceID);
}

// Produces the object if needed, reads its data and marks it completed, which makes it ready for
// integration. The caller must hold the file lock, since m_ReadingFileIndex is shared by all
// reads.
Object* PathNamePersistentManager::ReadThreadedObject(int instanceID, const SerializedObjectIdentifier& identifier,
                                                      bool persistent)
{
    SerializedFile* file = FindFileWithObject(identifier);
    if (file == nullptr)
    {
        // A preallocated object whose stored copy is gone can never be read.
        DropThreadedEntry(instanceID);
        return nullptr;
    }
    // Passing true sets loadRequested even on a preallocated entry, so RunPreallocationLoop does
    // not collect it again.
    ThreadedObjectEntry* entry = ProduceThreadedObject(*file, identifier, instanceID, true);
    if (entry == nullptr)
        return nullptr;
    if (entry->completed)
        return entry->object;

    const TypeTree* storedTree = nullptr;
    bool converted = false;
    // Any value other than -1 means that a read is in progress; ReadObjectByInstanceID then
    // refuses to start a nested load.
    m_ReadingFileIndex = identifier.fileIndex;
    // The integration lock is not held during the read, so the main thread can go on integrating
    // other objects. IntegrateThreadedObject and IntegrateAllThreadedObjects pass over this entry
    // until it is completed.
    file->ReadObject(identifier.localIdentifier, 1, persistent, &storedTree, &converted, *entry->object);
    m_ReadingFileIndex = -1;

    Mutex::AutoLock lock(m_IntegrationLock);
    entry->object->PrepareAfterLoad();
    entry->storedTypeTree = storedTree;
    entry->converted = converted;
    // Set under the lock together with the other results, so that whoever sees a completed entry
    // also sees its type tree and a prepared object.
    entry->completed = true;
    // The pointer is fetched before the lock is released; afterwards the main thread may integrate
    // the object and delete the entry.
    return entry->object;
}

// Throws away an object that was preallocated but cannot be read. A completed entry is left for
// integration, and an id without an entry is ignored.
void PathNamePersistentManager::DropThreadedEntry(int instanceID)
{
    ThreadedObjectEntry* entry = nullptr;
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        auto found = m_ThreadedObjects.find(instanceID);
        if (found == m_ThreadedObjects.end() || found->value->completed)
            return;
        entry = found->value;
        // Removed from the map first, so that no lookup can return the object while it is being
        // deleted outside the lock.
        m_ThreadedObjects.erase(found);
    }
    // A wrapper or script instance made for it while it waited must not point to the deleted object.
    if (IsScriptingRuntimeActive() && entry->object->GetScriptingHandle().HasHandle())
        entry->object->SetCachedScriptingObject(nullptr);
    DeleteObjectInPlace(entry->object);
    FENRA_DELETE(entry, kMemSerialization);
}

// Reads preallocated objects until none is left. If A refers to B and B to C, reading A
// preallocates B, the first pass reads B and preallocates C, the second reads C and the third
// finds nothing. Each collected entry is either marked as requested or dropped, so no entry is
// collected twice.
void PathNamePersistentManager::RunPreallocationLoop()
{
    Mutex::AutoLock lock(m_FileLock);
    dynamic_array<ObjectLoadRecord> records(kMemTempAlloc);
    records.reserve(100);
    for (;;)
    {
        records.clear();
        {
            // The ids are copied out first because reading adds entries to the map, which must not
            // happen while it is being iterated.
            Mutex::AutoLock integrationLock(m_IntegrationLock);
            for (const auto& bucket : m_ThreadedObjects)
            {
                if (!bucket.value->loadRequested)
                    records.push_back(ObjectLoadRecord{SerializedObjectIdentifier{}, bucket.key});
            }
        }
        if (records.empty())
            return;
        for (ObjectLoadRecord& record : records)
        {
            if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(record.instanceID, record.identifier))
            {
                // Without an identifier the object can never be read: each pass would collect it again.
                DropThreadedEntry(record.instanceID);
                record.instanceID = 0;
            }
        }
        std::sort(records.begin(), records.end(), [](const ObjectLoadRecord& a, const ObjectLoadRecord& b) {
            return a.identifier < b.identifier;
        });
        for (const ObjectLoadRecord& record : records)
        {
            // Dropped records were set to 0 above and are passed over here.
            if (record.instanceID != 0)
                ReadThreadedObject(record.instanceID, record.identifier, true);
        }
    }
}

// Main thread -------------------------------------------------------------------------

Object* PathNamePersistentManager::IntegrateThreadedObject(int instanceID)
{
    // The caller must have locked m_IntegrationLock, and both ways out of this function unlock it.
    // An id that is missing or still being read gives null and leaves the map unchanged.
    auto found = m_ThreadedObjects.find(instanceID);
    if (found == m_ThreadedObjects.end() || !found->value->completed)
    {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    ThreadedObjectEntry* entry = found->value;
    m_ThreadedObjects.erase(found);
    Object* object = entry->object;
    FENRA_DELETE(entry, kMemSerialization);
    // Registered before the lock is released, so that a lookup under the lock never finds the
    // object in neither place.
    Object::InsertIntoInstanceIDMap(*object);
    m_IntegrationLock.Unlock();
    // Waking runs after the unlock, so the loading thread is not held up by it.
    AwakeAfterLoadWithoutScriptingValue(*object);
    return object;
}

// Appends the ids of the waiting objects in the order of the queue's lists. Nothing is removed
// from the map, and entries that are not completed are listed too.
void PathNamePersistentManager::PrepareThreadedObjectsForIntegration(dynamic_array<int>& integrationList)
{
    AfterLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        for (const auto& bucket : m_ThreadedObjects)
        {
            if (bucket.value->object != nullptr)
                queue.Add(*bucket.value->object);
        }
    }
    for (int list = 0; list < AfterLoadQueue::kListCount; ++list)
    {
        for (const AfterLoadEntry& entry : queue.GetList(list))
            integrationList.push_back(entry.instanceID);
    }
}

// Moves the named objects out of the map into the queue, which the caller then has to register and
// awake. Unknown ids are skipped, and so is the second occurrence of a repeated id, since the
// first removes the entry. The completed flag is not consulted, so the ids should belong to
// objects that have been read.
void PathNamePersistentManager::ExtractThreadedObjects(const int* instanceIDs, size_t count, AfterLoadQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    queue.Reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        auto found = m_ThreadedObjects.find(instanceIDs[i]);
        if (found == m_ThreadedObjects.end())
            continue;
        ThreadedObjectEntry* entry = found->value;
        m_ThreadedObjects.erase(found);
        if (entry->object != nullptr)
            queue.Add(*entry->object);
        FENRA_DELETE(entry, kMemSerialization);
    }
}

void PathNamePersistentManager::IntegrateAllThreadedObjects()
{
    AfterLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        // Entries still being read stay: only completed objects are integrated.
        dynamic_array<int> integrated(kMemTempAlloc);
        // Finished ids are gathered first and erased in a second loop, so the map does not change
        // while it is being iterated.
        for (const auto& bucket : m_ThreadedObjects)
        {
            if (bucket.value->completed)
            {
                queue.Add(*bucket.value->object);
                integrated.push_back(bucket.key);
            }
        }
        for (int instanceID : integrated)
        {
            auto found = m_ThreadedObjects.find(instanceID);
            FENRA_DELETE(found->value, kMemSerialization);
            m_ThreadedObjects.erase(found);
        }
        // An emptied map drops its deleted markers.
        if (m_ThreadedObjects.empty())
            m_ThreadedObjects.clear();
    }
    // All objects are registered before the first one wakes, so that an object's AwakeAfterLoad
    // can find the others of the same batch by id. Both steps run without the integration lock.
    queue.RegisterAllInInstanceIDMap();
    queue.AwakeAllSortedByInstanceID();
}

// Alternates reading and integrating, because waking an object can bring new entries into the map.
// It stops when the map is empty or a round does not shrink it: with 5 entries of which 2 stay
// incomplete, the first round leaves 2, the second still has 2 and returns.
void PathNamePersistentManager::LoadPendingAndIntegrateAll()
{
    for (;;)
    {
        size_t pending;
        {
            Mutex::AutoLock lock(m_IntegrationLock);
            pending = m_ThreadedObjects.size();
        }
        if (pending == 0)
            return;
        RunPreallocationLoop();
        IntegrateAllThreadedObjects();
        Mutex::AutoLock lock(m_IntegrationLock);
        // Entries that are still being read are left to their reader.
        if (m_ThreadedObjects.size() >= pending)
            return;
    }
}

int PathNamePersistentManager::LoadFileCompletely(const char* path)
{
    Mutex::AutoLock lock(m_FileLock);
    LoadProgress progress;
    // With -1 and no arrays the callee collects the identifiers itself.
    int result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    // Runs whatever the result was, so completed objects that were waiting from other loads are
    // integrated as well.
    IntegrateAllThreadedObjects();
    return result;
}

Object* PathNamePersistentManager::GetThreadedObjectIfCompleted(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    auto found = m_ThreadedObjects.find(instanceID);
    return found != m_ThreadedObjects.end() && found->value->completed ? found->value->object : nullptr;
}

// Also returns objects that are only preallocated or still being read, so their data may not be
// there yet; GetThreadedObjectIfCompleted leaves those out.
Object* PathNamePersistentManager::GetThreadedObject(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    auto found = m_ThreadedObjects.find(instanceID);
    return found != m_ThreadedObjects.end() ? found->value->object : nullptr;
}

// Either thread ---------------------------------------------------------------------------

Object* PathNamePersistentManager::ReadObjectByInstanceID(int instanceID)
{
    // Locked by hand because IntegrateThreadedObject releases it. An object that is already
    // completed is handed out here without waiting for the file lock.
    m_IntegrationLock.Lock();
    if (Object* integrated = IntegrateThreadedObject(instanceID))
        return integrated;

    Mutex::AutoLock lock(m_FileLock);
    // The file lock is recursive, so another thread waits for it, but a call made from within a
    // read on the same thread gets through and is stopped here.
    if (m_ReadingFileIndex != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of C# classes may not load objects either. See stacktrace.)");
        return nullptr;
    }
    // Another thread may have integrated the object while this one waited for the file lock.
    if (Object* live = Object::FindLiveObject(instanceID))
        return live;
    Object* object = LoadObjectThreaded(instanceID);
    // The object is so far only in the threaded map. This registers and wakes it, along with the
    // objects it refers to, before the caller gets it.
    if (object != nullptr)
        LoadPendingAndIntegrateAll();
    return object;
}

// Reads the object into the threaded map without integrating it. An entry that is only
// preallocated does not count as loaded and is read now.
Object* PathNamePersistentManager::LoadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_FileLock);
    {
        Mutex::AutoLock integrationLock(m_IntegrationLock);
        auto found = m_ThreadedObjects.find(instanceID);
        if (found != m_ThreadedObjects.end() && found->value->loadRequested)
            return found->value->object;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return ReadThreadedObject(instanceID, identifier, true);
}

// Reads the stored data into the existing object, so pointers to it stay valid and no map entry is
// made for it. Both failures are reported before the object is touched.
bool PathNamePersistentManager::ReloadFromDisk(Object& object)
{
    {
        Mutex::AutoLock lock(m_FileLock);
        SerializedObjectIdentifier identifier;
        if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object.GetInstanceID(), identifier))
        {
            ErrorStringWithInstanceID("Trying to reload asset from disk that is not stored on disk",
                                      object.GetInstanceID());
            return false;
        }
        SerializedFile* file = FindFileWithObject(identifier);
        if (file == nullptr)
        {
            ErrorStringWithInstanceID("Trying to reload asset but can't find object on disk", object.GetInstanceID());
            return false;
        }
        m_ReadingFileIndex = identifier.fileIndex;
        file->ReadObject(identifier.localIdentifier, 1, true, nullptr, nullptr, object);
        object.PrepareAfterLoad();
        // Reset only after PrepareAfterLoad, so a load attempted from there is refused as
        // recursive.
        m_ReadingFileIndex = -1;
    }
    // The file lock has been released by the end of the block above, so waking does not block
    // other loads.
    AwakeAfterLoadWithoutScriptingValue(object);
    Mutex::AutoLock lock(m_FileLock);
    // The data just read may refer to objects that were only preallocated; they are loaded and
    // integrated here.
    LoadPendingAndIntegrateAll();
    return true;
}
