/*
 * Steps managed enumerators as coroutines of a script behaviour, with one native record for each.
 * Starting a coroutine runs its first step at once, and the value it yields decides what resumes
 * it: a delayed call, the end of another coroutine or the completion of an async operation.
 * Records are reference counted, and whatever is to resume a coroutine holds a reference, so a
 * step that arranges no resumption lets the record end. A record with a managed wrapper can
 * outlive its last reference in a shared list, until the wrapper lets go or the list is freed.
 */
#include "Runtime/Scripting/Coroutine.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/StringFormat.h"

// Does nothing for a node in no list, so CoroutineRelease may unlink a record that CoroutineStop
// already took out.
void CoroutineListNode::Unlink()
{
    if (!IsInList())
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

// The position must itself be linked, as its next node is dereferenced. That node's back link is
// set before position.next is overwritten, since afterwards the old successor could no longer be
// reached through it.
void CoroutineListNode::InsertAfter(CoroutineListNode& position)
{
    previous = &position;
    next = position.next;
    position.next->previous = this;
    position.next = this;
}

namespace
{
// After Update, not before the next frame.
constexpr int32_t kNextFrameModes = kDelayedCallAfterUpdate | kDelayedCallNextFrame;

bool CoroutineRun(Coroutine& coroutine, bool* threw);

void AddReference(Coroutine& coroutine)
{
    ++coroutine.referenceCount;
}

// The instance id that ties log messages to the behaviour, or 0 once the coroutine was stopped and
// has none.
int32_t LogContextOf(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

// The continuation holds the reference its caller added.
void QueueContinuation(Coroutine& coroutine, int32_t mode, float time)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        // With no manager nothing will resume the coroutine, so the reference meant for the
        // continuation is given back here; the record may be freed by this.
        CoroutineRelease(coroutine);
        return;
    }
    manager->CallDelayed(&CoroutineContinue, LogContextOf(coroutine), &coroutine, &CoroutineReleaseCallback, mode,
                         time, 0.0f);
}

void ReleaseOperation(AsyncOperation*& operation)
{
    if (operation != nullptr)
        operation->Release();
    operation = nullptr;
}

// Finished records that only their managed Coroutine keeps.
dynamic_array<Coroutine*>* s_HeldOnlyByManaged = nullptr;

// The enumerator may have been released already by CoroutineRelease; releasing an empty handle has
// no effect.
void FreeRecord(Coroutine* coroutine)
{
    coroutine->enumerator.Release();
    coroutine->managedObject.Release();
    FENRA_DELETE(coroutine, kMemScriptingNativeRuntime);
}

// Fills the gap with the last entry, so the order is not kept: removing A from A, B, C leaves C,
// B.
void ForgetHeldOnlyRecord(Coroutine* coroutine)
{
    if (s_HeldOnlyByManaged == nullptr)
        return;
    for (size_t i = 0; i < s_HeldOnlyByManaged->size(); ++i)
    {
        if ((*s_HeldOnlyByManaged)[i] == coroutine)
        {
            (*s_HeldOnlyByManaged)[i] = s_HeldOnlyByManaged->back();
            s_HeldOnlyByManaged->pop_back();
            return;
        }
    }
}

// A class that was not found is null and matches nothing, so its branch in ProcessCurrent is
// skipped.
bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr expected)
{
    return expected != nullptr && klass != nullptr && (klass == expected || ScriptingClassIsSubclassOf(klass, expected));
}

// Reads the float straight out of the managed object at the field's offset. Without such a field
// the wait is 0 seconds, which still means the next frame in ProcessCurrent.
float ReadWaitSeconds(ScriptingObjectPtr wait)
{
    ScriptingFieldPtr field = ScriptingClassGetFieldFromName(ScriptingObjectGetClass(wait), "m_Seconds");
    if (field == nullptr)
        return 0.0f;
    float seconds;
    std::memcpy(&seconds, reinterpret_cast<const char*>(wait) + ScriptingFieldGetOffset(field), sizeof seconds);
    return seconds;
}

void WaitForCoroutine(Coroutine& coroutine, Coroutine* inner)
{
    // A coroutine that has ended will not wake anyone, so the waiting one is stepped on at once
    // instead of being linked to it.
    if (inner == nullptr || inner->finished)
    {
        CoroutineContinue(coroutine.behaviour, &coroutine);
        return;
    }
    // A record has room for one waiter. The second one takes no reference and is not linked, so
    // nothing here resumes it.
    if (inner->waiter != nullptr)
    {
        ReportLogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!",
                         0, "", __LINE__, kLogModeLog, LogContextOf(coroutine));
        return;
    }
    // This reference belongs to the link between the two records; whoever breaks the link must
    // release it, be it CoroutineRun, CoroutineStop or CoroutineRelease.
    AddReference(coroutine);
    inner->waiter = &coroutine;
    coroutine.waitingFor = inner;
}

