/*
 * Routes labelled requests, and the global operators new and delete, to the allocator that
 * m_Labels or the custom slots hold for the label. Until the main thread's ThreadInitialize has
 * installed the allocators, and again after RemoveAllocators, m_Initialized is false and requests
 * go to m_Fallback. Once set up, small requests try a short path before the general one, and
 * TempAlloc tries the calling thread's stack before TempOverflow. A release that the label's
 * allocator refuses is settled by searching the other allocators for the owner. Failures end in a
 * report that itself borrows a buffer from the manager.
 */
#include "Runtime/Core/Allocator/MemoryManager.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <utility>

#include "Runtime/Core/Allocator/DebugAllocator.h"
#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// The manager of GetMemoryManager: its threads' temporary stacks are reached
// by the inlined paths of Memory.h.
MemoryManager* s_ProcessManager = nullptr;

// Room kept above every request so that headers and alignment never overflow.
constexpr size_t kAllocationSizeMargin = 65536;
// Requests up to this size skip the general checks.
constexpr size_t kSmallRequest = 4096;

// Rounds up to the next power of two, with 16 as the floor: 0 and 8 give 16, 24 gives 32, and 64
// stays 64.
constexpr size_t NormalizeAlignment(size_t align)
{
    // A multiple of 16, at least 16, and a power of two.
    if (align <= kSystemHeapAlignment)
        return kSystemHeapAlignment;
    // The highest power of two a size_t can hold. Without this cap the loop below would shift its
    // only bit out, reach 0 and never end for a larger request.
    constexpr size_t kLargestAlignment = (SIZE_MAX >> 1) + 1;
    if (align > kLargestAlignment)
        return kLargestAlignment;
    size_t normalized = kSystemHeapAlignment;
    while (normalized < align)
        normalized <<= 1;
    return normalized;
}

bool IsCustomLabel(MemLabelId label)
{
    return label.identifier >= kMemFirstCustomLabelId;
}

// Not temporary, not custom: served by the allocator of its entry.
bool IsRegularBuiltinLabel(MemLabelId label)
{
    // Relies on the numbering of the labels: temporary ones up to TempBackgroundJobAlloc, custom
    // ones from kMemFirstCustomLabelId. A label given a number on the wrong side would take the
    // wrong path in Allocate and Deallocate.
    return label.identifier > kMemTempBackgroundJobAllocId && label.identifier < kMemFirstCustomLabelId;
}

// Guards the array lookups: an identifier that passes indexes either m_Labels or, less
// kMemFirstCustomLabelId, the custom slots. The first identifier past the last custom slot is
// refused.
bool IsValidLabel(MemLabelId label)
{
    return label.identifier >= 0 && label.identifier < kMemFirstCustomLabelId + kMemCustomLabelCount;
}
}

// Leaves the manager usable at once: every built-in label points at the fallback, so requests made
// before set-up are served.
MemoryManager::MemoryManager(bool useSystemHeap)
    : m_UseSystemHeap(useSystemHeap)
    , m_PoolFallback(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK")
    , m_SystemHeapFallback("ALLOC_FALLBACK")
    , m_Fallback(useSystemHeap ? static_cast<BaseAllocator*>(&m_SystemHeapFallback) : &m_PoolFallback)
{
    // Chains the free slots: slot 0 holds 1, slot 1 holds 2, and the last holds
    // kMemCustomLabelCount, which is past the end and closes the list.
    for (int i = 0; i < kMemCustomLabelCount; ++i)
        m_CustomLabelSlots[i] = static_cast<uintptr_t>(i + 1);
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_Fallback, 0};
}

MemoryManager::~MemoryManager()
{
    RemoveAllocators();
}

// Places an object at the next suitably aligned offset of m_Arena: with 100 bytes used, a type
// aligned to 16 starts at 112. The arena itself is aligned to 64, so an aligned offset is an
// aligned address for types up to that alignment. Single objects are never given back;
// RemoveAllocators rewinds the whole arena.
template<typename T, typename... Arguments>
T* MemoryManager::NewInArena(Arguments&&... arguments)
{
    size_t start = AlignUp(m_ArenaUsed, alignof(T));
    if (start + sizeof(T) > kArenaSize)
        __builtin_trap();
    m_ArenaUsed = start + sizeof(T);
    return new (m_Arena + start) T(std::forward<Arguments>(arguments)...);
}

