#pragma once

// The engine's persistent manager. It keeps the registry of serialized file
// paths (each path gets a file index for the life of the process), opens each
// file on first need, maps every file's own file ids to global file indices,
// hands out instance ids for {file index, local identifier} pairs, and loads
// objects in two stages: read on the loading thread into the threaded-object
// map, then integrated on the main thread (instance-id map, after-load step).
//
// Locks: the file lock guards the file slots, the id maps, the remapper and
// every read from a file, and is held for a whole load step; the integration
// lock guards the threaded-object map. The file lock is always taken first.
// The main thread only try-locks the integration lock while it integrates in
// time slices.

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFileFormat.h"

class AfterLoadQueue;
class SerializedFile;
class TypeTree;
struct ClassTypeRecord;
struct ExternalReference;
using FileIdentifier = ExternalReference;

struct SerializedObjectIdentifier
{
    // -1: none.
    int32_t fileIndex = -1;
    int64_t localIdentifier = 0;

    auto operator<=>(const SerializedObjectIdentifier&) const = default;
};

struct SerializedFileSlot
{
    // Null until opened, when opening failed, or after the file was closed.
    SerializedFile* file = nullptr;
    int64_t highestLocalIdentifier = 0;
    // Objects of the file that were destroyed; made on first use.
    dynamic_array<int64_t>* destroyedLocalIdentifiers = nullptr;
    // The result of the last opening: 0 ok, 1 newer format, 2 too large, -1 invalid.
    int32_t loadError = 0;
    // With load error -1: what is wrong with the file, when the reader could tell.
    core::string invalidReason;
    // The scene whose file this is (0: none): its objects belong to that scene.
    int32_t sceneHandle = 0;
    // Set by a scene load for its scene and shared-assets files.
    bool inUse = false;
};

// Sorted {key, value} pairs.
class FileIDMap
{
public:
    FileIDMap() : m_Pairs(kMemSerialization) {}
    // -1 when the key is absent.
    int32_t Find(int32_t key) const;
    void Insert(int32_t key, int32_t value);
    void Clear() { m_Pairs.clear_dealloc(); }

private:
    struct Pair
    {
        int32_t key;
        int32_t value;
    };
    dynamic_array<Pair> m_Pairs;
};

// Instance ids of stored objects: positive and even, each new one the highest so far plus 2.
class InstanceIDRemapper
{
public:
    InstanceIDRemapper() = default;

    // 0 for file index -1; inside the active range arithmetic, else looked up or made.
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    // False (and {-1, 0}) when the id has no identifier.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    void Remove(int instanceID);

    // A whole-file load with contiguous ids: [first, first + 2 * highestLocalIdentifier] for the file.
    void SetActiveRange(int32_t fileIndex, int64_t highestLocalIdentifier);
    void ClearActiveRange();
    int32_t GetActiveRangeFirst() const { return m_ActiveFirst; }
    int32_t GetActiveRangeLast() const { return m_ActiveLast; }
    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }

private:
    using ByIdentifier = std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>,
                                  stl_allocator<std::pair<const SerializedObjectIdentifier, int32_t>, kMemSerializationId>>;
    using ByInstanceID = std::map<int32_t, SerializedObjectIdentifier, std::less<int32_t>,
                                  stl_allocator<std::pair<const int32_t, SerializedObjectIdentifier>, kMemSerializationId>>;

    ByIdentifier m_ByIdentifier;
    ByInstanceID m_ByInstanceID;
    int32_t m_HighestInstanceID = 0;
    int32_t m_ActiveFirst = 0;
    int32_t m_ActiveLast = 0;
    int32_t m_ActiveFileIndex = -1;
};

// What a load operation hands to the threaded loads.
struct LoadProgress
{
    using ObjectCallback = void (*)(Object& object, void* userData);
    struct Callback
    {
        ObjectCallback function;
        void* userData;
    };

    // Receives current * scale / total (1 when total is 0); may be null.
    float* progressOut = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float current = 0.0f;
    // Called, in order, with each object read.
    dynamic_array<Callback> callbacks{kMemSerialization};
};

class PathNamePersistentManager : public PersistentManager
{
public:
    static constexpr uint64_t kCacheBlockSize = 7168;

    PathNamePersistentManager();
    // Closes every file; objects still in the threaded-object map are destroyed.
    ~PathNamePersistentManager() override;

