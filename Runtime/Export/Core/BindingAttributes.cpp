/*
 * Backs the text forms of the value types by handing both kinds of format string to one composite
 * formatter, and gives the binding attributes a shared name check that answers null and empty
 * names with different exceptions.
 */
#include "Runtime/Export/Core/BindingAttributes.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"

namespace FenraEngine
{
orrery::String* EngineString::Format(orrery::String* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    return orrery::FormatComposite(format, arguments);
}

orrery::String* EngineString::Format(const char* format, orrery::ArrayOf<orrery::Object*>* arguments)
{
    return orrery::FormatComposite(format, arguments);
}
}

namespace FenraEngine::Bindings
{
orrery::String* CheckedName(orrery::String* name, const char* parameterName)
{
    if (name == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException(parameterName));
    // Null has to be ruled out before this test, because the length is read through the pointer.
    if (name->GetLength() == 0)
        orrery::Throw(orrery::MakeArgumentException("The name must not be empty.", parameterName));
    return name;
}
}
