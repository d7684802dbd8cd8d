#pragma once

// The static fields of a UI library class: the block the managed runtime
// keeps for the class's Statics struct.

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"

namespace FenraEngine::UI
{
template<class C>
typename C::Statics& StaticsOf()
{
    return *static_cast<typename C::Statics*>(orrery_api_class_static_data(orrery::ClassOf<C>()));
}
}
