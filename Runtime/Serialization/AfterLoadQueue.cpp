/*
 * Sorts freshly filled objects into lists by class and later runs their consistency checks and
 * after-load steps list by list, in ascending list number. An entry's list is fixed when it is
 * added, from class records that the constructor looked up by name. Callers queue objects, enter
 * them in the instance-id map, then run one of the two passes, which fetch each object again by id
 * before its step. The passes differ in how they sort and in when they check consistency.
 */
#include "Runtime/Serialization/AfterLoadQueue.h"

#include <algorithm>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Scripting/Backend/ScriptingThreadLocalValue.h"

namespace
{
constinit ScriptExecutionOrderFunction s_ScriptExecutionOrder = nullptr;

// Indexed by RuleClass, so the names must stay in the order of that enum; the assertion in the
// constructor compares just the counts and would not notice two swapped names.
constexpr const char* kRuleClassNames[] = {"Transform",   "ScriptBehaviour", "GameObject", "Animator", "Rigidbody",
                                           "Rigidbody2D", "Collider2D",      "Canvas",     "Component", "GameManager",
                                           "Material",    "Shader",          "Texture"};

bool DerivesFrom(const ClassTypeRecord& record, const ClassTypeRecord* ancestor)
{
    return ancestor != nullptr && record.IsDerivedFrom(*ancestor);
}

int32_t ExecutionOrderOf(const Object& object)
{
    return s_ScriptExecutionOrder != nullptr ? s_ScriptExecutionOrder(object) : 0;
}
} // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    s_ScriptExecutionOrder = function;
}

AfterLoadQueue::AfterLoadQueue(MemLabelId label)
{
    static_assert(sizeof(kRuleClassNames) / sizeof(kRuleClassNames[0]) == kRuleClassCount);
    for (dynamic_array<AfterLoadEntry>& list : m_Lists)
    {
        dynamic_array<AfterLoadEntry> labelled(label);
        list.swap(labelled);
    }
    const ClassTypeRegistry* registry = GetClassTypeRegistryPtr();
    for (int rule = 0; rule < kRuleClassCount; ++rule)
        m_RuleClasses[rule] = registry != nullptr ? registry->FindByName(kRuleClassNames[rule]) : nullptr;
}

void AfterLoadQueue::Reserve(size_t count)
{
    // Each list gets room for the full count, as all objects may fall into the same one. List 0 is
    // left to grow by itself.
    for (int list = 1; list < kListCount; ++list)
        m_Lists[list].reserve(count);
}

// The first rule that matches wins, so the narrower rules stand before kComponentRule. A class
// deriving from both the Collider2D and Component records goes to 13, not 14. A rule whose class
// was not found is null and matches nothing.
int AfterLoadQueue::ListOfClass(const ClassTypeRecord& record) const
{
    auto is = [this, &record](RuleClass rule) { return m_RuleClasses[rule] == &record; };
    auto derives = [this, &record](RuleClass rule) { return DerivesFrom(record, m_RuleClasses[rule]); };
    if (derives(kTransformRule))
        return kTransformList;
    if (is(kScriptBehaviourRule))
        return kScriptList;
    if (is(kGameObjectRule))
        return kGameObjectList;
    if (is(kAnimatorRule))
        return 15;
    if (is(kRigidbodyRule) || is(kRigidbody2DRule))
        return 11;
    if (derives(kCollider2DRule))
        return 13;
    if (is(kCanvasRule))
        return 8;
    if (derives(kComponentRule))
        return 14;
    if (derives(kGameManagerRule))
        return kGameManagerList;
    if (is(kMaterialRule))
        return 5;
    if (is(kShaderRule))
        return 4;
    if (derives(kTextureRule))
        return 3;
    return 7;
}

void AfterLoadQueue::Add(Object& object)
{
    const ClassTypeRecord* record = object.GetClassTypeRecord();
    m_Lists[ListOfClass(*record)].push_back(AfterLoadEntry{&object, object.GetInstanceID(), record});
}