    // Paths and files ---------------------------------------------------------

    // The index of the path (compared without regard to case); -1 when it is
    // not registered and create is false.
    int InsertPathName(const char* path, bool create);
    // The path of the identifier as InsertPathName takes it; GUID and type are ignored.
    int InsertFileIdentifier(const FileIdentifier& identifier, bool create);
    // The path as first inserted; empty for an index that names no path.
    core::string PathIDToPathName(int fileIndex) const;
    core::string GetPathName(int fileIndex) const { return PathIDToPathName(fileIndex); }
    // An empty target removes the path's remap; an existing remap stays.
    void SetPathRemap(const char* path, const char* target);
    // The slot of the index, its file opened on first use (the file may stay
    // null); null for an index without slot. Valid until the next path is inserted.
    SerializedFileSlot* GetFileSlot(int fileIndex);
    SerializedFile* GetSerializedFile(const char* path);
    // Empty for a file that opened or that was too large (already reported).
    core::string GetLoadErrorMessage(const char* path);
    // Empty unless an object read of the open file at path went wrong (see
    // SerializedFile::HasReadErrors); the message names the file.
    core::string GetReadErrorMessage(const char* path);
    // The file an object belongs to as messages name it (with the archive
    // that holds it); empty when the object has no file.
    core::string GetFileNameInMessagesOf(int instanceID);
    bool IsFileLoaded(const char* path);
    // The scene that a file's objects belong to (0: none); the scene loader sets it.
    void SetFileSceneHandle(const char* path, int32_t sceneHandle);
    int32_t GetFileSceneHandle(const char* path);
    void MarkFileInUse(const char* path, bool inUse);
    bool IsFileInUse(const char* path);
    // Closes the file; its objects keep their ids and a later read reopens it.
    void UnloadStream(const char* path, bool freeDestroyedList);
    // Closes every file without destroyed objects and prints how many.
    void UnloadIdleSerializedFiles();

    void Lock() { m_FileLock.Lock(); }
    void Unlock() { m_FileLock.Unlock(); }
    Mutex& GetIntegrationMutex() { return m_IntegrationLock; }

    // Identifiers ---------------------------------------------------------------

    int GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier);
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier);
    const ClassTypeRecord* GetSerializedClassType(int instanceID);
    // One class record (null for ids without identifier) per id; with
    // identifiers, also each id's identifier.
    void GetSerializedClassTypes(const int* instanceIDs, size_t count, dynamic_array<const ClassTypeRecord*>& records,
                                 dynamic_array<SerializedObjectIdentifier>* identifiers = nullptr);
    void GetAllFileIDs(const char* path, dynamic_array<int64_t>& localIdentifiers);
    void GetAllFileIDsAndTypes(const char* path, dynamic_array<int64_t>& localIdentifiers,
                               dynamic_array<const ClassTypeRecord*>& classRecords);
    int GetReadingFileIndex() const { return m_ReadingFileIndex; }

    // Loading thread --------------------------------------------------------

    void LoadObjectsThreaded(const int* instanceIDs, size_t count, LoadProgress& progress, bool sort);
    // The same, sorted and without progress, for callers on the main thread;
    // the objects are integrated before it returns.
    void LoadObjectsThreaded(const int* instanceIDs, size_t count) override;
    // count -1 loads every object of the file; instanceIDs may then be null.
    // 0 ok, 1 failed.
    int LoadFileCompletelyThreaded(const char* path, const int64_t* localIdentifiers, int* instanceIDs, int count,
                                   bool sequentialIDs, LoadProgress& progress);
    Object* PreallocateObjectThreaded(int instanceID);

    // Main thread -----------------------------------------------------------

    // Called with the integration lock held; releases it.
    Object* IntegrateThreadedObject(int instanceID);
    // The ids of the objects waiting for integration, in after-load order.
    void PrepareThreadedObjectsForIntegration(dynamic_array<int>& integrationList);
    void ExtractThreadedObjects(const int* instanceIDs, size_t count, AfterLoadQueue& queue);
    void IntegrateAllThreadedObjects();
    Object* GetThreadedObjectIfCompleted(int instanceID);
    Object* GetThreadedObject(int instanceID);
    bool ReloadFromDisk(Object& object) override;

    // PersistentManager ------------------------------------------------------

    Object* ReadObjectByInstanceID(int instanceID) override;
    Object* FindOrLoadObjectThreaded(int instanceID) override { return PreallocateObjectThreaded(instanceID); }
    Object* FindObjectProducedOnLoadingThread(int instanceID) override { return GetThreadedObjectIfCompleted(instanceID); }
    bool IsObjectAvailableOnDisk(int instanceID) override;
    void MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode) override;
    FileReference InstanceIDToFileReference(int instanceID) override;
    int FileReferenceToInstanceID(const FileReference& reference) override;
    int InstanceIDFromPathAndLocalID(const char* path, int64_t localIdentifier) override
    {
        return GetInstanceIDFromPathAndFileID(path, localIdentifier);
    }
    int LoadFileCompletely(const char* path) override;

