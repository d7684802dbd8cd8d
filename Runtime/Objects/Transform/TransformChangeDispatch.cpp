/*
 * Carries changes of transforms to as many as 64 systems, each one a bit in 64-bit masks.
 * Registration hands out a bit and enters it in masks per interest kind and, on request, per
 * runtime type. Marking ANDs a change's mask with a slot's interest, then ORs the result into the
 * slot's changed bits and the hierarchy's pending bits; queueing must follow, because a gather
 * only sees hierarchies in m_DirtyList. The gather splits that list into ranges, clears the
 * requested bits while handing out slots in batches, and closes the gaps left by finished
 * hierarchies.
 */
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"

namespace
{
TransformChangeDispatch* s_Dispatch = nullptr;

void CreateDispatch(void*)
{
    s_Dispatch = FENRA_NEW(TransformChangeDispatch, kMemDefault)(kMemDefault);
}

void DestroyDispatch(void*)
{
    FENRA_DELETE(s_Dispatch, kMemDefault);
    s_Dispatch = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_DispatchInitializer(&CreateDispatch, &DestroyDispatch, -2);

bool IsValidSystem(int systemId)
{
    return systemId >= 0 && systemId < TransformChangeDispatch::kMaxSystems;
}

uint64_t BitOf(int systemId)
{
    return uint64_t(1) << systemId;
}

// Inverting makes the lowest free bit the lowest set one: mask 0b0111 gives 3. The full mask is
// tested first because __builtin_ctzll is undefined for 0.
int LowestClearBit(uint64_t mask)
{
    return mask == ~uint64_t(0) ? -1 : __builtin_ctzll(~mask);
}
}

// Valid only between CreateDispatch and DestroyDispatch; outside that span the pointer is null.
TransformChangeDispatch& GetTransformChangeDispatch()
{
    return *s_Dispatch;
}

TransformChangeDispatch::TransformChangeDispatch(MemLabelId label)
    : m_Label(label), m_DirtyList(kMemDynamicArray), m_ClassInterest(kMemHashMap)
{
    // Raw storage, because each string is constructed in place with its own memory label.
    m_SystemNames = static_cast<core::string*>(FENRA_MALLOC(m_Label, sizeof(core::string) * kMaxSystems));
    for (int i = 0; i < kMaxSystems; ++i)
        new (&m_SystemNames[i]) core::string(kMemString);
}

TransformChangeDispatch::~TransformChangeDispatch()
{
    // Strings made by placement new have to be destroyed one by one before their storage is freed.
    for (int i = 0; i < kMaxSystems; ++i)
        m_SystemNames[i].~basic_string();
    FENRA_FREE(m_Label, m_SystemNames);
}

// Takes the lowest free bit, so an id given back by UnregisterSystem is handed out again. Only the
// dispatch's own masks change here: a hierarchy holds copies of the first three, which stay as
// they are until CopyInterestMasksInto runs on it.
int TransformChangeDispatch::RegisterSystem(const char* name, uint32_t interestFlags)
{
    const int id = LowestClearBit(m_RegisteredSystems);
    if (id < 0)
    {
        char message[96];
        snprintf(message, sizeof(message), "Only up to %d systems are supported in TransformChangeDispatch", kMaxSystems);
        ErrorString(message);
        return -1;
    }
    m_SystemNames[id] = name;
    m_RegisteredSystems |= BitOf(id);
    // With interestFlags 5 and id 3, bit 8 goes into the masks of kinds 0 and 2, position and
    // scale.
    for (int kind = 0; kind < kInterestKindCount; ++kind)
        if (interestFlags & (1u << kind))
            m_InterestMasks[kind] |= BitOf(id);
    // This system's bit is remembered because QueueHierarchy and GatherJobRun leave it out when
    // they decide whether a hierarchy belongs in the dirty list.
    if (std::strcmp(name, kHasChangedDeprecatedSystemName) == 0)
        m_DeprecatedSystemMask = BitOf(id);
    return id;
}

int TransformChangeDispatch::RegisterSystemForClass(const char* name, const ClassTypeRecord& classRecord,
                                                    uint32_t interestFlags)
{
    const int id = RegisterSystem(name, interestFlags);
    if (id < 0)
        return id;
    m_ClassInterestSystems |= BitOf(id);
    dynamic_array<const ClassTypeRecord*> classes(kMemTempAlloc);
    // The class tree is resolved once, here, into one map entry per class, so that looking up a
    // transform's interest later takes one find per type index and no walk over base classes.
    GetClassTypeRegistry().FindAllDerivedClasses(classRecord, classes, true);
    for (const ClassTypeRecord* record : classes)
    {
        auto entry = m_ClassInterest.insert(static_cast<int32_t>(record->runtimeTypeIndex), 0).first;
        // Several systems may ask for the same class, so the bit is added to the entry's mask.
        entry->value |= BitOf(id);
    }
    return id;
}

// Takes the bit out of the kind and class masks and frees the id for the next registration.
// Writing -1 back to the caller's variable turns a repeated call into a no-op.
void TransformChangeDispatch::UnregisterSystem(int& systemId)
{
    if (!IsValidSystem(systemId))
    {
        systemId = -1;
        return;
    }
    const uint64_t bit = BitOf(systemId);
    m_SystemNames[systemId] = "";
    m_RegisteredSystems &= ~bit;
    // Walking the whole class map is worth it only for a system that was registered by class.
    if (m_ClassInterestSystems & bit)
    {
        for (auto& entry : m_ClassInterest)
            entry.value &= ~bit;
        m_ClassInterestSystems &= ~bit;
    }
    for (uint64_t& mask : m_InterestMasks)
        mask &= ~bit;
    if (m_DeprecatedSystemMask == bit)
        m_DeprecatedSystemMask = 0;
    systemId = -1;
}

const char* TransformChangeDispatch::GetSystemName(int systemId) const
{
    return IsValidSystem(systemId) ? m_SystemNames[systemId].c_str() : "";
}

uint64_t TransformChangeDispatch::CombineInterestMasks(uint32_t interestFlags) const
{
    uint64_t mask = 0;
    for (int kind = 0; kind < kInterestKindCount; ++kind)
        if (interestFlags & (1u << kind))
            mask |= m_InterestMasks[kind];
    return mask;
}

// Also refreshes the hierarchy's copies of the kind masks, so that systems registered since they
// were last copied are taken in.
void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t slot, int systemId,
                                                  bool interested) const
{
    if (!IsValidSystem(systemId))
        return;
    CopyInterestMasksInto(hierarchy);
    NoteInterestWritten(hierarchy);
    if (interested)
    {
        hierarchy.interestedSystems[slot] |= BitOf(systemId);
    }
    else
    {
        hierarchy.interestedSystems[slot] &= ~BitOf(systemId);
        // A change noted before the interest was withdrawn must not be reported later. The
        // hierarchy's pending bit may stay set; the next gather for the system then walks the
        // slots, finds nothing and clears it.
        hierarchy.changedSystems[slot] &= ~BitOf(systemId);
        NoteChangesCleared(hierarchy);
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t slot, int systemId)
{
    return IsValidSystem(systemId) && (hierarchy.interestedSystems[slot] & BitOf(systemId)) != 0;
}

uint64_t TransformChangeDispatch::ClassInterestOf(uint32_t runtimeTypeIndex) const
{
    auto entry = m_ClassInterest.find(static_cast<int32_t>(runtimeTypeIndex));
    return entry != m_ClassInterest.end() ? entry->value : 0;
}

void TransformChangeDispatch::ApplyClassInterest(TransformHierarchy& hierarchy, uint32_t slot) const
{
    // Keeps the bits of systems that were not registered by class and recomputes the rest:
    // interest 0b0110 with class systems 0b0100 starts from 0b0010. A bit that SetSystemInterested
    // gave a class-registered system is therefore lost unless a class below asks for it.
    uint64_t interest = hierarchy.interestedSystems[slot] & ~m_ClassInterestSystems;
    if (const Transform* transform = hierarchy.transforms[slot])
    {
        // The Transform counts by its own runtime type, so its entry in the component list is
        // passed over below.
        interest |= ClassInterestOf(transform->GetRuntimeTypeIndex());
        if (const GameObject* gameObject = transform->GetGameObjectPtr())
            for (const ComponentPair& pair : gameObject->GetComponents())
                if (!ClassTypeRecord::IsRuntimeTypeIndexInRange(pair.typeIndex, Transform::s_ClassTypeRecord))
                    interest |= ClassInterestOf(pair.typeIndex);
    }
    hierarchy.interestedSystems[slot] = interest;
    NoteInterestWritten(hierarchy);
    // Keeps the changed bits a subset of the interest, so that a system whose interest just ended
    // gets no report for this slot.
    hierarchy.changedSystems[slot] &= interest;
    NoteChangesCleared(hierarchy);
}

// Only adds bits, so the changed bits need no trimming. Taking interest away again needs
// ApplyClassInterest.
void TransformChangeDispatch::AddClassInterest(TransformHierarchy& hierarchy, uint32_t slot,
                                               uint32_t runtimeTypeIndex) const
{
    hierarchy.interestedSystems[slot] |= ClassInterestOf(runtimeTypeIndex);
    NoteInterestWritten(hierarchy);
}

bool TransformChangeDispatch::HasClassInterest(uint32_t runtimeTypeIndex) const
{
    return m_ClassInterest.find(static_cast<int32_t>(runtimeTypeIndex)) != m_ClassInterest.end();
}

void TransformChangeDispatch::MarkSubtree(TransformHierarchy& hierarchy, uint32_t slot, uint64_t mask)
{
    MarkSubtreeWithoutQueue(hierarchy, slot, mask);
    QueueHierarchy(hierarchy);
}

// A subtree is a run of subtreeSize[slot] links along nextIndex, starting at the slot itself, so
// no recursion is needed. With size 3 and links 0, 4, 2, just those three slots are marked,
// whatever follows them.
void TransformChangeDispatch::MarkSubtreeWithoutQueue(TransformHierarchy& hierarchy, uint32_t slot, uint64_t mask)
{
    const uint32_t count = hierarchy.subtreeSize[slot];
    int32_t t = static_cast<int32_t>(slot);
    uint64_t pending = 0;
    for (uint32_t i = 0; i < count; ++i, t = hierarchy.nextIndex[t])
    {
        // Mask 0b011 on a slot with interest 0b110 sets 0b010 only, and a slot nobody watches adds
        // nothing to the pending bits.
        const uint64_t bits = mask & hierarchy.interestedSystems[t];
        hierarchy.changedSystems[t] |= bits;
        pending |= bits;
    }
    hierarchy.pendingSystems |= pending;
}

// A change to a parent also moves its children, so each slot takes its parent's accumulated mask
// along with its own. Own kinds 1 on a parent, 2 on its child and 0 on a grandchild give the masks
// 1, 3 and 3.
void TransformChangeDispatch::MarkRigWithoutQueue(TransformHierarchy& hierarchy, const TransformRigSlot* slots,
                                                  size_t count, TransformRigSlotKinds* kinds)
{
    uint64_t* changed = hierarchy.changedSystems;
    const uint64_t* interested = hierarchy.interestedSystems;
    uint64_t pending = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TransformRigSlot& at = slots[i];
        TransformRigSlotKinds& slotKinds = kinds[at.slot];
        // Reads what this same pass wrote for the parent. With a child listed before its parent,
        // the value would be left over from an earlier call.
        const uint64_t mask = slotKinds.own | (at.parent >= 0 ? kinds[at.parent].withParents : 0);
        slotKinds.own = 0;
        slotKinds.withParents = mask;
        pending |= MarkSlot(changed, interested, at.slot, mask);
    }
    hierarchy.pendingSystems |= pending;
}