size_t AfterLoadQueue::GetCount() const
{
    size_t count = 0;
    for (const dynamic_array<AfterLoadEntry>& list : m_Lists)
        count += list.size();
    return count;
}

void AfterLoadQueue::RegisterAllInInstanceIDMap()
{
    // The inserts below take no lock of their own and rely on this one staying held through all
    // lists.
    ObjectInstanceIDMapLock lock;
    for (dynamic_array<AfterLoadEntry>& list : m_Lists)
    {
        for (AfterLoadEntry& entry : list)
            Object::InsertIntoInstanceIDMapNoLock(*entry.object);
    }
}

template<typename Step>
void AfterLoadQueue::RunList(int list, Step step)
{
    ScriptingThreadLocalValueCleared cleared;
    // A step must not add to the list being walked, since growing the array can move the entries
    // under the loop.
    for (const AfterLoadEntry& entry : m_Lists[list])
    {
        // The object may have been destroyed since it was queued.
        if (Object* object = ResolvePPtr(entry.instanceID))
            step(*object);
    }
}

void AfterLoadQueue::ProcessAll(AwakeFromLoadMode mode, bool checkConsistencyFirst)
{
    dynamic_array<AfterLoadEntry>& scripts = m_Lists[kScriptList];
    // Unlike the steps, the comparison reads the queued pointers directly, so the queued scripts
    // must still be alive here. Order 0 with ids 8 and 12 and order -5 with id 10 run as 10, 12,
    // 8.
    std::sort(scripts.begin(), scripts.end(), [](const AfterLoadEntry& a, const AfterLoadEntry& b) {
        int32_t orderA = ExecutionOrderOf(*a.object);
        int32_t orderB = ExecutionOrderOf(*b.object);
        return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
    });

    auto checkConsistency = [](Object& object) { object.CheckConsistency(); };
    if (checkConsistencyFirst)
    {
        RunList(kGameObjectList, checkConsistency);
        RunList(kTransformList, checkConsistency);
    }
    for (int list = 0; list < kListCount; ++list)
    {
        if (checkConsistencyFirst && list != kGameObjectList && list != kTransformList)
            RunList(list, checkConsistency);
        RunList(list, [mode](Object& object) { object.AwakeAfterLoad(mode); });
    }
}

void AfterLoadQueue::AwakeAllSortedByInstanceID()
{
    // The script list is sorted like the others: here scripts run by ascending id, without asking
    // for their execution order.
    for (dynamic_array<AfterLoadEntry>& entries : m_Lists)
        std::sort(entries.begin(), entries.end(),
                  [](const AfterLoadEntry& a, const AfterLoadEntry& b) { return a.instanceID < b.instanceID; });
    auto checkConsistency = [](Object& object) { object.CheckConsistency(); };
    RunList(kGameObjectList, checkConsistency);
    RunList(kTransformList, checkConsistency);
    for (int list = 0; list < kListCount; ++list)
    {
        if (list != kGameObjectList && list != kTransformList)
            RunList(list, checkConsistency);
    }
    for (int list = 0; list < kListCount; ++list)
    {
        int32_t previousFlags = 0;
        // The flags returned here are put back right after list 1, so the later lists run under
        // the caller's restrictions again.
        if (list == kGameObjectList)
            previousFlags = SetRestrictedCallFlags(kRestrictEngineMessages);
        RunList(list, [](Object& object) { object.AwakeAfterLoad(kAwakeAfterLoad); });
        if (list == kGameObjectList)
            SetRestrictedCallFlags(previousFlags);
    }
}

void AfterLoadQueue::FreeAll()
{
    // Drops the entries and their memory; the objects themselves are not touched.
    for (dynamic_array<AfterLoadEntry>& list : m_Lists)
        list.clear_dealloc();
}
