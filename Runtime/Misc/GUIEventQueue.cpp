/*
 * Creates the one GUI event queue on first request and implements its removal and search over
 * events kept in arrival order.
 */
#include "Runtime/Misc/GUIEventQueue.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"

namespace
{
RuntimeStatic<GUIEventQueue> s_GUIEventQueue(kMemInput, "Input", "GUIEventManager", kRuntimeStaticCreateOnFirstUse);
}

GUIEventQueue& GetGUIEventQueue()
{
    return s_GUIEventQueue.Get();
}

bool GUIEventQueue::PopFront(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventQueue::RemoveAt(size_t index)
{
    if (index < m_Events.size())
        m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(index));
}

const InputEvent* GUIEventQueue::FindLastEventOfDisplay(int32_t display) const
{
    // Runs from the newest event backwards. The returned pointer refers into the deque, so it must
    // not be used after an event is removed.
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        if (it->displayIndex == display)
            return &*it;
    }
    return nullptr;
}
