#pragma once

// Shared state of the runtime's own source files; not for its clients.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/Orrery/Metadata.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace orrery
{
// Managed objects owned by the metadata (System.Type objects, attribute
// objects, the out-of-memory exception), kept alive until the runtime stops.
class RootList
{
public:
    void Add(Object* object);
    void Clear();

private:
    struct Chunk;
    Chunk* m_Chunks = nullptr;
};

struct RuntimeState
{
    Domain domain;
    std::vector<Assembly*> assemblies;  // the core library first
    std::vector<Class*> generatedClasses;  // array classes and generic instances
    std::unordered_set<const Class*> classes;  // every live class
    std::map<std::vector<Class*>, Class*> genericInstances;  // by definition, then arguments
    RootList roots;
    Object* outOfMemoryException = nullptr;
    // Guards the metadata made after start-up (array classes, generic
    // instances, System.Type objects) and every walk over the class set.
    Mutex lock;
    uint32_t generation = 0;
    uint64_t mainThreadId = 0;  // the thread that started the runtime
};

// Null while the runtime is stopped.
RuntimeState* GetRuntimeState();
uint32_t GetRuntimeGeneration();

Type* TypeOfClass(Class* klass, bool byRef);
std::string ClassFullName(const Class* klass);
Object* ReflectionTypeOf(Type* type);

// Collector.
bool InitializeCollectorOnThisThread();
void* AllocateRootBlock(size_t size);  // scanned, never collected, zeroed
void FreeRootBlock(void* block);
void RegisterFinalizer(Object* object);
// Taken around every call that takes the collector's allocation lock or stops
// the world. The collector stops the other threads by signal; under the thread
// sanitizer a thread waiting in pthread_mutex_lock takes no signal until it has
// the lock, so a thread queued on the collector's own lock while another one
// collects could never be stopped, and the collection would abort. There the
// calls go one at a time, and a thread waits for its turn by sleeping, where
// the stop signal reaches it. In other builds the turn is free.
void EnterCollector();
void LeaveCollector();
class CollectorTurn
{
public:
    CollectorTurn() { EnterCollector(); }
    ~CollectorTurn() { LeaveCollector(); }
    CollectorTurn(const CollectorTurn&) = delete;
    CollectorTurn& operator=(const CollectorTurn&) = delete;
};
bool IsRuntimeMainThread();
void AttachMainThread();
void ReleaseAllHandles();

// Per-thread record; its references are roots. Made on first use for threads
// registered with the collector.
struct ThreadState
{
    Object* managedThread;
    Object* pendingException;
    uint32_t generation;
};
ThreadState* CurrentThreadState();
}