// The order of the calls matters: slot 0 must be the debug allocator when that mode is on, and
// RemoveAllocators destroys from the last slot to the first. Regular set-up fills 8 of the 16
// slots, the thread allocator included.
void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount == kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_AllocatorCount++] = allocator;
}

void MemoryManager::SetLabelAllocator(MemLabelId label, BaseAllocator* allocator)
{
    m_Labels[label.identifier].allocator = allocator;
}

// Tells a free slot from a used one by its value: numbers up to kMemCustomLabelCount are free-list
// links and yield null, anything larger is an allocator's address. The label must be a valid
// custom one, as the index is not checked here.
BaseAllocator* MemoryManager::CustomLabelAllocator(MemLabelId label)
{
    uintptr_t slot = m_CustomLabelSlots[label.identifier - kMemFirstCustomLabelId];
    return slot <= static_cast<uintptr_t>(kMemCustomLabelCount) ? nullptr : reinterpret_cast<BaseAllocator*>(slot);
}

// Custom labels are settled before the debug test, so they keep their own allocator in debug mode.
// That test also matters for TempAlloc, whose entry names the thread allocator even then; with it,
// the label resolves to the debug allocator. Null means an invalid label or a free custom slot.
BaseAllocator* MemoryManager::AllocatorForLabel(MemLabelId label)
{
    if (!IsValidLabel(label))
        return nullptr;
    if (IsCustomLabel(label))
        return CustomLabelAllocator(label);
    if (m_DebugAllocatorForAllLabels)
        return m_Allocators[0];
    return m_Labels[label.identifier].allocator;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelId label)
{
    return AllocatorForLabel(label);
}

// A substitute of 0 means that the label stands for itself. Invalid and custom labels return
// first, because they have no entry in m_Labels to read.
MemLabelId MemoryManager::GetCorrespondingLabel(MemLabelId label) const
{
    if (!IsValidLabel(label) || IsCustomLabel(label))
        return label;
    int32_t substitute = m_Labels[label.identifier].substituteLabel;
    return substitute != 0 ? MemLabelId{substitute} : label;
}

// Returns null in both cases, so that callers can report and return in one statement.
void* MemoryManager::ReportFailure(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return nullptr;
}

static bool ExceedsAllocationLimit(size_t size, size_t align, int options)
{
    // The limit is computed by subtraction because size + align could wrap. The subtraction itself
    // cannot: NormalizeAlignment caps align at half the range. With an alignment of 16, the
    // largest size let through is SIZE_MAX - 65552.
    if (size <= SIZE_MAX - align - kAllocationSizeMargin)
        return false;
    // A caller that accepts null gets a warning in the log; for the others the overflow is a fatal
    // error. The out-of-memory report is not used on this path.
    bool mayFail = (options & kAllocateOptionReturnNullIfOutOfMemory) != 0;
    ReportLogMessage("Overflow in memory allocator.", 0, "", 0, mayFail ? kLogModeScriptingWarning : (kLogModeError | kLogModeFatal), 0);
    return true;
}

// Tries the short path, then the general one, which normalizes the alignment, checks for overflow
// and resolves the label. A failure on the short path is not reported there: the request falls
// through, is tried again and reported only if that fails too.
void* MemoryManager::Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    // A zero-byte request takes one byte, so a null result means failure whatever the size.
    if (size == 0)
        size = 1;
    // Small requests of the built-in labels skip the general checks.
    if (align <= kSystemHeapAlignment && size <= kSmallRequest && m_Initialized)
    {
        // m_JobAllocator is null outside regular mode; a TempJobAlloc request then matches neither
        // branch and takes the general path. The second branch reads m_Labels directly, which is
        // why the debug and system-heap set-ups overwrite every entry.
        if (label.identifier == kMemTempJobAllocId && m_JobAllocator != nullptr)
        {
            if (void* ptr = m_JobAllocator->Allocate(size, kSystemHeapAlignment)) [[likely]]
                return ptr;
        }
        else if (IsRegularBuiltinLabel(label))
        {
            if (void* ptr = m_Labels[label.identifier].allocator->Allocate(size, kSystemHeapAlignment)) [[likely]]
                return ptr;
        }
    }
    align = NormalizeAlignment(align);
    if (ExceedsAllocationLimit(size, align, options))
        return nullptr;

    void* ptr;
    if (!m_Initialized)
    {
        ptr = m_Fallback->Allocate(size, align);
        if (ptr != nullptr && IsTemporaryLabel(label))
            ++m_LiveTemporaryAllocations;
    }
    else
    {
        // A null from the thread's stack is not a failure yet: the label is switched and the
        // request goes on to TempOverflow.
        if (label == kMemTempAlloc)
        {
            ptr = m_ThreadAllocator != nullptr ? m_ThreadAllocator->Allocate(size, align) : nullptr;
            if (ptr != nullptr)
                return ptr;
            // The calling thread has no temporary block.
            label = kMemTempOverflow;
        }
        BaseAllocator* allocator = AllocatorForLabel(label);
        ptr = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
    }
    // The label may have become TempOverflow by now, and the report then names that one.
    if (ptr == nullptr)
        return ReportFailure(size, align, label, options, file, line);
    return ptr;
}

