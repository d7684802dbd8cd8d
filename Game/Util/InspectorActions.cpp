#include "Game/Util/InspectorActions.h"

#include <array>
#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Events::FenraAction;

std::string NameOf(InspectorActionRequest* request)
{
    return request->name != nullptr ? request->name->ToUtf8() : std::string();
}

orrery::ArrayOf<int32_t>* KindArray(std::initializer_list<int32_t> codes)
{
    auto* kinds = orrery::ArrayOf<int32_t>::New(static_cast<int32_t>(codes.size()));
    int32_t i = 0;
    for (int32_t code : codes)
        (*kinds)[i++] = code;
    return kinds;
}

orrery::ArrayOf<orrery::Object*>* LabelArray(std::initializer_list<orrery::Object*> labels)
{
    auto* array = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(labels.size()));
    int32_t i = 0;
    for (orrery::Object* label : labels)
        (*array)[i++] = label;
    return array;
}

// The C++ type of an argument of a kind.
template<int32_t Kind>
struct KindType;
template<>
struct KindType<kArgString>
{
    using Type = orrery::String*;
};
template<>
struct KindType<kArgInt>
{
    using Type = int32_t;
};
template<>
struct KindType<kArgFloat>
{
    using Type = float;
};
template<>
struct KindType<kArgBool>
{
    using Type = bool;
};
template<>
struct KindType<kArgVector3>
{
    using Type = FenraEngine::Vector3;
};
template<>
struct KindType<kArgObject>
{
    using Type = FenraEngine::Object*;
};

using ActionClassOf = orrery::Class* (*)();
template<int32_t... Kinds>
orrery::Class* ActionClass()
{
    return orrery::ClassOf<FenraAction<typename KindType<Kinds>::Type...>>();
}

// One argument: the codes 2 to 7.
constexpr std::array<ActionClassOf, 6> kOneArgument = {&ActionClass<2>, &ActionClass<3>, &ActionClass<4>,
                                                       &ActionClass<5>, &ActionClass<6>, &ActionClass<7>};
// Two arguments: a first code of 2 to 5, a second of 2 to 7.
template<int32_t First>
constexpr std::array<ActionClassOf, 6> kSecondOf = {&ActionClass<First, 2>, &ActionClass<First, 3>,
                                                    &ActionClass<First, 4>, &ActionClass<First, 5>,
                                                    &ActionClass<First, 6>, &ActionClass<First, 7>};
constexpr std::array<const std::array<ActionClassOf, 6>*, 4> kTwoArguments = {&kSecondOf<2>, &kSecondOf<3>,
                                                                              &kSecondOf<4>, &kSecondOf<5>};

bool InRange(int32_t code, int32_t low, int32_t high)
{
    return code >= low && code <= high;
}

// The delegate signature of a request: the delegate class and the kinds its
// arguments are read by; a null class when the combination has none.
struct Signature
{
    orrery::Class* actionClass = nullptr;
    orrery::ArrayOf<int32_t>* argumentKinds = nullptr;
};

Signature SignatureOf(orrery::ArrayOf<int32_t>* requested, orrery::ArrayOf<int32_t>* declared)
{
    const int32_t count = requested->GetLength();
    if (count == 0)
        return {orrery::ClassOf<FenraAction<>>(), KindArray({})};
    if (count == 1)
    {
        const int32_t kind = requested->At(0);
        if (kind == kArgNone)
            return {orrery::ClassOf<FenraAction<>>(), KindArray({})};
        if (InRange(kind, kArgString, kArgObject))
            return {kOneArgument[kind - kArgString](), KindArray({kind})};
        return {};
    }
    if (count == 2)
    {
        const int32_t first = requested->At(0);
        const int32_t second = requested->At(1);
        if (InRange(first, kArgString, kArgBool) && InRange(second, kArgString, kArgObject))
            return {(*kTwoArguments[first - kArgString])[second - kArgString](), KindArray({first, second})};
        return {};
    }
    // Three and four arguments: the declared kinds choose, as the action's own signature.
    orrery::NullCheck(declared);
    if (count == 3 && declared->At(0) == kArgInt && declared->At(1) == kArgInt && declared->At(2) == kArgBool)
        return {ActionClass<kArgInt, kArgInt, kArgBool>(), KindArray({kArgInt, kArgInt, kArgBool})};
    if (count == 3 && declared->At(0) == kArgFloat && declared->At(1) == kArgFloat && declared->At(2) == kArgBool)
        return {ActionClass<kArgFloat, kArgFloat, kArgBool>(), KindArray({kArgFloat, kArgFloat, kArgBool})};
    if (count == 4 && declared->At(0) == kArgFloat && declared->At(1) == kArgObject && declared->At(2) == kArgVector3 &&
        declared->At(3) == kArgFloat)
        return {ActionClass<kArgFloat, kArgObject, kArgVector3, kArgFloat>(),
                KindArray({kArgFloat, kArgObject, kArgVector3, kArgFloat})};
    return {};
}

