/*
 * Lets animation curves read and write float settings of a ParticleSystem through a table keyed by
 * name hash. The constructor has the modules' bindings fill the table and then sorts it, since
 * lookups are binary searches. GenerateBinding turns a name into the attribute, BindValue copies
 * that number to the bound curve, and the get and set calls use it to find the entry again. One
 * instance, held in s_Binding, is shared through the animation module between registration and
 * clean-up.
 */
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Particles/Modules/ParticleModulePropertyBindings.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// Owned by the two functions at the end; null before registration and again after clean-up, which
// makes a repeated call of either one do nothing.
ParticleSystemPropertyBinding* s_Binding = nullptr;

// Null for a missing target and for an object of another class, so the cast is reached only with a
// ParticleSystem.
ParticleSystem* BoundSystem(const BoundCurve& bound)
{
    return bound.target != nullptr && bound.target->IsDerivedFrom(ParticleSystem::s_ClassTypeRecord)
               ? static_cast<ParticleSystem*>(bound.target)
               : nullptr;
}
}

int32_t ParticlePropertyNameHash(const char* name)
{
    return int32_t(CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name))));
}

void PropertyBindingList::Add(const char* name, const IParticleSystemModulePropertyBindings* bindings, bool isBool,
                              int32_t index)
{
    m_Entries.push_back(PropertyBindingEntry{ParticlePropertyNameHash(name), bindings,
                                             isBool ? &PlainType::Bool : &PlainType::Float, index});
}

// Has to run after the last Add and before the first Find, which relies on ascending order of the
// signed hashes.
void PropertyBindingList::Sort()
{
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const PropertyBindingEntry& a, const PropertyBindingEntry& b) { return a.hash < b.hash; });
}

const PropertyBindingEntry* PropertyBindingList::Find(int32_t hash) const
{
    const auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash,
                                        [](const PropertyBindingEntry& entry, int32_t value) { return entry.hash < value; });
    // The search gives the first entry not below the hash, so equality is still to be tested: with
    // hashes 3 and 9, looking for 5 lands on 9 and yields null. The pointer refers into the array
    // and lasts until the next Add or Sort.
    return found != m_Entries.end() && found->hash == hash ? &*found : nullptr;
}

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding()
{
    for (const ParticleModuleValueBindings* bindings : GetParticleModulePropertyBindings())
        bindings->RegisterBindings(m_Table);
    m_Table.Sort();
}

// An unknown hash or a target that is no particle system reads as 0; the caller gets no other sign
// of it.
float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const PropertyBindingEntry* entry = m_Table.Find(bound.customBindingIndex);
    ParticleSystem* system = BoundSystem(bound);
    return entry != nullptr && system != nullptr ? entry->bindings->GetFloatValue(*system, entry->index) : 0.0f;
}

void ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const PropertyBindingEntry* entry = m_Table.Find(bound.customBindingIndex);
    ParticleSystem* system = BoundSystem(bound);
    if (entry == nullptr || system == nullptr)
        return;
    // The wait has to come before the write, or the job could still be reading the module while it
    // changes. Bindings that report no need for it skip the wait.
    if (entry->bindings->WritesWaitForJob(entry->index))
        system->SyncJobs();
    entry->bindings->SetFloatValue(*system, entry->index, value);
    system->SetDirty();
}

// The attribute is filled in even for an unknown name; only the return value tells whether the
// table has it.
bool ParticleSystemPropertyBinding::GenerateBinding(const core::string& attributeName, bool, GenericBinding& outBinding) const
{
    const int32_t hash = ParticlePropertyNameHash(attributeName.c_str());
    outBinding.attribute = uint32_t(hash);
    return m_Table.Find(hash) != nullptr;
}

const ClassTypeRecord* ParticleSystemPropertyBinding::BindValue(Object&, const GenericBinding& binding,
                                                               BoundCurve& outBound) const
{
    // The table holds bool and float values, so a curve of object references has nothing to bind
    // to.
    if (binding.isObjectReferenceCurve)
        return nullptr;
    // The hash travels as unsigned and comes back as signed with the same bits: -1 is stored as
    // 0xFFFFFFFF and found again as -1.
    outBound.customBindingIndex = int32_t(binding.attribute);
    const PropertyBindingEntry* entry = m_Table.Find(int32_t(binding.attribute));
    return entry != nullptr ? entry->valueType : nullptr;
}

void RegisterParticleSystemPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = FENRA_NEW(ParticleSystemPropertyBinding, kMemParticles)();
    animation->RegisterAnimationBinding(ParticleSystem::s_ClassTypeRecord, kParticleSystemBindingType, s_Binding);
}

void UnregisterParticleSystemPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    // Registering null takes the binding away from the animation module before the object is
    // freed, so the module is not left with a dangling pointer.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(ParticleSystem::s_ClassTypeRecord, kParticleSystemBindingType, nullptr);
    FENRA_DELETE(s_Binding, kMemParticles);
    s_Binding = nullptr;
}