// The hierarchy must not be listed yet, which QueueHierarchy checks. The size before the push is
// the index the new entry gets.
void TransformChangeDispatch::AddToDirtyList(TransformHierarchy& hierarchy)
{
    hierarchy.dirtyListSlot = static_cast<int32_t>(m_DirtyList.size());
    m_DirtyList.push_back(&hierarchy);
}

void TransformChangeDispatch::QueueTransformHierarchy(const Transform& transform)
{
    if (TransformHierarchy* hierarchy = transform.GetTransformAccess().hierarchy)
        QueueHierarchy(*hierarchy);
}

void TransformChangeDispatch::CopyInterestMasksInto(TransformHierarchy& hierarchy) const
{
    // The indices follow the bit order of the interest flags: 0 position, 1 rotation, 2 scale. The
    // other kinds are not copied into the hierarchy.
    hierarchy.positionInterest = m_InterestMasks[0];
    hierarchy.rotationInterest = m_InterestMasks[1];
    hierarchy.scaleInterest = m_InterestMasks[2];
}

// Fills the gap with the last entry, so removing A from A, B, C leaves C, B. The list's order
// carries no meaning.
void TransformChangeDispatch::RemoveFromDirtyList(TransformHierarchy& hierarchy)
{
    const int32_t position = hierarchy.dirtyListSlot;
    if (position < 0)
        return;
    TransformHierarchy* last = m_DirtyList.back();
    m_DirtyList[position] = last;
    last->dirtyListSlot = position;
    m_DirtyList.pop_back();
    // Has to come after the move: when the hierarchy is itself the last entry, the lines above
    // have just written its old position back.
    hierarchy.dirtyListSlot = TransformHierarchy::kNotInDirtyList;
}