// Finds the allocator from the label first, as Allocate does, and falls back to a search by
// address. The label is therefore mainly a shortcut, except for the two job labels, whose blocks
// go straight to their allocator without an ownership test.
void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    if (!m_Initialized)
    {
        if (IsTemporaryLabel(label))
            --m_LiveTemporaryAllocations;
        DeallocateAnywhere(ptr);
        return;
    }
    if (IsRegularBuiltinLabel(label))
    {
        // A block its label's allocator does not own (one taken before set-up,
        // or released with another label) is found wherever it lives.
        if (!m_Labels[label.identifier].allocator->TryDeallocate(ptr))
            DeallocateAnywhere(ptr);
        return;
    }
    if (label.identifier == kMemTempJobAllocId && m_JobAllocator != nullptr)
    {
        m_JobAllocator->Deallocate(ptr);
        return;
    }
    // A TempAlloc block may lie in the thread's stack or in TempOverflow, depending on which one
    // served it. The stack is asked first; if it refuses, the label changes just as it did in
    // Allocate.
    if (label == kMemTempAlloc)
    {
        if (m_ThreadAllocator != nullptr && m_ThreadAllocator->TryDeallocate(ptr))
            return;
        label = kMemTempOverflow;
    }
    if (label == kMemTempJobAlloc || label == kMemTempBackgroundJobAlloc)
    {
        // The job allocators know their blocks by their headers (their own
        // overflow blocks included) and release them directly.
        if (BaseAllocator* allocator = AllocatorForLabel(label))
            allocator->Deallocate(ptr);
        return;
    }
    // TempOverflow and the custom labels, as the regular ones.
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (allocator == nullptr || !allocator->TryDeallocate(ptr))
        DeallocateAnywhere(ptr);
}

// Follows the pattern of realloc: a null ptr allocates, and a size of 0 releases the block and
// returns null without a report. Otherwise the allocator of the label is tried first, and only
// blocks it does not own are moved by hand.
void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = NormalizeAlignment(align);
    if (ExceedsAllocationLimit(size, align, options))
        return nullptr;

    if (!m_Initialized)
    {
        void* moved = m_Fallback->Reallocate(ptr, size, align);
        return moved != nullptr ? moved : ReportFailure(size, align, label, options, file, line);
    }

    if (IsTemporaryLabel(label))
    {
        // TempAlloc uses the thread allocator itself, not AllocatorForLabel, which would name the
        // debug allocator in debug mode.
        BaseAllocator* allocator = label == kMemTempAlloc ? m_ThreadAllocator : AllocatorForLabel(label);
        void* moved = allocator != nullptr ? allocator->Reallocate(ptr, size, align) : nullptr;
        if (moved != nullptr)
            return moved;
        // A block that TempOverflow holds (a thread without a temporary block,
        // or an overflowed request) is reallocated there.
        BaseAllocator* overflow = AllocatorForLabel(kMemTempOverflow);
        // The Contains test keeps a block that TempOverflow does not hold from being passed to it.
        // The label test ends the recursion after one step, since the inner call already carries
        // TempOverflow.
        if (label != kMemTempOverflow && overflow != nullptr && overflow->Contains(ptr))
            return Reallocate(ptr, size, align, kMemTempOverflow, options, file, line);
        return ReportFailure(size, align, label, options, file, line);
    }

    BaseAllocator* allocator = AllocatorForLabel(label);
    void* moved = nullptr;
    // Two results are read here: the return value says whether the allocator dealt with the block,
    // and moved says whether that succeeded. True with a null moved is a real failure and must be
    // reported, not retried by moving the block.
    if (allocator != nullptr && allocator->TryReallocate(ptr, size, align, moved))
        return moved != nullptr ? moved : ReportFailure(size, align, label, options, file, line);
    return ReallocateMovingBlock(ptr, size, align, label, options, file, line);
}

