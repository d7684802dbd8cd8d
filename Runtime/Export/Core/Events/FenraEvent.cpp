#include "Runtime/Export/Core/Events/FenraEvent.h"

#include <string>
#include <string_view>

#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace FenraEngine::Events
{
namespace
{
using orrery::ClassOf;

constexpr const char* kCoreModuleAssembly = "FenraEngine.CoreModule";
// Instance methods of any visibility (public and protected ones of the bases too), no statics.
constexpr int32_t kValidMethodBinding = orrery::kBindingInstance | orrery::kBindingPublic | orrery::kBindingNonPublic;
static_assert(kValidMethodBinding == 52);

bool IsNullOrEmpty(const orrery::String* text)
{
    return text == nullptr || text->GetLength() == 0;
}

orrery::ReflectionType* TypeObjectOf(orrery::Class* klass)
{
    return static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(orrery_api_type_of_class(klass)));
}

orrery::Class* ClassOfTypeObject(orrery::ReflectionType* type)
{
    return type != nullptr ? orrery_api_class_of_reflection_type(type) : nullptr;
}

// The object argument's parameter type named in the cache; FenraEngine.Object when it names none that exists.
orrery::Class* ObjectArgumentClass(const ArgumentCache* arguments)
{
    orrery::String* name = arguments != nullptr ? arguments->m_ObjectArgumentAssemblyTypeName : nullptr;
    if (!IsNullOrEmpty(name))
        if (orrery::Class* klass = orrery::FindClassByQualifiedName(name->ToUtf8(), kCoreModuleAssembly))
            return klass;
    return ClassOf<FenraEngine::Object>();
}

template<class T>
BaseInvokableCall* MakeCachedCall(FenraEngine::Object* target, orrery::MethodInfo* method, T argument)
{
    auto* call = orrery::New<CachedInvokableCall<T>>();
    call->Construct(target, method, argument);
    return call;
}

// A value-type cached call from a stored object argument: a null argument gives the type's default.
template<class T>
BaseInvokableCall* MakeValueCall(FenraEngine::Object* target, orrery::MethodInfo* method, orrery::Object* argument)
{
    return MakeCachedCall<T>(target, method, argument != nullptr ? orrery::Unbox<T>(argument) : T{});
}

// The cached calls that a stored object argument may build, by argument class:
// every reference type shares the body over orrery::Object*.
struct CachedCallFactory
{
    orrery::ClassResolver argumentClass;
    BaseInvokableCall* (*make)(FenraEngine::Object*, orrery::MethodInfo*, orrery::Object*);
};
const CachedCallFactory kValueCallFactories[] = {
    {&ClassOf<bool>, &MakeValueCall<bool>},
    {&ClassOf<int32_t>, &MakeValueCall<int32_t>},
    {&ClassOf<float>, &MakeValueCall<float>},
};

// Earlier names of the serialized fields, accepted when reading.
struct Rename
{
    const char* typeName;
    const char* oldName;
    const char* newName;
};
constexpr Rename kRenames[] = {
    {"ArgumentCache", "objectArgument", "m_ObjectArgument"},
    {"ArgumentCache", "objectArgumentAssemblyTypeName", "m_ObjectArgumentAssemblyTypeName"},
    {"ArgumentCache", "intArgument", "m_IntArgument"},
    {"ArgumentCache", "floatArgument", "m_FloatArgument"},
    {"ArgumentCache", "stringArgument", "m_StringArgument"},
    {"PersistentCall", "instance", "m_Target"},
    {"PersistentCall", "methodName", "m_MethodName"},
    {"PersistentCall", "mode", "m_Mode"},
    {"PersistentCall", "arguments", "m_Arguments"},
    {"PersistentCall", "m_Enabled", "m_CallState"},
    {"PersistentCall", "enabled", "m_CallState"},
    {"PersistentCallGroup", "m_Listeners", "m_Calls"},
    // Event classes inherit it.
    {"FenraEventBase", "m_PersistentListeners", "m_PersistentCalls"},
};

void RegisterRenames(void*)
{
    for (const Rename& rename : kRenames)
        RegisterFieldRename(rename.typeName, rename.oldName, rename.newName);
}
// After the serialization's registries, which runtime statics make at order 0.
const RegisterRuntimeInitializeAndCleanup s_RenamesInitializer(&RegisterRenames, nullptr, 1);
}

