/*
 * Compares references by native pointer, with a zero pointer equal to null; Equals hands its cast
 * argument to op_Equality.
 */
#include "Runtime/Export/Core/TrackedReference.h"

#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr)
        return y == nullptr || y->m_Ptr == 0;
    if (y == nullptr)
        return x->m_Ptr == 0;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(orrery::Object* other)
{
    // A null or an object of an unrelated class becomes null here, which matches only while this
    // m_Ptr is zero.
    auto* theirs = other != nullptr && orrery_api_class_has_ancestor(other->GetClass(), orrery::ClassOf<TrackedReference>())
                       ? static_cast<TrackedReference*>(other)
                       : nullptr;
    return op_Equality(theirs, this);
}
}
