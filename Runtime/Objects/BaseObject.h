#pragma once

// Object: the base of every engine object (game objects, components, assets,
// managers). Every object is made by its class record's factory, numbered with
// an instance id, kept in the process's instance-id map while it lives, and
// destroyed through DestroyAndFreeObject.
//
// Instance ids: 0 until assigned; objects made at run time get negative even
// ids (-12, -14, ...); objects loaded from serialized files get positive ids
// from the persistent manager. Ids are never reused within a run.
//
// A class of the build declares its static record and answers it:
//
//   class Camera : public Behaviour
//   {
//   public:
//       static ClassTypeRecord s_ClassTypeRecord;
//       const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
//       Camera(MemLabelId label, ObjectCreationMode mode);
//       ...
//   };
//
//   constinit ClassTypeRecord Camera::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
//       .factory = &ObjectFactory<Camera>, .className = "Camera", .persistentTypeID = 20, .size = sizeof(Camera)};
//
// and adds one line to the build's class list (Runtime/Misc/RegisterAllClasses.cpp).

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/ClassTypeRecord.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class ConvertingReadTransfer;
struct FileReference;
struct ObjectEventNode;
class Object;
class FixedBlockPool;

// Why AwakeAfterLoad runs.
enum AwakeFromLoadMode : int32_t
{
    kAwakeAfterCreation = 0,
    kAwakeAfterLoad = 3,
    kAwakeAfterScriptCreation = 4,
    kAwakeOnActivation = 8,
};

// Kinds of the events an object tells its listeners.
enum ObjectEventKind : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillDestroy = 2,
    kObjectEventAnimatorBindingsDropped = 3,
};

using ObjectEventCallback = void (*)(void* userData, Object* sender, int eventKind);

class Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;

    static constexpr uint32_t kHideFlagsMask = 0x7F;
    // The type index of an object not yet entered into the instance-id map.
    static constexpr uint32_t kUnregisteredTypeIndex = 0x7FF;

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_InstanceID; }
    // The label the object itself was allocated with and is freed with.
    MemLabelId GetMemoryLabel() const { return MemLabelId{static_cast<int32_t>(m_Flags & kLabelMask)}; }
    uint32_t GetRuntimeTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    // The record of the object's class as the type index table holds it.
    const ClassTypeRecord* GetType() const;
    bool IsDerivedFrom(const ClassTypeRecord& ancestor) const
    {
        return ClassTypeRecord::IsRuntimeTypeIndexInRange(GetRuntimeTypeIndex(), ancestor);
    }
    uint32_t GetHideFlags() const { return (m_Flags >> kHideFlagsShift) & kHideFlagsMask; }
    // Whether the object belongs to a serialized file.
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    // Whether the collector of unused assets keeps the object without following its references.
    bool SkipsReferenceTracking() const;

    ScriptingObjectHandle& GetScriptingHandle() { return m_ScriptingHandle; }
    const ScriptingObjectHandle& GetScriptingHandle() const { return m_ScriptingHandle; }

    // Runs during the release of the instance id, before the destructor.
    virtual void CleanupBeforeDestroy() {}
    // After loading, creation or activation.
    virtual void AwakeAfterLoad(AwakeFromLoadMode) {}
    // Assets with device or streamed data prepare them here.
    virtual void PrepareAfterLoad() {}
    // Repairs of loaded data.
    virtual void CheckConsistency() {}
    virtual void ResetToDefaults() {}
    // A clone's state that its serialized data does not carry, taken from its source before the data is copied.
    virtual void PrepareCloneFrom(const Object&) {}
    // Defaults that depend on the object's surroundings.
    virtual void ResetWithContext() {}
    // When true, no managed wrapper is made on demand for the object.
    virtual bool HasScriptOwnedManagedObject() const { return false; }
    virtual const ClassTypeRecord* GetClassTypeRecord() const { return &s_ClassTypeRecord; }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual void SetHideFlags(uint32_t hideFlags);
    virtual size_t GetRuntimeMemorySize() const { return 0; }
    // Binds the object to its managed wrapper (strong, pinned); null cuts the
    // wrapper's pointer to the object and releases the handle.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
    // Whether the serialized layout depends on the object rather than its class.
    virtual bool HasPerInstanceLayout() const { return false; }
    // The class's serialization, one entry per transfer kind; the base has no fields.
    virtual void TransferStreamWrite(StreamWriteTransfer&) {}
    virtual void TransferStreamRead(StreamReadTransfer&) {}
    virtual void TransferPPtrRemap(PPtrRemapTransfer&) {}
    virtual void TransferTypeTree(TypeTreeBuildTransfer&) {}
    virtual void TransferConvertingRead(ConvertingReadTransfer&) {}

    // Production and numbering -------------------------------------------

    // Makes an object of classToCreate through its factory and numbers it
    // (instanceID 0: a new run-time id). Null when the class has no factory,
    // the factory fails, or the object is not of the requested class.
    static Object* ProduceObject(const ClassTypeRecord& requestedClass, const ClassTypeRecord* classToCreate,
                                 int instanceID, MemLabelId label, ObjectCreationMode mode);
    // Gives the object a new run-time id and enters it into the map.
    static void AssignNewInstanceID(Object& object);
    static void AssignNewInstanceIDNoLock(Object& object);
    static int AllocateRuntimeInstanceID();
    // Enters an object whose id is already set.
    static void InsertIntoInstanceIDMap(Object& object);
    static void InsertIntoInstanceIDMapNoLock(Object& object);
    // Stores the id and the class's type index without entering the map.
    void SetInstanceIDAndTypeIndex(int instanceID);
    // Tells the listeners, leaves the map, runs CleanupBeforeDestroy and cuts the managed wrapper.
    static void ReleaseInstanceID(Object& object);

    // Lookup ---------------------------------------------------------------

    // The live object with the id, or null; takes the map lock, except for
    // the main thread's lookups of objects it found before.
    static Object* FindLiveObject(int instanceID);
    // Counts every object that left the map (any thread): while it stands
    // still, an object found live before still is.
    static uint32_t GetReleasedObjectCount();
    // The map holds the id, or the persistent manager has it on disk.
    static bool IsInstanceIDKnown(int instanceID);
    // Sets to 0 every id of the array that a live object has.
    static void ClearLiveInstanceIDs(int* instanceIDs, size_t count);
    // Appends every live object of the class or of a class derived from it; sorted by id on request.
    static void FindObjectsOfClass(const ClassTypeRecord& type, dynamic_array<Object*>& result, bool sortByID);
    static void FindInstanceIDsOfClass(const ClassTypeRecord& type, dynamic_array<int>& result, bool sortByID);
    // The live object of the class (or of a derived class) with the lowest id
    // that accept takes, or null, in one pass without gathering. The map lock
    // is held meanwhile: accept only reads and never takes it.
    using ObjectFilter = bool (*)(Object& object, void* userData);
    static Object* FindFirstObjectOfClass(const ClassTypeRecord& type, ObjectFilter accept, void* userData);
    // Counts every change that may add an object to what a search by class
    // finds: an object entered into the map, a game object made active, a
    // component added to a game object, hide flags or the persistent bit
    // changed, a script behaviour given its managed object. A search that
    // found nothing stays true while the count is the same.
    static uint32_t GetFindableObjectsVersion();
    static void NoteFindableObjectsChanged();

    // Events ---------------------------------------------------------------

    void AddEvent(ObjectEventCallback callback, void* userData);
    // Removes the first listener with this callback and user data.
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    // Tells every listener; listeners may remove themselves or others meanwhile.
    void InvokeEvent(ObjectEventKind kind);

