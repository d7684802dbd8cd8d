#pragma once

// The shared, reference-counted resolution of one script class: whether it
// can be a behaviour or a scriptable object, its table of message methods
// (fixed script messages, then one entry per registered engine message), its
// execution order, and the cell that holds its serialization command lists.
// Every script asset and behaviour of the class shares it; the scripting
// manager's map holds one reference. Main thread, except the count.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Object;
struct SerializationCommandCache;

// Script types of a cache; 0, 1 and 2 are valid.
enum ScriptType : int32_t
{
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScriptableObject = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassDoesNotExist = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeNoClass = -7,
};

inline bool IsValidScriptType(int32_t type)
{
    return type >= kScriptTypeBehaviour && type <= kScriptTypeEditorScriptableObject;
}

// Indices of the fixed part of the method table.
enum ScriptMethodIndex : int32_t
{
    kUpdateMethod = 0,
    kLateUpdateMethod = 1,
    kFixedUpdateMethod = 2,
    kAwakeMethod = 3,
    kInternalAwakeMethod = 4,
    kStartMethodPlain = 5,
    kMainMethodPlain = 6,
    kOnRenderObjectMethod = 7,
    kOnEnableMethod = 8,
    kOnDisableMethod = 9,
    kOnDisableInternalMethod = 10,
    kStartMethod = 11,
    kMainMethod = 12,
    kOnRenderImageMethod = 13,
    kOnDrawGizmosMethod = 14,
    kOnGUIMethod = 15,
    kOnValidateMethod = 16,
    kOnSerializeNetworkViewMethod = 17,
    kOnNetworkInstantiateMethod = 18,
    kOnDestroyMethod = 19,
    kOnAudioFilterReadMethod = 20,
    kOnDidApplyAnimationPropertiesMethod = 21,
    kOnStateEnterMethod = 22,
    kOnStateMachineExitMethod = 28,
    kFirstEngineMessageMethod = 29,
};

struct ScriptClassCache
{
    std::atomic<int32_t> referenceCount{1};
    ScriptingClassPtr klass = nullptr;
    // Empty for an invalid type, else kFirstEngineMessageMethod + one per registered engine message.
    dynamic_array<ScriptingMethodPtr> methods{kMemDynamicArray};
    int32_t scriptType = kScriptTypeNotInitialized;
    // The bitwise complement of the class handle.
    uint64_t key = 0;
    // Set by the animation module's created-cache callback.
    bool isStateMachine = false;
    bool sharedBetweenAnimators = false;
    int32_t executionOrder = 0;
    // Null until the first transfer of the class publishes it (compare-and-swap);
    // its owner frees it with DestroySerializationCommandCache.
    std::atomic<SerializationCommandCache*> serializationCommands{nullptr};

    ScriptingMethodPtr GetMethod(int index) const
    {
        return static_cast<size_t>(index) < methods.size() ? methods[index] : nullptr;
    }

    // The map's cache of the class (its order replaced when executionOrder is
    // not 0), else a new one built for it, whose one reference is the map's.
    // The caller adds its own and registers the cache (AcquireScriptClassCache).
    static ScriptClassCache* GetOrCreate(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder);
    // A new cache with one reference; owner is the log context of the builder's errors.
    static ScriptClassCache* Build(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder);
    // Drops one reference; frees at 0, and drops the map's when it is the last left.
    void Release();
    static uint64_t KeyOf(ScriptingClassPtr klass) { return ~reinterpret_cast<uint64_t>(klass); }

    // "Unknown" stands for an empty class name; empty for valid types.
    static core::string GetErrorMessage(int32_t scriptType, const char* fullClassName);

    // A fixed-entry check: the method to store, or null.
    using Checker = ScriptingMethodPtr (*)(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* owner);
    // Sets a fixed entry's name and checker (the animation module's 22 to 28).
    static void RegisterMessage(int index, Checker checker, const char* name);
    // Exactly count parameters, each System.Object or a base of (or equal to)
    // its expected type; a mismatch is logged and answers false.
    static bool CheckParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                                int count, const Object* owner);
    static bool CheckParameters2(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                 ScriptingClassPtr b, const Object* owner);
    static bool CheckParameters3(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                 ScriptingClassPtr b, ScriptingClassPtr c, const Object* owner);
    static bool CheckParameters4(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                 ScriptingClassPtr b, ScriptingClassPtr c, ScriptingClassPtr d, const Object* owner);
};

// GetOrCreate, one reference added, entered into the scripting manager's map.
ScriptClassCache* AcquireScriptClassCache(ScriptingClassPtr klass, const Object* owner, int32_t executionOrder);

// The cached instance method of that name in the class or its bases (any
// parameter count); null for a null class. A miss is searched and stored, null included.
ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name);
// Empties the method-name cache (the global list of cleared managed method caches runs it).
void ClearScriptMethodNameCache();

// Execution order -------------------------------------------------------------

// Per registered engine class {after-load list override, execution order}.
struct ScriptExecutionOrderEntry
{
    int32_t afterLoadListOverride;
    int32_t executionOrder;
};
inline constexpr int32_t kNoAfterLoadListOverride = 18;

void CreateScriptExecutionOrderTable();
void DestroyScriptExecutionOrderTable();
// Null outside the table's life.
dynamic_array<ScriptExecutionOrderEntry>* GetScriptExecutionOrderTable();
struct ClassTypeRecord;
int32_t GetAfterLoadListOverride(const ClassTypeRecord& record);
// A script behaviour's cache order; else its class's entry (0 without one).
int32_t GetObjectExecutionOrder(int32_t instanceID);
bool CompareExecutionOrder(int32_t a, int32_t b);
