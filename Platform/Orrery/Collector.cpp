/*
 * Connects the runtime to the Boehm garbage collector: start-up, thread registration, root memory,
 * finalizers and collections. InitializeCollector has to succeed on the process's first thread
 * before anything is allocated. Each thread then gets its record through CurrentThreadState, which
 * registers the thread if needed and keeps the record in t_Registration until detach or thread
 * exit. Finalizers are queued by the collector and run when the main thread asks for them; each
 * carries the runtime generation it was registered in, so that one left from an earlier runtime
 * does nothing.
 */
#include "Platform/Orrery/Collector.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/CollectorHeader.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace orrery
{
namespace
{
// Stored with release after set-up is complete and loaded with acquire, so a thread that sees true
// also sees the initialized collector.
std::atomic<bool> s_CollectorInitialized{false};

uint64_t CurrentThreadId()
{
    return static_cast<uint64_t>(syscall(SYS_gettid));
}

// The calling thread's record, and whether the runtime registered the thread
// with the collector; undone when the thread exits.
struct ThreadRegistration
{
    ThreadState* state = nullptr;
    bool registeredHere = false;

    // The block is freed first, while the thread is still known to the collector. Both members are
    // reset, so a second call, such as the destructor's after a detach, does nothing. A thread
    // registered by someone else stays registered.
    void Release()
    {
        if (state != nullptr)
        {
            FreeRootBlock(state);
            state = nullptr;
        }
        if (registeredHere)
        {
            CollectorTurn turn;
            GC_unregister_my_thread();
            registeredHere = false;
        }
    }
    ~ThreadRegistration() { Release(); }
};
thread_local ThreadRegistration t_Registration;

// Called by the collector with the generation given to RegisterFinalizer. No exception may leave
// this function, as it would unwind through the collector's C code; both kinds are logged and the
// next finalizer can run.
void GC_CALLBACK FinalizeObject(void* object, void* generation)
{
    if (GetRuntimeState() == nullptr || reinterpret_cast<uintptr_t>(generation) != GetRuntimeGeneration())
        return;
    try
    {
        static_cast<Object*>(object)->Finalize();
    }
    catch (const ManagedException& exception)
    {
        std::string text = "Orrery: a finalizer raised an exception";
        if (exception.Get() != nullptr && exception.Get()->m_Message != nullptr)
            text += ": " + exception.Get()->m_Message->ToUtf8();
        ErrorString(text.c_str());
    }
    catch (...)
    {
        ErrorString("Orrery: a finalizer raised a native exception");
    }
}

// Shared libraries whose static data the collector does not scan for references: the media codecs the video
// player and the web view pull in, the graphics drivers and their code generator, and the web view's engine hold
// no managed reference, and their 95 MB of data (of 102) made every full collection's marking take 8 ms and more
// for a heap of a few megabytes. Every other library stays scanned (the C and C++ libraries, the sanitizers'
// runtimes).
constexpr const char* kLibrariesWithoutReferences[] = {
    "libcodec2",  "libavcodec",  "libavutil",  "libavformat", "libswresample", "libswscale",   "libSvtAv1",
    "libx264",    "libx265",     "libxvidcore", "libaom",     "libdav1d",      "librav1e",     "libvpx",
    "libopenmpt", "libmp3lame",  "libvorbis",  "libflite",    "libnorm",       "libzvbi",      "libsoxr",
    "librsvg",    "libcrypto",   "libz3",      "libLLVM",     "swrast_dri.",   "libgallium",   "libvulkan_lvp.",
    "libwebkit2gtk", "libjavascriptcoregtk"};

// Returns 1 to scan a library's static data, 0 to skip it. Prefixes are compared with the file
// name alone: /usr/lib/libx264.so is cut to libx264.so, matches libx264 and is skipped. An object
// referenced solely from a skipped library's static data would be collected, so a library that
// stores managed references must not match.
int GC_CALLBACK ScansStaticDataOf(const char* libraryName, void*, size_t)
{
    if (libraryName == nullptr)
        return 1;
    const char* slash = std::strrchr(libraryName, '/');
    const char* fileName = slash != nullptr ? slash + 1 : libraryName;
    for (const char* prefix : kLibrariesWithoutReferences)
        if (std::strncmp(fileName, prefix, std::strlen(prefix)) == 0)
            return 0;
    return 1;
}
}

bool InitializeCollector()
{
    if (s_CollectorInitialized.load(std::memory_order_acquire))
        return true;
    // On Linux the first thread's id equals the process id. As no other thread gets past this
    // test, the set-up below needs no lock.
    if (CurrentThreadId() != static_cast<uint64_t>(getpid()))
    {
        ErrorString("Orrery: the collector can only be initialized on the process's first thread");
        return false;
    }
    // Finalizers wait until GC_invoke_finalizers is called instead of running inside some
    // allocation on an arbitrary thread.
    GC_set_finalize_on_demand(1);
    GC_register_has_static_roots_callback(&ScansStaticDataOf);
    // One marker, the collecting thread: the managed heap holds a few megabytes, which it marks in well under a
    // millisecond, where handing the work to a helper thread for every processor cost a full collection
    // milliseconds of waiting on a busy machine (the GC_MARKERS variable still sets another count).
    GC_set_markers_count(1);
    // The settings above come first so that they already hold when the collector starts; allowing
    // other threads to register requires a started collector.
    GC_INIT();
    GC_allow_register_threads();
    s_CollectorInitialized.store(true, std::memory_order_release);
    return true;
}

bool IsCollectorInitialized()
{
    return s_CollectorInitialized.load(std::memory_order_acquire);
}

bool RegisterCurrentThreadWithCollector()
{
    if (!IsCollectorInitialized())
        return false;
    // A thread the collector already knows, such as the one that initialized it, keeps
    // registeredHere false, so Release will not unregister it.
    if (!GC_thread_is_registered())
    {
        GC_stack_base stackBase;
        if (GC_get_stack_base(&stackBase) != GC_SUCCESS)
        {
            ErrorString("Orrery: the stack of the thread could not be found");
            return false;
        }
        CollectorTurn turn;
        t_Registration.registeredHere = GC_register_my_thread(&stackBase) == GC_SUCCESS;
    }
    return true;
}

void UnregisterCurrentThreadFromCollector()
{
    t_Registration.Release();
}

// Lets a collection proceed while this thread waits, instead of having to stop it. wait must not
// allocate from or touch the managed heap, since the collector treats the thread as inactive
// meanwhile. An unregistered thread is not stopped by collections, so it calls wait directly.
void RunBlockedWait(void (*wait)(void* context), void* context)
{
    if (!IsCollectorInitialized() || !GC_thread_is_registered())
    {
        wait(context);
        return;
    }
    struct Call
    {
        void (*wait)(void*);
        void* context;
    } call{wait, context};
    GC_do_blocking(
        [](void* data) -> void* {
            auto* parked = static_cast<Call*>(data);
            parked->wait(parked->context);
            return nullptr;
        },
        &call);
}

#if defined(__SANITIZE_THREAD__)
namespace
{
Mutex& CollectorTurnLock()
{
    static Mutex lock;
    return lock;
}
}

void EnterCollector()
{
    // Polls every 50 microseconds rather than blocking in the lock. This version is built under
    // the thread sanitizer; in other builds both functions are empty.
    while (!CollectorTurnLock().TryLock())
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void LeaveCollector()
{
    CollectorTurnLock().Unlock();
}
#else
void EnterCollector() {}
void LeaveCollector() {}
#endif

// Objects found dead with a finalizer are merely queued here; RunPendingFinalizers runs them.
void CollectGarbage()
{
    if (!IsCollectorInitialized())
        return;
    CollectorTurn turn;
    GC_gcollect();
}

// A running total of all allocations, not the live heap size: it does not fall after a collection.
size_t GetManagedBytesAllocated()
{
    return IsCollectorInitialized() ? GC_get_total_bytes() : 0;
}

// Returns how many finalizers ran; 0 can also mean that the calling thread was refused.
int RunPendingFinalizers()
{
    if (!IsRuntimeMainThread())
    {
        ErrorString("Orrery: finalizers run only on the main thread of the runtime");
        return 0;
    }
    return GC_invoke_finalizers();
}

// Also finalizes objects that are still reachable. The thread is not checked here but in
// orrery_api_finalize_all_objects.
void FinalizeAllObjects()
{
    if (IsCollectorInitialized())
        GC_finalize_all();
}

bool InitializeCollectorOnThisThread()
{
    return InitializeCollector();
}

bool IsRuntimeMainThread()
{
    RuntimeState* state = GetRuntimeState();
    return state != nullptr && state->mainThreadId == CurrentThreadId();
}

// The block is zeroed, scanned for references and not reclaimed until FreeRootBlock, so whatever
// it points to stays alive. Callers rely on the zeroes for their initial state.
void* AllocateRootBlock(size_t size)
{
    CollectorTurn turn;
    return GC_MALLOC_UNCOLLECTABLE(size);
}

void FreeRootBlock(void* block)
{
    CollectorTurn turn;
    GC_FREE(block);
}

void RegisterFinalizer(Object* object)
{
    CollectorTurn turn;
    // Without ordering, objects that refer to each other in a cycle are finalized as well; a
    // finalizer may thus meet objects already finalized. The generation travels as the pointer
    // value itself, not as an address.
    GC_register_finalizer_no_order(object, &FinalizeObject,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(GetRuntimeGeneration())), nullptr,
                                   nullptr);
}

// Creates the record on first use, registering the thread before it allocates. Null when the
// collector is not initialized or the thread's stack was not found.
ThreadState* CurrentThreadState()
{
    if (t_Registration.state == nullptr)
    {
        if (!RegisterCurrentThreadWithCollector())
            return nullptr;
        t_Registration.state = static_cast<ThreadState*>(AllocateRootBlock(sizeof(ThreadState)));
    }
    return t_Registration.state;
}

// Needs an existing runtime state. The calling thread becomes the one IsRuntimeMainThread accepts.
void AttachMainThread()
{
    GetRuntimeState()->mainThreadId = CurrentThreadId();
    orrery_api_attach_thread(orrery_api_current_domain());
}

// RootList ----------------------------------------------------------------

struct RootList::Chunk
{
    // On a 64-bit platform a chunk takes 8 + 4 + 4 (padding) + 254 * 8 = 2048 bytes.
    static constexpr uint32_t kCapacity = 254;
    Chunk* next;
    uint32_t count;
    Object* objects[kCapacity];
};

void RootList::Add(Object* object)
{
    // New chunks go to the front, so just the first can have room; the 255th object opens a second
    // chunk. count is not set because the block arrives zeroed.
    if (m_Chunks == nullptr || m_Chunks->count == Chunk::kCapacity)
    {
        auto* chunk = static_cast<Chunk*>(AllocateRootBlock(sizeof(Chunk)));
        chunk->next = m_Chunks;
        m_Chunks = chunk;
    }
    m_Chunks->objects[m_Chunks->count++] = object;
}

void RootList::Clear()
{
    while (m_Chunks != nullptr)
    {
        // Read before the chunk is freed. The list ends up empty and can be filled again.
        Chunk* next = m_Chunks->next;
        FreeRootBlock(m_Chunks);
        m_Chunks = next;
    }
}
}