private:
    static constexpr uint32_t kLabelMask = 0xFFF;
    static constexpr int kHideFlagsShift = 13;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr int kTypeIndexShift = 21;

    void SetRuntimeTypeIndex(uint32_t index);
    void ReleaseAllEvents();

    int32_t m_InstanceID;
    // Bits 0-11 memory label, 13-19 hide flags, 20 persistent, 21-31 runtime type index.
    uint32_t m_Flags;
    ObjectEventNode* m_EventList;
    ScriptingObjectHandle m_ScriptingHandle;
};

// Declares a class's five transfer overrides and the member template that
// visits its own fields; Runtime/Serialization/ObjectTransfers.h defines them.
#define FENRA_DECLARE_OBJECT_TRANSFERS                                    \
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;     \
    void TransferStreamRead(StreamReadTransfer& transfer) override;       \
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;         \
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;      \
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override; \
    template<typename TransferFunction>                                   \
    void TransferFields(TransferFunction& transfer)

// The factory of a class: the object in memory of the label (alignment 16).
template<typename T>
Object* ObjectFactory(MemLabelId label, ObjectCreationMode mode)
{
    constexpr size_t alignment = alignof(T) > kDefaultMemoryAlignment ? alignof(T) : kDefaultMemoryAlignment;
    void* memory = LabeledAllocWithOptions(sizeof(T), alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) T(label, mode);
}

// The pool of the objects' event listener nodes (32-byte blocks, label Manager).
FixedBlockPool& GetObjectEventNodePool();

// Destruction ----------------------------------------------------------------

// Unties a persistent object from its file, then under the map lock releases
// its id, destroys it and frees its memory. Null does nothing.
void DestroyAndFreeObject(Object* object);
// The same without the persistent manager.
void DeleteObjectLocked(Object* object);
// Release, destructor and free without the lock (engine shutdown).
void DeleteObjectUnlocked(Object* object);
// Destructor and free only, for an object that is not in the map.
void DeleteObjectInPlace(Object* object);

// Lookup through the persistent manager ------------------------------------

// 0: null; a live object; else the object read from its file.
Object* ResolvePPtr(int instanceID);
// Null for ids <= 0; else the persistent manager's object.
Object* ReadObjectByInstanceID(int instanceID);
// On the loading thread the persistent manager finds or produces the object; elsewhere ResolvePPtr.
Object* FindObjectForReferenceRead(int instanceID, bool onLoadingThread);
// Flag bit 0 clear: ResolvePPtr. Set: a live object, else one the loading thread produced; never loads.
Object* FindObjectForThreadedRead(int instanceID, int flags);
FileReference InstanceIDToSerializedIdentifier(int instanceID);
int SerializedIdentifierToInstanceID(const FileReference& reference);

// Restricted calls -----------------------------------------------------------

enum RestrictedCallFlags : int32_t
{
    // Objects must not be destroyed immediately (physics, animation event and validation callbacks).
    kRestrictImmediateDestruction = 1 << 0,
    // Engine messages must not be sent (after-load steps).
    kRestrictEngineMessages = 1 << 2,
};

int32_t GetRestrictedCallFlags();
// Returns the previous value; callers restore it after their call-out.
int32_t SetRestrictedCallFlags(int32_t flags);

// The player is in play mode for its whole life.
inline bool IsPlayModeActive()
{
    return true;
}
