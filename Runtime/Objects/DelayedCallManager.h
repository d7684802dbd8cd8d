#pragma once

// Runs callbacks on behalf of objects at a later time or frame: a behaviour's
// first Start, Invoke and InvokeRepeating, coroutine resumption and delayed
// destruction. Every call belongs to an object (by instance id); a call whose
// object is gone at its due time is dropped after its cleanup runs. The
// player loop runs Update several times per frame, each time with a mask of
// the mode bits whose calls may run at that point. Calls run by due time,
// calls due at the same time in the order they were queued (a repetition
// counts as queued again). Main thread only.
//
// The calls sit in one array sorted by (due time, sequence number); a call
// that ran or was cancelled leaves an empty slot behind that the end of the
// pass packs. Calls queued since the last pass wait in a second array and are
// merged in when the next pass starts; repetitions due again in the same pass
// go to a small heap that the pass walks beside the array.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"

enum DelayedCallMode : int32_t
{
    // Base time is the fixed-step time; runs in the fixed-step pass.
    kDelayedCallFixedStep = 1 << 0,
    // Base time is at most the variable-step time; runs in the pass after the scripts' update.
    kDelayedCallAfterUpdate = 1 << 1,
    // Runs in the early pass of the frame.
    kDelayedCallEarlyInFrame = 1 << 2,
    // Runs no earlier than the next frame (also for every repetition).
    kDelayedCallNextFrame = 1 << 3,
    // Runs after a scene has been loaded and integrated.
    kDelayedCallAfterSceneLoad = 1 << 4,
    // Runs at the end of the frame.
    kDelayedCallEndOfFrame = 1 << 5,
    // Still runs, while its object exists, when the manager is cleared.
    kDelayedCallRunOnClear = 1 << 6,
};

// What the manager reads of the time manager.
class DelayedCallTimeSource
{
public:
    virtual ~DelayedCallTimeSource() = default;
    // The time that scripts read.
    virtual double GetCurTime() const = 0;
    virtual double GetFixedTime() const = 0;
    virtual double GetVariableTime() const = 0;
    virtual int32_t GetFrameCount() const = 0;
};

class DelayedCallManager : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // The answer 1 of a one-shot callback lets the cleanup run.
    using Callback = int32_t (*)(Object* object, void* userData);
    using CleanupCallback = void (*)(void* userData);
    using CompareCallback = int32_t (*)(void* userData, void* compareData);

    // A repeating call runs at most this often in one pass; one that falls
    // further behind skips the repetitions it missed.
    static constexpr int kMaxRepeatsPerPass = 100;

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);

    // The source of times and frame counts; without one all read 0.
    void SetTimeSource(const DelayedCallTimeSource* source) { m_TimeSource = source; }

    // Queues a call due delay seconds after the base time of the mode; a
    // non-zero repeatRate repeats it every repeatRate seconds of due time.
    void CallDelayed(Callback callback, int objectInstanceID, void* userData, CleanupCallback cleanup, int32_t mode,
                     float delay, float repeatRate);
    // Runs the due calls of the mode bits in mask.
    void Update(int32_t mask);
    // Removes the object's calls with that callback (and, with compare, whose
    // user data it accepts against compareData), running their cleanups.
    void CancelCalls(int objectInstanceID, Callback callback, CompareCallback compare = nullptr,
                     void* compareData = nullptr);
    void CancelAllCalls(int objectInstanceID, Callback callback, Callback otherCallback);
    // Runs the calls marked to run on clear, then every cleanup; empties the queue.
    void ClearAll();

    // Clears the queue, then leaves the manager table.
    void CleanupBeforeDestroy() override;

    size_t GetQueuedCallCount() const { return m_QueuedCount; }

private:
    // One cache line.
    struct DelayedCall
    {
        double time;
        // The order of calls due at the same time.
        uint64_t sequence;
        void* userData;
        // Null: the slot is empty (the call ran or was cancelled).
        Callback callback;
        CleanupCallback cleanup;
        int32_t frame;
        // Not 0: the call repeats.
        float repeatRate;
        int32_t objectInstanceID;
        int32_t passStamp;
        // The pass of the latest run and the runs in it, for the repeat bound.
        int32_t runPass;
        uint8_t runsInPass;
        // The DelayedCallMode bits.
        uint8_t mode;
    };
    static_assert(sizeof(DelayedCall) == 64);
    using CallArray = dynamic_array<DelayedCall>;

    static bool RunsBefore(const DelayedCall& a, const DelayedCall& b)
    {
        return a.time < b.time || (a.time == b.time && a.sequence < b.sequence);
    }
    // A new slot at the end of the queued calls, for a call with the next sequence number.
    DelayedCall& AddQueued(double time);
    // A call that keeps its sequence number.
    void AddToQueued(const DelayedCall& call);
    // Sorts the calls queued since the last pass into the array.
    void MergeQueued();
    // Packs the slots the pass emptied and queues the repetitions it left over.
    void FinishPass();
    void QueueRepetition(DelayedCall& call, double now, int32_t frame);
    // The object's earliest queued call that matches accepts, or null; holder: the array it is in.
    template<typename Matches>
    DelayedCall* FindEarliest(int objectInstanceID, Matches& matches, CallArray*& holder);
    // Removes the object's calls that matches accepts, running their cleanups.
    template<typename Matches>
    void CancelCallsWhere(int objectInstanceID, Matches matches);
    double GetCurTime() const;
    int32_t GetFrameCount() const;

    // m_Calls[m_Head..] in run order; the slots before m_Head are free.
    CallArray m_Calls{kMemManager};
    size_t m_Head = 0;
    // Empty slots in m_Calls[m_Head..].
    size_t m_EmptySlots = 0;
    // Calls queued since the last pass started, in the order they came.
    CallArray m_Queued{kMemManager};
    size_t m_QueuedEmptySlots = 0;
    // m_Queued is in run order already.
    bool m_QueuedInOrder = true;
    // A binary heap (earliest first) of the repetitions queued during a pass.
    CallArray m_Repetitions{kMemManager};
    uint64_t m_NextSequence = 0;
    size_t m_QueuedCount = 0;
    // The end of the slots a pass has emptied, for FinishPass.
    size_t m_VisitedEnd = 0;
    int32_t m_PassCounter = 0;
    // Changes when a pass starts or the queue is cleared: a pass started
    // before stops walking (a pass run from a callback, a clear).
    uint32_t m_WalkGeneration = 0;
    const DelayedCallTimeSource* m_TimeSource = nullptr;
};

// The manager of the manager table's slot, or null while none is loaded.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();
