/*
 * Keeps callbacks for objects, named by instance id, and runs the due ones in order from Update.
 * New calls wait in m_Queued and are merged into the sorted m_Calls when a pass starts, while
 * repeats made during a pass sit in the heap m_Repetitions and may run again in it. FinishPass
 * then packs m_Calls and moves leftover repeats to m_Queued. Cancelling only nulls a call's
 * callback, so no entry moves under a running pass. Callbacks may re-enter the manager; a changed
 * m_WalkGeneration tells an outer Update that its position is stale.
 */
#include "Runtime/Objects/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"

constinit ClassTypeRecord DelayedCallManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
    .factory = &ObjectFactory<DelayedCallManager>, .className = "DelayedCallManager", .persistentTypeID = 98,
    .size = sizeof(DelayedCallManager)};

void RegisterClass_DelayedCallManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&DelayedCallManager::s_ClassTypeRecord});
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGameManagerAt(kDelayedCallManagerSlot));
}

DelayedCallManager& GetDelayedCallManager()
{
    // The slot must be filled; callers that cannot be sure of that use the pointer form and test
    // it.
    return *GetDelayedCallManagerPtr();
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

double DelayedCallManager::GetCurTime() const
{
    return m_TimeSource != nullptr ? m_TimeSource->GetCurTime() : 0.0;
}

int32_t DelayedCallManager::GetFrameCount() const
{
    return m_TimeSource != nullptr ? m_TimeSource->GetFrameCount() : 0;
}

void DelayedCallManager::CallDelayed(Callback callback, int objectInstanceID, void* userData,
                                     CleanupCallback cleanup, int32_t mode, float delay, float repeatRate)
{
    // The largest double is neutral for the min below. With both modes set the earlier clock wins:
    // fixed time 2.00, variable time 2.25 and a delay of 0.5 make the call due at 2.50.
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = m_TimeSource != nullptr ? m_TimeSource->GetFixedTime() : 0.0;
    if (mode & kDelayedCallAfterUpdate)
        base = std::min(m_TimeSource != nullptr ? m_TimeSource->GetVariableTime() : 0.0, base);
    if (!(mode & (kDelayedCallFixedStep | kDelayedCallAfterUpdate)))
        base = GetCurTime();

    DelayedCall& call = AddQueued(base + static_cast<double>(delay));
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    // The first frame the call may run in: queued in frame 7, it waits for frame 8. The -1 sets no
    // such limit.
    call.frame = (mode & kDelayedCallNextFrame) ? GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.objectInstanceID = objectInstanceID;
    // Update advances the counter before it merges, so a call queued between passes carries an
    // older stamp and may run in the next one.
    call.passStamp = m_PassCounter;
    // One behind on purpose, so that the first QueueRepetition sees a new pass and starts its run
    // count from zero.
    call.runPass = m_PassCounter - 1;
    call.runsInPass = 0;
    call.mode = static_cast<uint8_t>(mode);
    ++m_QueuedCount;
}

DelayedCallManager::DelayedCall& DelayedCallManager::AddQueued(double time)
{
    // Comparing times is enough here because a new call takes the newest sequence number.
    // AddToQueued handles calls with older numbers and needs the full order.
    if (!m_Queued.empty() && time < m_Queued.back().time)
        m_QueuedInOrder = false;
    DelayedCall& call = m_Queued.emplace_back();
    call.time = time;
    call.sequence = m_NextSequence++;
    return call;
}

void DelayedCallManager::AddToQueued(const DelayedCall& call)
{
    if (!m_Queued.empty() && RunsBefore(call, m_Queued.back()))
        m_QueuedInOrder = false;
    m_Queued.push_back(call);
}

// Brings m_Calls back to one sorted run from m_Head to its end, choosing the cheapest way that
// fits. Must run before Update takes its index, since entries may move.
void DelayedCallManager::MergeQueued()
{
    // Cancelled calls are dropped here.
    if (m_QueuedEmptySlots != 0)
    {
        m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                      [](const DelayedCall& call) { return call.callback == nullptr; }),
                       m_Queued.end());
        m_QueuedEmptySlots = 0;
    }
    if (m_Queued.empty())
    {
        m_QueuedInOrder = true;
        return;
    }
    if (!m_QueuedInOrder)
        std::sort(m_Queued.begin(), m_Queued.end(), &RunsBefore);
    m_QueuedInOrder = true;
    const size_t count = m_Queued.size();
    const size_t live = m_Calls.size() - m_Head;
    if (live == 0)
    {
        // The swap hands the old storage to m_Queued, whose stale contents are cleared at the end.
        m_Calls.swap(m_Queued);
        m_Head = 0;
        m_EmptySlots = 0;
    }
    else if (!RunsBefore(m_Queued.front(), m_Calls.back()))
    {
        // The earliest new call does not run before the last existing one, so appending keeps the
        // order.
        m_Calls.insert(m_Calls.end(), m_Queued.begin(), m_Queued.end());
    }
    else if (m_Head >= count)
    {
        // Into the free slots at the front: the write position never passes the read position.
        DelayedCall* out = m_Calls.begin() + (m_Head - count);
        DelayedCall* a = m_Calls.begin() + m_Head;
        DelayedCall* const aEnd = m_Calls.end();
        const DelayedCall* b = m_Queued.begin();
        const DelayedCall* const bEnd = m_Queued.end();
        // With m_Head 3 and two new calls, writing starts at slot 1 and reading at slot 3. Each
        // new call placed closes the gap by one, so once both are in, the remaining old calls
        // already lie where they belong.
        while (b != bEnd)
            *out++ = (a != aEnd && RunsBefore(*a, *b)) ? *a++ : *b++;
        m_Head -= count;
    }
    else
    {
        // From the back, into slots added at the end.
        const size_t oldSize = m_Calls.size();
        // Growing may move the storage, so the pointers below are taken afterwards.
        m_Calls.resize_uninitialized(oldSize + count);
        DelayedCall* out = m_Calls.end();
        DelayedCall* a = m_Calls.begin() + oldSize;
        DelayedCall* const aBegin = m_Calls.begin() + m_Head;
        const DelayedCall* b = m_Queued.end();
        const DelayedCall* const bBegin = m_Queued.begin();
        // With four old calls and two new ones, writing goes down from slot 6. When the new calls
        // run out, the old ones still unread are already in place.
        while (b != bBegin)
            *--out = (a != aBegin && RunsBefore(*(b - 1), *(a - 1))) ? *--a : *--b;
    }
    m_Queued.clear();
}

