#pragma once

// Runtime initializer registry. Global objects are not built by the static
// initialisers of the program image: each registers an initialize and a
// cleanup function with an order number instead. The initialize functions run
// in ascending order once the runtime's basic services stand; the cleanup
// functions run in descending order at the very end of shutdown.

#include <cstdint>

using RuntimeInitializeFunction = void (*)(void* userData);

// A fixed table of registrations; the process has one (see
// RegisterRuntimeInitializeAndCleanup), and tests build their own.
class RuntimeInitializerTable
{
public:
    static constexpr int kMaxEntries = 700;

    // Appends an entry and returns its id. A full table reports the limit and
    // ends the process: the build registers more than the table holds.
    uint64_t Register(RuntimeInitializeFunction initialize, RuntimeInitializeFunction cleanup, int order, void* userData);
    // Removes the entry with this id (the last entry takes its place).
    void Unregister(uint64_t id);
    // Runs, in ascending order, every initialize function that has not run yet.
    void ExecuteInitializations();
    // Runs every cleanup function in descending order; afterwards nothing counts as initialized.
    void ExecuteCleanup();

    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order = 0;
        void* userData = nullptr;
        RuntimeInitializeFunction initialize = nullptr;
        RuntimeInitializeFunction cleanup = nullptr;
        uint64_t id = 0;
        bool done = false;
    };

    void SortByOrder();

    Entry m_Entries[kMaxEntries] = {};
    int m_Count = 0;
    uint64_t m_NextId = 0;
};

// Static registrar: its constructor registers with the process's table, its
// destructor (at process exit) removes the entry again.
class RegisterRuntimeInitializeAndCleanup
{
public:
    RegisterRuntimeInitializeAndCleanup(RuntimeInitializeFunction initialize, RuntimeInitializeFunction cleanup,
                                        int order = 0, void* userData = nullptr);
    ~RegisterRuntimeInitializeAndCleanup();
    RegisterRuntimeInitializeAndCleanup(const RegisterRuntimeInitializeAndCleanup&) = delete;
    RegisterRuntimeInitializeAndCleanup& operator=(const RegisterRuntimeInitializeAndCleanup&) = delete;

    static uint64_t Register(RuntimeInitializeFunction initialize, RuntimeInitializeFunction cleanup, int order,
                             void* userData);
    static void Unregister(uint64_t id);
    // Called by the runtime set-up, and again after the engine modules have registered.
    static void ExecuteInitializations();
    // Called once, at the end of shutdown.
    static void ExecuteCleanup();

private:
    uint64_t m_Id;
};
