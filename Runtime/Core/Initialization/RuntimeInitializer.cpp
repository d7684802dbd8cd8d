#include "Runtime/Core/Initialization/RuntimeInitializer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"

uint64_t RuntimeInitializerTable::Register(RuntimeInitializeFunction initialize, RuntimeInitializeFunction cleanup,
                                           int order, void* userData)
{
    if (m_Count >= kMaxEntries)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d", m_Count,
                      kMaxEntries);
        ReportLogMessage(message, 0, "", __LINE__, kLogModeError | kLogModeFatal, 0);
        std::_Exit(-1);
    }
    Entry& entry = m_Entries[m_Count++];
    entry = Entry{order, userData, initialize, cleanup, m_NextId++, false};
    return entry.id;
}

void RuntimeInitializerTable::Unregister(uint64_t id)
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].id != id)
            continue;
        m_Entries[i] = m_Entries[m_Count - 1];
        m_Entries[--m_Count] = Entry{};
        return;
    }
}

void RuntimeInitializerTable::SortByOrder()
{
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void RuntimeInitializerTable::ExecuteInitializations()
{
    SortByOrder();
    // The count is read on every step: entries that an initialize function
    // registers are appended and run in this same pass.
    for (int i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.done)
            continue;
        RuntimeInitializeFunction initialize = entry.initialize;
        void* userData = entry.userData;
        initialize(userData);
        m_Entries[i].done = true;
    }
}

void RuntimeInitializerTable::ExecuteCleanup()
{
    SortByOrder();
    for (int i = m_Count - 1; i >= 0; --i)
    {
        Entry& entry = m_Entries[i];
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
        entry.done = false;
    }
}

namespace
{
// Constant-initialised, so that registrars may run in any static initialiser.
constinit RuntimeInitializerTable s_RuntimeInitializers;
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(RuntimeInitializeFunction initialize,
                                                                         RuntimeInitializeFunction cleanup, int order,
                                                                         void* userData)
    : m_Id(Register(initialize, cleanup, order, userData))
{
}

RegisterRuntimeInitializeAndCleanup::~RegisterRuntimeInitializeAndCleanup()
{
    Unregister(m_Id);
}

uint64_t RegisterRuntimeInitializeAndCleanup::Register(RuntimeInitializeFunction initialize,
                                                       RuntimeInitializeFunction cleanup, int order, void* userData)
{
    return s_RuntimeInitializers.Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Unregister(uint64_t id)
{
    s_RuntimeInitializers.Unregister(id);
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    s_RuntimeInitializers.ExecuteInitializations();
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    s_RuntimeInitializers.ExecuteCleanup();
}