// Allocates, copies and only then releases, so a failed allocation leaves the old block untouched
// and still owned by the caller. A block without a known owner is taken for one of the system heap
// and measured with malloc_usable_size.
void* MemoryManager::ReallocateMovingBlock(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    // The label's allocator does not own the block: move it there.
    BaseAllocator* owner = FindOwningAllocator(ptr);
    size_t oldSize = owner != nullptr ? owner->GetPtrSize(ptr) : malloc_usable_size(ptr);
    void* moved = Allocate(size, align, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: 100 bytes shrinking to 40 copy 40, and 40 growing to
    // 100 also copy 40, leaving the rest unset.
    memcpy(moved, ptr, oldSize < size ? oldSize : size);
    DeallocateAnywhere(ptr);
    return moved;
}

// Asks the allocators one by one whether they contain the address, so the cost grows with their
// number. The installed ones come first, then the fallback, the custom ones under their mutex, and
// last the thread allocator, which the first loop skips. Null means that none claims the block.
BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator != m_ThreadAllocator && allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_Fallback->Contains(ptr))
        return m_Fallback;
    {
        Mutex::AutoLock lock(m_CustomLabelMutex);
        for (int i = 0; i < kMemCustomLabelCount; ++i)
        {
            BaseAllocator* allocator = CustomLabelAllocator(MemLabelId{kMemFirstCustomLabelId + i});
            if (allocator != nullptr && allocator->IsAssigned() && allocator->Contains(ptr))
                return allocator;
        }
    }
    if (m_ThreadAllocator != nullptr && m_ThreadAllocator->Contains(ptr))
        return m_ThreadAllocator;
    return nullptr;
}

// A block without an owner is passed to free only while the manager is set up. Before set-up and
// during RemoveAllocators such a block is left alone.
void MemoryManager::DeallocateAnywhere(void* ptr)
{
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (owner != nullptr)
        owner->Deallocate(ptr);
    else if (m_Initialized)
        free(ptr);
}

// Repeated calls do nothing until RemoveAllocators clears the flag. It must run on the main
// thread, because ThreadInitialize installs the allocators only there.
void MemoryManager::InitializeMainThread()
{
    if (!m_MainThreadInitialized)
        ThreadInitialize(kMainThreadStackAllocatorSize);
}

// Picks one of three set-ups; the system heap wins over the command line. The thread allocator is
// added after the others, which makes it the first to be destroyed.
void MemoryManager::InitializeDefaultAllocators()
{
    if (m_UseSystemHeap)
    {
        InstallSystemHeap();
    }
    else if (HasCommandLineArgument("debugallocator"))
    {
        const char* value = FindCommandLineArgumentValue("debugallocator");
        // Only the first character counts: "0" selects writable guards, "1" read-only ones, and
        // anything else, a missing value included, no access.
        char mode = value != nullptr ? value[0] : '\0';
        InstallDebugAllocator(mode == '0' ? DebugAllocator::kGuardWritable
                              : mode == '1' ? DebugAllocator::kGuardReadOnly
                                            : DebugAllocator::kGuardNoAccess);
    }
    else
    {
        InstallRegularAllocators();
    }
    if (!m_UseSystemHeap)
    {
        m_ThreadAllocator = NewInArena<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD", *this);
        AddAllocator(m_ThreadAllocator);
        // ThreadInitialize stores this same identifier beside each stack it publishes, so the two
        // must come from the same thread allocator.
        if (this == s_ProcessManager)
            g_TemporaryStackGeneration.store(m_ThreadAllocator->GetAllocatorIdentifier(), std::memory_order_relaxed);
        m_Labels[kMemTempAllocId] = LabelEntry{m_ThreadAllocator, kMemTempJobAllocId};
    }
    // Set last: until here, a request made while the allocators are being built goes to the
    // fallback and not to a half-filled table.
    m_MainThreadInitialized = true;
    m_Initialized = true;
}

