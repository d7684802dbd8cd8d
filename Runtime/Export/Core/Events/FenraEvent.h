#pragma once

// Engine events (namespace FenraEngine.Events): serializable multicast
// callbacks with persistent listeners, stored with their object as
// (target, method name, argument mode, stored argument, call state) and
// bound by reflection on the first invocation after a load or change, and
// runtime listeners added by code. Persistent listeners run first; listeners
// whose target engine object was destroyed are skipped.
//
// FenraEvent<> is the parameterless event, FenraEvent<T0, ...> the generic
// ones (managed FenraEvent`1 ... `4); only the parameterless and one-argument
// events add, remove and invoke.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Events/InvokableCall.h"
#include "Runtime/Export/Core/SerializationCallbackReceiver.h"

namespace FenraEngine::Events
{
class FenraEventBase;

enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

// In the player only Off differs: its listener gets no call object.
enum class FenraEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

using CallObjects = orrery::List<BaseInvokableCall*>;

// The stored argument of a persistent listener.
class ArgumentCache : public orrery::Object
{
public:
    void Construct() {}
    FenraEngine::Object* get_objectArgument() { return m_ObjectArgument; }
    orrery::String* get_objectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    orrery::String* get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }
    void OnBeforeSerialize() { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() { TidyAssemblyTypeName(); }

    FenraEngine::Object* m_ObjectArgument;
    // Assembly-qualified name of the object argument's parameter type.
    orrery::String* m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    orrery::String* m_StringArgument;
    bool m_BoolArgument;

private:
    // Drops the version, culture and key parts of the type name and maps the
    // engine's facade assembly to its core module.
    void TidyAssemblyTypeName();
};

// The call lists of an event: persistent call objects, runtime ones, and the
// executing list prepared from both (persistent first), reused until a change.
class InvokableCallList : public orrery::Object
{
public:
    void Construct();
    void AddPersistentInvokableCall(BaseInvokableCall* call);
    void AddListener(BaseInvokableCall* call);
    // Every runtime call whose Find matches; persistent calls stay.
    void RemoveListener(orrery::Object* targetObj, orrery::MethodInfo* method);
    void ClearPersistent();
    // The same list object every time.
    CallObjects* PrepareInvoke()
    {
        if (m_NeedsUpdate)
            Prepare();
        return m_ExecutingCalls;
    }

    CallObjects* m_PersistentCalls;
    CallObjects* m_RuntimeCalls;
    CallObjects* m_ExecutingCalls;
    bool m_NeedsUpdate;

private:
    // Refills the executing list: persistent calls, then runtime ones.
    void Prepare();
};

class PersistentCall : public orrery::Object
{
public:
    void Construct();
    FenraEngine::Object* get_target() { return m_Target; }
    orrery::String* get_methodName() { return m_MethodName; }
    PersistentListenerMode get_mode() { return m_Mode; }
    ArgumentCache* get_arguments() { return m_Arguments; }
    // A live target and a method name.
    bool IsValid();
    // The call object of this listener, or null when it cannot be bound.
    BaseInvokableCall* GetRuntimeCall(FenraEventBase* theEvent);
    // A cached call over the object argument's type, built from the factory table.
    static BaseInvokableCall* GetObjectCall(FenraEngine::Object* target, orrery::MethodInfo* method,
                                            ArgumentCache* arguments);

    FenraEngine::Object* m_Target;
    orrery::String* m_MethodName;
    PersistentListenerMode m_Mode;
    ArgumentCache* m_Arguments;
    FenraEventCallState m_CallState;
};

class PersistentCallGroup : public orrery::Object
{
public:
    void Construct();
    // Adds the call object of every valid, bindable listener, in order.
    void Initialize(InvokableCallList* invokableList, FenraEventBase* theEvent);

