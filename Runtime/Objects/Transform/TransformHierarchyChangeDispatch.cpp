/*
 * Keeps a table of up to 31 callbacks and tells them synchronously about changes in a transform
 * tree. A system registers for some event kinds and gets an id, which is both its table index and
 * its bit in each slot's interest mask. The dispatch methods first gather the affected transforms
 * from the hierarchy arrays, then pass them to one shared routine that filters them per system.
 * One instance serves the program, and it can be reached only between its runtime initializer and
 * cleanup.
 */
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
TransformHierarchyChangeDispatch* s_HierarchyDispatch = nullptr;

void CreateHierarchyDispatch(void*)
{
    s_HierarchyDispatch = FENRA_NEW(TransformHierarchyChangeDispatch, kMemDefault)(kMemDefault);
}

void DestroyHierarchyDispatch(void*)
{
    FENRA_DELETE(s_HierarchyDispatch, kMemDefault);
    s_HierarchyDispatch = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_HierarchyDispatchInitializer(&CreateHierarchyDispatch, &DestroyHierarchyDispatch, -2);

bool IsValidHierarchySystem(int systemId)
{
    return systemId >= 0 && systemId < TransformHierarchyChangeDispatch::kMaxSystems;
}

// Reports up to this many transforms without allocating.
constexpr size_t kStackTransforms = 124;

// The transforms of one event and the accesses handed to a system: on the
// stack for small events, else in one temporary block.
class EventScratch
{
public:
    // A count of 124 stays in the member arrays, while 125 takes one block holding 125 accesses
    // followed by 125 pointers. The member initializers have already run, so the body only
    // redirects the two pointers when a block is needed.
    explicit EventScratch(size_t count)
    {
        if (count > kStackTransforms)
        {
            m_Block = FENRA_MALLOC(kMemTempAlloc, count * (sizeof(Transform*) + sizeof(TransformAccess)));
            accesses = static_cast<TransformAccess*>(m_Block);
            transforms = reinterpret_cast<Transform**>(accesses + count);
        }
    }
    ~EventScratch()
    {
        if (m_Block != nullptr)
            FENRA_FREE(kMemTempAlloc, m_Block);
    }
    // A copy would point into the other object's arrays and free the same block twice.
    EventScratch(const EventScratch&) = delete;
    EventScratch& operator=(const EventScratch&) = delete;

    TransformAccess* accesses = m_StackAccesses;
    Transform** transforms = m_StackTransforms;

private:
    void* m_Block = nullptr;
    TransformAccess m_StackAccesses[kStackTransforms];
    Transform* m_StackTransforms[kStackTransforms];
};
}

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch()
{
    return *s_HierarchyDispatch;
}

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch(MemLabelId label) : m_Label(label)
{
    // Raw memory, because each string is constructed in place with its own memory label; the
    // destructor must therefore destroy them one by one before freeing it.
    m_Names = static_cast<core::string*>(FENRA_MALLOC(m_Label, sizeof(core::string) * kMaxSystems));
    for (int i = 0; i < kMaxSystems; ++i)
        new (&m_Names[i]) core::string(kMemString);
}

TransformHierarchyChangeDispatch::~TransformHierarchyChangeDispatch()
{
    for (int i = 0; i < kMaxSystems; ++i)
        m_Names[i].~basic_string();
    FENRA_FREE(m_Label, m_Names);
}