// Gathering ------------------------------------------------------------------

struct TransformChangeDispatch::GatherHeader
{
    // Shared by the jobs of one gather, which only read it. The list behind dirtyList is written,
    // but each job stays within its own range.
    uint64_t systemMask;
    uint64_t deprecatedSystemMask;
    TransformHierarchy** dirtyList;
    BatchCallback batchCallback;
    void* userData;
    int jobCount;
};

// One range of the dirty list. start and count are the input; kept is the result, the number of
// still pending hierarchies moved to the front of the range.
struct TransformChangeDispatch::GatherJob
{
    const GatherHeader* header;
    int index;
    int start;
    int count;
    int kept;
    JobWaitHandle handle;
};

size_t TransformChangeDispatch::CountDirtySlots() const
{
    size_t slots = 0;
    for (const TransformHierarchy* hierarchy : m_DirtyList)
        slots += hierarchy->subtreeSize[0];
    return slots;
}

// A batch may span several hierarchies and lives on this job's stack, so a callback that wants to
// keep the entries has to copy them.
void TransformChangeDispatch::GatherJobRun(void* data)
{
    GatherJob& job = *static_cast<GatherJob*>(data);
    const GatherHeader& header = *job.header;
    const uint64_t systemMask = header.systemMask;
    TransformAccess accesses[kBatchSize];
    uint64_t masks[kBatchSize];
    int batched = 0;
    int kept = 0;
    for (int position = job.start; position < job.start + job.count; ++position)
    {
        TransformHierarchy& hierarchy = *header.dirtyList[position];
        // The deprecated system's bit does not hold a hierarchy in the list, the same rule that
        // QueueHierarchy applies when adding one.
        uint64_t pending = hierarchy.pendingSystems & ~header.deprecatedSystemMask;
        if (pending & systemMask)
        {
            NoteChangesCleared(hierarchy);
            for (int32_t slot = 0; slot != -1; slot = hierarchy.nextIndex[slot])
            {
                const uint64_t bits = hierarchy.changedSystems[slot] & systemMask;
                if (bits == 0)
                    continue;
                hierarchy.changedSystems[slot] &= ~bits;
                accesses[batched] = TransformAccess{&hierarchy, static_cast<uint32_t>(slot)};
                masks[batched] = bits;
                if (++batched == kBatchSize)
                {
                    header.batchCallback(header.userData, job.index, accesses, masks, batched);
                    batched = 0;
                }
            }
            // Pending 0b0110 gathered with mask 0b0010 leaves 0b0100, so the hierarchy stays
            // listed for the other system.
            pending &= ~systemMask;
            hierarchy.pendingSystems = pending;
        }
        if (pending != 0)
        {
            // The final position is known only after CompactDirtyList. Until then this value keeps
            // QueueHierarchy from listing the hierarchy a second time.
            hierarchy.dirtyListSlot = TransformHierarchy::kDirtyListDeciding;
            // Writing into the range being read is fine because kept cannot run ahead of position.
            header.dirtyList[job.start + kept++] = &hierarchy;
        }
        else
        {
            hierarchy.dirtyListSlot = TransformHierarchy::kNotInDirtyList;
        }
    }
    if (batched > 0)
        header.batchCallback(header.userData, job.index, accesses, masks, batched);
    job.kept = kept;
}

