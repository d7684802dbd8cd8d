#pragma once

// Coroutines: a managed enumerator run step by step on behalf of a script
// behaviour. Each step calls MoveNext; the yielded Current says when the next
// step runs (next frame, after seconds, next fixed step, end of frame, when
// another coroutine or an asynchronous operation finishes). Waiting is done
// with the delayed-call manager, so a coroutine is a small reference-counted
// record plus queued continuations. Main thread only; the hold on an
// asynchronous operation is atomic.

#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class AsyncOperation;
class Object;
class ScriptBehaviour;

// A link of a behaviour's coroutine list; the head is self-linked when empty,
// a record not in a list has null links.
struct CoroutineListNode
{
    CoroutineListNode* previous = nullptr;
    CoroutineListNode* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void Unlink();
    void InsertAfter(CoroutineListNode& position);
};

struct Coroutine : CoroutineListNode
{
    ScriptingObjectHandle enumerator;
    // The script method it was started from, for stops by name.
    ScriptingMethodPtr method = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    // Null once stopped.
    ScriptBehaviour* behaviour = nullptr;
    int32_t referenceCount = 1;
    bool heldByManagedObject = false;
    bool finished = false;
    Coroutine* waiter = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;
    bool nested = false;
    // Weak: the managed Coroutine that holds the record, cut when the domain goes first.
    ScriptingObjectHandle managedObject;
};

// Creates and links the record and runs its first step. True when it runs on
// (out: the record) or finished without exception (out: null).
bool CoroutineStart(ScriptBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method,
                    Coroutine** out);
// Stops one record: unlinked, ownerless, its wait dropped (its queued continuations are the caller's).
void CoroutineStop(Coroutine& coroutine);
// The managed Coroutine of a record (null for null); from then on the managed object holds it.
ScriptingObjectPtr CoroutineWrapManaged(Coroutine* coroutine);
// The record a managed Coroutine points to; null for null.
Coroutine* CoroutineFromManaged(ScriptingObjectPtr managed);
// The managed Coroutine's finaliser: frees the record once no reference is left.
void CoroutineReleaseFromManaged(Coroutine* coroutine);
// Frees the finished records whose managed Coroutine was never finalized, cutting
// those objects' pointers (the script domain's clean-up: no finaliser runs after it).
void FreeCoroutinesHeldOnlyByManagedObjects();
// How many finished records wait for their managed Coroutine's finaliser.
size_t GetCoroutinesHeldOnlyByManagedObjectCount();

// The callback and cleanup of every queued continuation.
int32_t CoroutineContinue(Object* behaviour, void* coroutine);
void CoroutineReleaseCallback(void* coroutine);
// Drops one reference; false once the record was freed.
bool CoroutineRelease(Coroutine& coroutine);
