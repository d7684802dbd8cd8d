#pragma once

// System.Delegate and System.MulticastDelegate: a method with its target, and
// the invocation list of combined delegates. Delegate types of the class
// libraries derive from MulticastDelegate.

#include "Platform/Orrery/Object.h"

namespace orrery
{
struct Method;

class Delegate : public Object
{
public:
    // A delegate of the class (derived from Delegate) that calls the method on the target.
    static Delegate* Create(Class* delegateClass, Object* target, const Method* method);

    Object* GetTarget() const { return m_Target; }
    const Method* GetMethod() const { return static_cast<const Method*>(m_Method); }
    // Calls the method with arguments in the runtime's form; managed exceptions propagate.
    virtual Object* DynamicInvoke(void** arguments);

    // Same class, target and method.
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    Object* m_Target;
    void* m_Method;
};

class ReflectionType;

// System.Reflection.ParameterInfo: one declared parameter of a method.
class ParameterInfo : public Object
{
public:
    ReflectionType* get_ParameterType() { return m_ParameterType; }

    ReflectionType* m_ParameterType;
};

// System.Reflection.MethodInfo: the reflection object of a method, a new one per request.
class MethodInfo : public Object
{
public:
    static MethodInfo* Of(const Method* method);
    const Method* GetMethod() const { return static_cast<const Method*>(m_Method); }

    String* get_Name();
    ReflectionType* get_DeclaringType();
    // A new array each call, in declaration order.
    ArrayOf<ParameterInfo*>* GetParameters();

    void* m_Method;
};

class MulticastDelegate : public Delegate
{
public:
    // Null when either is null gives the other; otherwise a delegate that calls a's list, then b's.
    static Delegate* Combine(Delegate* a, Delegate* b);
    // Removes the last occurrence of value's invocation list from source's; null when nothing stays.
    static Delegate* Remove(Delegate* source, Delegate* value);

    // Every delegate of the invocation list in order; the result of the last.
    Object* DynamicInvoke(void** arguments) override;
    // The delegates this one calls, itself alone when it was not combined.
    int32_t GetInvocationCount() const;
    Delegate* GetInvocation(int32_t index);

    ArrayOf<Delegate*>* m_InvocationList;  // null: this delegate alone
};
}