void WaitForOperation(Coroutine& coroutine, AsyncOperation& operation)
{
    // Taken before the branches because each of them hands it on, either to a queued continuation
    // or to the completion callback.
    AddReference(coroutine);
    if (operation.IsDone())
    {
        QueueContinuation(coroutine, kNextFrameModes, 0.0f);
        return;
    }
    // The operation has one callback slot. A second coroutine leaves the first one's callback
    // alone and goes on in the next frame, without waiting for the operation.
    if (operation.HasCompletionCallback())
    {
        ErrorStringWithInstanceID("This asynchronous operation is already being yielded from another coroutine. An "
                                  "asynchronous operation can only be yielded once.",
                                  LogContextOf(coroutine));
        QueueContinuation(coroutine, kNextFrameModes, 0.0f);
        return;
    }
    operation.SetCompletionCallback(
        [](Object* target, void* record) { CoroutineContinue(target, record); }, coroutine.behaviour, &coroutine,
        &CoroutineReleaseCallback);
    ReleaseOperation(coroutine.asyncOperation);
    // The record's own reference to the operation keeps it alive so that CoroutineStop can still
    // cancel the callback.
    operation.AddRef();
    coroutine.asyncOperation = &operation;
}

// Reads the enumerator's current value and arranges the resumption that fits its class. Each path
// that queues a continuation adds the reference for it first, because QueueContinuation takes that
// reference over.
void ProcessCurrent(Coroutine& coroutine)
{
    ScriptingObjectPtr enumerator = coroutine.enumerator.GetTarget();
    // A value-type enumerator is held boxed, and its method expects the address of the value
    // inside the box.
    void* self = ScriptingClassIsValueType(ScriptingObjectGetClass(enumerator)) ? ScriptingObjectUnbox(enumerator)
                                                                                 : static_cast<void*>(enumerator);
    void* noArguments[1] = {nullptr};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value =
        ScriptingInvokeDirect(coroutine.current, self, noArguments, LogContextOf(coroutine), &exception);
    // No continuation is queued after an exception, so the coroutine ends when its remaining
    // references are released.
    if (exception != nullptr)
        return;
    if (value == nullptr)
    {
        AddReference(coroutine);
        QueueContinuation(coroutine, kNextFrameModes, 0.0f);
        return;
    }
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);
    if (IsOfClass(klass, core.waitForSeconds))
    {
        AddReference(coroutine);
        const float seconds = ReadWaitSeconds(value);
        // NaN is only reported; the continuation is queued with it all the same.
        if (std::isnan(seconds))
            ErrorStringWithInstanceID("float.NaN has been passed into WaitForSeconds which will result in an infinite "
                                      "wait time.",
                                      LogContextOf(coroutine));
        // The next-frame mode applies along with the time, so a wait of 0 seconds does not resume
        // within the same pass.
        QueueContinuation(coroutine, kNextFrameModes, seconds);
    }
    else if (IsOfClass(klass, core.waitForFixedUpdate))
    {
        AddReference(coroutine);
        QueueContinuation(coroutine, kDelayedCallFixedStep, 0.0f);
    }
    else if (IsOfClass(klass, core.waitForEndOfFrame))
    {
        AddReference(coroutine);
        QueueContinuation(coroutine, kDelayedCallEndOfFrame, -1.0f);
    }
    else if (manager != nullptr && IsOfClass(klass, manager->GetCommonClasses().iEnumerator))
    {
        AddReference(coroutine);
        Coroutine* inner = nullptr;
        // Runs the inner enumerator's first step inside this call. False means it could not start
        // or threw in that step; the reference added above is then returned and the outer
        // coroutine is not resumed.
        if (!CoroutineStart(*coroutine.behaviour, value, nullptr, &inner))
        {
            CoroutineRelease(coroutine);
            return;
        }
        // The inner coroutine already ended in its first step, so there is nothing to wait for and
        // the outer one goes on in the next frame.
        if (inner == nullptr)
        {
            QueueContinuation(coroutine, kNextFrameModes, 0.0f);
            return;
        }
        inner->nested = true;
        coroutine.nested = true;
        // Links both ways, so that the end of the inner coroutine finds the outer one and stopping
        // the outer one can clear the inner one's pointer. The reference added above belongs to
        // this link.
        inner->waiter = &coroutine;
        coroutine.waitingFor = inner;
    }
    else if (IsOfClass(klass, core.coroutine))
        WaitForCoroutine(coroutine, CoroutineFromManaged(value));
    else if (AsyncOperation* operation = IsOfClass(klass, core.asyncOperation)
                                             ? static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(value))
                                             : nullptr)
        WaitForOperation(coroutine, *operation);
    else
    {
        // Values of other classes count as a yielded null.
        AddReference(coroutine);
        QueueContinuation(coroutine, kNextFrameModes, 0.0f);
    }
}

