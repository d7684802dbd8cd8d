#pragma once

// Finding the loaded objects of the animator's player tests by name.

#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/BaseObject.h"

namespace animator_test_objects
{
// The first live object of the class with that name, or null.
template<typename T>
T* FindNamed(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(T::s_ClassTypeRecord, found, false);
    for (Object* object : found)
        if (std::strcmp(object->GetName(), name) == 0)
            return static_cast<T*>(object);
    return nullptr;
}
}
