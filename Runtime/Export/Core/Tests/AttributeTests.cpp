// The attribute classes' constructors, AttributeHelperEngine's walks over
// script classes (directly and as the native side asks), the binding
// attributes' name checks and EngineString::Format.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/BindingAttributes.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/SystemType.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::AttributeHelperEngine;
using FenraEngine::SystemTypeOf;
using orrery::AttributeDefinition;
using orrery::ClassOf;
using orrery::String;

// ScriptBehaviour
// +- RequiresOne          [RequireComponent(Transform)]
// +- Middle
// |  +- RequiresTwoLevelsDown [RequireComponent(Transform)]
// +- SingleBase           [DisallowMultipleInclusion] [DefaultExecutionOrder(7)] [EditorScript]
//    +- SingleDerived     [DisallowMultipleInclusion]
//    +- PlainDerived
class RequiresOne : public FenraEngine::ScriptBehaviour
{
};
// Carries no attribute itself, so it puts a plain step between the script base and
// RequiresTwoLevelsDown, and asking for its own required components must give null.
class Middle : public FenraEngine::ScriptBehaviour
{
};
class RequiresTwoLevelsDown : public Middle
{
};
class SingleBase : public FenraEngine::ScriptBehaviour
{
};
// Has the marker both on itself and through its base, so a walk has two candidates and the test
// can tell which one wins.
class SingleDerived : public SingleBase
{
};
// Registered without attributes, so whatever the walks report for it must have come from
// SingleBase.
class PlainDerived : public SingleBase
{
};

// Serves attributes whose Construct takes no arguments. Allocation and construction are separate
// steps here, so Construct must run before the object is handed out.
template<class T>
orrery::Object* Marker()
{
    auto* attribute = orrery::New<T>();
    attribute->Construct();
    return attribute;
}
orrery::Object* RequireTransform()
{
    auto* attribute = orrery::New<FenraEngine::RequireComponent>();
    attribute->Construct(SystemTypeOf<FenraEngine::Transform>());
    return attribute;
}
orrery::Object* ExecutionOrderSeven()
{
    auto* attribute = orrery::New<FenraEngine::DefaultExecutionOrder>();
    attribute->Construct(7);
    return attribute;
}

// Each entry pairs a class accessor with a factory. Both are function pointers, so building these
// static tables creates no attribute object and looks up no class; that waits until something
// calls them.
const AttributeDefinition kRequireTransform[] = {{&ClassOf<FenraEngine::RequireComponent>, &RequireTransform}};
const AttributeDefinition kSingleBaseAttributes[] = {
    {&ClassOf<FenraEngine::DisallowMultipleInclusionAttribute>, &Marker<FenraEngine::DisallowMultipleInclusionAttribute>},
    {&ClassOf<FenraEngine::DefaultExecutionOrder>, &ExecutionOrderSeven},
    {&ClassOf<FenraEngine::EditorScriptAttribute>, &Marker<FenraEngine::EditorScriptAttribute>}};
const AttributeDefinition kDisallow[] = {
    {&ClassOf<FenraEngine::DisallowMultipleInclusionAttribute>, &Marker<FenraEngine::DisallowMultipleInclusionAttribute>}};