private:
    struct ThreadedObjectEntry
    {
        int32_t instanceID;
        const TypeTree* storedTypeTree;
        Object* object;
        bool converted;
        bool completed;
        bool loadRequested;
    };
    struct ObjectLoadRecord
    {
        SerializedObjectIdentifier identifier;
        int32_t instanceID;
    };
    using ThreadedObjectMap = IntHashMap<ThreadedObjectEntry*>;
    using PathIndex = std::map<core::string, int32_t, std::less<core::string>,
                               stl_allocator<std::pair<const core::string, int32_t>, kMemSerializationId>>;
    using PathSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemSerializationId>>;
    struct PathRemap
    {
        core::string path;
        core::string target;
    };

    void OpenFile(int fileIndex);
    void CloseFile(int fileIndex, bool freeDestroyedList);
    bool IsDestroyed(const SerializedFileSlot& slot, int64_t localIdentifier) const;
    // The open file that holds the object and has not destroyed it, else null.
    SerializedFile* FindFileWithObject(const SerializedObjectIdentifier& identifier);
    // The first remap whose path is not below path (case-insensitive order).
    size_t LowerBoundPathRemap(const char* path) const;
    bool HasPathRemapAt(size_t at, const char* path) const;
    // The file a path opens: its remap target, else the absolute path. Under the file lock.
    core::string ResolvedPathOf(const core::string& path) const;
    // The path as messages name it: with the archive that serves its file. Under the file lock.
    core::string NameInMessages(const char* path) const;

    // A reference stored in the file of that index as an instance id; 0 for an unknown external file.
    int ReferenceInFileToInstanceID(int32_t fileIndex, const FileReference& reference);
    // The script that a behaviour's stored type names (stored in the file of that index), when it is live or
    // read in this load; its id goes to scriptInstanceID. Under the integration lock.
    Object* FindScriptOfProducedBehaviour(int32_t fileIndex, const ScriptReference& stored, int32_t& scriptInstanceID);
    Object* LoadObjectThreaded(int instanceID);
    Object* ReadThreadedObject(int instanceID, const SerializedObjectIdentifier& identifier, bool persistent);
    ThreadedObjectEntry* ProduceThreadedObject(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                               int instanceID, bool loadRequested);
    void RunLoadingLoop(const dynamic_array<ObjectLoadRecord>& records, bool persistent, LoadProgress& progress);
    void RunPreallocationLoop();
    void DropThreadedEntry(int instanceID);
    void LoadPendingAndIntegrateAll();
    bool IsLoadedOrLoading(int instanceID);

    dynamic_array<SerializedFileSlot> m_Slots;
    dynamic_array<FileIDMap*> m_GlobalToLocal;
    dynamic_array<FileIDMap*> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper;
    dynamic_array<PathRemap> m_PathRemaps;
    int32_t m_ReadingFileIndex = -1;
    int32_t m_WritingFileIndex = -1;
    PathSet m_KeptLoadedPaths;
    Mutex m_FileLock;
    Mutex m_IntegrationLock;
    Mutex m_KeptLoadedLock;
    ThreadedObjectMap m_ThreadedObjects;
    PathIndex m_PathIndex;
    dynamic_array<core::string> m_Paths;
};

// Made at engine start before any file is read; the process's persistent manager.
void CreatePersistentManager();
void DestroyPersistentManager();
// Null while there is none.
PathNamePersistentManager* GetPathNamePersistentManagerPtr();
inline PathNamePersistentManager& GetPersistentManager()
{
    return *GetPathNamePersistentManagerPtr();
}