// Adds no allocator and leaves the thread and job allocators null. A TempAlloc request therefore
// moves on to TempOverflow, whose entry is the fallback as well.
void MemoryManager::InstallSystemHeap()
{
    // Every label, the temporary ones included, stays with the system heap.
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_Fallback, 0};
}

// Must be the first to call AddAllocator, since AllocatorForLabel takes m_Allocators[0] in this
// mode.
void MemoryManager::InstallDebugAllocator(int guardMode)
{
    BaseAllocator* debugAllocator = NewInArena<DebugAllocator>("ALLOC_DEBUG", static_cast<DebugAllocator::GuardMode>(guardMode));
    AddAllocator(debugAllocator);
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{debugAllocator, 0};
    m_DebugAllocatorForAllLabels = true;
}

// Every label gets the default allocator first and some are then redirected. The loop has to come
// before the SetLabelAllocator calls, or it would undo them.
void MemoryManager::InstallRegularAllocators()
{
    BaseAllocator* defaultAllocator = NewInArena<FenraDefaultAllocator>("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{defaultAllocator, 0};

    m_JobAllocator = NewInArena<ThreadsafeLinearAllocator>(256 * 1024, 64, "ALLOC_TEMP_JOB", *this);
    AddAllocator(m_JobAllocator);
    SetLabelAllocator(kMemTempJobAlloc, m_JobAllocator);

    BaseAllocator* backgroundJobs = NewInArena<ThreadsafeLinearAllocator>(1024 * 1024, 64, "ALLOC_TEMP_BACKGROUND_JOB", *this);
    AddAllocator(backgroundJobs);
    SetLabelAllocator(kMemTempBackgroundJobAlloc, backgroundJobs);

    BaseAllocator* newDelete = NewInArena<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDelete);
    SetLabelAllocator(kMemNewDelete, newDelete);

    BaseAllocator* gameObjects = NewInArena<FenraDefaultAllocator>("ALLOC_GAMEOBJECT");
    AddAllocator(gameObjects);
    SetLabelAllocator(kMemBaseObject, gameObjects);

    BaseAllocator* graphics = NewInArena<FenraDefaultAllocator>("ALLOC_GFX");
    AddAllocator(graphics);
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        SetLabelAllocator(label, graphics);

    BaseAllocator* profiler = NewInArena<FenraDefaultAllocator>("ALLOC_PROFILER");
    AddAllocator(profiler);
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        SetLabelAllocator(label, profiler);

    // Blocks taken under this label before set-up came from the fallback, so its entry's allocator
    // still owns them afterwards.
    SetLabelAllocator(kMemBootstrap, m_Fallback);
}