// The ## before __VA_ARGS__ drops the preceding comma when a class has no attributes, as for
// Middle. Extra initializers land after .parent, and C++ wants designators in declaration order,
// so they may name only members declared later than parent.
#define SCRIPT_CLASS(T, Parent, ...)                                                                                   \
    {.namespaceName = "AttributeTests", .name = #T, ORRERY_CLASS(T), .parent = &ClassOf<Parent>, ##__VA_ARGS__}
const orrery::ClassDefinition kScriptClasses[] = {
    SCRIPT_CLASS(RequiresOne, FenraEngine::ScriptBehaviour, .attributes = kRequireTransform),
    SCRIPT_CLASS(Middle, FenraEngine::ScriptBehaviour),
    SCRIPT_CLASS(RequiresTwoLevelsDown, Middle, .attributes = kRequireTransform),
    SCRIPT_CLASS(SingleBase, FenraEngine::ScriptBehaviour, .attributes = kSingleBaseAttributes),
    SCRIPT_CLASS(SingleDerived, SingleBase, .attributes = kDisallow),
    SCRIPT_CLASS(PlainDerived, SingleBase),
};
#undef SCRIPT_CLASS
const orrery::AssemblyDefinition kScriptAssembly{"AttributeTests", kScriptClasses};

class AttributeTest : public ManagedApiTest
{
protected:
    // A fresh fixture runs this for each test, but the function-local static lets the registration
    // happen once per process. It comes before the base SetUp so that the assembly is already
    // registered when that code runs.
    void SetUp() override
    {
        static const bool s_Registered = [] {
            orrery::RegisterAssembly(kScriptAssembly);
            return true;
        }();
        (void)s_Registered;
        ManagedApiTest::SetUp();
    }
    // The name here has the .dll suffix, while the assembly definition above is called plain
    // "AttributeTests"; keep the two in step when renaming.
    std::vector<const char*> ExtraAssemblies() const override { return {"AttributeTests.dll"}; }

    // The attribute made through its registered constructor with the arguments.
    template<class T>
    static T* Construct(std::vector<orrery::Object*> arguments)
    {
        // The object is allocated first and its constructor is then found by reflection and called
        // on it, so these tests go through the registered method table and not through a direct
        // C++ call to Construct.
        T* attribute = orrery::New<T>();
        void* iterator = nullptr;
        // The iterator starts at null and carries the position between calls; a null method ends
        // the walk.
        while (OrreryMethod* method = orrery_api_next_method(ClassOf<T>(), &iterator))
        {
            // The match is by name and argument count alone. Parameter types are not compared, so
            // where a class has two constructors of equal length the first one listed is taken.
            if (std::string(orrery_api_method_name(method)) != ".ctor" ||
                orrery_api_method_param_count(method) != static_cast<int>(arguments.size()))
                continue;
            // Arguments travel as an object array, which is why callers pass values boxed, such as
            // orrery::Box(true), and strings as they are.
            auto* boxed = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(arguments.size()));
            for (size_t i = 0; i < arguments.size(); ++i)
                (*boxed)[static_cast<int32_t>(i)] = arguments[i];
            // The call reports a raised exception through this pointer. Throwing it again lets
            // RaisedMessage see it around Construct, which the binding name checks depend on.
            OrreryObject* exception = nullptr;
            orrery_api_call_method_with_object_args(method, attribute, boxed, &exception);
            if (exception != nullptr)
                orrery::Throw(exception);
            return attribute;
        }
        // ADD_FAILURE records the failure without returning, which suits a function with a result.
        // The caller still gets a non-null object, though no constructor has run on it.
        ADD_FAILURE() << "no constructor with " << arguments.size() << " parameters";
        return attribute;
    }
};

// The shape of the answer depends on depth: a class directly below ScriptBehaviour gets a fixed
// array of three with unused places null, while one further down gets an array cut to its actual
// count, here one.
TEST_F(AttributeTest, RequiredComponentsKeepTheFastFormOnlyDirectlyBelowTheScriptBase)
{
    orrery::ArrayOf<orrery::ReflectionType*>* direct = AttributeHelperEngine::GetRequiredComponents(SystemTypeOf<RequiresOne>());
    ASSERT_NE(direct, nullptr);
    // The length is asserted, not just expected, because the lines below index into the array.
    ASSERT_EQ(direct->GetLength(), 3);
    EXPECT_EQ((*direct)[0], SystemTypeOf<FenraEngine::Transform>());
    EXPECT_EQ((*direct)[1], nullptr);
    EXPECT_EQ((*direct)[2], nullptr);

    orrery::ArrayOf<orrery::ReflectionType*>* deeper =
        AttributeHelperEngine::GetRequiredComponents(SystemTypeOf<RequiresTwoLevelsDown>());
    ASSERT_NE(deeper, nullptr);
    ASSERT_EQ(deeper->GetLength(), 1);
    EXPECT_EQ((*deeper)[0], SystemTypeOf<FenraEngine::Transform>());
    // No requirement at all gives null and not an empty array, so callers have to test for null
    // before reading a length.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(SystemTypeOf<Middle>()), nullptr);
    // The manager takes the class handle where the engine helper takes a reflection type; the
    // three places show that the padded form reaches the native side unchanged.
    EXPECT_EQ(ScriptingArrayLength(ManagedAttributeManager::GetRequiredComponents(ClassOf<RequiresOne>())), 3)
        << "as the native side asks";
}

