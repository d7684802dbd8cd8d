#pragma once

// A bare particle system for the module tests' animatable values: writes a
// value by its name through the particle property binding and reads it back.

#include <gtest/gtest.h>

#include <cstddef>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemPropertyBinding.h"
#include "Tests/Support/TestGameObjects.h"

class BoundParticleSystem
{
public:
    BoundParticleSystem()
    {
        StartGameObjectClasses();
        m_System = static_cast<ParticleSystem*>(Object::ProduceObject(
            ParticleSystem::s_ClassTypeRecord, &ParticleSystem::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }
    ~BoundParticleSystem() { DestroyAndFreeObject(m_System); }
    BoundParticleSystem(const BoundParticleSystem&) = delete;
    BoundParticleSystem& operator=(const BoundParticleSystem&) = delete;

    ParticleSystem& System() { return *m_System; }
    bool Binds(const char* name)
    {
        GenericBinding generic;
        return m_Binding.GenerateBinding(name, false, generic);
    }
    // Writes the value under the name and returns what the name then reads.
    float Write(const char* name, float value)
    {
        GenericBinding generic;
        EXPECT_TRUE(m_Binding.GenerateBinding(name, false, generic)) << name;
        BoundCurve bound;
        bound.target = m_System;
        m_Binding.BindValue(*m_System, generic, bound);
        m_Binding.SetFloatValue(bound, value);
        return m_Binding.GetFloatValue(bound);
    }
    // The names registered by the module that registers `enabledName`.
    size_t CountNamesOfModule(const char* enabledName) const
    {
        const auto* bindings = m_Binding.GetTable().Find(ParticlePropertyNameHash(enabledName))->bindings;
        size_t names = 0;
        for (const PropertyBindingEntry& entry : m_Binding.GetTable().GetEntries())
            names += entry.bindings == bindings;
        return names;
    }

private:
    ParticleSystem* m_System = nullptr;
    ParticleSystemPropertyBinding m_Binding;
};