// Makes one step: moves the enumerator on, then handles the yielded value or, at its end, wakes
// the waiter. Returns false when the step's own reference was the last one, in which case the
// record must not be touched, as it may be freed. The caller's reference keeps it alive for the
// rest of the method.
bool CoroutineRun(Coroutine& coroutine, bool* threw)
{
    // Managed code run by this step may stop the coroutine and drop other references, so the step
    // holds one of its own.
    AddReference(coroutine);
    bool moved = false;
    // SetupCoroutine.InvokeMoveNext(enumerator, &moved): an object and a pointer value.
    void* movedAddress = &moved;
    void* arguments[2] = {coroutine.enumerator.GetTarget(), &movedAddress};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvokeDirect(GetCoreScriptingClasses()->setupCoroutineInvokeMoveNext, nullptr, arguments,
                          LogContextOf(coroutine), &exception);
    const bool movedOn = moved && exception == nullptr;

    // Read before the release because CoroutineRelease also returns true for an ended record that
    // its managed wrapper still holds; a count of 1 here reveals that case.
    const int32_t count = coroutine.referenceCount;
    // The step's reference; when it was the last, the coroutine was stopped meanwhile.
    if (!CoroutineRelease(coroutine) || count == 1)
        return false;
    if (threw != nullptr)
        *threw = exception != nullptr;
    // The waiter is not woken after an exception; it loses its link and its reference when this
    // record's last reference goes.
    if (exception != nullptr)
        return true;
    // The managed code may have stopped the coroutine during the step, which clears the behaviour;
    // the yielded value is then ignored.
    if (movedOn && coroutine.behaviour != nullptr)
    {
        ProcessCurrent(coroutine);
        return true;
    }
    if (!movedOn && coroutine.waiter != nullptr)
    {
        Coroutine* waiter = coroutine.waiter;
        // The links are cut before the waiter runs, because it may start waiting for something
        // else during that run.
        waiter->waitingFor = nullptr;
        coroutine.waiter = nullptr;
        if (waiter->behaviour != nullptr)
        {
            // Set before the waiter runs, so if it yields this same coroutine again,
            // WaitForCoroutine lets it go on at once.
            coroutine.finished = true;
            CoroutineRun(*waiter, nullptr);
        }
        // Gives back the reference of the link, whether or not the waiter ran.
        CoroutineRelease(*waiter);
    }
    return true;
}
}

// Returns true with *out set when the coroutine is waiting for something, and true with *out null
// when it ended in its first step without an exception. False means it could not start, or threw
// and ended.
bool CoroutineStart(ScriptBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method,
                    Coroutine** out)
{
    *out = nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    // Without the core library's enumerator methods no enumerator can be stepped.
    if (manager != nullptr && enumerator != nullptr && manager->GetCommonClasses().iEnumeratorMoveNext != nullptr &&
        manager->GetCommonClasses().iEnumeratorGetCurrent != nullptr)
    {
        // Resolves the interface methods to the implementations of this enumerator's class once,
        // so that later steps need no lookup.
        moveNext = ScriptingObjectGetVirtualMethod(enumerator, manager->GetCommonClasses().iEnumeratorMoveNext);
        current = ScriptingObjectGetVirtualMethod(enumerator, manager->GetCommonClasses().iEnumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        const core::string message = method != nullptr
                                         ? FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method))
                                         : core::string("Coroutine couldn't be started!");
        ReportLogMessage(message.c_str(), 0, "", __LINE__, kLogModeLog, behaviour.GetInstanceID());
        return false;
    }
    auto* coroutine = FENRA_NEW(Coroutine, kMemScriptingNativeRuntime)();
    // The strong handle keeps the managed enumerator from being collected between steps, when no
    // managed code may refer to it.
    coroutine->enumerator.AcquireStrong(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = &behaviour;
    coroutine->InsertAfter(behaviour.GetCoroutineList());

    bool threw = false;
    CoroutineRun(*coroutine, &threw);
    // Read while the starting reference is still held. A coroutine that yielded null has 2, its
    // own and the continuation's, and lives on; one that ended has 1 and is gone after the
    // release, so its pointer is not handed out.
    const int32_t count = coroutine->referenceCount;
    CoroutineRelease(*coroutine);
    if (count > 1)
    {
        *out = coroutine;
        return true;
    }
    return !threw;
}

void CoroutineStop(Coroutine& coroutine)
{
    coroutine.Unlink();
    // A continuation that still arrives finds no matching behaviour and is turned away in
    // CoroutineContinue.
    coroutine.behaviour = nullptr;
    if (Coroutine* inner = coroutine.waitingFor)
    {
        // Only the link is cut, so the inner coroutine itself runs on. The link's reference is
        // released here because the inner one can no longer do it; the record may be freed by
        // that, so nothing may use it afterwards.
        inner->waiter = nullptr;
        coroutine.waitingFor = nullptr;
        CoroutineRelease(coroutine);
    }
    else if (coroutine.asyncOperation != nullptr)
    {
        coroutine.asyncOperation->CancelCompletion();
    }
}

