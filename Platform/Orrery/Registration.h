#pragma once

// Registration tables: the metadata of managed classes, written in C++. An
// assembly is a table of class definitions; each names its C++ type, parent,
// flags, fields (name, type, offset, attributes) and methods (name, parameter
// types, one uniform invoker). Field and parameter types follow from the C++
// declarations:
//
//   const FieldDefinition kNodeFields[] = {ORRERY_FIELD(Node, m_Next), ORRERY_FIELD(Node, m_Value)};
//   const MethodDefinition kNodeMethods[] = {ORRERY_METHOD(Node, GetValue), ORRERY_CONSTRUCTOR(Node, Construct)};
//   const ClassDefinition kClasses[] = {
//       {.namespaceName = "Game", .name = "Node", ORRERY_CLASS(Node), .parent = &ClassOf<Object>,
//        .fields = kNodeFields, .methods = kNodeMethods},
//   };
//   const AssemblyDefinition kGameAssembly{"Game", kClasses};
//
// Value-type field offsets include the 16-byte object header, as in a boxed value.

#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <tuple>
#include <utility>

#include "Platform/Orrery/Object.h"

// Offsets of fields of managed classes, which are not standard-layout (they have a vtable).
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace orrery
{
struct Method;
using MethodInvoker = Object* (*)(const Method* method, void* self, void** arguments);

struct AttributeDefinition
{
    ClassResolver type;
    // Makes the attribute object; null makes a zeroed instance of the type.
    Object* (*create)() = nullptr;
};

struct FieldDefinition
{
    const char* name;
    ClassResolver type;
    uint32_t offset;
    uint32_t flags = kFieldPublic;
    std::span<const AttributeDefinition> attributes = {};
};

struct ParameterDefinition
{
    ClassResolver type;
    bool byRef;
};

struct MethodDefinition
{
    const char* name;
    MethodInvoker invoker;
    ClassResolver returnType;
    std::span<const ParameterDefinition> parameters;
    uint32_t flags = kMethodPublic;
    std::span<const AttributeDefinition> attributes = {};
};

struct ClassLayout
{
    uint32_t instanceSize;
    void* (*vtable)();  // null: the parent's
    TypeKind kind;
    uint32_t flags;
};

struct ClassDefinition
{
    const char* namespaceName;
    const char* name;
    ClassSlot* slot;
    ClassLayout layout;
    ClassResolver parent = nullptr;
    ClassResolver enclosing = nullptr;
    uint32_t typeAttributes = kTypePublic;
    uint32_t flags = 0;
    std::span<const FieldDefinition> fields = {};
    std::span<const MethodDefinition> methods = {};
    std::span<const ClassResolver> interfaces = {};
    std::span<const AttributeDefinition> attributes = {};
    // Static fields live in a block of this many bytes that the runtime makes; their offsets are into it.
    uint32_t staticSize = 0;
    std::span<const FieldDefinition> staticFields = {};
};

struct AssemblyDefinition
{
    // File name without extension, for example "FenraEngine.CoreModule".
    const char* name;
    std::span<const ClassDefinition> classes;
};

// Makes an assembly known to the runtime, once per process: a running runtime
// loads it at once, otherwise it is loaded when the runtime starts.
void RegisterAssembly(const AssemblyDefinition& assembly);

// The class of a generic instance (List<T>, ...) made from its definition on
// first request, with the generic definition's class and the type arguments.
Class* InstantiateGenericClass(const ClassDefinition& instance, Class* genericDefinition, std::span<Class* const> arguments);

template<class T>
void* VTableOf()
{
    alignas(T) unsigned char storage[sizeof(T)];
    void* vtable;
    std::memcpy(&vtable, static_cast<void*>(new (storage) T()), sizeof vtable);
    return vtable;
}

template<class T>
constexpr ClassLayout LayoutOf(TypeKind kind = kTypeEnd)
{
    static_assert(std::is_trivially_destructible_v<T>, "managed objects are never destroyed");
    if constexpr (std::is_base_of_v<Object, T>)
        return {sizeof(T), &VTableOf<T>, kind == kTypeEnd ? kTypeClass : kind, 0};
    else if constexpr (std::is_enum_v<T>)
        return {kObjectHeaderSize + sizeof(T), nullptr, kTypeValueType, kClassValueType | kClassEnum};
    else
        return {kObjectHeaderSize + sizeof(T), nullptr, kind == kTypeEnd ? kTypeValueType : kind, kClassValueType};
}

template<class T>
constexpr uint32_t FieldOffset(size_t offsetInType)
{
    return static_cast<uint32_t>(offsetInType + (std::is_base_of_v<Object, T> ? 0 : kObjectHeaderSize));
}

// The value field of an enum, whose type is the underlying integer.
template<class E>
inline constexpr FieldDefinition kEnumValueField[] = {
    {"value__", &ClassOf<std::underlying_type_t<E>>, kObjectHeaderSize, kFieldPublic | kFieldSpecialName}};

namespace detail
{
template<class F>
struct FunctionTraits;
template<class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...)>
{
    using Owner = C;
    using Return = R;
    using Parameters = std::tuple<P...>;
    static constexpr bool kInstance = true;
};
template<class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...) const> : FunctionTraits<R (C::*)(P...)>
{
};
template<class C, class R, class... P>
struct FunctionTraits<R (C::*)(P...) noexcept> : FunctionTraits<R (C::*)(P...)>
{
};
template<class R, class... P>
struct FunctionTraits<R (*)(P...)>
{
    using Owner = void;
    using Return = R;
    using Parameters = std::tuple<P...>;
    static constexpr bool kInstance = false;
};
template<class R, class... P>
struct FunctionTraits<R (*)(P...) noexcept> : FunctionTraits<R (*)(P...)>
{
};

