#pragma once

// Inspector actions as the object pool uses them: a request, stored with the
// data that carries it, that names an entry of an invoker's numbered action
// list and gives its arguments, and the invoker behaviour that runs it.

#include <cstdint>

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

// One argument's value: every kind's field at once.
class InvokerArgument : public orrery::Object
{
public:
    orrery::String* text;
    int32_t integer;
    float number;
    bool flag;
    FenraEngine::Vector3 vector;
    FenraEngine::Object* objectReference;
};

class InspectorActionRequest : public orrery::Object
{
public:
    // 1-based index into the invoker's action list.
    int32_t actionNumber;
    FenraEngine::Object* target;
    orrery::String* name;
    orrery::ArrayOf<int32_t>* kinds;
    orrery::ArrayOf<orrery::String*>* argumentNames;
    orrery::ArrayOf<InvokerArgument*>* values;

    // The name is null, empty or the placeholder of a request never chosen.
    bool IsUnset();

    void Construct() {}
};

// One listed action: its kinds, the behaviour that declares its method, the method.
class InspectorActionEntry : public orrery::Object
{
public:
    orrery::ArrayOf<int32_t>* kinds;
    FenraEngine::Component* component;
    orrery::Object* method;
};

class InspectorActionInvoker : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<InspectorActionEntry*>* actions;

    // A request without kinds, or whose number is beyond the list, is logged
    // as a warning and runs nothing. The list is filled, and a listed action
    // run through its typed delegate, by the invoker's action-list builder.
    void Invoke(InspectorActionRequest* request);

    void Construct();
};
}
