#pragma once

// Classes, a persistent manager and a managed runtime for the object tests.
//
//   Object
//   +- TestObjectBase (9001)
//   |  +- TestObjectDerived (9002)
//   +- TestObjectOther (9003)
//   +- TestObjectMislabelled (9004): its factory makes a TestObjectOther

#include <map>
#include <vector>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PersistentManager.h"

class TestObjectBase : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    TestObjectBase(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    void ResetToDefaults() override { ++resetCount; }
    void CleanupBeforeDestroy() override { ++s_CleanupCount; }

    int resetCount = 0;
    static inline int s_CleanupCount = 0;
};

class TestObjectDerived : public TestObjectBase
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using TestObjectBase::TestObjectBase;
};

class TestObjectOther : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Object::Object;
};

extern ClassTypeRecord g_TestObjectMislabelledRecord;

// Registers the plain types and the test classes with the process's registry
// and numbers them; once per process.
void RegisterObjectTestClasses();

template<typename T>
T* ProduceTestObject(int instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, instanceID, kMemBaseObject, mode));
}

// Records what the object system asks of it; answers from its tables.
class FakePersistentManager : public PersistentManager
{
public:
    FakePersistentManager() { SetPersistentManagerPtr(this); }
    ~FakePersistentManager() override { SetPersistentManagerPtr(nullptr); }

    Object* ReadObjectByInstanceID(int instanceID) override
    {
        readRequests.push_back(instanceID);
        return objectOnDisk;
    }
    Object* FindOrLoadObjectThreaded(int instanceID) override
    {
        threadedRequests.push_back(instanceID);
        return objectOnDisk;
    }
    Object* FindObjectProducedOnLoadingThread(int) override { return objectProducedOnLoadingThread; }
    bool IsObjectAvailableOnDisk(int instanceID) override { return instanceID == idOnDisk; }
    void MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode) override
    {
        unpersistentRequests.push_back({instanceID, mode});
    }
    FileReference InstanceIDToFileReference(int instanceID) override { return FileReference{1, instanceID * 10}; }
    int FileReferenceToInstanceID(const FileReference& reference) override
    {
        return static_cast<int>(reference.pathID / 10);
    }
    int InstanceIDFromPathAndLocalID(const char*, int64_t) override { return 0; }
    int LoadFileCompletely(const char*) override { return 0; }

    struct UnpersistentRequest
    {
        int instanceID;
        MakeUnpersistentMode mode;
    };

    Object* objectOnDisk = nullptr;
    Object* objectProducedOnLoadingThread = nullptr;
    int idOnDisk = 0;
    std::vector<int> readRequests;
    std::vector<int> threadedRequests;
    std::vector<UnpersistentRequest> unpersistentRequests;
};

// Stores references as {0, local identifier} of the file being written.
class LocalIdentifierTable : public FakePersistentManager
{
public:
    FileReference InstanceIDToFileReference(int instanceID) override
    {
        auto found = localIdentifiers.find(instanceID);
        return found != localIdentifiers.end() ? FileReference{0, found->second} : FileReference{};
    }

    std::map<int, int64_t> localIdentifiers;
};

// A managed wrapper as the managed runtime lays it out: a 16-byte header,
// then the pointer to the native object.
struct FakeManagedWrapper
{
    char header[16] = {};
    void* native = nullptr;

    ScriptingObjectPtr AsScriptingObject() { return reinterpret_cast<ScriptingObjectPtr>(this); }
};

// Installs handle calls that hand out handles over a table of objects.
class FakeManagedRuntime
{
public:
    FakeManagedRuntime();
    ~FakeManagedRuntime();

    std::vector<ScriptingObjectPtr> handleTargets;
    std::vector<ScriptingGCHandle> releasedHandles;
};
