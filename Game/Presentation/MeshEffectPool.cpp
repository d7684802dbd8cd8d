/*
 * Lends a fixed set of entries to owners, giving an owner that already holds one the same entry
 * again.
 */
#include "Game/Presentation/MeshEffectPool.h"

namespace Game
{
MeshEffectEntry* MeshEffectPool::GetFree(FenraEngine::GameObject* owner)
{
    for (MeshEffectEntry* entry : *entries)
        if (entry->owner == owner)
            return entry;
    // An entry without a live owner stays reserved while fading below 0.98: 0.5 is skipped, 0.99
    // is handed out.
    for (MeshEffectEntry* entry : *entries)
        if (!Object::op_Implicit(entry->owner) && !(entry->fading && entry->value < 0.98f))
        {
            entry->owner = owner;
            return entry;
        }
    FenraEngine::Debug::LogWarning(orrery::String::New("MeshEffectPool: no free entry"));
    return nullptr;
}

void MeshEffectPool::Construct()
{
    entries = orrery::List<MeshEffectEntry*>::New();
    for (int32_t i = 0; i < kEntries; ++i)
        entries->Add(orrery::New<MeshEffectEntry>());
    Singleton::Construct();
}
}