// The two lookups treat the hierarchy differently. The multiple-inclusion walk names the class
// that carries the marker, the one nearest the script base if there are several, while the
// execution order is a value that derived classes take over.
TEST_F(AttributeTest, ClassWalksFindTheBaseFirstAndInheritTheExecutionOrder)
{
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(SystemTypeOf<SingleDerived>()),
              SystemTypeOf<SingleBase>())
        << "the base before the derived class";
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(SystemTypeOf<PlainDerived>()),
              SystemTypeOf<SingleBase>());
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(SystemTypeOf<RequiresOne>()), nullptr);
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(SystemTypeOf<PlainDerived>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(SystemTypeOf<RequiresOne>()));
    EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(SystemTypeOf<PlainDerived>()), 7);
    // A class without the attribute anywhere gets order 0, so 0 does not tell whether an order was
    // declared.
    EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(SystemTypeOf<RequiresOne>()), 0);

    // As the native side asks, through the core class table.
    EXPECT_EQ(ManagedAttributeManager::GetDefaultExecutionOrderFor(ClassOf<PlainDerived>()), 7);
    // The answer comes back as a class handle here, not as the reflection type the direct call
    // returns.
    EXPECT_EQ(ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ClassOf<SingleDerived>()),
              ClassOf<SingleBase>());
}

TEST_F(AttributeTest, NullTypesGiveNeutralAnswersButTheExecutionOrderRaises)
{
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(nullptr), nullptr);
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // wording after the exception's name stays free to change.
    EXPECT_EQ(RaisedMessage([] { AttributeHelperEngine::GetDefaultExecutionOrderFor(nullptr); }).rfind("NullReferenceException", 0),
              0u);
}

TEST_F(AttributeTest, ConstructorsFillTheirDefaults)
{
    // The one-argument constructor has to fill both validate and priority itself; the two-argument
    // one below still has to supply the same priority of 1000000.
    auto* menu = Construct<FenraEngine::ContextMenu>({String::New("Reset Scores")});
    EXPECT_EQ(menu->menuItem->ToUtf8(), "Reset Scores");
    EXPECT_FALSE(menu->validate);
    EXPECT_EQ(menu->priority, 1000000);
    auto* validated = Construct<FenraEngine::ContextMenu>({String::New("Check"), orrery::Box(true)});
    EXPECT_TRUE(validated->validate);
    EXPECT_EQ(validated->priority, 1000000);

    EXPECT_EQ(Construct<FenraEngine::SizeHintAttribute>({})->size, 8.0f);
    EXPECT_EQ(Construct<FenraEngine::ComponentMenuAttribute>({String::New("UI/Scroll Rect")})->m_Ordering, 0);
    auto* rule = Construct<FenraEngineInternal::TypeRuleAttribute>(
        {orrery::Box(FenraEngineInternal::TypeRuleAttribute::TypeRule::RequireDefaultConstructor)});
    // The text of the attribute is the name of the enumerator it was made with, not its number.
    EXPECT_EQ(rule->ToString()->ToUtf8(), "RequireDefaultConstructor");

    // Equality follows the text, not the object: two separately made attributes with "a" are
    // equal, a null argument is not, and two attributes that both hold null text are equal without
    // raising.
    auto* text = Construct<FenraEngine::ValueTextAttribute>({String::New("a")});
    EXPECT_TRUE(text->Equals(Construct<FenraEngine::ValueTextAttribute>({String::New("a")})));
    EXPECT_FALSE(text->Equals(Construct<FenraEngine::ValueTextAttribute>({String::New("b")})));
    EXPECT_FALSE(text->Equals(nullptr));
    // The hash is that of the text alone, so equal attributes hash alike.
    EXPECT_EQ(text->GetHashCode(), String::New("a")->GetHashCode());
    EXPECT_TRUE(Construct<FenraEngine::ValueTextAttribute>({nullptr})->Equals(Construct<FenraEngine::ValueTextAttribute>({nullptr})));
}