// Each range now has its kept entries in front and a gap behind them; gaps are filled with entries
// from later ranges. When two ranges of 4 kept 2 and 3, two entries of the second fill the first
// and five remain.
void TransformChangeDispatch::CompactDirtyList(GatherJob* jobs, int jobCount)
{
    // Must be as large as the ranges array in VisitChangedTransforms, whose count arrives here as
    // jobCount.
    BlockRange keptRanges[16];
    for (int r = 0; r < jobCount; ++r)
        keptRanges[r] = BlockRange{jobs[r].start, jobs[r].kept};
    for (int r = 0; r + 1 < jobCount; ++r)
    {
        while (keptRanges[r].count < jobs[r].count)
        {
            const int taken = PopLastRangeItem(keptRanges, jobCount, r);
            if (taken < 0)
                break;
            m_DirtyList[keptRanges[r].start + keptRanges[r].count++] = m_DirtyList[taken];
        }
    }
    m_DirtyList.resize_uninitialized(static_cast<size_t>(GetLastRangeEnd(keptRanges, jobCount)));
    // Renumbers every entry, since moved ones and those marked kDirtyListDeciding hold no valid
    // position. RemoveFromDirtyList would otherwise overwrite the wrong entry.
    for (size_t position = 0; position < m_DirtyList.size(); ++position)
        m_DirtyList[position]->dirtyListSlot = static_cast<int32_t>(position);
}

