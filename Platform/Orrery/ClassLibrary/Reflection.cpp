// System.Type's names.
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Metadata.h"

namespace orrery
{
String* ReflectionType::get_Name()
{
    const Type* type = GetType();
    return String::New((type->klass->name + (type->byRef ? "&" : "")).c_str());
}

String* ReflectionType::get_Namespace()
{
    const Class* klass = GetType()->klass;
    while (klass->enclosing != nullptr)
        klass = klass->enclosing;
    return String::New(klass->namespaceName.c_str());
}
}