// BaseInvokableCall ----------------------------------------------------------

void BaseInvokableCall::Construct(orrery::Object* target, orrery::MethodInfo* function)
{
    if (target == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException(texts::kEventTargetParameter));
    if (function == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException(texts::kEventMethodParameter));
}

void BaseInvokableCall::ThrowOnInvalidArg(orrery::Object* arg, orrery::Class* expected)
{
    if (arg == nullptr || orrery::ClassDerivesFrom(arg->GetClass(), expected, true))
        return;
    auto* names = orrery::ArrayOf<orrery::Object*>::New(2);
    (*names)[0] = orrery::String::New(orrery::FullTypeName(arg->GetClass()).c_str());
    (*names)[1] = orrery::String::New(orrery::FullTypeName(expected).c_str());
    orrery::String* message = orrery::FormatComposite(texts::kInvokeArgumentTypeFormat, names);
    orrery::ThrowNew<orrery::ArgumentException>(message->ToUtf8().c_str());
}

orrery::Delegate* BaseInvokableCall::CreateAction(orrery::Class* actionClass, orrery::Object* target,
                                                  orrery::MethodInfo* function, bool anyReferenceParameter)
{
    return orrery::CreateDelegate(actionClass, target, function->GetMethod(), anyReferenceParameter);
}

void BaseInvokableCall::CheckStoredArgument(orrery::MethodInfo* function, orrery::Object* argument)
{
    if (argument == nullptr || function == nullptr)
        return;
    const orrery::Method* method = function->GetMethod();
    orrery::Class* parameter = method->parameters.size() == 1 ? method->parameters[0]->klass : nullptr;
    if (!orrery::ClassDerivesFrom(argument->GetClass(), parameter, true))
        orrery::ThrowNew<orrery::ArgumentException>(texts::kCachedArgumentType);
}

bool BaseInvokableCall::IsCallOf(orrery::Delegate* delegate, orrery::Object* targetObj, orrery::MethodInfo* method)
{
    orrery::NullCheck(delegate);
    return delegate->GetTarget() == targetObj && method != nullptr && delegate->GetMethod() == method->GetMethod();
}

// ArgumentCache ----------------------------------------------------------------

