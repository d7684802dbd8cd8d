/*
 * Turns a name into an id with one internal call, after which comparing and printing use the id
 * alone and the text is gone.
 */
#include "Runtime/Export/Core/PropertyName.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
PropertyName::PropertyName(orrery::String* name) : id(PropertyNameUtils::PropertyNameFromString(name).id) {}

bool PropertyName::Equals(orrery::Object* other) const
{
    // The class is checked before unboxing, so null or a boxed value of another type gives false
    // and is never read as an id.
    return other != nullptr && other->GetClass() == orrery::ClassOf<PropertyName>() &&
           orrery::Unbox<PropertyName>(other).id == id;
}

orrery::String* PropertyName::ToString() const
{
    return FormatValues(texts::kPropertyNameFormat, {id});
}

PropertyName PropertyNameUtils::PropertyNameFromString(orrery::String* name)
{
    static orrery::InternalCall<int32_t(orrery::String*, int32_t*)> s_Call(
        "FenraEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,FenraEngine.PropertyName&)");
    PropertyName result;
    s_Call(name, &result.id);
    return result;
}
}
