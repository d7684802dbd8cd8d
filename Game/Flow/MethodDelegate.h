#pragma once

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Metadata.h"

namespace Game
{
// A delegate of type D calling the target's registered method of that name.
template<class D, class T>
D* MethodDelegate(T* target, const char* method, int parameters)
{
    return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), target,
                                                    orrery::FindMethodInHierarchy(orrery::ClassOf<T>(), method, parameters)));
}
}
