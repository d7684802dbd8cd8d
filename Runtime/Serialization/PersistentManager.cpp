/*
 * Holds one process-wide pointer, constant-initialized to null; installing another manager
 * replaces the pointer and deletes nothing.
 */
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
constinit PersistentManager* s_CurrentPersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_CurrentPersistentManager;
}

void SetPersistentManagerPtr(PersistentManager* manager)
{
    s_CurrentPersistentManager = manager;
}