// Parameters that arrive as the pointer itself: managed references and by-reference parameters.
template<class P>
inline constexpr bool kPassedAsPointer = std::is_pointer_v<P> && !std::is_same_v<std::remove_cv_t<P>, void*>;

template<class P>
constexpr ParameterDefinition ParameterOf()
{
    using Plain = std::remove_cvref_t<P>;
    if constexpr (kPassedAsPointer<Plain> && !kIsManagedReference<Plain>)
        return {&ClassOf<std::remove_pointer_t<Plain>>, true};
    else
        return {&ClassOf<Plain>, false};
}

template<class Tuple>
struct ParameterList;
template<class... P>
struct ParameterList<std::tuple<P...>>
{
    static constexpr std::array<ParameterDefinition, sizeof...(P)> kValue{ParameterOf<P>()...};
};

template<class P>
decltype(auto) ArgumentAs(void* argument)
{
    if constexpr (kIsManagedReference<P>)
        return ReferenceAs<std::remove_pointer_t<P>>(static_cast<Object*>(argument));
    else if constexpr (kPassedAsPointer<P>)
        return static_cast<P>(argument);
    else
        return *static_cast<std::remove_cvref_t<P>*>(argument);
}

template<class C>
C* SelfAs(void* self)
{
    if (self == nullptr)
        ThrowNullReference();
    if constexpr (std::is_base_of_v<Object, C>)
        return ReferenceAs<C>(static_cast<Object*>(self));
    else
        return static_cast<C*>(self);
}

template<class R>
Object* ResultObject(R&& result)
{
    using Plain = std::remove_cvref_t<R>;
    if constexpr (kIsManagedReference<Plain>)
        return result;
    else if constexpr (requires { result.AsObject(); })
        return result.AsObject();
    else
        return BoxValue(ClassOf<Plain>(), &result);
}

