/*
 * Maps property names to getter and setter functions through parallel arrays that share one index.
 * Register fills the arrays, GenerateBinding turns a name into its hash, and BindValue turns that
 * hash into an index stored in the bound curve. Reads and writes then go straight to the function
 * at that index without another search.
 */
#include "Runtime/Objects/GenericPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
uint32_t HashName(const char* name, size_t length)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, length));
}
}

void GenericPropertyBinding::Register(const char* name, const ClassTypeRecord& valueType, Getter getter, Setter setter)
{
    if (m_Count >= kMaxProperties)
    {
        ErrorString(FormatString("A property binding holds at most %u properties; \"%s\" is not registered.", kMaxProperties, name));
        return;
    }
    m_Hashes[m_Count] = HashName(name, strlen(name));
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = &valueType;
    ++m_Count;
}

int GenericPropertyBinding::FindProperty(uint32_t hash) const
{
    // The first match wins, so names registered in one binding need distinct hashes for each to be
    // reachable.
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Hashes[i] == hash)
            return static_cast<int>(i);
    return -1;
}

bool GenericPropertyBinding::IsBoundIndex(const BoundCurve& bound) const
{
    // With three properties registered, indices 0 to 2 pass. The sign is tested before the cast to
    // unsigned.
    return bound.target != nullptr && bound.customBindingIndex >= 0 && static_cast<uint32_t>(bound.customBindingIndex) < m_Count;
}

float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    if (!IsBoundIndex(bound))
        return 0.0f;
    return m_Getters[bound.customBindingIndex](*bound.target, bound);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    // An unbound curve is ignored silently, just as reading one gives 0.
    if (IsBoundIndex(bound))
        m_Setters[bound.customBindingIndex](*bound.target, bound, value);
}

bool GenericPropertyBinding::GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve, GenericBinding& outBinding) const
{
    const uint32_t hash = HashName(attributeName.c_str(), attributeName.size());
    // Object reference curves are refused since the accessors carry only floats. On failure the
    // output binding is left untouched.
    if (isObjectReferenceCurve || FindProperty(hash) < 0)
        return false;
    outBinding.attribute = hash;
    return true;
}

const ClassTypeRecord* GenericPropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const
{
    const int index = FindProperty(binding.attribute);
    if (index < 0 || binding.isObjectReferenceCurve)
        return nullptr;
    outBound.target = &target;
    outBound.customBindingIndex = index;
    // The caller gets the registered value type; null means nothing was bound.
    return m_ValueTypes[index];
}
