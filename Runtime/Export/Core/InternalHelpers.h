#pragma once

// Small classes of namespace FenraEngineInternal: the engine's stack and the
// delegate helpers over the runtime's reflection.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"

namespace FenraEngineInternal
{
// The runtime's non-generic stack under the engine's name.
class GenericStack : public orrery::Stack
{
};

// Extensions of the method object.
class MethodInfoExtensions : public orrery::Object
{
public:
    // A delegate of the type calling the method on the target.
    static orrery::Delegate* CreateDelegate(orrery::MethodInfo* method, orrery::ReflectionType* delegateType,
                                            orrery::Object* target);
};

// Extensions of delegates.
class DelegateExtensions : public orrery::Object
{
public:
    // NullReferenceException for a null delegate.
    static orrery::MethodInfo* GetMethodInfo(orrery::Delegate* self);
};

class DelegateFactory : public orrery::Object
{
public:
    // A delegate of the type calling the (static) method.
    static orrery::Delegate* CreateDelegate(orrery::ReflectionType* type, orrery::MethodInfo* method);
};
}
