#pragma once

// The call objects of engine events (namespace FenraEngine.Events):
// BaseInvokableCall, InvokableCall<> over a parameterless FenraAction,
// InvokableCall<T0, ...> over the one- to four-argument actions (managed
// InvokableCall`1 ... `4), and CachedInvokableCall<T>, which calls its
// one-argument action with the argument given to its constructor.
//
// Objects are made zeroed by the runtime; the Construct members are the managed constructors:
//     auto* call = orrery::New<InvokableCall<float>>();
//     call->Construct(target, method);

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace FenraEngine::Events
{
class BaseInvokableCall : public orrery::Object
{
public:
    void Construct() {}
    // ArgumentNullException for a null target, then for a null method.
    void Construct(orrery::Object* target, orrery::MethodInfo* function);

    virtual void Invoke(orrery::ArrayOf<orrery::Object*>* args) = 0;
    virtual bool Find(orrery::Object* targetObj, orrery::MethodInfo* method) = 0;

    // False only for a delegate whose target is a destroyed engine object
    // (one whose native pointer is zero: inequality with null is false).
    static bool AllowInvoke(orrery::Delegate* delegate)
    {
        orrery::Object* target = orrery::NullCheck(delegate)->GetTarget();
        if (target == nullptr || !IsEngineObjectClass(target->GetClass()))
            return true;
        return static_cast<FenraEngine::Object*>(target)->GetCachedPtr() != nullptr;
    }

protected:
    // The class is FenraEngine.Object or derives from it.
    static bool IsEngineObjectClass(const orrery::Class* klass)
    {
        const orrery::Class* engineObject = orrery::ClassOf<FenraEngine::Object>();
        for (; klass != nullptr; klass = klass->parent)
            if (klass == engineObject)
                return true;
        return false;
    }
    // ArgumentException unless the element is null or an instance of the class.
    static void ThrowOnInvalidArg(orrery::Object* arg, orrery::Class* expected);
    // Delegate.CreateDelegate over a method of the target (see orrery::CreateDelegate).
    static orrery::Delegate* CreateAction(orrery::Class* actionClass, orrery::Object* target, orrery::MethodInfo* function,
                                          bool anyReferenceParameter);
    // ArgumentException unless the argument is null or fits the method's only parameter.
    static void CheckStoredArgument(orrery::MethodInfo* function, orrery::Object* argument);
    // The delegate's target and method are the given ones.
    static bool IsCallOf(orrery::Delegate* delegate, orrery::Object* targetObj, orrery::MethodInfo* method);
};

template<class... T>
class InvokableCall : public BaseInvokableCall
{
public:
    using Action = FenraAction<T...>;
    static constexpr int32_t kArity = sizeof...(T);

    void Construct(orrery::Object* target, orrery::MethodInfo* theFunction) { ConstructBound(target, theFunction, false); }
    void ConstructWithAction(Action* action)
        requires(kArity <= 1)
    {
        BaseInvokableCall::Construct();
        add_Delegate(action);
    }

    // Combine and remove by compare-and-swap: a concurrent change is never lost.
    void add_Delegate(Action* value)
        requires(kArity <= 1)
    {
        AddToDelegateField(Delegate, value);
    }
    void remove_Delegate(Action* value)
        requires(kArity <= 1)
    {
        RemoveFromDelegateField(Delegate, value);
    }

    virtual void Invoke(T... arguments)
    {
        if (AllowInvoke(Delegate))
            Delegate->Invoke(arguments...);
    }
    // The parameterless call ignores the array; the others check its length and elements first.
    void Invoke(orrery::ArrayOf<orrery::Object*>* args) override
    {
        if constexpr (kArity == 0)
            Invoke();
        else
            InvokeWithElements(orrery::NullCheck(args), std::make_index_sequence<kArity>{});
    }
    bool Find(orrery::Object* targetObj, orrery::MethodInfo* method) override { return IsCallOf(Delegate, targetObj, method); }

    Action* Delegate;

protected:
    void ConstructBound(orrery::Object* target, orrery::MethodInfo* theFunction, bool anyReferenceParameter)
    {
        BaseInvokableCall::Construct(target, theFunction);
        auto* action = orrery::Cast<Action>(CreateAction(orrery::ClassOf<Action>(), target, theFunction, anyReferenceParameter));
        if constexpr (kArity <= 1)
            add_Delegate(action);
        else
            Delegate = action;
    }

private:
    template<class Argument>
    static Argument Converted(orrery::Object* element)
    {
        if constexpr (orrery::kIsManagedReference<Argument>)
            return orrery::ReferenceAs<std::remove_pointer_t<Argument>>(element);
        else
            return orrery::Unbox<Argument>(orrery::NullCheck(element));
    }

    template<size_t... I>
    void InvokeWithElements(orrery::ArrayOf<orrery::Object*>* args, std::index_sequence<I...>)
    {
        if (args->GetLength() != kArity)
            orrery::ThrowNew<orrery::ArgumentException>(texts::kInvokeArgumentCount);
        (ThrowOnInvalidArg((*args)[I], orrery::ClassOf<T>()), ...);
        if (AllowInvoke(Delegate))
            Delegate->Invoke(Converted<T>((*args)[I])...);
    }
};

// Runs its one-argument call with the stored argument, whatever it is given.
// Reference arguments share the body over orrery::Object*, whose action is
// bound to the method's own parameter type: the constructor refuses an
// argument that the method could not take.
template<class T>
class CachedInvokableCall : public InvokableCall<T>
{
public:
    void Construct(FenraEngine::Object* target, orrery::MethodInfo* theFunction, T argument)
    {
        constexpr bool kReferenceBody = orrery::kIsManagedReference<T>;
        if constexpr (kReferenceBody)
            BaseInvokableCall::CheckStoredArgument(theFunction, argument);
        InvokableCall<T>::ConstructBound(target, theFunction, kReferenceBody);
        m_Arg1 = argument;
    }

    void Invoke(orrery::ArrayOf<orrery::Object*>*) override { InvokableCall<T>::Invoke(m_Arg1); }
    void Invoke(T) override { InvokableCall<T>::Invoke(m_Arg1); }

    T m_Arg1;
};

// Tags of the generic definitions InvokableCall`1 ... `4 and CachedInvokableCall`1.
template<int Arity>
class InvokableCallDefinition : public orrery::Object
{
};
class CachedInvokableCallDefinition : public orrery::Object
{
};

namespace tables
{
inline constexpr uint32_t kVirtualMethod = orrery::kMethodPublic | orrery::kMethodVirtual;
inline constexpr uint32_t kConstructor = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;

// The members of a call with add and remove (parameterless and one argument) or without.
template<bool Combinable, class... T>
struct InvokableCallMethods;
template<class... T>
struct InvokableCallMethods<true, T...>
{
    using Call = InvokableCall<T...>;
    static constexpr orrery::MethodDefinition kValue[] = {
        orrery::DefineMethod<&Call::Construct>(".ctor", kConstructor),
        orrery::DefineMethod<&Call::ConstructWithAction>(".ctor", kConstructor),
        ORRERY_METHOD(Call, add_Delegate, orrery::kMethodPublic | orrery::kMethodSpecialName),
        ORRERY_METHOD(Call, remove_Delegate, orrery::kMethodPublic | orrery::kMethodSpecialName),
        orrery::DefineMethod<static_cast<void (Call::*)(T...)>(&Call::Invoke)>("Invoke", kVirtualMethod),
        orrery::DefineMethod<static_cast<void (Call::*)(orrery::ArrayOf<orrery::Object*>*)>(&Call::Invoke)>("Invoke",
                                                                                                          kVirtualMethod),
        ORRERY_METHOD(Call, Find, kVirtualMethod),
    };
};
template<class... T>
struct InvokableCallMethods<false, T...>
{
    using Call = InvokableCall<T...>;
    static constexpr orrery::MethodDefinition kValue[] = {
        orrery::DefineMethod<&Call::Construct>(".ctor", kConstructor),
        orrery::DefineMethod<static_cast<void (Call::*)(orrery::ArrayOf<orrery::Object*>*)>(&Call::Invoke)>("Invoke",
                                                                                                          kVirtualMethod),
        ORRERY_METHOD(Call, Find, kVirtualMethod),
    };
};
}

template<class... T>
struct InvokableCallClass
{
    using Call = InvokableCall<T...>;
    static constexpr orrery::FieldDefinition kFields[] = {ORRERY_FIELD(Call, Delegate, orrery::kFieldPrivate)};
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = kEventsNamespace,
        .name = kCallNames[sizeof...(T)],
        ORRERY_CLASS(Call),
        .parent = &orrery::ClassOf<BaseInvokableCall>,
        .typeAttributes = orrery::kTypePublic,
        .fields = kFields,
        .methods = tables::InvokableCallMethods<(sizeof...(T) <= 1), T...>::kValue,
    };
};