template<auto F, size_t... I>
Object* InvokeWith(void* self, void** arguments, std::index_sequence<I...>)
{
    using Traits = FunctionTraits<decltype(F)>;
    using R = typename Traits::Return;
    auto call = [&]() -> decltype(auto) {
        if constexpr (Traits::kInstance)
            return (SelfAs<typename Traits::Owner>(self)->*F)(
                ArgumentAs<std::tuple_element_t<I, typename Traits::Parameters>>(arguments[I])...);
        else
            return F(ArgumentAs<std::tuple_element_t<I, typename Traits::Parameters>>(arguments[I])...);
    };
    if constexpr (std::is_void_v<R>)
    {
        call();
        return nullptr;
    }
    else
        return ResultObject<R>(call());
}
}

// The uniform invoker of a registered C++ function. Arguments arrive as
// pointers: the object itself for a managed reference, the address of the
// value otherwise; `self` is the object, or the address of the value for
// methods of value types.
template<auto F>
Object* Invoke(const Method*, void* self, void** arguments)
{
    using Traits = detail::FunctionTraits<decltype(F)>;
    return detail::InvokeWith<F>(self, arguments,
                                 std::make_index_sequence<std::tuple_size_v<typename Traits::Parameters>>{});
}

template<auto F>
constexpr MethodDefinition DefineMethod(const char* name, uint32_t flags = kMethodPublic)
{
    using Traits = detail::FunctionTraits<decltype(F)>;
    const auto& parameters = detail::ParameterList<typename Traits::Parameters>::kValue;
    return {name, &Invoke<F>, &ClassOf<typename Traits::Return>, parameters,
            Traits::kInstance ? flags : (flags | kMethodStatic)};
}

// Calls the implementation that the object's class provides for an interface method.
Object* InvokeInterfaceMethod(const Method* method, void* self, void** arguments);

// The method of that name in the class, then its bases, whose parameters are
// exactly these: overloads with the same parameter count are told apart.
const Method* FindMethodWithParameters(Class* klass, const char* name, std::span<const ParameterDefinition> parameters);

// The same for the parameters of a C++ signature: FindMethodOf<void(String*, Object*)>(klass, "Load").
template<class Signature>
struct MethodOfSignature;
template<class R, class... P>
struct MethodOfSignature<R(P...)>
{
    static const Method* Find(Class* klass, const char* name)
    {
        return FindMethodWithParameters(klass, name, detail::ParameterList<std::tuple<P...>>::kValue);
    }
};
template<class Signature>
const Method* FindMethodOf(Class* klass, const char* name)
{
    return MethodOfSignature<Signature>::Find(klass, name);
}

template<class Signature>
struct InterfaceMethod;
template<class R, class... P>
struct InterfaceMethod<R(P...)>
{
    static constexpr MethodDefinition Define(const char* name)
    {
        return {name, &InvokeInterfaceMethod, &ClassOf<R>, detail::ParameterList<std::tuple<P...>>::kValue,
                kMethodPublic | kMethodVirtual | kMethodAbstract};
    }
};
}

#define ORRERY_CLASS(T) .slot = &::orrery::g_ClassSlot<T>, .layout = ::orrery::LayoutOf<T>()
#define ORRERY_FIELD(T, member, ...) \
    ::orrery::FieldDefinition{#member, &::orrery::ClassOf<decltype(T::member)>, ::orrery::FieldOffset<T>(offsetof(T, member)), ##__VA_ARGS__}
// A static field: `member` of the class's statics struct S, whose block the runtime makes.
#define ORRERY_STATIC_FIELD(S, member, ...) \
    ::orrery::FieldDefinition{#member, &::orrery::ClassOf<decltype(S::member)>, static_cast<uint32_t>(offsetof(S, member)), ##__VA_ARGS__}
#define ORRERY_METHOD(T, function, ...) ::orrery::DefineMethod<&T::function>(#function, ##__VA_ARGS__)
#define ORRERY_METHOD_NAMED(name, function, ...) ::orrery::DefineMethod<function>(name, ##__VA_ARGS__)
#define ORRERY_CONSTRUCTOR(T, function) \
    ::orrery::DefineMethod<&T::function>(".ctor", ::orrery::kMethodPublic | ::orrery::kMethodSpecialName | ::orrery::kMethodRTSpecialName)