void DelayedCallManager::QueueRepetition(DelayedCall& next, double now, int32_t frame)
{
    if (next.runPass != m_PassCounter)
    {
        next.runPass = m_PassCounter;
        next.runsInPass = 0;
    }
    ++next.runsInPass;
    // The next due time builds on the previous one, not on now, so late passes do not shift the
    // rhythm. A call due at 1.0 with rate 0.5 runs for 1.0, 1.5 and 2.0 in a pass at 2.2, if the
    // limit allows, and is next due at 2.5.
    next.time += static_cast<double>(next.repeatRate);
    // At the limit, a next time of 3.0 with rate 0.5 and now 10.2 skips floor(7.2 / 0.5 + 1) = 15
    // steps to 10.5.
    if (next.runsInPass >= kMaxRepeatsPerPass && next.time <= now)
    {
        // Too far behind: skip to the first due time after now, keeping the
        // cadence of the due times where the rate allows.
        if (next.repeatRate > 0.0f)
            next.time += std::floor((now - next.time) / next.repeatRate + 1.0) * next.repeatRate;
        // Reached with a negative rate, or one too small to move the time past now. The smallest
        // step beyond now ends the repeats for this pass.
        if (next.time <= now)
            next.time = std::nextafter(now, DBL_MAX);
    }
    if (next.mode & kDelayedCallNextFrame)
        next.frame = frame + 1;
    // Queued again: due in this pass too when its time has come.
    next.sequence = m_NextSequence++;
    m_Repetitions.push_back(next);
    // The standard heap keeps its largest element in front; the swapped arguments make that the
    // earliest call.
    std::push_heap(m_Repetitions.begin(), m_Repetitions.end(),
                   [](const DelayedCall& a, const DelayedCall& b) { return RunsBefore(b, a); });
}