void ArgumentCache::TidyAssemblyTypeName()
{
    if (IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
        return;
    std::string name = m_ObjectArgumentAssemblyTypeName->ToUtf8();
    size_t cut = std::string::npos;
    for (const char* marker : texts::kTypeNameVersionMarkers)
        cut = std::min(cut, name.find(marker));
    if (cut != std::string::npos)
        name.resize(cut);
    const size_t facade = name.find(texts::kTypeNameFacadeMarker);
    if (facade != std::string::npos && std::string_view(name).ends_with(texts::kTypeNameFacadeSuffix))
        name = name.substr(0, facade) + texts::kTypeNameCoreModule;
    m_ObjectArgumentAssemblyTypeName = orrery::String::New(name.c_str());
}

// InvokableCallList ----------------------------------------------------------

void InvokableCallList::Construct()
{
    m_PersistentCalls = CallObjects::New();
    m_RuntimeCalls = CallObjects::New();
    m_ExecutingCalls = CallObjects::New();
    m_NeedsUpdate = true;
}

void InvokableCallList::AddPersistentInvokableCall(BaseInvokableCall* call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList::AddListener(BaseInvokableCall* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList::RemoveListener(orrery::Object* targetObj, orrery::MethodInfo* method)
{
    CallObjects* toRemove = CallObjects::New();
    for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
        if (m_RuntimeCalls->get_Item(i)->Find(targetObj, method))
            toRemove->Add(m_RuntimeCalls->get_Item(i));
    for (int32_t i = m_RuntimeCalls->get_Count() - 1; i >= 0; --i)
        if (toRemove->Contains(m_RuntimeCalls->get_Item(i)))
            m_RuntimeCalls->RemoveAt(i);
    m_NeedsUpdate = true;
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

void InvokableCallList::Prepare()
{
    m_ExecutingCalls->Clear();
    for (BaseInvokableCall* call : *m_PersistentCalls)
        m_ExecutingCalls->Add(call);
    for (BaseInvokableCall* call : *m_RuntimeCalls)
        m_ExecutingCalls->Add(call);
    m_NeedsUpdate = false;
}

// PersistentCall -------------------------------------------------------------

void PersistentCall::Construct()
{
    m_Mode = PersistentListenerMode::EventDefined;
    m_Arguments = orrery::New<ArgumentCache>();
    m_Arguments->Construct();
    m_CallState = FenraEventCallState::RuntimeOnly;
}

bool PersistentCall::IsValid()
{
    return FenraEngine::Object::op_Inequality(m_Target, nullptr) && !IsNullOrEmpty(m_MethodName);
}

BaseInvokableCall* PersistentCall::GetRuntimeCall(FenraEventBase* theEvent)
{
    if (theEvent == nullptr || m_CallState == FenraEventCallState::Off)
        return nullptr;
    orrery::MethodInfo* method = theEvent->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    ArgumentCache* arguments = orrery::NullCheck(m_Arguments);
    switch (m_Mode)
    {
        case PersistentListenerMode::EventDefined:
            return theEvent->GetDelegate(m_Target, method);
        case PersistentListenerMode::Void:
        {
            auto* call = orrery::New<InvokableCall<>>();
            call->Construct(m_Target, method);
            return call;
        }
        case PersistentListenerMode::Object:
            return GetObjectCall(m_Target, method, arguments);
        case PersistentListenerMode::Int:
            return MakeCachedCall<int32_t>(m_Target, method, arguments->m_IntArgument);
        case PersistentListenerMode::Float:
            return MakeCachedCall<float>(m_Target, method, arguments->m_FloatArgument);
        case PersistentListenerMode::String:
            return MakeCachedCall<orrery::Object*>(m_Target, method, arguments->m_StringArgument);
        case PersistentListenerMode::Bool:
            return MakeCachedCall<bool>(m_Target, method, arguments->m_BoolArgument);
    }
    return nullptr;
}

BaseInvokableCall* PersistentCall::GetObjectCall(FenraEngine::Object* target, orrery::MethodInfo* method,
                                                 ArgumentCache* arguments)
{
    orrery::Class* argumentClass = ObjectArgumentClass(arguments);
    orrery::Object* argument = orrery::NullCheck(arguments)->m_ObjectArgument;
    if (argument != nullptr && !orrery::ClassDerivesFrom(argument->GetClass(), argumentClass, true))
        argument = nullptr;
    if (argumentClass->IsReferenceType())
        return MakeCachedCall<orrery::Object*>(target, method, argument);
    for (const CachedCallFactory& factory : kValueCallFactories)
        if (factory.argumentClass() == argumentClass)
            return factory.make(target, method, argument);
    return nullptr;
}

void PersistentCallGroup::Construct()
{
    m_Calls = orrery::List<PersistentCall*>::New();
}

void PersistentCallGroup::Initialize(InvokableCallList* invokableList, FenraEventBase* theEvent)
{
    for (PersistentCall* call : *m_Calls)
    {
        if (!orrery::NullCheck(call)->IsValid())
            continue;
        if (BaseInvokableCall* runtimeCall = call->GetRuntimeCall(theEvent))
            invokableList->AddPersistentInvokableCall(runtimeCall);
    }
}

// FenraEventBase ---------------------------------------------------------------

void FenraEventBase::Construct()
{
    m_CallsDirty = true;
    m_Calls = orrery::New<InvokableCallList>();
    m_Calls->Construct();
    m_PersistentCalls = orrery::New<PersistentCallGroup>();
    m_PersistentCalls->Construct();
    m_TypeName = orrery::String::New(orrery::AssemblyQualifiedName(GetClass()).c_str());
}

void FenraEventBase::RebuildPersistentCalls()
{
    m_PersistentCalls->Initialize(m_Calls, this);
    m_CallsDirty = false;
}

void FenraEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void FenraEventBase::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = orrery::String::New(orrery::AssemblyQualifiedName(GetClass()).c_str());
}

orrery::MethodInfo* FenraEventBase::FindMethod(PersistentCall* call)
{
    orrery::NullCheck(call);
    return FindMethod(call->m_MethodName, call->m_Target, call->m_Mode, TypeObjectOf(ObjectArgumentClass(call->m_Arguments)));
}

orrery::MethodInfo* FenraEventBase::FindMethod(orrery::String* name, orrery::Object* listener, PersistentListenerMode mode,
                                               orrery::ReflectionType* argumentType)
{
    switch (mode)
    {
        case PersistentListenerMode::EventDefined:
            return FindMethod_Impl(name, listener);
        case PersistentListenerMode::Void:
            return GetValidMethodInfo(listener, name, TypesOf({}));
        case PersistentListenerMode::Object:
        {
            orrery::Class* argumentClass = ClassOfTypeObject(argumentType);
            return GetValidMethodInfo(listener, name,
                                      TypesOf({argumentClass != nullptr ? argumentClass : ClassOf<FenraEngine::Object>()}));
        }
        case PersistentListenerMode::Int:
            return GetValidMethodInfo(listener, name, TypesOf({ClassOf<int32_t>()}));
        case PersistentListenerMode::Float:
            return GetValidMethodInfo(listener, name, TypesOf({ClassOf<float>()}));
        case PersistentListenerMode::String:
            return GetValidMethodInfo(listener, name, TypesOf({ClassOf<orrery::String>()}));
        case PersistentListenerMode::Bool:
            return GetValidMethodInfo(listener, name, TypesOf({ClassOf<bool>()}));
    }
    return nullptr;
}

orrery::MethodInfo* FenraEventBase::GetValidMethodInfo(orrery::Object* obj, orrery::String* functionName,
                                                       orrery::ArrayOf<orrery::ReflectionType*>* argumentTypes)
{
    orrery::Class* type = orrery::NullCheck(obj)->GetClass();
    const std::string name = functionName != nullptr ? functionName->ToUtf8() : std::string();
    const int32_t count = orrery::NullCheck(argumentTypes)->GetLength();
    std::vector<orrery::Class*> parameters(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        parameters[static_cast<size_t>(i)] = ClassOfTypeObject((*argumentTypes)[i]);
    for (; type != nullptr && type != ClassOf<orrery::Object>(); type = type->parent)
    {
        const orrery::Method* method = orrery::FindMethodWithFlags(type, name, kValidMethodBinding, parameters);
        if (method == nullptr)
            continue;
        bool agree = true;
        for (int32_t i = 0; i < count && agree; ++i)
            agree = orrery::IsPrimitiveClass(method->parameters[static_cast<size_t>(i)]->klass) ==
                    orrery::IsPrimitiveClass(parameters[static_cast<size_t>(i)]);
        if (agree)
            return orrery::MethodInfo::Of(method);
    }
    return nullptr;
}

orrery::String* FenraEventBase::ToString()
{
    const std::string text = orrery::Object::ToString()->ToUtf8() + texts::kEventToStringSeparator +
                             orrery::FullTypeName(GetClass());
    return orrery::String::New(text.c_str());
}

orrery::ArrayOf<orrery::ReflectionType*>* FenraEventBase::TypesOf(std::initializer_list<orrery::Class*> classes)
{
    auto* types = orrery::ArrayOf<orrery::ReflectionType*>::New(static_cast<int32_t>(classes.size()));
    int32_t index = 0;
    for (orrery::Class* klass : classes)
        (*types)[index++] = TypeObjectOf(klass);
    return types;
}
}
