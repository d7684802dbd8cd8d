#pragma once

// Reflection over the registration tables as the class library offers it:
// method lookup by name, binding flags and exact parameter types, the
// primitive-type test, assembly-qualified names and the type lookup by them,
// and delegate creation that checks the method against the delegate type.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Orrery/Object.h"

namespace orrery
{
struct Method;
class Delegate;
class MethodInfo;
class ReflectionType;

// System.Reflection.BindingFlags.
enum BindingFlags : int32_t
{
    kBindingDeclaredOnly = 2,
    kBindingInstance = 4,
    kBindingStatic = 8,
    kBindingPublic = 16,
    kBindingNonPublic = 32,
    kBindingInvokeMethod = 256,
};

// Type.GetMethod (name, flags, parameter types): the first method of the name
// whose parameters are exactly the given classes (none by reference), among
// the class's own methods and, unless kBindingDeclaredOnly, the non-private
// ones of its bases. Null when none matches.
const Method* FindMethodWithFlags(const Class* klass, std::string_view name, int32_t bindingFlags,
                                  std::span<Class* const> parameterTypes);

// Type.InvokeMember (name, flags, no binder, target, arguments) of the type
// object: calls the first method found as FindMethodWithFlags finds it whose
// parameters take the arguments as they are (null for a reference parameter,
// an instance of a reference parameter's class, a boxed value of a value
// parameter's exact type); a null array is no arguments. Only methods are
// invoked: ArgumentException without kBindingInvokeMethod;
// MissingMethodException when nothing fits. The method's exceptions go on to
// the caller.
Object* InvokeMember(ReflectionType* type, String* name, int32_t bindingFlags, Object* target, ArrayOf<Object*>* arguments);

// Type.GetCustomAttributes (attributeType, inherit): the attributes the
// registration tables attach to the class that are instances of the attribute
// class, in an array of that class; with inherit those of its bases follow,
// nearest base first.
Array* GetCustomAttributes(const Class* klass, Class* attributeClass, bool inherit);

// Type.GetMethods (flags): the methods that the flags select, constructors
// excluded, in table order: the class's own, then (unless
// kBindingDeclaredOnly) the non-private instance ones of each base, nearest first.
ArrayOf<MethodInfo*>* GetMethods(const Class* klass, int32_t bindingFlags);

// MethodInfo.GetCustomAttributes (attributeType, inherit): the method's
// attributes that are instances of the attribute class; with inherit those of
// the virtual methods it overrides follow, nearest base first.
Array* GetCustomAttributes(const Method* method, Class* attributeClass, bool inherit);

// Type.IsPrimitive: booleans, characters, the integer and floating-point numbers and the pointer-sized integers.
bool IsPrimitiveClass(const Class* klass);

// Type.FullName: "Namespace.Outer+Inner", generic arguments following as
// "[[argument's qualified name],[...]]".
std::string FullTypeName(const Class* klass);
// Type.AssemblyQualifiedName: "Namespace.Outer+Inner, Assembly, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
std::string AssemblyQualifiedName(const Class* klass);

// Type.GetType (name, false): the class of a "Namespace.Name[+Nested][, Assembly...]" name,
// or null. A name without assembly is looked up in the fallback assembly (when
// given), then in the core library. Generic instances are not looked up.
Class* FindClassByQualifiedName(std::string_view name, const char* fallbackAssembly);

// Delegate.CreateDelegate (type, target, method): raises ArgumentException
// unless the class is a delegate type, an instance method gets a target of its
// class (a static one none), and the method's parameters and result are those
// of the delegate's Invoke, a reference-type parameter also accepting a base
// of the delegate's. With anyReferenceParameter every reference-type
// parameter accepts every reference type: for callers that pass only values
// they have checked against the method themselves.
Delegate* CreateDelegate(Class* delegateClass, Object* target, const Method* method, bool anyReferenceParameter = false);
}