TEST_F(AttributeTest, BindingNamesAreCheckedWhereTheyMustBeGiven)
{
    using namespace FenraEngine::Bindings;
    // One row per attribute class: a label for failure output, a maker that takes the name, and
    // the parameter name that the exception for an empty string must mention.
    struct Case
    {
        const char* what;
        std::function<void(String*)> make;
        const char* parameter;
    };
    const Case checked[] = {
        {"function", [](String* name) { Construct<BindingFunctionAttribute>({name}); }, "name"},
        {"free function", [](String* name) { Construct<BindingFreeFunctionAttribute>({name}); }, "name"},
        {"derived function", [](String* name) { Construct<BindingDerivedFunctionAttribute>({name}); }, "name"},
        {"name", [](String* name) { Construct<BindingNameAttribute>({name}); }, "name"},
        {"header", [](String* name) { Construct<BindingHeaderAttribute>({name}); }, "header"},
        {"type", [](String* name) { Construct<BindingTypeAttribute>({name}); }, "header"},
    };
    // Each maker runs three times: null must raise ArgumentNullException, an empty string
    // ArgumentException with the parameter's name in it, and an ordinary name nothing, for which
    // RaisedMessage returns "none".
    for (const Case& c : checked)
    {
        EXPECT_EQ(RaisedMessage([&] { c.make(nullptr); }).rfind("ArgumentNullException", 0), 0u) << c.what;
        const std::string empty = RaisedMessage([&] { c.make(String::New("")); });
        EXPECT_EQ(empty.rfind("ArgumentException", 0), 0u) << c.what;
        EXPECT_NE(empty.find(c.parameter), std::string::npos) << c.what << ": " << empty;
        EXPECT_EQ(RaisedMessage([&] { c.make(String::New("GetColorSpace")); }), "none") << c.what;
    }
    EXPECT_EQ(Construct<BindingFunctionAttribute>({String::New("RendererScripting::GetBounds")})->m_Name->ToUtf8(),
              "RendererScripting::GetBounds");
    EXPECT_TRUE(Construct<BindingFreeFunctionAttribute>({String::New("GLBegin")})->m_IsFreeFunction);
    EXPECT_EQ(Construct<BindingStaticAccessorAttribute>({String::New("")})->m_Kind, 0) << "accessors are not checked";
    EXPECT_TRUE(Construct<BindingConditionAttribute>({String::New("PLATFORM_IPHONE || PLATFORM_TVOS")})->m_Enabled);
    EXPECT_TRUE(Construct<BindingFlagAttribute>({})->m_Flag);
}

TEST_F(AttributeTest, EngineStringFormatsAsTheStringClassDoes)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    (*arguments)[0] = orrery::Box(1.0f);
    (*arguments)[1] = orrery::Box(2.25f);
    // The arguments are boxed floats and the digits after F set the decimals, so 1.0 under F1
    // gives "1.0" and 2.25 under F2 gives "2.25".
    EXPECT_EQ(FenraEngine::EngineString::Format("({0:F1}, {1:F2})", arguments)->ToUtf8(), "(1.0, 2.25)");
    // Two arguments allow the indices 0 and 1, so {2} is the first one out of range.
    EXPECT_EQ(RaisedMessage([&] { FenraEngine::EngineString::Format("{2}", arguments); }).rfind("FormatException", 0), 0u);
}
}

// The engine's own assemblies answer every entry of the core table that a
// built module owns; the classes of modules not built yet are missed quietly.
TEST_F(AttributeTest, TheCoreClassTableFindsTheEnginesClassesWithoutAnError)
{
    // The capture has to exist before the build callbacks run, or messages logged while the table
    // is filled would be missed.
    LogCapture log("[FenraEngine.CoreModule.dll]");
    InvokeScriptingClassCacheBuildCallbacks();
    const CoreScriptingClasses* table = GetCoreScriptingClasses();
    // front() on an empty list would be undefined, but gtest evaluates the streamed message only
    // when the expectation fails, and then there is an entry.
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries().front().message;
    for (ScriptingClassPtr built : {table->serializePrivateVariables, table->preferBinarySerialization,
                                    table->assemblyIsEditorAssembly, table->failedToLoadScriptObject,
                                    table->scriptPlayableOutput})
        EXPECT_NE(built, nullptr);
    // Non-null alone would also pass if a slot held the wrong class, so one entry is compared with
    // the class itself.
    EXPECT_EQ(table->serializePrivateVariables, ClassOf<FenraEngine::SerializePrivateVariables>());
    // Absent classes leave their entries null, so code that reads these has to allow for that.
    for (ScriptingClassPtr notBuilt : {table->nativeContainerAttribute, table->cameraPlayable,
                                       table->assetBundleRequest, table->resourceRequest})
        EXPECT_EQ(notBuilt, nullptr);
}
}
