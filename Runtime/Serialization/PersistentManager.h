#pragma once

// The persistent manager: the one place that ties objects to the serialized
// files they come from. Objects loaded from files carry positive instance ids
// that the manager hands out; it loads them on demand, forgets them when they
// are destroyed and converts references between instance ids and the
// {file id, path id} pairs that files store.
//
// The process has at most one manager; while there is none, nothing is loaded
// and every object is a run-time object.

#include <cstddef>
#include <cstdint>

class Object;

// An object reference as a serialized file stores it.
struct FileReference
{
    // 0: the file itself; n > 0: the file's n-th external reference.
    int32_t fileID = 0;
    // The object's local identifier in that file; 0: no object.
    int64_t pathID = 0;
};

enum MakeUnpersistentMode
{
    // Only forget the tie between the object and its file.
    kMakeUnpersistentKeepOnDisk = 0,
    // The object is destroyed: the file's copy must not be loaded again either.
    kMakeUnpersistentDestroyFromFile = 1,
};

class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // The object being loaded for the id, else the object read from its file;
    // for ids above 0 only. Main thread.
    virtual Object* ReadObjectByInstanceID(int instanceID) = 0;
    // On the loading thread: the live object, else one already produced on
    // the loading thread, else the object produced from its file.
    virtual Object* FindOrLoadObjectThreaded(int instanceID) = 0;
    // An object that the loading thread produced and that waits for
    // integration, or null; never loads.
    virtual Object* FindObjectProducedOnLoadingThread(int instanceID) = 0;
    // Whether the id maps to an object present in a loaded serialized file.
    virtual bool IsObjectAvailableOnDisk(int instanceID) = 0;
    // Reads a live persistent object again from its file; false when it cannot.
    virtual bool ReloadFromDisk(Object& /*object*/) { return false; }
    // Unties a persistent object from its file and clears its persistent flag;
    // nothing for a live object that is not persistent.
    virtual void MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode) = 0;
    // The reference to store for the id in the file being written; {0, 0} for
    // id 0 or an id the manager does not know.
    virtual FileReference InstanceIDToFileReference(int instanceID) = 0;
    // The instance id of a reference read from the file being read; 0 for
    // path id 0 or an unknown file id.
    virtual int FileReferenceToInstanceID(const FileReference& reference) = 0;
    // The instance id of the object with the local identifier in the file at
    // the path; allocated when the object is not known yet.
    virtual int InstanceIDFromPathAndLocalID(const char* path, int64_t localIdentifier) = 0;
    // Loads and integrates every object of the file; 0 on success.
    virtual int LoadFileCompletely(const char* path) = 0;
    // Loads the objects of the ids (positive ids of known files; others are
    // skipped). A manager without a loading thread reads them one by one.
    virtual void LoadObjectsThreaded(const int* instanceIDs, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (instanceIDs[i] > 0)
                ReadObjectByInstanceID(instanceIDs[i]);
        }
    }
};

// The process's manager, or null while there is none.
PersistentManager* GetPersistentManagerPtr();
// Installs the process's manager (null removes it); the caller keeps ownership.
void SetPersistentManagerPtr(PersistentManager* manager);