// On the main thread the first call installs the allocators and then carries on to create that
// thread's own stack. The object comes from the manager itself; if that fails, the thread simply
// goes without a stack and its TempAlloc requests use TempOverflow.
void MemoryManager::ThreadInitialize(size_t stackAllocatorSize)
{
    bool isMainThread = CurrentThread::IsMainThread();
    if (isMainThread && !m_MainThreadInitialized)
        InitializeDefaultAllocators();
    // In debug and system-heap modes no thread gets a temporary block: its
    // requests fall through to TempOverflow.
    if (!m_Initialized || m_DebugAllocatorForAllLabels || m_ThreadAllocator == nullptr || m_ThreadAllocator->IsAssigned())
        return;
    void* memory = Allocate(sizeof(StackAllocator), alignof(StackAllocator), kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    // Chooses where a full stack sends its requests: TempJobAlloc for the main thread,
    // TempOverflow for the others.
    MemLabelId overflowLabel = isMainThread ? kMemTempJobAlloc : kMemTempOverflow;
    StackAllocator* stack = new (memory) StackAllocator(stackAllocatorSize, overflowLabel, "ALLOC_TEMP_THREAD", *this);
    m_ThreadAllocator->ThreadInitialize(stack);
    // Only the process-wide manager publishes its stacks. Another manager doing so would redirect
    // the inlined paths of this thread to its own stack.
    if (this == s_ProcessManager)
        t_TemporaryStack = ThreadTemporaryStack{&stack->GetState(), m_ThreadAllocator->GetAllocatorIdentifier()};
}

// The thread's record is cleared first, so that the inlined paths stop using its stack before the
// allocators tidy up. On the main thread the allocators are then removed for all threads, without
// a lock, so the others must have finished with them.
void MemoryManager::ThreadCleanup()
{
    if (this == s_ProcessManager)
        t_TemporaryStack = ThreadTemporaryStack{nullptr, 0};
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (CurrentThread::IsMainThread() && m_Initialized)
        RemoveAllocators();
}

void MemoryManager::RemoveAllocators()
{
    if (this == s_ProcessManager)
        g_TemporaryStackGeneration.store(0, std::memory_order_relaxed);
    // These are reset before any destructor runs. Blocks released by a destructor then take the
    // path without set-up in Deallocate, which searches the remaining list and does not touch the
    // label table.
    m_ThreadAllocator = nullptr;
    m_JobAllocator = nullptr;
    m_Initialized = false;
    m_MainThreadInitialized = false;
    m_DebugAllocatorForAllLabels = false;
    // Last to first; each leaves the list before it is destroyed, so that the
    // blocks its destructor releases find their owners among the others.
    while (m_AllocatorCount > 0)
    {
        BaseAllocator* allocator = m_Allocators[--m_AllocatorCount];
        m_Allocators[m_AllocatorCount] = nullptr;
        // The objects were built in the arena by placement new, so they are destroyed by hand and
        // no memory is freed for them.
        allocator->~BaseAllocator();
    }
    // With the arena rewound and the flags cleared, a later InitializeMainThread can install
    // everything anew.
    m_ArenaUsed = 0;
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{m_Fallback, 0};
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

namespace
{
// Appends to a fixed buffer; false once something did not fit.
struct ReportWriter
{
    // Between calls length stays below capacity, which leaves room for the terminator.
    char* buffer;
    size_t capacity;
    size_t length;

    // vsnprintf returns the full length of the text, so a result equal to the room left has
    // already lost its last character to the terminator. With 10 bytes left, 9 characters fit and
    // 10 are refused. A refused piece is cut off again, leaving the earlier text intact. The
    // attribute counts from 2 because this is the first argument.
    bool Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list arguments;
        va_start(arguments, format);
        int written = vsnprintf(buffer + length, capacity - length, format, arguments);
        va_end(arguments);
        if (written < 0 || static_cast<size_t>(written) >= capacity - length)
        {
            buffer[length] = '\0';
            return false;
        }
        length += static_cast<size_t>(written);
        return true;
    }
};
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file)
{
    constexpr size_t kWorkBufferSize = 32 * 1024;
    constexpr size_t kOverviewLineLimit = 255;
    static const char kShortReport[] = "Could not allocate memory: System out of memory!\n";

    char ownBuffer[512];
    // Asking for null on failure keeps a failed request for this buffer from entering the report
    // again. The 512 bytes on the stack then take its place.
    char* workBuffer = static_cast<char*>(
        Allocate(kWorkBufferSize, kDefaultMemoryAlignment, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    ReportWriter writer{workBuffer != nullptr ? workBuffer : ownBuffer, workBuffer != nullptr ? kWorkBufferSize : sizeof(ownBuffer), 0};

    bool formatted = writer.Append(
        "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
        "Allocation happend at: Line:%d in %s\n",
        size, align, GetMemLabelName(label), line, file != nullptr ? file : "");
    // Reached when the first part does not fit, for example because of a very long file path; a
    // fixed text is then reported.
    if (!formatted)
    {
        ConsolePrintf("%s", kShortReport);
        ReportLogMessage(kShortReport, 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    }
    else
    {
        // The heading has 17 characters and needs an 18th byte for its terminator. The overview is
        // written only into the large buffer.
        if (workBuffer != nullptr && writer.capacity - writer.length > 17 && writer.Append("Memory overview\n\n"))
        {
            for (int i = 0; i < m_AllocatorCount; ++i)
            {
                BaseAllocator* allocator = m_Allocators[i];
                char overviewLine[kOverviewLineLimit + 1];
                int written = snprintf(overviewLine, sizeof(overviewLine), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                                       allocator->GetName(), allocator->GetAllocatedMemorySize(),
                                       allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
                // A line that was cut short is left out and the next allocator is tried, whereas a
                // full buffer ends the list below.
                if (written < 0 || static_cast<size_t>(written) > kOverviewLineLimit)
                    continue;
                if (!writer.Append("%s", overviewLine))
                    break;
            }
        }
        // Passed through "%s" because names and paths in the report may contain percent signs.
        ConsolePrintf("%s", writer.buffer);
        ReportLogMessage(writer.buffer, 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    }
    Deallocate(workBuffer, kMemTempAlloc);
}

// Uses the C heap directly, so the result belongs to free and not to a label. Dividing avoids the
// overflow it tests for: with 64-bit sizes and 8-byte elements, a count of 2^61 is refused. The
// test for 0 protects the division.
void* CheckedCalloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
    {
        ErrorString("Overflow in memory allocator.");
        return nullptr;
    }
    return calloc(count, size);
}

namespace
{
[[gnu::noinline]] MemoryManager& CreateProcessManager()
{
    // Built on first use in static storage and never destroyed, so that
    // blocks released by the process's exit handlers still find their owner.
    alignas(MemoryManager) static unsigned char storage[sizeof(MemoryManager)];
    // The initializer runs once, and s_ProcessManager is set only after it. The constructor must
    // not use operator new, which would come back here while the static is still being
    // initialized.
    static MemoryManager* manager = new (storage) MemoryManager();
    s_ProcessManager = manager;
    return *manager;
}

inline MemoryManager& ProcessManager()
{
    return s_ProcessManager != nullptr ? *s_ProcessManager : CreateProcessManager();
}
}

MemoryManager& GetMemoryManager()
{
    return ProcessManager();
}

void* LabeledAllocThroughManager(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return ProcessManager().Allocate(size, align, label, options, file, line);
}

void* LabeledRealloc(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return ProcessManager().Reallocate(ptr, size, align, label, options, file, line);
}

void LabeledFreeThroughManager(void* ptr, MemLabelId label) noexcept
{
    ProcessManager().Deallocate(ptr, label);
}

// The program's global allocation operators: every C++ allocation is served
// under the NewDelete label. They live here so that every program linking the
// manager links them too.

namespace
{
// The nothrow forms: null after the manager's out-of-memory report.
void* AllocateNoThrow(size_t size, size_t align, const char* area) noexcept
{
    // The area text takes the place of the file name, so a report reads "Line:0 in Overloaded
    // New".
    return ProcessManager().Allocate(size, align, kMemNewDelete, kAllocateOptionNone, area, 0);
}

// The throwing forms never return null: they throw once the failure is reported.
void* AllocateOrThrow(size_t size, size_t align, const char* area)
{
    // A size of 0 becomes 4 here; the nothrow forms pass 0 on and get one byte from Allocate.
    void* ptr = AllocateNoThrow(size == 0 ? 4 : size, align, area);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

// Deleting null is harmless, because Deallocate returns at once for it.
void Release(void* ptr) noexcept
{
    ProcessManager().Deallocate(ptr, kMemNewDelete);
}
}

void* operator new(size_t size)
{
    return AllocateOrThrow(size, kDefaultMemoryAlignment, "Overloaded New");
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size, kDefaultMemoryAlignment, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t align)
{
    return AllocateOrThrow(size, static_cast<size_t>(align), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t align)
{
    return AllocateOrThrow(size, static_cast<size_t>(align), "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, kDefaultMemoryAlignment, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, kDefaultMemoryAlignment, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(align), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, static_cast<size_t>(align), "Overloaded New[]");
}

// The sized and aligned forms drop their extra arguments: the owner is found from the label and
// the address alone.
void operator delete(void* ptr) noexcept { Release(ptr); }
void operator delete[](void* ptr) noexcept { Release(ptr); }
void operator delete(void* ptr, size_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, size_t) noexcept { Release(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { Release(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { Release(ptr); }
// The nothrow forms are called by the language when a constructor throws inside a nothrow new
// expression.
void operator delete(void* ptr, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Release(ptr); }
