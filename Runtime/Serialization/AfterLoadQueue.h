#pragma once

// Objects that were filled without their after-load step, collected in 18
// ordered lists chosen by class so that each class can rely on the ones it
// depends on: game managers first, then game objects, transforms, textures,
// shaders, materials, other assets, canvases, rigid bodies, 2D colliders,
// other components, animators, and scripts last in their execution order.
//
//     AfterLoadQueue queue(kMemTempAlloc);
//     queue.Add(*object);
//     queue.RegisterAllInInstanceIDMap();
//     queue.AwakeAllSortedByInstanceID();
//
// A queue belongs to one thread and has no lock.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/BaseObject.h"

struct AfterLoadEntry
{
    Object* object;
    // The object is fetched again by its id when its step runs.
    int32_t instanceID;
    const ClassTypeRecord* classRecord;
};

class AfterLoadQueue
{
public:
    static constexpr int kListCount = 18;
    static constexpr int kGameManagerList = 0;
    static constexpr int kGameObjectList = 1;
    static constexpr int kTransformList = 2;
    static constexpr int kScriptList = 17;

    explicit AfterLoadQueue(MemLabelId label);

    // Capacity for count entries in lists 1 to 17.
    void Reserve(size_t count);
    void Add(Object& object);
    // The list an object of the class goes to.
    int ListOfClass(const ClassTypeRecord& classRecord) const;
    const dynamic_array<AfterLoadEntry>& GetList(int list) const { return m_Lists[list]; }
    size_t GetCount() const;

    // Enters every queued object into the instance-id map under one hold of its lock.
    void RegisterAllInInstanceIDMap();
    // The after-load step with the mode, list by list; scripts by execution
    // order, equal orders the larger id first. With checkConsistencyFirst the
    // objects of lists 1 and 2 are checked before anything else, every other
    // object just before its list's steps.
    void ProcessAll(AwakeFromLoadMode mode, bool checkConsistencyFirst);
    // Each list sorted by instance id, then every object's consistency check
    // (game objects and transforms first), then the step with mode 3; engine
    // messages are not allowed while the game objects run theirs. Loaded
    // data is repaired before anything walks its links.
    void AwakeAllSortedByInstanceID();
    void FreeAll();

private:
    // The classes the list rules name, found by name in the class registry;
    // null where the build has no such class.
    enum RuleClass
    {
        kTransformRule,
        kScriptBehaviourRule,
        kGameObjectRule,
        kAnimatorRule,
        kRigidbodyRule,
        kRigidbody2DRule,
        kCollider2DRule,
        kCanvasRule,
        kComponentRule,
        kGameManagerRule,
        kMaterialRule,
        kShaderRule,
        kTextureRule,
        kRuleClassCount,
    };

    template<typename Step>
    void RunList(int list, Step step);

    dynamic_array<AfterLoadEntry> m_Lists[kListCount];
    const ClassTypeRecord* m_RuleClasses[kRuleClassCount];
};

// The execution order of a script behaviour's script; 0 for every other
// object. The scripting bridge installs the function; without one every
// object answers 0.
using ScriptExecutionOrderFunction = int32_t (*)(const Object& behaviour);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
