#pragma once

// Members reached through their registered names, for records whose fields
// are looked up by name (the player data's per-kind flags) and for calls into
// classes whose members may not all be present: a missing field or method is
// answered with null, and the caller then skips the step.

#include <string>

#include "Platform/Orrery/Metadata.h"

namespace Game
{
// The address of the object's instance field of that name and kind; null when it has none.
template<class T>
T* FieldByName(orrery::Object* object, const std::string& name, orrery::TypeKind kind)
{
    if (object == nullptr)
        return nullptr;
    const orrery::Field* field = orrery::FindFieldInHierarchy(object->GetClass(), name.c_str());
    if (field == nullptr || field->type->kind != kind || (field->flags & orrery::kFieldStatic) != 0)
        return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + field->offset);
}

// The class's method of that name and parameter count, looked up once per call site.
inline const orrery::Method* MethodByName(orrery::Class* klass, const char* name, int parameters)
{
    return orrery::FindMethodInHierarchy(klass, name, parameters);
}
}
