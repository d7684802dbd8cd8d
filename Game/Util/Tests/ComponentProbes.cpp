/*
 * Describes the probe classes to the reflection layer, so that scenes can name them as scripts and
 * their methods can be found by name. Attribute tables are tied to methods by Marked, the method
 * tables go into the class definitions, and the assembly definition gathers those. The tables
 * refer to one another by address or span, so they are constants at namespace scope, each placed
 * above the one that uses it. Nothing reaches the runtime until RegisterComponentProbes hands the
 * assembly over.
 */
#include "Game/Util/Tests/ComponentProbes.h"

#include "Game/Creatures/FlockMember.h"
#include "Game/Util/InspectorActions.h"
#include "Platform/Orrery/Registration.h"

namespace component_test
{
namespace
{
using Game::InspectorActionAttribute;
using orrery::AttributeDefinition;
using orrery::Object;
using orrery::String;

// Returns the string as a plain Object, the form in which the attributes below are given their
// labels.
Object* Label(const char* text)
{
    return String::New(text);
}

// The lambda is stored, not called, so setting up this table makes no managed object; the
// attribute comes into being when the lambda is called.
const AttributeDefinition kPing[] = {{&orrery::ClassOf<InspectorActionAttribute>, []() -> Object* {
                                          auto* attribute = orrery::New<InspectorActionAttribute>();
                                          attribute->Construct(String::New("Ping"), Game::kArgNone);
                                          return attribute;
                                      }}};
// After the title come pairs of kind and label in the order of Move's parameters: int Offset, int
// Duration, bool Use Grind Point.
const AttributeDefinition kMove[] = {{&orrery::ClassOf<InspectorActionAttribute>, []() -> Object* {
                                          auto* attribute = orrery::New<InspectorActionAttribute>();
                                          attribute->Construct(String::New("Moves only once to desired height"),
                                                               Game::kArgInt, Label("Offset"), Game::kArgInt,
                                                               Label("Duration"), Game::kArgBool, Label("Use Grind Point"));
                                          return attribute;
                                      }}};
const AttributeDefinition kPlace[] = {{&orrery::ClassOf<InspectorActionAttribute>, []() -> Object* {
                                           auto* attribute = orrery::New<InspectorActionAttribute>();
                                           attribute->Construct(String::New("Place"), Game::kArgFloat, Label("Speed"),
                                                                Game::kArgObject, Label("Reference"), Game::kArgVector3,
                                                                Label("Point"), Game::kArgFloat, Label("Delay"));
                                           return attribute;
                                       }}};
const AttributeDefinition kName[] = {{&orrery::ClassOf<InspectorActionAttribute>, []() -> Object* {
                                          auto* attribute = orrery::New<InspectorActionAttribute>();
                                          attribute->Construct(String::New("Name"), Game::kArgString, Label("Text"));
                                          return attribute;
                                      }}};
// A named function because kTwice uses it in two entries; each call makes a new attribute. The
// label stands beside kArgNone, as Twice has no parameter.
Object* TwiceAttribute()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    attribute->Construct(String::New("Twice"), Game::kArgNone, Label("Void"));
    return attribute;
}
const AttributeDefinition kTwice[] = {{&orrery::ClassOf<InspectorActionAttribute>, &TwiceAttribute},
                                      {&orrery::ClassOf<InspectorActionAttribute>, &TwiceAttribute}};
// Made zeroed: no kinds.
const AttributeDefinition kWithoutKinds[] = {{&orrery::ClassOf<InspectorActionAttribute>}};
// An int argument given without a label.
const AttributeDefinition kStep[] = {{&orrery::ClassOf<InspectorActionAttribute>, []() -> Object* {
                                          auto* attribute = orrery::New<InspectorActionAttribute>();
                                          attribute->Construct(String::New("Step"), Game::kArgInt);
                                          return attribute;
                                      }}};

// Works on its own copy of the definition. The attributes are held as a span, so their table must
// outlive the definition, which a constant at namespace scope does.
orrery::MethodDefinition Marked(orrery::MethodDefinition method, std::span<const AttributeDefinition> attributes)
{
    method.attributes = attributes;
    return method;
}

// Two methods carry no usable mark: Unlisted has an attribute without kinds, Plain has no
// attribute.
const orrery::MethodDefinition kActionProbeMethods[] = {
    Marked(ORRERY_METHOD(ActionProbe, Ping), kPing),       Marked(ORRERY_METHOD(ActionProbe, Move), kMove),
    Marked(ORRERY_METHOD(ActionProbe, Place), kPlace),     Marked(ORRERY_METHOD(ActionProbe, Name), kName),
    Marked(ORRERY_METHOD(ActionProbe, Twice), kTwice),     Marked(ORRERY_METHOD(ActionProbe, Unlisted), kWithoutKinds),
    ORRERY_METHOD(ActionProbe, Plain)};
// Step is public in C++, but reflection is told that it is private.
const orrery::MethodDefinition kSecondActionProbeMethods[] = {
    Marked(ORRERY_METHOD(SecondActionProbe, Step, orrery::kMethodPrivate), kStep)};
const orrery::MethodDefinition kMessageCounterMethods[] = {ORRERY_METHOD(MessageCounter, OnGamePaused),
                                                           ORRERY_METHOD(MessageCounter, OnVisibilityChanged),
                                                           ORRERY_METHOD(MessageCounter, OnPointerDelta)};

// The scene text fills builders by name, so the field needs a definition; the other probes' fields
// are set from C++ and have none.
const orrery::FieldDefinition kBuilderHostFields[] = {ORRERY_FIELD(BuilderHost, builders)};
const orrery::MethodDefinition kBuilderHostMethods[] = {ORRERY_METHOD(BuilderHost, Start)};
const orrery::MethodDefinition kFlockListenerMethods[] = {ORRERY_METHOD(FlockListener, OnAdded),
                                                          ORRERY_METHOD(FlockListener, OnRemoved)};

// FlockListener derives from Object, not ScriptBehaviour: the test makes it with New and it sits
// on no game object. The namespace is empty, so scenes write just the class name after the
// assembly.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "ActionProbe", ORRERY_CLASS(ActionProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kActionProbeMethods},
    {.namespaceName = "", .name = "SecondActionProbe", ORRERY_CLASS(SecondActionProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kSecondActionProbeMethods},
    {.namespaceName = "", .name = "MessageCounter", ORRERY_CLASS(MessageCounter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kMessageCounterMethods},
    {.namespaceName = "", .name = "BuilderHost", ORRERY_CLASS(BuilderHost),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kBuilderHostFields, .methods = kBuilderHostMethods},
    {.namespaceName = "", .name = "FlockListener", ORRERY_CLASS(FlockListener), .parent = &orrery::ClassOf<orrery::Object>,
     .methods = kFlockListenerMethods},
};
// Named without the .dll ending that scenes and kAssemblyFile use.
const orrery::AssemblyDefinition kAssembly{"GameComponentTests", kClasses};
}

// Several fixtures call this before they build a scene, and they pass on the same constant
// definition each time.
void RegisterComponentProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