void TransformChangeDispatch::VisitChangedTransforms(uint64_t systemMask, BatchCallback batchCallback, void* userData,
                                                     DoneCallback doneCallback)
{
    // m_PendingSystems is the union over all queued hierarchies, a cheap first test before any of
    // them is touched.
    if ((systemMask & m_PendingSystems) == 0 || m_DirtyList.empty())
    {
        if (doneCallback != nullptr)
            doneCallback(userData);
        return;
    }

    const int hierarchyCount = static_cast<int>(m_DirtyList.size());
    const int jobCount = ComputeJobCount(hierarchyCount, 1);
    JobRange ranges[16];
    const int rangeCount = ComputeJobRanges(ranges, hierarchyCount, jobCount);

    // Header and jobs share one block, which is freed only after the waits and doneCallback.
    void* block = FENRA_MALLOC(kMemTempJobAlloc, sizeof(GatherHeader) + sizeof(GatherJob) * rangeCount);
    GatherHeader* header = new (block) GatherHeader{systemMask, m_DeprecatedSystemMask, m_DirtyList.data(),
                                                    batchCallback, userData, rangeCount};
    GatherJob* jobs = reinterpret_cast<GatherJob*>(header + 1);
    for (int r = 0; r < rangeCount; ++r)
        jobs[r] = GatherJob{header, r, ranges[r].start, ranges[r].count, 0, {}};
    // The small case runs the same ranges in turn on this thread, so the callback sees the same
    // job indices either way.
    if (CountDirtySlots() < kMinSlotsForGatherJobs)
    {
        for (int r = 0; r < rangeCount; ++r)
            GatherJobRun(&jobs[r]);
    }
    else
    {
        JobBatch batch(0, -1);
        for (int r = 0; r < rangeCount; ++r)
            batch.ScheduleJob(jobs[r].handle, &GatherJobRun, &jobs[r]);
        batch.Kick();
    }
    m_PendingSystems &= ~systemMask;
    // The jobs write both the list and their kept counts, so all must have finished before the
    // list is compacted.
    for (int r = rangeCount - 1; r >= 0; --r)
        WaitForJob(jobs[r].handle);

    CompactDirtyList(jobs, rangeCount);
    if (doneCallback != nullptr)
        doneCallback(userData);
    FENRA_FREE(kMemTempJobAlloc, block);
}

