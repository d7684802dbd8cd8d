/*
 * Gathers the sub-emitters that can fire in three passes: drop entries without a system on an
 * active game object, sort the rest by type and instance id, then copy them without repeats. The
 * output has no markers between types, so the three counts are what tells a reader where births
 * end and collisions begin.
 */
#include "Runtime/Particles/Modules/SubModule.h"

#include <algorithm>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"

void SubModule::GetSubEmitters(SubEmitterList& out) const
{
    // Reset before the enabled test, so a reused list reads as empty while the module is disabled;
    // old array slots are not wiped.
    out.birthCount = out.collisionCount = out.deathCount = 0;
    if (!m_Enabled)
        return;
    struct Entry
    {
        ParticleSystem* system;
        int32_t type;
        int32_t properties;
    };
    Entry kept[SubEmitterList::kMaxEntries];
    size_t count = 0;
    for (const SubEmitterData& data : subEmitters)
    {
        ParticleSystem* system = data.emitter.Resolve();
        const GameObject* gameObject = system != nullptr ? system->GetGameObjectPtr() : nullptr;
        // The cap keeps both kept and the equally large output arrays from overflowing.
        if (gameObject == nullptr || !gameObject->IsActive() || count == SubEmitterList::kMaxEntries)
            continue;
        kept[count++] = Entry{system, data.type, data.properties};
    }
    std::sort(kept, kept + count, [](const Entry& a, const Entry& b) {
        return a.type != b.type ? a.type < b.type : a.system->GetInstanceID() < b.system->GetInstanceID();
    });
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Comparing neighbours is enough because the sort put equal pairs side by side. One system
        // listed under two types stays twice.
        if (i > 0 && kept[i].type == kept[i - 1].type && kept[i].system == kept[i - 1].system)
            continue;
        out.systems[written] = kept[i].system;
        out.properties[written] = kept[i].properties;
        ++written;
        if (kept[i].type == kSubEmitterBirth)
            ++out.birthCount;
        else if (kept[i].type == kSubEmitterCollision)
            ++out.collisionCount;
        else
            ++out.deathCount;
    }
}

bool SubModule::InheritsSize() const
{
    // Looks at the raw settings, so entries count even while the module is disabled or their
    // system is not active.
    return std::any_of(subEmitters.begin(), subEmitters.end(),
                       [](const SubEmitterData& data) { return (data.properties & kSubEmitterInheritSize) != 0; });
}
