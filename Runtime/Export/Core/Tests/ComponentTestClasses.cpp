/*
 * Supplies the component, behaviour and script classes that tests attach and send messages to, and
 * registers them on both the native and the managed side. Native records go into the class type
 * registry, while the managed definitions with their fields, methods and attributes form one
 * assembly. Receiver's methods write what they were sent into a shared list that tests read back.
 * RegisterComponentTestClasses must have run before any of these classes is looked up.
 */
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"

#include <utility>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

namespace export_test
{
// constinit makes the compiler reject anything but constant initialization, so the records are
// complete before any dynamic initializer runs. The two type IDs, 9801 and 9802, have to stay
// distinct from each other and from other registered classes.
constinit ClassTypeRecord NativeTestComponent::s_ClassTypeRecord{.base = &::Component::s_ClassTypeRecord,
                                                                 .factory = &ObjectFactory<NativeTestComponent>,
                                                                 .className = "TestComponent",
                                                                 .module = "ExportTest",
                                                                 .persistentTypeID = 9801,
                                                                 .size = sizeof(NativeTestComponent)};
constinit ClassTypeRecord NativeTestBehaviour::s_ClassTypeRecord{.base = &::Behaviour::s_ClassTypeRecord,
                                                                 .factory = &ObjectFactory<NativeTestBehaviour>,
                                                                 .className = "TestBehaviour",
                                                                 .module = "ExportTest",
                                                                 .persistentTypeID = 9802,
                                                                 .size = sizeof(NativeTestBehaviour)};

// One list for the whole process, built on first use and returned by reference so that callers can
// empty it. Entries otherwise carry over from one test to the next.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

void Receiver::OnPing()
{
    // The name is recorded first because the object destroyed below may be the one this receiver
    // sits on.
    Heard().push_back(get_gameObject()->get_name()->ToUtf8());
    // The exchange clears s_Doomed before the destruction starts, so a single ping uses it up, and
    // a further ping, even one sent during the destruction, only records its name.
    if (FenraEngine::GameObject* doomed = std::exchange(s_Doomed, nullptr))
        FenraEngine::Object::DestroyImmediate(doomed);
}

// Records the object's name and the text with a space between. The cast is unchecked, so the
// sender must pass a string.
void Receiver::TakeValue(orrery::Object* value)
{
    Heard().push_back(get_gameObject()->get_name()->ToUtf8() + " " + static_cast<orrery::String*>(value)->ToUtf8());
}

namespace
{
using orrery::ClassOf;

// The field and method tables make members visible to lookups by name; Awake is registered as
// private, as a script would usually declare it.
const orrery::FieldDefinition kSettingsFields[] = {ORRERY_FIELD(TestSettings, m_Awoken)};
const orrery::MethodDefinition kSettingsMethods[] = {ORRERY_METHOD(TestSettings, Awake, orrery::kMethodPrivate)};

const orrery::MethodDefinition kReceiverMethods[] = {ORRERY_METHOD(Receiver, OnPing), ORRERY_METHOD(Receiver, TakeValue)};

orrery::Object* OnlyOneMarker()
{
    auto* attribute = orrery::New<FenraEngine::DisallowMultipleInclusionAttribute>();
    attribute->Construct();
    return attribute;
}
// Names two partners in one attribute, one a plain component and the other a script class, so both
// kinds of requirement are covered.
orrery::Object* RequirePartners()
{
    auto* attribute = orrery::New<FenraEngine::RequireComponent>();
    attribute->Construct(FenraEngine::SystemTypeOf<TestComponent>(), FenraEngine::SystemTypeOf<Receiver>());
    return attribute;
}
const orrery::AttributeDefinition kOnlyOneAttributes[] = {
    {&ClassOf<FenraEngine::DisallowMultipleInclusionAttribute>, &OnlyOneMarker}};
const orrery::AttributeDefinition kNeedsPartnersAttributes[] = {
    {&ClassOf<FenraEngine::RequireComponent>, &RequirePartners}};

// The first two entries carry the same names as the native records above, so keep them in step.
// OnlyOneDerived lists no attributes: its marker can be found only by walking up to OnlyOne.
const orrery::ClassDefinition kTestModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "TestComponent", ORRERY_CLASS(TestComponent),
     .parent = &ClassOf<FenraEngine::Component>},
    {.namespaceName = "FenraEngine", .name = "TestBehaviour", ORRERY_CLASS(TestBehaviour),
     .parent = &ClassOf<FenraEngine::Behaviour>},
    {.namespaceName = "ExportTests", .name = "TestSettings", ORRERY_CLASS(TestSettings),
     .parent = &ClassOf<FenraEngine::ScriptableObject>, .fields = kSettingsFields, .methods = kSettingsMethods},
    {.namespaceName = "ExportTests", .name = "Receiver", ORRERY_CLASS(Receiver),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kReceiverMethods},
    {.namespaceName = "ExportTests", .name = "OnlyOne", ORRERY_CLASS(OnlyOne),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .attributes = kOnlyOneAttributes},
    {.namespaceName = "ExportTests", .name = "OnlyOneDerived", ORRERY_CLASS(OnlyOneDerived), .parent = &ClassOf<OnlyOne>},
    {.namespaceName = "ExportTests", .name = "NeedsPartners", ORRERY_CLASS(NeedsPartners),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .attributes = kNeedsPartnersAttributes},
};
const orrery::AssemblyDefinition kTestModule{"FenraEngine.ExportTestModule", kTestModuleClasses};
}

// May be called from any number of fixtures, since the static's initializer runs once and later
// calls do nothing. Both native records are registered before the managed assembly whose classes
// share their names.
void RegisterComponentTestClasses()
{
    static const bool s_Registered = [] {
        ClassTypeRegistry& registry = GetClassTypeRegistry();
        registry.RegisterClass({&NativeTestComponent::s_ClassTypeRecord});
        registry.RegisterClass({&NativeTestBehaviour::s_ClassTypeRecord});
        orrery::RegisterAssembly(kTestModule);
        return true;
    }();
    (void)s_Registered;
}
}