    orrery::List<PersistentCall*>* m_Calls;
};

class FenraEventBase : public orrery::Object
{
public:
    void Construct();
    void AddCall(BaseInvokableCall* call) { m_Calls->AddListener(call); }
    void RemoveListener(orrery::Object* targetObj, orrery::MethodInfo* method) { m_Calls->RemoveListener(targetObj, method); }
    // Rebuilds the persistent call objects when dirty, then prepares the executing list.
    CallObjects* PrepareInvoke()
    {
        RebuildPersistentCallsIfNeeded();
        return m_Calls->PrepareInvoke();
    }
    void RebuildPersistentCallsIfNeeded()
    {
        if (m_CallsDirty)
            RebuildPersistentCalls();
    }
    void DirtyPersistentCalls();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    orrery::MethodInfo* FindMethod(PersistentCall* call);
    orrery::MethodInfo* FindMethod(orrery::String* name, orrery::Object* listener, PersistentListenerMode mode,
                                   orrery::ReflectionType* argumentType);
    // The instance method of that name and exactly those parameter types
    // declared by the object's class or its nearest base; statics are not found.
    static orrery::MethodInfo* GetValidMethodInfo(orrery::Object* obj, orrery::String* functionName,
                                                  orrery::ArrayOf<orrery::ReflectionType*>* argumentTypes);

    orrery::String* ToString() override;
    virtual orrery::MethodInfo* FindMethod_Impl(orrery::String* name, orrery::Object* targetObj) = 0;
    virtual BaseInvokableCall* GetDelegate(orrery::Object* target, orrery::MethodInfo* theFunction) = 0;

    InvokableCallList* m_Calls;
    PersistentCallGroup* m_PersistentCalls;
    orrery::String* m_TypeName;
    bool m_CallsDirty;

protected:
    // Binds the stored persistent listeners again and clears the dirty flag.
    void RebuildPersistentCalls();
    // The System.Type objects of the classes, as GetValidMethodInfo takes them.
    static orrery::ArrayOf<orrery::ReflectionType*>* TypesOf(std::initializer_list<orrery::Class*> classes);
    // The element as a call over exactly that class's type arguments, or null.
    template<class Call>
    static Call* As(BaseInvokableCall* call)
    {
        const orrery::Class* wanted = orrery::ClassOf<Call>();
        for (const orrery::Class* klass = orrery::NullCheck(call)->GetClass(); klass != nullptr; klass = klass->parent)
            if (klass == wanted)
                return static_cast<Call*>(call);
        return nullptr;
    }
};

template<class... T>
class FenraEvent : public FenraEventBase
{
public:
    using Action = FenraAction<T...>;
    static constexpr int32_t kArity = sizeof...(T);

    void Construct()
    {
        m_InvokeArray = nullptr;
        FenraEventBase::Construct();
    }

    void AddListener(Action* call)
        requires(kArity <= 1)
    {
        AddCall(GetDelegate(call));
    }
    void RemoveListener(Action* call)
        requires(kArity <= 1)
    {
        FenraEventBase::RemoveListener(orrery::NullCheck(call)->GetTarget(), orrery::MethodInfo::Of(call->GetMethod()));
    }

    orrery::MethodInfo* FindMethod_Impl(orrery::String* name, orrery::Object* targetObj) override
    {
        return GetValidMethodInfo(targetObj, name, TypesOf({orrery::ClassOf<T>()...}));
    }
    BaseInvokableCall* GetDelegate(orrery::Object* target, orrery::MethodInfo* theFunction) override
    {
        auto* call = orrery::New<InvokableCall<T...>>();
        call->Construct(target, theFunction);
        return call;
    }
    static BaseInvokableCall* GetDelegate(Action* action)
        requires(kArity <= 1)
    {
        auto* call = orrery::New<InvokableCall<T...>>();
        call->ConstructWithAction(action);
        return call;
    }

    // Persistent calls first, then runtime ones; the count is read again at
    // every step, so a nested invocation after a change refills the list.
    // The event's own call class (what AddListener and most persistent
    // listeners make) is called directly: an object of exactly that class
    // has no override to dispatch to.
    void Invoke(T... arguments)
        requires(kArity <= 1)
    {
        CallObjects* calls = PrepareInvoke();
        const orrery::Class* ownCallClass = orrery::ClassOf<InvokableCall<T...>>();
        for (int32_t i = 0; i < calls->get_Count(); ++i)
        {
            BaseInvokableCall* call = calls->m_Items->Data()[i];
            if (orrery::NullCheck(call)->GetClass() == ownCallClass) [[likely]]
                static_cast<InvokableCall<T...>*>(call)->InvokableCall<T...>::Invoke(arguments...);
            else
                InvokeOtherCall(call, arguments...);
        }
    }