std::string KindCodes(orrery::ArrayOf<int32_t>* kinds)
{
    std::string codes;
    for (int32_t kind : *kinds)
        codes += (codes.empty() ? "" : ", ") + std::to_string(kind);
    return codes;
}

// The delegate, or null when the method does not fit the type.
orrery::Delegate* DelegateFor(orrery::Class* actionClass, InspectorActionEntry* entry)
{
    try
    {
        return orrery::CreateDelegate(actionClass, entry->component, orrery::NullCheck(entry->method)->GetMethod());
    }
    catch (const orrery::ManagedException&)
    {
        return nullptr;
    }
}

// The argument's field of the kind, as the delegate's invoker takes it.
void* ArgumentPointer(InvokerArgument* argument, int32_t kind)
{
    switch (kind)
    {
        case kArgString:
            return argument->text;
        case kArgInt:
            return &argument->integer;
        case kArgFloat:
            return &argument->number;
        case kArgBool:
            return &argument->flag;
        case kArgVector3:
            return &argument->vector;
        default:
            return argument->objectReference;
    }
}
}

void InspectorActionAttribute::Construct(orrery::String* text, int32_t kind)
{
    label = text;
    kinds = KindArray({kind});
}

void InspectorActionAttribute::Construct(orrery::String* text, int32_t kind, orrery::Object* argumentLabel)
{
    label = text;
    kinds = KindArray({kind});
    argumentLabels = LabelArray({argumentLabel});
}

void InspectorActionAttribute::Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1,
                                         orrery::Object* label1)
{
    label = text;
    kinds = KindArray({kind0, kind1});
    argumentLabels = LabelArray({label0, label1});
}

void InspectorActionAttribute::Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1,
                                         orrery::Object* label1, int32_t kind2, orrery::Object* label2)
{
    label = text;
    kinds = KindArray({kind0, kind1, kind2});
    argumentLabels = LabelArray({label0, label1, label2});
}

void InspectorActionAttribute::Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1,
                                         orrery::Object* label1, int32_t kind2, orrery::Object* label2, int32_t kind3,
                                         orrery::Object* label3)
{
    label = text;
    kinds = KindArray({kind0, kind1, kind2, kind3});
    argumentLabels = LabelArray({label0, label1, label2, label3});
}

orrery::Object* InvokerArgument::GetValue(int32_t kind)
{
    switch (kind)
    {
        case kArgString:
            return text;
        case kArgInt:
            return orrery::Box(integer);
        case kArgFloat:
            return orrery::Box(number);
        case kArgBool:
            return orrery::Box(flag);
        case kArgVector3:
            return orrery::Box(vector);
        case kArgObject:
            return objectReference;
        default:
            return nullptr;
    }
}

bool InspectorActionRequest::IsUnset()
{
    return name == nullptr || name->GetLength() == 0 || name->ToUtf8() == texts::kActionUnsetPlaceholder;
}

orrery::Object* InspectorActionRequest::GetArgument(orrery::String* argumentName)
{
    std::string known;
    if (argumentNames != nullptr)
        for (int32_t i = 0; i < argumentNames->GetLength(); ++i)
        {
            orrery::String* candidate = (*argumentNames)[i];
            if (orrery::String::Equal(candidate, argumentName))
                return orrery::NullCheck(values->At(i))->GetValue(orrery::NullCheck(kinds)->At(i));
            known += (known.empty() ? "" : ", ") + (candidate != nullptr ? candidate->ToUtf8() : std::string());
        }
    const std::string wanted = argumentName != nullptr ? argumentName->ToUtf8() : std::string();
    FenraEngine::Debug::LogWarning(Text(texts::kActionNoArgumentBefore + wanted + texts::kActionNoArgumentAfter + known));
    return nullptr;
}

