/*
 * Answers reflection queries over the runtime's Class and Method records: finding and invoking
 * methods, collecting attributes, writing and resolving type names, and creating delegates. Member
 * searches share one pattern: they walk from a class up through its parents, filter with
 * MatchesBinding and stop early for DeclaredOnly. Name lookup splits a qualified name into
 * assembly, namespace and nested parts, then searches the image. CreateDelegate checks target and
 * signature through Binds before it makes the delegate.
 */
#include "Platform/Orrery/ClassLibrary/Reflection.h"

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/RuntimeInternal.h"

namespace orrery
{
namespace
{
bool IsStatic(const Method& method)
{
    return (method.flags & kMethodStatic) != 0;
}

bool IsPublic(const Method& method)
{
    return (method.flags & kMethodAccessMask) == kMethodPublic;
}

bool IsPrivate(const Method& method)
{
    return (method.flags & kMethodAccessMask) == kMethodPrivate;
}

// A caller has to ask for both a kind (instance or static) and a visibility; flags that leave out
// either one match nothing. NonPublic covers every access level other than public. The inherited
// argument tells whether the method was found on a base of the class being searched.
bool MatchesBinding(const Method& method, int32_t bindingFlags, bool inherited)
{
    const bool kindWanted = IsStatic(method) ? (bindingFlags & kBindingStatic) != 0 : (bindingFlags & kBindingInstance) != 0;
    const bool visibilityWanted = IsPublic(method) ? (bindingFlags & kBindingPublic) != 0 : (bindingFlags & kBindingNonPublic) != 0;
    // Private members of a base are not members of the derived class; statics of bases are not inherited.
    if (inherited && (IsPrivate(method) || IsStatic(method)))
        return false;
    return kindWanted && visibilityWanted;
}

// Needs the same classes in the same order, with no conversions. A by-reference parameter never
// matches, since the wanted types are plain classes.
bool HasParameters(const Method& method, std::span<Class* const> parameterTypes)
{
    if (method.parameters.size() != parameterTypes.size())
        return false;
    for (size_t i = 0; i < parameterTypes.size(); ++i)
        if (method.parameters[i]->byRef || method.parameters[i]->klass != parameterTypes[i])
            return false;
    return true;
}

void AppendTypeName(const Class* klass, std::string& name)
{
    // The recursion writes the outermost class first, and only that one adds its namespace, which
    // gives names like "Space.Outer+Inner".
    if (klass->enclosing != nullptr)
    {
        AppendTypeName(klass->enclosing, name);
        name += '+';
    }
    else if (!klass->namespaceName.empty())
    {
        name += klass->namespaceName;
        name += '.';
    }
    name += klass->name;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

Class* FindNested(Class* outer, std::string_view name)
{
    for (Class* nested : outer->nestedClasses)
        if (nested->name == name)
            return nested;
    return nullptr;
}

// Resolves a name without its assembly part. For "A.B.Outer+Inner" the plus is at 9, the last dot
// before it at 3, so class "Outer" is looked up in namespace "A.B" and "Inner" among its nested
// classes. The result is null as soon as one step fails.
Class* FindInImage(const Image* image, std::string_view typeName)
{
    if (image == nullptr)
        return nullptr;
    const size_t plus = typeName.find('+');
    const std::string_view topName = typeName.substr(0, plus);
    // Searched only in the part before the first plus, so a dot in a nested name is not taken for
    // the end of the namespace.
    const size_t dot = topName.rfind('.');
    const std::string namespaceName(dot == std::string_view::npos ? std::string_view() : topName.substr(0, dot));
    const std::string name(dot == std::string_view::npos ? topName : topName.substr(dot + 1));
    Class* klass = FindClassInImage(image, namespaceName.c_str(), name.c_str());
    // Each round goes one nesting level deeper. On the last one next is npos, which as a length
    // takes the rest of the name.
    for (size_t start = plus; klass != nullptr && start != std::string_view::npos;)
    {
        const size_t next = typeName.find('+', start + 1);
        klass = FindNested(klass, typeName.substr(start + 1, next == std::string_view::npos ? next : next - start - 1));
        start = next;
    }
    return klass;
}

Image* ImageOfAssembly(std::string_view assemblyName)
{
    // A string_view need not end in a null character, so the name is copied before its C string is
    // passed on.
    const std::string name(assemblyName);
    return orrery_api_image_of_assembly(orrery_api_open_assembly(name.c_str()));
}

// Whether a value of the delegate's type may be passed where the method expects its own.
bool Accepts(const Type* methodType, const Type* delegateType, bool anyReference)
{
    if (methodType->byRef != delegateType->byRef)
        return false;
    // Equal classes always fit. Beyond that both must be reference types, because a value type has
    // its own layout and cannot stand in for another.
    if (methodType->klass == delegateType->klass)
        return true;
    if (!methodType->klass->IsReferenceType() || !delegateType->klass->IsReferenceType())
        return false;
    // The method's parameter may be a base of the delegate's: a method taking Object fits a
    // delegate that passes String, but not the other way round. With anyReference this relation is
    // not required.
    return anyReference || ClassDerivesFrom(delegateType->klass, methodType->klass, true);
}

bool Binds(const Method& invoke, const Method& method, Object* target, bool anyReference)
{
    // A static method must come without a target, and an instance method needs one whose class
    // fits the method's owner.
    if (IsStatic(method) ? target != nullptr : (target == nullptr || !ClassDerivesFrom(target->GetClass(), method.owner, true)))
        return false;
    if (invoke.parameters.size() != method.parameters.size())
        return false;
    for (size_t i = 0; i < method.parameters.size(); ++i)
        if (!Accepts(method.parameters[i], invoke.parameters[i], anyReference))
            return false;
    const Class* result = method.returnType->klass;
    const Class* expected = invoke.returnType->klass;
    // Results go the opposite way from parameters: the method may return a class derived from the
    // one the delegate promises. anyReference does not loosen this test.
    return result == expected ||
           (result->IsReferenceType() && expected->IsReferenceType() && ClassDerivesFrom(result, expected, true));
}
}

const Method* FindMethodWithFlags(const Class* klass, std::string_view name, int32_t bindingFlags,
                                  std::span<Class* const> parameterTypes)
{
    // Starts at the class itself, so a derived method is found before a base method of the same
    // name and parameters.
    for (const Class* current = klass; current != nullptr; current = current->parent)
    {
        for (const Method& method : current->methods)
            if (method.name == name && MatchesBinding(method, bindingFlags, current != klass) &&
                HasParameters(method, parameterTypes))
                return &method;
        if ((bindingFlags & kBindingDeclaredOnly) != 0)
            break;
    }
    return nullptr;
}

namespace
{
bool TakesArgument(const Type& parameter, Object* argument)
{
    const Class* parameterClass = parameter.klass;
    if (argument == nullptr)
        return parameterClass->IsReferenceType();
    // A boxed value must be of exactly the parameter's class. Nothing is widened, so a boxed
    // int32_t does not fit an int64_t parameter.
    if (parameterClass->IsValueType())
        return argument->GetClass() == parameterClass;
    return ClassDerivesFrom(argument->GetClass(), parameterClass, true);
}

bool TakesArguments(const Method& method, ArrayOf<Object*>* arguments)
{
    // A null argument array counts as no arguments.
    const int32_t count = arguments != nullptr ? arguments->GetLength() : 0;
    if (method.parameters.size() != static_cast<size_t>(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!TakesArgument(*method.parameters[static_cast<size_t>(i)], (*arguments)[i]))
            return false;
    return true;
}

// Chooses by the actual arguments where FindMethodWithFlags goes by given types. The first fit in
// declaration order wins and overloads are not ranked, so a null argument takes the first method
// with a reference type in that place.
const Method* FindInvocable(const Class* klass, std::string_view name, int32_t bindingFlags, ArrayOf<Object*>* arguments)
{
    for (const Class* current = klass; current != nullptr; current = current->parent)
    {
        for (const Method& method : current->methods)
            if (method.name == name && MatchesBinding(method, bindingFlags, current != klass) &&
                TakesArguments(method, arguments))
                return &method;
        if ((bindingFlags & kBindingDeclaredOnly) != 0)
            break;
    }
    return nullptr;
}
}

// Finds a method by name, flags and arguments, and calls it. The arguments have been checked
// against the parameters by the time the call is made; if no method fits, MissingMethodException
// is thrown.
Object* InvokeMember(ReflectionType* type, String* name, int32_t bindingFlags, Object* target, ArrayOf<Object*>* arguments)
{
    if (name == nullptr)
        Throw(MakeArgumentNullException("name"));
    if ((bindingFlags & kBindingInvokeMethod) == 0)
        ThrowNew<ArgumentException>("Only methods can be invoked: BindingFlags.InvokeMethod is required.");
    const Class* klass = NullCheck(type)->GetType()->klass;
    const std::string methodName = name->ToUtf8();
    const Method* method = FindInvocable(klass, methodName, bindingFlags, arguments);
    if (method == nullptr)
        ThrowNew<MissingMethodException>(("Method '" + FullTypeName(klass) + "." + methodName + "' not found.").c_str());
    void* self = nullptr;
    // A value type's method expects the address of the value, so the box is opened; other methods
    // get the object itself. For a static method the target is ignored, even if one is given.
    if ((method->flags & kMethodStatic) == 0)
        self = method->owner->IsValueType() ? UnboxAddress(NullCheck(target)) : NullCheck(target);
    Object* exception = nullptr;
    Object* result = orrery_api_call_method_with_object_args(const_cast<Method*>(method), self, arguments, &exception);
    // The call hands back an exception through its last argument instead of throwing it. It is
    // raised again here as the same object, without a wrapper.
    if (exception != nullptr)
        Throw(exception);
    return result;
}

namespace
{
void AppendAttributesOf(const std::vector<Object*>& attributes, Class* attributeClass, std::vector<Object*>& found)
{
    for (Object* attribute : attributes)
        if (ClassHasAncestor(attribute->GetClass(), attributeClass))
            found.push_back(attribute);
}

// The array has the requested attribute class as its element type. With nothing found it is empty,
// not null.
Array* AttributeArray(Class* attributeClass, const std::vector<Object*>& found)
{
    Array* attributes = NewArray(attributeClass, static_cast<int64_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        static_cast<Object**>(attributes->GetData())[i] = found[i];
    return attributes;
}

bool IsConstructor(const Method& method)
{
    return (method.flags & kMethodRTSpecialName) != 0;
}

// Return types are left out of the comparison.
bool SameParameters(const Method& a, const Method& b)
{
    if (a.parameters.size() != b.parameters.size())
        return false;
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i]->klass != b.parameters[i]->klass || a.parameters[i]->byRef != b.parameters[i]->byRef)
            return false;
    return true;
}

// The virtual method of a base class that the method overrides, or null.
const Method* OverriddenMethod(const Method& method)
{
    if ((method.flags & kMethodVirtual) == 0)
        return nullptr;
    // Gives the nearest match going upward. Callers that want the whole chain ask again with the
    // result, until it is null.
    for (const Class* base = method.owner->parent; base != nullptr; base = base->parent)
        for (const Method& candidate : base->methods)
            if ((candidate.flags & kMethodVirtual) != 0 && std::string_view(candidate.name) == method.name &&
                SameParameters(candidate, method))
                return &candidate;
    return nullptr;
}
}

Array* GetCustomAttributes(const Class* klass, Class* attributeClass, bool inherit)
{
    std::vector<Object*> found;
    // Without inherit the loop ends after the class itself. With it, the class's own attributes
    // come first and those of each parent follow.
    for (const Class* owner = klass; owner != nullptr; owner = inherit ? owner->parent : nullptr)
        AppendAttributesOf(owner->attributes, attributeClass, found);
    return AttributeArray(attributeClass, found);
}

Array* GetCustomAttributes(const Method* method, Class* attributeClass, bool inherit)
{
    std::vector<Object*> found;
    // Follows the chain of overridden methods rather than the parent classes, so a non-virtual
    // method gives only its own attributes.
    for (const Method* current = method; current != nullptr; current = inherit ? OverriddenMethod(*current) : nullptr)
        AppendAttributesOf(current->attributes, attributeClass, found);
    return AttributeArray(attributeClass, found);
}

ArrayOf<MethodInfo*>* GetMethods(const Class* klass, int32_t bindingFlags)
{
    std::vector<const Method*> found;
    for (const Class* current = klass; current != nullptr; current = current->parent)
    {
        // Constructors are left out whatever the flags say. Methods of the class itself come
        // before those of its bases.
        for (const Method& method : current->methods)
            if (!IsConstructor(method) && MatchesBinding(method, bindingFlags, current != klass))
                found.push_back(&method);
        if ((bindingFlags & kBindingDeclaredOnly) != 0)
            break;
    }
    auto* methods = ArrayOf<MethodInfo*>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*methods)[static_cast<int32_t>(i)] = MethodInfo::Of(found[i]);
    return methods;
}

bool IsPrimitiveClass(const Class* klass)
{
    // Enums are turned away before the kind is looked at, so an enum is never reported as
    // primitive, whatever its kind says.
    if (klass == nullptr || (klass->flags & kClassEnum) != 0)
        return false;
    switch (klass->type.kind)
    {
        case kTypeBoolean: case kTypeChar: case kTypeI1: case kTypeU1: case kTypeI2: case kTypeU2: case kTypeI4:
        case kTypeU4: case kTypeI8: case kTypeU8: case kTypeR4: case kTypeR8: case kTypeIntPtr: case kTypeUIntPtr:
            return true;
        default:
            return false;
    }
}

std::string FullTypeName(const Class* klass)
{
    std::string name;
    AppendTypeName(klass, name);
    // Generic arguments are written with their assemblies, each in its own brackets inside an
    // outer pair, as in "[[first],[second]]". This calls AssemblyQualifiedName, which calls back
    // here, so nested generic arguments are spelled out to any depth.
    if (!klass->genericArguments.empty())
    {
        name += '[';
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
            name += (i == 0 ? "[" : ",[") + AssemblyQualifiedName(klass->genericArguments[i]) + "]";
        name += ']';
    }
    return name;
}

std::string AssemblyQualifiedName(const Class* klass)
{
    std::string name = FullTypeName(klass);
    name += ", ";
    name += klass->image != nullptr ? klass->image->name : std::string();
    name += ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    return name;
}

// Resolves "Type" or "Type, Assembly", giving null if it is not found. Names with a bracket are
// turned down, so the text FullTypeName writes for a generic instance cannot be looked up here.
Class* FindClassByQualifiedName(std::string_view name, const char* fallbackAssembly)
{
    if (name.find('[') != std::string_view::npos || GetRuntimeState() == nullptr)
        return nullptr;
    const size_t comma = name.find(',');
    const std::string_view typeName = Trimmed(name.substr(0, comma));
    if (typeName.empty())
        return nullptr;
    if (comma != std::string_view::npos)
    {
        std::string_view assembly = name.substr(comma + 1);
        // Only the text up to the next comma names the assembly; version, culture and key parts
        // after it are ignored.
        assembly = Trimmed(assembly.substr(0, assembly.find(',')));
        // A named assembly is the only one searched. The fallback and the core library below serve
        // names that give none.
        return FindInImage(ImageOfAssembly(assembly), typeName);
    }
    if (fallbackAssembly != nullptr)
        if (Class* klass = FindInImage(ImageOfAssembly(fallbackAssembly), typeName))
            return klass;
    return FindInImage(GetCoreLibraryImage(), typeName);
}

Delegate* CreateDelegate(Class* delegateClass, Object* target, const Method* method, bool anyReferenceParameter)
{
    if (method == nullptr)
        Throw(MakeArgumentNullException("method"));
    const Method* invoke = delegateClass != nullptr ? FindMethodInHierarchy(delegateClass, "Invoke", -1) : nullptr;
    // A null delegateClass leaves invoke null, so the first test ends the condition before the
    // class is examined.
    if (invoke == nullptr || !ClassDerivesFrom(delegateClass, ClassOf<MulticastDelegate>(), false))
        ThrowNew<ArgumentException>("The type is not a delegate type.");
    if (!Binds(*invoke, *method, target, anyReferenceParameter))
        ThrowNew<ArgumentException>("The method cannot be bound: its target or signature does not match the delegate type.");
    return Delegate::Create(delegateClass, target, method);
}

String* ReflectionType::get_Name()
{
    const Type* type = GetType();
    // A by-reference type shares its class with the plain one, so the "&" is added here, as in
    // "Int32&".
    return String::New((type->klass->name + (type->byRef ? "&" : "")).c_str());
}

String* ReflectionType::get_Namespace()
{
    const Class* klass = GetType()->klass;
    // A nested class is reported under the namespace of its outermost class, in line with how
    // AppendTypeName writes names.
    while (klass->enclosing != nullptr)
        klass = klass->enclosing;
    return String::New(klass->namespaceName.c_str());
}
}