void DelayedCallManager::Update(int32_t mask)
{
    // Time and frame are read once, so the whole pass judges calls against the same moment.
    const double now = GetCurTime();
    const int32_t frame = GetFrameCount();
    ++m_PassCounter;
    const uint32_t generation = ++m_WalkGeneration;
    MergeQueued();
    m_VisitedEnd = std::max(m_VisitedEnd, m_Head);
    auto laterFirst = [](const DelayedCall& a, const DelayedCall& b) { return RunsBefore(b, a); };

    size_t index = m_Head;
    for (;;)
    {
        while (index < m_Calls.size() && m_Calls[index].callback == nullptr)
            ++index;
        while (!m_Repetitions.empty() && m_Repetitions.front().callback == nullptr)
        {
            // Cancelled repeats are dropped only when they reach the front. Nulling the callback
            // leaves the heap order intact.
            std::pop_heap(m_Repetitions.begin(), m_Repetitions.end(), laterFirst);
            m_Repetitions.pop_back();
        }
        const bool arrayDue = index < m_Calls.size() && m_Calls[index].time <= now;
        const bool repetitionDue = !m_Repetitions.empty() && m_Repetitions.front().time <= now;
        if (!arrayDue && !repetitionDue)
            break;
        const bool fromRepetitions = repetitionDue && (!arrayDue || RunsBefore(m_Repetitions.front(), m_Calls[index]));
        DelayedCall& next = fromRepetitions ? m_Repetitions.front() : m_Calls[index];
        if (!(next.mode & mask) || next.passStamp == m_PassCounter || next.frame > frame)
        {
            // Stays queued: in place, or (a repetition) with the calls queued during the pass.
            if (fromRepetitions)
            {
                // Copied first because next refers to the heap's front, which the pop moves.
                // Leaving the call in the heap would bring it up again at once and the loop would
                // not end.
                const DelayedCall kept = next;
                std::pop_heap(m_Repetitions.begin(), m_Repetitions.end(), laterFirst);
                m_Repetitions.pop_back();
                AddToQueued(kept);
            }
            else
                ++index;
            continue;
        }
        // What the run needs is read before the slot is emptied or the heap changes.
        const Callback callback = next.callback;
        void* const userData = next.userData;
        const CleanupCallback cleanup = next.cleanup;
        const int32_t ownerID = next.objectInstanceID;
        const bool repeats = next.repeatRate != 0.0f;
        DelayedCall repetition;
        if (repeats)
            repetition = next;
        if (fromRepetitions)
        {
            std::pop_heap(m_Repetitions.begin(), m_Repetitions.end(), laterFirst);
            m_Repetitions.pop_back();
        }
        else
        {
            // Emptied before any callback runs, so a cancel from inside it cannot find this call
            // and clean it up a second time.
            next.callback = nullptr;
            ++m_EmptySlots;
            m_VisitedEnd = std::max(m_VisitedEnd, ++index);
        }

        // The owner is looked up only now. If it is gone the callback is skipped, the cleanup
        // runs, and a repeating call ends as well.
        Object* owner = Object::FindLiveObject(ownerID);
        if (owner == nullptr)
        {
            --m_QueuedCount;
            if (cleanup != nullptr)
                cleanup(userData);
        }
        else if (repeats)
        {
            // Queued before the callback runs, so that a callback cancelling its own call finds
            // the next repeat. The call stays counted in m_QueuedCount throughout.
            QueueRepetition(repetition, now, frame);
            callback(owner, userData);
        }
        else
        {
            --m_QueuedCount;
            // For a one-shot call the callback's result decides: only 1 makes the manager run the
            // cleanup. A repeating call's result is ignored.
            if (callback(owner, userData) == 1 && cleanup != nullptr)
                cleanup(userData);
        }
        // A nested Update or a ClearAll from the callback or cleanup has changed the arrays. The
        // index no longer fits, and the later walk or the clear has taken over the bookkeeping.
        if (generation != m_WalkGeneration)
            return;
    }
    FinishPass();
}

void DelayedCallManager::FinishPass()
{
    // Cancelled slots beyond the visited range count too, so this holds only when no live call is
    // left.
    if (m_EmptySlots == m_Calls.size() - m_Head)
    {
        // Every queued call ran or was cancelled (the common end of a pass).
        m_Calls.clear();
        m_Head = 0;
        m_EmptySlots = 0;
    }
    else
    {
        // The emptied slots are packed towards the end of the visited range, so the calls after it stay put.
        DelayedCall* const first = m_Calls.begin() + m_Head;
        DelayedCall* out = m_Calls.begin() + m_VisitedEnd;
        // Walking backwards keeps the order: visited slots A, empty, empty, D become empty, empty,
        // A, D, and m_Head moves on by two.
        for (DelayedCall* in = out; in != first;)
        {
            --in;
            if (in->callback != nullptr)
                *--out = *in;
        }
        m_EmptySlots -= static_cast<size_t>(out - first);
        m_Head = static_cast<size_t>(out - m_Calls.begin());
        // With ten slots and m_Head at 6, 12 exceeds 10 and everything is packed. Smaller gaps
        // stay, since MergeQueued can use the free front.
        if (m_EmptySlots * 2 > m_Calls.size() - m_Head || m_Head * 2 > m_Calls.size())
        {
            // Many cancelled calls further on, or a free front larger than the queue: pack all to the start.
            DelayedCall* kept = m_Calls.begin();
            for (DelayedCall* in = m_Calls.begin() + m_Head; in != m_Calls.end(); ++in)
            {
                if (in->callback != nullptr)
                    *kept++ = *in;
            }
            m_Calls.resize_uninitialized(static_cast<size_t>(kept - m_Calls.begin()));
            m_Head = 0;
            m_EmptySlots = 0;
        }
    }
    m_VisitedEnd = m_Head;
    // Live repeats not due in this pass join the ordinary queue, and the next Update merges them.
    for (const DelayedCall& repetition : m_Repetitions)
    {
        if (repetition.callback != nullptr)
            AddToQueued(repetition);
    }
    m_Repetitions.clear();
}