void InspectorActionInvoker::BuildActionList()
{
    const int32_t ownMethods =
        orrery::kBindingDeclaredOnly | orrery::kBindingInstance | orrery::kBindingPublic | orrery::kBindingNonPublic;
    auto* hierarchy = get_gameObject()->GetComponentsInChildren<FenraEngine::Transform>(true);
    for (FenraEngine::Transform* node : *hierarchy)
        for (FenraEngine::ScriptBehaviour* behaviour : *node->GetComponents<FenraEngine::ScriptBehaviour>())
            for (orrery::MethodInfo* method : *orrery::GetMethods(behaviour->GetClass(), ownMethods))
            {
                auto* attributes = orrery::ReferenceAs<orrery::ArrayOf<InspectorActionAttribute*>>(orrery::GetCustomAttributes(
                    method->GetMethod(), orrery::ClassOf<InspectorActionAttribute>(), true));
                for (InspectorActionAttribute* attribute : *attributes)
                {
                    if (!attribute->HasKinds())
                        continue;
                    auto* entry = orrery::New<InspectorActionEntry>();
                    entry->kinds = attribute->kinds;
                    entry->component = behaviour;
                    entry->method = method;
                    actions->Add(entry);
                }
            }
}

void InspectorActionInvoker::Invoke(InspectorActionRequest* request)
{
    if (request->kinds == nullptr)
    {
        FenraEngine::Debug::LogWarning(Text(texts::kActionNoKinds + NameOf(request)));
        return;
    }
    if (request->actionNumber - 1 >= actions->get_Count())
    {
        FenraEngine::Debug::LogWarning(Text(texts::kActionNotListed + NameOf(request)), this);
        return;
    }
    InspectorActionEntry* entry = actions->get_Item(request->actionNumber - 1);
    auto* event = orrery::New<FenraEngine::Events::FenraEvent<>>();
    event->Construct();
    if (request->kinds->GetLength() > 4)
        return;
    const Signature signature = SignatureOf(request->kinds, entry->kinds);
    if (signature.actionClass == nullptr)
    {
        FenraEngine::Debug::LogError(Text(texts::kActionUnsupportedKinds + KindCodes(request->kinds)));
        return;
    }
    auto* closure = orrery::New<InspectorActionClosure>();
    closure->action = DelegateFor(signature.actionClass, entry);
    closure->request = request;
    closure->argumentKinds = signature.argumentKinds;
    const orrery::Method* run =
        orrery::FindMethodWithFlags(orrery::ClassOf<InspectorActionClosure>(), "Run",
                                    orrery::kBindingInstance | orrery::kBindingPublic, {});
    event->AddListener(static_cast<FenraAction<>*>(orrery::CreateDelegate(orrery::ClassOf<FenraAction<>>(), closure, run)));
    event->Invoke();
}

void InspectorActionInvoker::Construct()
{
    actions = orrery::List<InspectorActionEntry*>::New();
}

void InspectorActionClosure::Run()
{
    std::array<void*, 5> arguments{};
    for (int32_t i = 0; i < argumentKinds->GetLength(); ++i)
    {
        InvokerArgument* value = orrery::NullCheck(orrery::NullCheck(request->values)->At(i));
        arguments[static_cast<size_t>(i)] = ArgumentPointer(value, (*argumentKinds)[i]);
    }
    orrery::NullCheck(action)->DynamicInvoke(arguments.data());
}

void InspectorActionInstaller::Start()
{
    if (target == nullptr || !Live(target))
    {
        FenraEngine::Debug::LogWarning(Text(texts::kActionInstallerNoTarget + get_gameObject()->get_name()->ToUtf8()),
                                       get_gameObject());
        return;
    }
    target->AddComponent<InspectorActionInvoker>()->BuildActionList();
}

void InspectorActionInstaller::Reset()
{
    if (!FenraEngine::Application::get_isPlaying())
        target = get_transform()->get_root()->get_gameObject();
}
}