int32_t CoroutineContinue(Object* behaviour, void* record)
{
    auto& coroutine = *static_cast<Coroutine*>(record);
    // Refuses to step a coroutine that was stopped or belongs to another behaviour.
    if (behaviour == nullptr || behaviour != coroutine.behaviour)
    {
        ErrorString("Coroutine continue failure");
        return 1;
    }
    return CoroutineRun(coroutine, nullptr) ? 1 : 0;
}

void CoroutineReleaseCallback(void* record)
{
    CoroutineRelease(*static_cast<Coroutine*>(record));
}

// Returns false only when the record was freed. True also covers a finished record that its
// managed wrapper keeps, so it does not mean the coroutine is still running.
bool CoroutineRelease(Coroutine& coroutine)
{
    if (--coroutine.referenceCount > 0)
        return true;
    coroutine.finished = true;
    if (Coroutine* waiter = coroutine.waiter)
    {
        coroutine.waiter = nullptr;
        // Cleared before the waiter is released, so that its own release does not reach back into
        // this record. The waiter is dropped here without being resumed.
        waiter->waitingFor = nullptr;
        CoroutineRelease(*waiter);
    }
    if (coroutine.waitingFor != nullptr)
    {
        coroutine.waitingFor->waiter = nullptr;
        coroutine.waitingFor = nullptr;
    }
    coroutine.Unlink();
    if (coroutine.asyncOperation != nullptr)
    {
        // The operation's completion must not reach a freed record.
        AsyncOperation* operation = coroutine.asyncOperation;
        coroutine.asyncOperation = nullptr;
        operation->Release();
    }
    // Frees the managed enumerator even if the record stays on for its wrapper, which needs only
    // the finished flag.
    coroutine.enumerator.Release();
    // The wrapper still points to the record, and code may yield it later, so the record is parked
    // in the list instead of being freed.
    if (coroutine.heldByManagedObject)
    {
        if (s_HeldOnlyByManaged == nullptr)
            s_HeldOnlyByManaged = FENRA_NEW(dynamic_array<Coroutine*>, kMemScriptingNativeRuntime)(kMemScriptingNativeRuntime);
        s_HeldOnlyByManaged->push_back(&coroutine);
        return true;
    }
    FreeRecord(&coroutine);
    return false;
}

ScriptingObjectPtr CoroutineWrapManaged(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses()->coroutine;
    if (coroutine == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(klass);
    if (managed == nullptr)
        return nullptr;
    coroutine->heldByManagedObject = true;
    // Weak, so the native record does not keep the wrapper from being collected.
    coroutine->managedObject.AcquireWeak(managed);
    ScriptingObjectSetCachedPtr(managed, coroutine);
    return managed;
}

// A null wrapper gives null, which WaitForCoroutine treats as a finished coroutine.
Coroutine* CoroutineFromManaged(ScriptingObjectPtr managed)
{
    return static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(managed));
}

void CoroutineReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->heldByManagedObject)
        return;
    // The coroutine is still in use, so only the wrapper's hold ends; with the flag cleared, the
    // last CoroutineRelease frees the record instead of parking it.
    if (coroutine->referenceCount > 0)
    {
        coroutine->heldByManagedObject = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->Unlink();
    }
    // Taken off the list before it is freed, otherwise FreeCoroutinesHeldOnlyByManagedObjects
    // would free it again.
    ForgetHeldOnlyRecord(coroutine);
    FreeRecord(coroutine);
}

size_t GetCoroutinesHeldOnlyByManagedObjectCount()
{
    return s_HeldOnlyByManaged != nullptr ? s_HeldOnlyByManaged->size() : 0;
}

void FreeCoroutinesHeldOnlyByManagedObjects()
{
    if (s_HeldOnlyByManaged == nullptr)
        return;
    for (Coroutine* coroutine : *s_HeldOnlyByManaged)
    {
        // Clears the pointer in wrappers that are still alive, so that they do not lead to freed
        // records; a later release from such a wrapper passes null and does nothing. This must
        // come before FreeRecord, which gives up the weak handle.
        if (ScriptingObjectPtr managed = coroutine->managedObject.GetTarget())
            ScriptingObjectSetCachedPtr(managed, nullptr);
        FreeRecord(coroutine);
    }
    FENRA_DELETE(s_HeldOnlyByManaged, kMemScriptingNativeRuntime);
    // Reset so that the next parked record makes a new list.
    s_HeldOnlyByManaged = nullptr;
}
