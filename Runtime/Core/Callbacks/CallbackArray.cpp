/*
 * Adds, finds and removes entries in the fixed array behind every callback list. The first m_Count
 * slots are the live ones, without gaps, and their order is the call order. Function and user data
 * together identify an entry; hasUserData takes no part in the match.
 */
#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Core/Logging/LogAssert.h"

bool CallbackArrayBase::RegisterEntry(AnyFunction function, bool hasUserData, void* userData)
{
    if (function == nullptr)
    {
        ErrorString("Callback registration failed: no function given.");
        return false;
    }
    if (m_Count >= kMaxCallback)
    {
        ReportLogMessage("Callback registration failed. Increase kMaxCallback.", 0, "", __LINE__,
                         kLogModeError | kLogModeFatal, 0);
        return false;
    }
    m_Entries[m_Count++] = Entry{function, userData, hasUserData};
    return true;
}

void CallbackArrayBase::UnregisterEntry(AnyFunction function, void* userData)
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != function || m_Entries[i].userData != userData)
            continue;
        // Shifting, rather than moving the last entry into the gap, keeps the call order.
        for (uint32_t j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        m_Entries[--m_Count] = Entry{};
        return;
    }
}

bool CallbackArrayBase::HasEntry(AnyFunction function, void* userData) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function == function && m_Entries[i].userData == userData)
            return true;
    }
    return false;
}