    orrery::ArrayOf<orrery::Object*>* m_InvokeArray;

private:
    // Any other call object: a typed call's subclass (a cached call) with the
    // argument, a parameterless call without, the rest with the argument array.
    [[gnu::noinline]] void InvokeOtherCall(BaseInvokableCall* call, T... arguments)
    {
        if constexpr (kArity == 1)
        {
            if (auto* typed = As<InvokableCall<T...>>(call))
            {
                typed->Invoke(arguments...);
                return;
            }
        }
        if (auto* parameterless = As<InvokableCall<>>(call))
            parameterless->Invoke();
        else
            call->Invoke(ArgumentArray(arguments...));
    }
    // The reused argument array, holding the argument (boxed when a value).
    orrery::ArrayOf<orrery::Object*>* ArgumentArray(T... arguments)
    {
        if (m_InvokeArray == nullptr)
            m_InvokeArray = orrery::ArrayOf<orrery::Object*>::New(kArity);
        if constexpr (kArity == 1)
            (*m_InvokeArray)[0] = AsElement(arguments...);
        return m_InvokeArray;
    }
    template<class A>
    static orrery::Object* AsElement(A& argument)
    {
        if constexpr (orrery::kIsManagedReference<A>)
            return argument;
        else
            return orrery::Box(argument);
    }
};

// Tags of the generic definitions FenraEvent`1 ... `4.
template<int Arity>
class FenraEventDefinition : public orrery::Object
{
};

namespace tables
{
inline constexpr uint32_t kProtectedVirtual = orrery::kMethodFamily | orrery::kMethodVirtual;

// The members of an event that adds, removes and invokes (parameterless and one argument) or not.
template<bool Invocable, class... T>
struct FenraEventMethods;
template<class... T>
struct FenraEventMethods<true, T...>
{
    using Event = FenraEvent<T...>;
    using GetCall = BaseInvokableCall* (Event::*)(orrery::Object*, orrery::MethodInfo*);
    using GetCallOfAction = BaseInvokableCall* (*)(FenraAction<T...>*);
    static constexpr orrery::MethodDefinition kValue[] = {
        ORRERY_CONSTRUCTOR(Event, Construct),
        ORRERY_METHOD(Event, AddListener),
        orrery::DefineMethod<static_cast<void (Event::*)(FenraAction<T...>*)>(&Event::RemoveListener)>("RemoveListener"),
        ORRERY_METHOD(Event, FindMethod_Impl, kProtectedVirtual),
        orrery::DefineMethod<static_cast<GetCall>(&Event::GetDelegate)>("GetDelegate", kProtectedVirtual),
        orrery::DefineMethod<static_cast<GetCallOfAction>(&Event::GetDelegate)>("GetDelegate", orrery::kMethodPrivate),
        ORRERY_METHOD(Event, Invoke),
    };
};
template<class... T>
struct FenraEventMethods<false, T...>
{
    using Event = FenraEvent<T...>;
    static constexpr orrery::MethodDefinition kValue[] = {
        ORRERY_CONSTRUCTOR(Event, Construct),
        ORRERY_METHOD(Event, FindMethod_Impl, kProtectedVirtual),
        orrery::DefineMethod<static_cast<BaseInvokableCall* (Event::*)(orrery::Object*, orrery::MethodInfo*)>(
            &Event::GetDelegate)>("GetDelegate", kProtectedVirtual),
    };
};
}

template<class... T>
struct FenraEventClass
{
    using Event = FenraEvent<T...>;
    static constexpr orrery::FieldDefinition kFields[] = {ORRERY_FIELD(Event, m_InvokeArray, orrery::kFieldPrivate)};
    static constexpr const auto& kMethods = tables::FenraEventMethods<(sizeof...(T) <= 1), T...>::kValue;
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = kEventsNamespace,
        .name = kEventNames[sizeof...(T)],
        ORRERY_CLASS(Event),
        .parent = &orrery::ClassOf<FenraEventBase>,
        .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,
        .fields = kFields,
        .methods = kMethods,
    };
};
}

template<class... T>
struct orrery::ManagedClassOf<FenraEngine::Events::FenraEvent<T...>>
{
    static Class* Get()
    {
        using namespace FenraEngine::Events;
        if constexpr (sizeof...(T) == 0)
            return g_ClassSlot<FenraEvent<>>.Get();
        else
            return GenericInstanceClass<FenraEventDefinition<sizeof...(T)>, FenraEvent<T...>, T...>(
                FenraEventClass<T...>::kDefinition);
    }
};
