#pragma once

// Inspector actions: methods of game scripts marked as named commands with
// up to four typed arguments. An invoker behaviour lists the marked methods
// of the behaviours in its hierarchy; a request, stored with the data that
// carries it, names an entry of that numbered list and gives its arguments;
// the invoker calls the method through a delegate of the arguments' types,
// fired once through a parameterless event. The installer adds an invoker to
// another object when play starts. Main thread only.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
// Argument kind codes.
enum ArgumentKind : int32_t
{
    kArgNone = 1,
    kArgString = 2,
    kArgInt = 3,
    kArgFloat = 4,
    kArgBool = 5,
    kArgVector3 = 6,
    kArgObject = 7,
};

// Marks a method as an action: its label, one kind code per argument and the
// arguments' labels (none for the one-argument form without a label).
class InspectorActionAttribute : public orrery::Attribute
{
public:
    orrery::String* label;
    orrery::ArrayOf<int32_t>* kinds;
    orrery::ArrayOf<orrery::Object*>* argumentLabels;

    void Construct(orrery::String* text, int32_t kind);
    void Construct(orrery::String* text, int32_t kind, orrery::Object* argumentLabel);
    void Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1, orrery::Object* label1);
    void Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1, orrery::Object* label1,
                   int32_t kind2, orrery::Object* label2);
    void Construct(orrery::String* text, int32_t kind0, orrery::Object* label0, int32_t kind1, orrery::Object* label1,
                   int32_t kind2, orrery::Object* label2, int32_t kind3, orrery::Object* label3);
    bool HasKinds() { return kinds != nullptr; }
};

// An action without an argument, for a registration table: kInspectorCommand<kLabel>.
template<const char* Label>
orrery::Object* InspectorCommand()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    attribute->Construct(orrery::String::New(Label), kArgNone);
    return attribute;
}

template<const char* Label>
inline constexpr orrery::AttributeDefinition kInspectorCommand[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &InspectorCommand<Label>}};

// One argument's value: every kind's field at once.
class InvokerArgument : public orrery::Object
{
public:
#define GAME_INVOKER_ARGUMENT_FIELDS(FIELD)               \
    FIELD(orrery::String*, text, nullptr)                 \
    FIELD(int32_t, integer, 0)                            \
    FIELD(float, number, 0.0f)                            \
    FIELD(bool, flag, false)                              \
    FIELD(FenraEngine::Vector3, vector, {})               \
    FIELD(FenraEngine::Object*, objectReference, nullptr)
    GAME_CONTENT_FIELDS(InvokerArgument, GAME_INVOKER_ARGUMENT_FIELDS)

    void Construct() { SetContentDefaults(); }

    // The field the kind selects, boxed for value types; null for kind 1 and unknown codes.
    orrery::Object* GetValue(int32_t kind);
};

class InspectorActionRequest : public orrery::Object
{
public:
#define GAME_INSPECTOR_ACTION_REQUEST_FIELDS(FIELD)                  \
    /* 1-based index into the invoker's action list. */              \
    FIELD(int32_t, actionNumber, 0)                                  \
    FIELD(FenraEngine::Object*, target, nullptr)                     \
    FIELD(orrery::String*, name, nullptr)                            \
    FIELD(orrery::ArrayOf<int32_t>*, kinds, nullptr)                 \
    FIELD(orrery::ArrayOf<orrery::String*>*, argumentNames, nullptr) \
    FIELD(orrery::ArrayOf<InvokerArgument*>*, values, nullptr)
    GAME_CONTENT_FIELDS(InspectorActionRequest, GAME_INSPECTOR_ACTION_REQUEST_FIELDS)

    // The name is null, empty or the placeholder of a request never chosen.
    bool IsUnset();
    // The value of the first argument of that name; a warning and null when none has it.
    orrery::Object* GetArgument(orrery::String* argumentName);

    void Construct() { SetContentDefaults(); }
};

// One listed action: its kinds, the behaviour that declares its method, the method.
class InspectorActionEntry : public orrery::Object
{
public:
    orrery::ArrayOf<int32_t>* kinds;
    FenraEngine::Component* component;
    orrery::MethodInfo* method;
};

class InspectorActionInvoker : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<InspectorActionEntry*>* actions;

    // Appends every marked method of the behaviours of this object and its
    // descendants (inactive ones too), one entry per attribute.
    void BuildActionList();
    void Rebuild() { BuildActionList(); }
    // Runs the request's action with its values. A request without kinds or
    // whose number is beyond the list is a warning, a kind combination
    // without a delegate type an error; neither runs anything.
    void Invoke(InspectorActionRequest* request);

    void Construct();
};

// What an action's event calls: the typed delegate with the request's values
// read by the delegate's argument kinds.
class InspectorActionClosure : public orrery::Object
{
public:
    orrery::Delegate* action;
    InspectorActionRequest* request;
    orrery::ArrayOf<int32_t>* argumentKinds;

    void Run();
};

class InspectorActionInstaller : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_INSPECTOR_ACTION_INSTALLER_FIELDS(FIELD) \
    FIELD(FenraEngine::GameObject*, target, nullptr)
    GAME_CONTENT_FIELDS(InspectorActionInstaller, GAME_INSPECTOR_ACTION_INSTALLER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    // Outside play: the target becomes the root of this object's hierarchy.
    void Reset();
};
}