// Takes the lowest free id, so ids are reused: with 0, 1 and 2 taken and 1 unregistered, the next
// system gets 1. An entry with no event kinds counts as free, so eventKinds must not be 0.
int TransformHierarchyChangeDispatch::RegisterSystem(const char* name, uint32_t eventKinds, Callback callback)
{
    for (int id = 0; id < kMaxSystems; ++id)
    {
        if (m_Systems[id].eventKinds != 0)
            continue;
        m_Systems[id] = System{eventKinds, callback, nullptr};
        m_Names[id] = name;
        m_UsedSystems |= 1u << id;
        return id;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

int TransformHierarchyChangeDispatch::RegisterSystemForClass(const char* name, uint32_t eventKinds, Callback callback,
                                                             const ClassTypeRecord& classRecord)
{
    const int id = RegisterSystem(name, eventKinds, callback);
    if (id >= 0)
    {
        // Only the address is kept, so the record must outlive the registration.
        m_Systems[id].classRecord = &classRecord;
        m_ClassSystems |= 1u << id;
    }
    return id;
}

// Also clears bits: a slot without a Transform, or with one of another class, loses the bit of
// each class system. Bits of systems registered without a class stay as they are.
void TransformHierarchyChangeDispatch::ApplyClassInterest(TransformHierarchy& hierarchy, uint32_t slot) const
{
    if (m_ClassSystems == 0)
        return;
    const Transform* transform = hierarchy.transforms[slot];
    for (int id = 0; id < kMaxSystems; ++id)
    {
        if (m_ClassSystems & (1u << id))
            SetSystemInterested(hierarchy, slot, id, transform != nullptr && transform->IsDerivedFrom(*m_Systems[id].classRecord));
    }
}

void TransformHierarchyChangeDispatch::UnregisterSystem(int& systemId)
{
    if (IsValidHierarchySystem(systemId))
    {
        m_Systems[systemId] = System{0, nullptr, nullptr};
        m_ClassSystems &= ~(1u << systemId);
        m_Names[systemId] = "";
        m_UsedSystems &= ~(1u << systemId);
    }
    // Written through the caller's variable, so a second call with it does nothing.
    systemId = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t slot, int systemId,
                                                           bool interested)
{
    if (!IsValidHierarchySystem(systemId))
        return;
    if (interested)
        hierarchy.hierarchySystems[slot] |= 1u << systemId;
    else
        hierarchy.hierarchySystems[slot] &= ~(1u << systemId);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t slot,
                                                          int systemId)
{
    return IsValidHierarchySystem(systemId) && (hierarchy.hierarchySystems[slot] & (1u << systemId)) != 0;
}

// Kinds are matched by shared bits: kind 5 reaches systems registered for 1, for 4 or for both.
// The scratch array needs room for count accesses and is refilled for each system, so a callback
// must not keep the pointer. The list holds plain Transform pointers, so those objects must stay
// alive until the last system has run.
void TransformHierarchyChangeDispatch::DispatchToSystems(Transform* const* transforms, size_t count, uint32_t kind,
                                                         TransformAccess* scratch)
{
    for (int id = 0; id < kMaxSystems; ++id)
    {
        // A copy, so a callback that unregisters its own system does not change the entry in use.
        const System system = m_Systems[id];
        if ((system.eventKinds & kind) == 0 || system.callback == nullptr)
            continue;
        // Read each transform's place now: an earlier callback may have moved it.
        size_t collected = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const TransformAccess access = transforms[i]->GetTransformAccess();
            if (access.hierarchy != nullptr && IsSystemInterested(*access.hierarchy, access.index, id))
                scratch[collected++] = access;
        }
        if (collected > 0)
            system.callback(scratch, collected);
    }
}

// The subtree size and the chain must already be up to date, since the size alone decides where
// the walk stops. The hierarchy is not read again once callbacks start.
void TransformHierarchyChangeDispatch::DispatchSelfAndAllChildren(const TransformHierarchy& hierarchy, uint32_t slot,
                                                                  uint32_t kind)
{
    const size_t count = hierarchy.subtreeSize[slot];
    EventScratch scratch(count);
    int32_t t = static_cast<int32_t>(slot);
    for (size_t i = 0; i < count; ++i, t = hierarchy.nextIndex[t])
        scratch.transforms[i] = hierarchy.transforms[t];
    DispatchToSystems(scratch.transforms, count, kind, scratch.accesses);
}

void TransformHierarchyChangeDispatch::DispatchSelfAndParents(const TransformHierarchy& hierarchy, int32_t slot,
                                                              uint32_t kind)
{
    if (slot < 0)
        return;
    // Counts the path to the root first, because the scratch space is sized once; the second walk
    // then fills it from the slot upwards.
    size_t count = 0;
    for (int32_t t = slot; t != -1; t = hierarchy.parentIndex[t])
        ++count;
    EventScratch scratch(count);
    size_t i = 0;
    for (int32_t t = slot; t != -1; t = hierarchy.parentIndex[t])
        scratch.transforms[i++] = hierarchy.transforms[t];
    DispatchToSystems(scratch.transforms, count, kind, scratch.accesses);
}

void TransformHierarchyChangeDispatch::DispatchSelf(const TransformHierarchy& hierarchy, uint32_t slot, uint32_t kind)
{
    Transform* transform = hierarchy.transforms[slot];
    // One access is enough scratch for a single transform.
    TransformAccess access;
    DispatchToSystems(&transform, 1, kind, &access);
}