namespace
{
struct CollectContext
{
    // Doubles as the next free index of both arrays.
    std::atomic<size_t> count{0};
    TransformAccess* accesses;
    uint64_t* masks;
};

// fetch_add reserves a separate stretch for each batch, so workers can copy without a lock:
// batches of 32 and 5 may get the starts 0 and 32. The order of the result depends on which worker
// comes first.
void CollectBatch(void* userData, int, const TransformAccess* accesses, const uint64_t* masks, int count)
{
    CollectContext& context = *static_cast<CollectContext*>(userData);
    const size_t start = context.count.fetch_add(static_cast<size_t>(count), std::memory_order_relaxed);
    std::memcpy(context.accesses + start, accesses, sizeof(TransformAccess) * count);
    if (context.masks != nullptr)
        std::memcpy(context.masks + start, masks, sizeof(uint64_t) * count);
}

// Counts batches, not transforms; its user only asks whether there were any.
void CountBatch(void* userData, int, const TransformAccess*, const uint64_t*, int)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}
}

size_t TransformChangeDispatch::GetAndClearChangedTransforms(int systemId, dynamic_array<TransformAccess>& changed)
{
    if (!IsValidSystem(systemId))
    {
        changed.clear();
        return 0;
    }
    dynamic_array<uint64_t> unusedMasks(kMemTempAlloc);
    return GetChangedTransformsForSystems(BitOf(systemId), changed, unusedMasks);
}

size_t TransformChangeDispatch::GetChangedTransformsForSystems(uint64_t systemMask,
                                                               dynamic_array<TransformAccess>& changed,
                                                               dynamic_array<uint64_t>& masks)
{
    // CollectBatch does not check bounds, so the arrays are first sized for the worst case, every
    // slot of each hierarchy pending for the mask, and cut to the real count after the gather.
    size_t upperBound = 0;
    for (const TransformHierarchy* hierarchy : m_DirtyList)
        if (hierarchy->pendingSystems & systemMask)
            upperBound += hierarchy->subtreeSize[0];
    changed.resize_uninitialized(upperBound);
    masks.resize_uninitialized(upperBound);
    CollectContext context;
    context.accesses = changed.data();
    context.masks = masks.data();
    VisitChangedTransforms(systemMask, &CollectBatch, &context, nullptr);
    const size_t count = context.count.load(std::memory_order_relaxed);
    changed.resize_uninitialized(count);
    masks.resize_uninitialized(count);
    return count;
}

// A batch is handed out only with at least one entry, so a count above zero means some slot really
// held a bit. The pending bits alone would not prove that.
bool TransformChangeDispatch::ClearChangesForSystems(uint64_t systemMask)
{
    std::atomic<int> batches{0};
    VisitChangedTransforms(systemMask, &CountBatch, &batches, nullptr);
    return batches.load(std::memory_order_relaxed) != 0;
}
