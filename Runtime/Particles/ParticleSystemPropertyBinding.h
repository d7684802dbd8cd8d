#pragma once

// The animation binding of the particle system class: animation clips name
// module settings ("ClampVelocityModule.dampen"), the binding turns a name
// into the CRC-32 hash that its table is sorted by, and reads and writes the
// bound float on a system through the module's bindings. Writes first wait
// for the system's update job; reads do not.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"

class IParticleSystemModulePropertyBindings;

struct PropertyBindingEntry
{
    int32_t hash;
    const IParticleSystemModulePropertyBindings* bindings;
    const ClassTypeRecord* valueType;
    int32_t index;
};

// The animatable values by hash; sorted once every module has registered.
class PropertyBindingList
{
public:
    PropertyBindingList() : m_Entries(kMemParticles) {}
    void Add(const char* name, const IParticleSystemModulePropertyBindings* bindings, bool isBool, int32_t index);
    void Sort();
    // Null when no value has that hash.
    const PropertyBindingEntry* Find(int32_t hash) const;
    const dynamic_array<PropertyBindingEntry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<PropertyBindingEntry> m_Entries;
};

// The hash of an animatable name: the standard CRC-32 of its bytes.
int32_t ParticlePropertyNameHash(const char* name);

class ParticleSystemPropertyBinding final : public IAnimationBinding
{
public:
    ParticleSystemPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, int) const override {}
    int GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override;
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const override;
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return {}; }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return {}; }

    const PropertyBindingList& GetTable() const { return m_Table; }

private:
    PropertyBindingList m_Table;
};

inline constexpr int kParticleSystemBindingType = 27;

// Made and registered by the class set-up while the animation module answers; removed by its clean-up.
void RegisterParticleSystemPropertyBinding();
void UnregisterParticleSystemPropertyBinding();