template<class T>
struct CachedInvokableCallClass
{
    using Call = CachedInvokableCall<T>;
    static constexpr orrery::FieldDefinition kFields[] = {ORRERY_FIELD(Call, m_Arg1, orrery::kFieldPrivate)};
    static constexpr orrery::MethodDefinition kMethods[] = {
        ORRERY_CONSTRUCTOR(Call, Construct),
        orrery::DefineMethod<static_cast<void (Call::*)(orrery::ArrayOf<orrery::Object*>*)>(&Call::Invoke)>(
            "Invoke", tables::kVirtualMethod),
        orrery::DefineMethod<static_cast<void (Call::*)(T)>(&Call::Invoke)>("Invoke", tables::kVirtualMethod),
    };
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = kEventsNamespace,
        .name = "CachedInvokableCall`1",
        ORRERY_CLASS(Call),
        .parent = &orrery::ClassOf<InvokableCall<T>>,
        .fields = kFields,
        .methods = kMethods,
    };
};
}

template<class... T>
struct orrery::ManagedClassOf<FenraEngine::Events::InvokableCall<T...>>
{
    static Class* Get()
    {
        using namespace FenraEngine::Events;
        if constexpr (sizeof...(T) == 0)
            return g_ClassSlot<InvokableCall<>>.Get();
        else
            return GenericInstanceClass<InvokableCallDefinition<sizeof...(T)>, InvokableCall<T...>, T...>(
                InvokableCallClass<T...>::kDefinition);
    }
};

template<class T>
struct orrery::ManagedClassOf<FenraEngine::Events::CachedInvokableCall<T>>
{
    static Class* Get()
    {
        using namespace FenraEngine::Events;
        return GenericInstanceClass<CachedInvokableCallDefinition, CachedInvokableCall<T>, T>(
            CachedInvokableCallClass<T>::kDefinition);
    }
};
