/*
 * Builds, combines, takes apart and calls delegates, and makes the reflection objects that
 * describe a method. A combined delegate holds a flat array of single ones: Combine and Remove
 * unpack their operands with AppendInvocations and build the result with FromList, leaving the
 * operands unchanged. DynamicInvoke walks that array and reaches each method through its invoker.
 */
#include "Platform/Orrery/ClassLibrary/Delegate.h"

#include <vector>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/RuntimeInternal.h"
#include "Platform/Orrery/ShadowStack.h"

namespace orrery
{
namespace
{
// A combined delegate contributes the entries of its list, not itself, which keeps invocation
// lists from nesting. The cast is unchecked, so the delegate must be a MulticastDelegate.
void AppendInvocations(std::vector<Delegate*>& list, Delegate* delegate)
{
    auto* multicast = static_cast<MulticastDelegate*>(delegate);
    for (int32_t i = 0; i < multicast->GetInvocationCount(); ++i)
        list.push_back(multicast->GetInvocation(i));
}

// An empty list gives null and a single entry is returned as it is, so a new object is made only
// for two or more. The prototype supplies nothing but the class.
Delegate* FromList(Delegate* prototype, const std::vector<Delegate*>& list)
{
    if (list.empty())
        return nullptr;
    if (list.size() == 1)
        return list.front();
    auto* combined = static_cast<MulticastDelegate*>(NewObject(prototype->GetClass()));
    // The combined object carries the last entry's target and method, so GetTarget and GetMethod
    // answer for the delegate that is called last.
    combined->m_Target = list.back()->m_Target;
    combined->m_Method = list.back()->m_Method;
    combined->m_InvocationList = ArrayOf<Delegate*>::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        (*combined->m_InvocationList)[static_cast<int32_t>(i)] = list[i];
    return combined;
}
}

Delegate* Delegate::Create(Class* delegateClass, Object* target, const Method* method)
{
    // The list functions cast every Delegate to MulticastDelegate without a check, so other
    // classes are turned away here.
    if (!ClassDerivesFrom(delegateClass, ClassOf<MulticastDelegate>(), false))
        ThrowNew<ArgumentException>("The class is not a delegate type.");
    auto* delegate = static_cast<Delegate*>(NewObject(delegateClass));
    delegate->m_Target = target;
    delegate->m_Method = const_cast<Method*>(method);
    return delegate;
}

MethodInfo* MethodInfo::Of(const Method* method)
{
    auto* info = New<MethodInfo>();
    info->m_Method = const_cast<Method*>(method);
    return info;
}

String* MethodInfo::get_Name()
{
    return String::New(GetMethod()->name);
}

ReflectionType* MethodInfo::get_DeclaringType()
{
    return static_cast<ReflectionType*>(ReflectionTypeOf(TypeOfClass(GetMethod()->owner, false)));
}

ArrayOf<ParameterInfo*>* MethodInfo::GetParameters()
{
    const std::vector<Type*>& types = GetMethod()->parameters;
    auto* parameters = ArrayOf<ParameterInfo*>::New(static_cast<int32_t>(types.size()));
    for (size_t i = 0; i < types.size(); ++i)
    {
        auto* parameter = New<ParameterInfo>();
        parameter->m_ParameterType = static_cast<ReflectionType*>(ReflectionTypeOf(types[i]));
        (*parameters)[static_cast<int32_t>(i)] = parameter;
    }
    return parameters;
}

Object* Delegate::DynamicInvoke(void** arguments)
{
    const Method* method = GetMethod();
    // Its scope is the whole call: it is destroyed after the invoker returns or when an exception
    // passes through.
    MethodFrame frame(method);
    return method->invoker(method, m_Target, arguments);
}

bool Delegate::Equals(Object* other)
{
    if (other == nullptr || other->GetClass() != GetClass())
        return false;
    auto* delegate = static_cast<Delegate*>(other);
    return delegate->m_Target == m_Target && delegate->m_Method == m_Method;
}

int32_t Delegate::GetHashCode()
{
    // Mixes the two fields that Equals compares, so equal delegates hash alike. The next line
    // folds the upper half of the bits into the 32 that are returned.
    auto bits = reinterpret_cast<uintptr_t>(m_Method) ^ (reinterpret_cast<uintptr_t>(m_Target) >> 4);
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

Delegate* MulticastDelegate::Combine(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->GetClass() != b->GetClass())
        ThrowNew<ArgumentException>("Delegates must be of the same type.");
    std::vector<Delegate*> list;
    AppendInvocations(list, a);
    AppendInvocations(list, b);
    return FromList(a, list);
}

Delegate* MulticastDelegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    std::vector<Delegate*> list, removed;
    AppendInvocations(list, source);
    AppendInvocations(removed, value);
    // Tries starts from the highest possible one down, so the last matching run is removed. For A
    // B A B without A B, start begins at 4 - 2 + 1 = 3, is lowered to 2 before the first test,
    // matches there, and A B stays. A value longer than the source gives 0 and no test at all.
    for (size_t start = list.size() >= removed.size() ? list.size() - removed.size() + 1 : 0; start-- > 0;)
    {
        bool matches = true;
        for (size_t i = 0; i < removed.size() && matches; ++i)
            matches = list[start + i]->Equals(removed[i]);
        if (matches)
        {
            list.erase(list.begin() + static_cast<ptrdiff_t>(start), list.begin() + static_cast<ptrdiff_t>(start + removed.size()));
            return FromList(source, list);
        }
    }
    return source;
}

int32_t MulticastDelegate::GetInvocationCount() const
{
    // A null list counts as one, matching GetInvocation, which then returns the delegate itself.
    return m_InvocationList != nullptr ? m_InvocationList->GetLength() : 1;
}

Delegate* MulticastDelegate::GetInvocation(int32_t index)
{
    return m_InvocationList != nullptr ? (*m_InvocationList)[index] : this;
}

Object* MulticastDelegate::DynamicInvoke(void** arguments)
{
    // The qualified call picks the base version; a virtual call would come back here without end.
    if (m_InvocationList == nullptr)
        return Delegate::DynamicInvoke(arguments);
    Object* result = nullptr;
    // All entries receive the same arguments pointer. An exception from one leaves the loop, and
    // the later ones are not called.
    for (Delegate* delegate : *m_InvocationList)
        result = delegate->DynamicInvoke(arguments);
    return result;
}
}