template<typename Matches>
DelayedCallManager::DelayedCall* DelayedCallManager::FindEarliest(int objectInstanceID, Matches& matches,
                                                                  CallArray*& holder)
{
    DelayedCall* earliest = nullptr;
    auto consider = [&](DelayedCall& call, CallArray& array) {
        // The caller's predicate comes last, so it is asked only about live calls of this object
        // that would beat the best found so far.
        if (call.callback == nullptr || call.objectInstanceID != objectInstanceID ||
            (earliest != nullptr && !RunsBefore(call, *earliest)) || !matches(call))
            return false;
        earliest = &call;
        holder = &array;
        return true;
    };
    // The array is in run order: its first match is its earliest.
    for (DelayedCall* call = m_Calls.begin() + m_Head; call != m_Calls.end(); ++call)
    {
        if (consider(*call, m_Calls))
            break;
    }
    // This queue may be unsorted and the heap is only partly ordered, so both are searched to the
    // end.
    for (DelayedCall& call : m_Queued)
        consider(call, m_Queued);
    for (DelayedCall& call : m_Repetitions)
        consider(call, m_Repetitions);
    return earliest;
}

template<typename Matches>
void DelayedCallManager::CancelCallsWhere(int objectInstanceID, Matches matches)
{
    // In run order; a cleanup may change what matches, so each removal looks again from the start.
    CallArray* holder = nullptr;
    while (DelayedCall* found = FindEarliest(objectInstanceID, matches, holder))
    {
        // Copied because the cleanup may queue or cancel calls and so move the storage found
        // points into.
        const DelayedCall removed = *found;
        found->callback = nullptr;
        // Repetitions need no counter: Update and FinishPass test their callbacks directly.
        if (holder == &m_Calls)
            ++m_EmptySlots;
        else if (holder == &m_Queued)
            ++m_QueuedEmptySlots;
        --m_QueuedCount;
        if (removed.cleanup != nullptr)
            removed.cleanup(removed.userData);
    }
}

void DelayedCallManager::CancelCalls(int objectInstanceID, Callback callback, CompareCallback compare,
                                     void* compareData)
{
    CancelCallsWhere(objectInstanceID, [&](const DelayedCall& call) {
        // Without a compare function, every call of this object with the callback is cancelled.
        // Otherwise a nonzero result selects the call by its user data.
        return call.callback == callback && (compare == nullptr || compare(call.userData, compareData) != 0);
    });
}

void DelayedCallManager::CancelAllCalls(int objectInstanceID, Callback callback, Callback otherCallback)
{
    CancelCallsWhere(objectInstanceID, [&](const DelayedCall& call) {
        return call.callback == callback || call.callback == otherCallback;
    });
}

void DelayedCallManager::ClearAll()
{
    // Calls queued or cancelled by the callbacks below do not touch the calls being cleared.
    CallArray calls(kMemManager);
    for (CallArray* from : {&m_Calls, &m_Queued, &m_Repetitions})
    {
        // Slots before m_Head are free space with stale contents and must not be collected.
        for (size_t i = from == &m_Calls ? m_Head : 0; i < from->size(); ++i)
        {
            if ((*from)[i].callback != nullptr)
                calls.push_back((*from)[i]);
        }
        from->clear();
    }
    std::sort(calls.begin(), calls.end(), &RunsBefore);
    m_Head = 0;
    m_EmptySlots = 0;
    m_QueuedEmptySlots = 0;
    m_QueuedInOrder = true;
    m_VisitedEnd = 0;
    m_QueuedCount = 0;
    // Makes an Update that is still on the stack return instead of walking the emptied arrays.
    ++m_WalkGeneration;
    for (const DelayedCall& call : calls)
    {
        // Only calls with this mode run early, due or not, and only for a live owner. Unlike in
        // Update, the cleanup follows whatever the callback returns.
        if (call.mode & kDelayedCallRunOnClear)
        {
            if (Object* owner = Object::FindLiveObject(call.objectInstanceID))
                call.callback(owner, call.userData);
        }
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    // Comes before the base class's cleanup, because clearing can still run callbacks and cleanups
    // that use this manager.
    ClearAll();
    GlobalGameManager::CleanupBeforeDestroy();
}