using namespace orrery;

void orrery_api_collect_garbage()
{
    CollectGarbage();
}

void orrery_api_blocked_wait(void (*wait)(void* context), void* context)
{
    RunBlockedWait(wait, context);
}

int orrery_api_run_pending_finalizers()
{
    return RunPendingFinalizers();
}

void orrery_api_finalize_all_objects()
{
    if (!IsRuntimeMainThread())
    {
        ErrorString("Orrery: finalizers run only on the main thread of the runtime");
        return;
    }
    FinalizeAllObjects();
}

OrreryThread* orrery_api_attach_thread(OrreryDomain*)
{
    ThreadState* state = CurrentThreadState();
    if (state == nullptr || GetRuntimeState() == nullptr)
        return nullptr;
    // A repeated attach returns the same thread object, but one from an earlier generation is
    // replaced. Ids start at 1 and keep counting across generations.
    if (state->managedThread == nullptr || state->generation != GetRuntimeGeneration())
    {
        auto* thread = New<ManagedThread>();
        static std::atomic<int32_t> s_NextThreadId{1};
        thread->m_ManagedThreadId = s_NextThreadId.fetch_add(1);
        state->managedThread = thread;
        state->generation = GetRuntimeGeneration();
    }
    return static_cast<ManagedThread*>(state->managedThread);
}

void orrery_api_detach_thread(OrreryThread* thread)
{
    if (thread == nullptr || thread != orrery_api_current_thread())
    {
        ErrorString("Orrery: a thread can only detach itself");
        return;
    }
    // state is not null here, as the check above found a current thread in it. It is cleared
    // before the release below, which frees the block; a thread not registered here keeps its
    // block for a later attach.
    t_Registration.state->managedThread = nullptr;
    if (t_Registration.registeredHere)
        UnregisterCurrentThreadFromCollector();
}

// Only looks up, unlike CurrentThreadState: a thread that never attached gets null and is not
// registered.
OrreryThread* orrery_api_current_thread()
{
    ThreadState* state = t_Registration.state;
    if (state == nullptr || state->generation != GetRuntimeGeneration() || GetRuntimeState() == nullptr)
        return nullptr;
    return static_cast<ManagedThread*>(state->managedThread);
}
