#include "Runtime/Objects/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"

namespace
{
// Spare nodes beyond this are freed: after a pass that ran many calls, fewer are queued again.
constexpr size_t kMaxSpareNodes = 4096;
}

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
    return *GetDelayedCallManagerPtr();
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_Calls.end())
{
}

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
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = m_TimeSource != nullptr ? m_TimeSource->GetFixedTime() : 0.0;
    if (mode & kDelayedCallAfterUpdate)
        base = std::min(m_TimeSource != nullptr ? m_TimeSource->GetVariableTime() : 0.0, base);
    if (!(mode & (kDelayedCallFixedStep | kDelayedCallAfterUpdate)))
        base = GetCurTime();

    DelayedCall call{};
    call.time = base + static_cast<double>(delay);
    call.frame = (mode & kDelayedCallNextFrame) ? GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = mode;
    call.passStamp = m_PassCounter;
    call.runPass = m_PassCounter - 1;
    Enqueue(call);
}

void DelayedCallManager::Enqueue(const DelayedCall& call)
{
    // The end as hint costs nothing for a call due no earlier than the last
    // one, and still places the call after its equals otherwise.
    if (m_SpareNodes.empty())
    {
        m_Calls.insert(m_Calls.end(), call);
        return;
    }
    CallNode node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    node.value() = call;
    m_Calls.insert(m_Calls.end(), std::move(node));
}

DelayedCallManager::DelayedCall DelayedCallManager::TakeForReuse(CallQueue::iterator it)
{
    CallNode node = m_Calls.extract(it);
    const DelayedCall call = node.value();
    if (m_SpareNodes.size() < kMaxSpareNodes)
        m_SpareNodes.push_back(std::move(node));
    return call;
}

void DelayedCallManager::EraseCall(CallQueue::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_Calls.erase(it);
}

void DelayedCallManager::RunRepeating(CallQueue::iterator it, Object& owner, double now, int32_t frame)
{
    // The call's own node is queued again.
    CallNode node = m_Calls.extract(it);
    DelayedCall& next = node.value();
    if (next.runPass != m_PassCounter)
    {
        next.runPass = m_PassCounter;
        next.runsInPass = 0;
    }
    ++next.runsInPass;
    next.time += static_cast<double>(next.repeatRate);
    if (next.runsInPass >= kMaxRepeatsPerPass && next.time <= now)
    {
        // Too far behind: skip to the first due time after now, keeping the
        // cadence of the due times where the rate allows.
        if (next.repeatRate > 0.0f)
            next.time += std::floor((now - next.time) / next.repeatRate + 1.0) * next.repeatRate;
        if (next.time <= now)
            next.time = std::nextafter(now, DBL_MAX);
    }
    if (next.mode & kDelayedCallNextFrame)
        next.frame = frame + 1;

    const Callback callback = next.callback;
    void* const userData = next.userData;
    CallQueue::iterator inserted = m_Calls.insert(m_Calls.end(), std::move(node));
    // A repetition due before the call the walk looks at next is visited in this pass too.
    if (m_NextIterator == m_Calls.end() || inserted->time < m_NextIterator->time)
        m_NextIterator = inserted;
    callback(&owner, userData);
}

void DelayedCallManager::Update(int32_t mask)
{
    double now = GetCurTime();
    int32_t frame = GetFrameCount();
    ++m_PassCounter;

    m_NextIterator = m_Calls.begin();
    while (m_NextIterator != m_Calls.end() && m_NextIterator->time <= now)
    {
        CallQueue::iterator it = m_NextIterator++;
        const DelayedCall& call = *it;
        if (!(call.mode & mask) || call.passStamp == m_PassCounter || call.frame > frame)
            continue;

        Object* owner = Object::FindLiveObject(call.objectInstanceID);
        if (owner == nullptr)
        {
            const DelayedCall dropped = TakeForReuse(it);
            if (dropped.cleanup != nullptr)
                dropped.cleanup(dropped.userData);
        }
        else if (call.repeat)
        {
            RunRepeating(it, *owner, now, frame);
        }
        else
        {
            const DelayedCall ran = TakeForReuse(it);
            if (ran.callback(owner, ran.userData) == 1 && ran.cleanup != nullptr)
                ran.cleanup(ran.userData);
        }
    }
    m_NextIterator = m_Calls.end();
}

template<typename Matches>
void DelayedCallManager::CancelCallsWhere(int objectInstanceID, Matches matches)
{
    for (CallQueue::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        CallQueue::iterator current = it++;
        if (current->objectInstanceID != objectInstanceID || !matches(*current))
            continue;
        DelayedCall removed = *current;
        EraseCall(current);
        if (removed.cleanup != nullptr)
            removed.cleanup(removed.userData);
        // The cleanup may have cancelled further calls: start over.
        it = m_Calls.begin();
    }
}

void DelayedCallManager::CancelCalls(int objectInstanceID, Callback callback, CompareCallback compare,
                                     void* compareData)
{
    CancelCallsWhere(objectInstanceID, [&](const DelayedCall& call) {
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
    CallQueue calls;
    calls.swap(m_Calls);
    m_NextIterator = m_Calls.end();
    m_SpareNodes.clear();
    for (const DelayedCall& call : calls)
    {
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
    ClearAll();
    GlobalGameManager::CleanupBeforeDestroy();
}
