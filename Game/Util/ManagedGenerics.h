#pragma once

// Helpers of the game's generic managed classes. A generic game class is a
// C++ template over the managed classes with a tag class standing for its
// generic definition ("Singleton`1", "FixedList`1", ...); the class of each
// instantiation is made from the template's definition on first request and
// has its own static block.

#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace Game
{
// The static block of a class, whose layout S its registration gives.
template<class S>
S& StaticsOf(orrery::Class* klass)
{
    return *static_cast<S*>(orrery_api_class_static_data(klass));
}

// typeof(T).Name.
template<class T>
std::string TypeNameOf()
{
    return orrery_api_class_name(orrery::ClassOf<T>());
}

// The class of Instance::Base (the instantiation over T), made from
// Instance::kDefinition under the generic definition's tag class.
template<class Instance, class DefinitionTag, class T>
orrery::Class* InstantiateGameGeneric()
{
    if (orrery::Class* made = orrery::g_ClassSlot<typename Instance::Base>.Get())
        return made;
    orrery::Class* const arguments[] = {orrery::ClassOf<T>()};
    return orrery::InstantiateGenericClass(Instance::kDefinition, orrery::ClassOf<DefinitionTag>(), arguments);
}
}
