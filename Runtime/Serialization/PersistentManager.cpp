#include "Runtime/Serialization/PersistentManager.h"

namespace
{
constinit PersistentManager* s_PersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

void SetPersistentManagerPtr(PersistentManager* manager)
{
    s_PersistentManager = manager;
}
