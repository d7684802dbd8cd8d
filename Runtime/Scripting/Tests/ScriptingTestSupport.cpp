/*
 * Plays the managed side of the scripting tests in C++ and builds the runtime around it. The
 * method bodies record calls in ManagedCalls() or obey Switches(), and the definition tables below
 * them publish the classes under managed names in three assemblies. SetUp registers these and the
 * engine classes, resets the shared state and starts the runtime. LoadManager then sends a manager
 * through a stored file and wakes it, and TearDown frees that manager before it stops the runtime.
 * The call list and the switches are process-wide, so tests stay independent only because SetUp
 * resets both.
 */
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/Tests/ObjectFileSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"

namespace scripting_test
{
using namespace orrery;

// The list is a function-local static, built at the first call and kept until the process ends.
// Callers share the one vector, so clearing it through the returned reference clears it for the
// managed methods too.
std::vector<std::string>& ManagedCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Returned by reference so that a test can flip a switch in place. The change lasts until SetUp
// assigns a fresh ManagedSwitches.
ManagedSwitches& Switches()
{
    static ManagedSwitches s_Switches;
    return s_Switches;
}

// Reads the switches at call time, so a test may change the trace or make the call throw after the
// runtime has started.
String* StackTraceUtility::ExtractStackTrace()
{
    if (Switches().extractThrows)
        ThrowNew<InvalidOperationException>("no trace");
    return String::New(Switches().stackTrace.c_str());
}

// The strip flag is ignored: "at A" becomes "processed: at A" either way. The prefix shows a test
// that the text passed through here.
String* StackTraceUtility::PostprocessStacktrace(String* trace, bool)
{
    return String::New(("processed: " + trace->ToUtf8()).c_str());
}

// The folder is dereferenced without a check, so it must not be null. A folder "C:/Game" is
// recorded as "project C:/Game".
void StackTraceUtility::SetProjectFolder(String* folder)
{
    ManagedCalls().push_back("project " + folder->ToUtf8());
}

// With extractThrows set, the exception leaves before either output is written, so the caller's
// two pointers keep the values they had. Otherwise both are written, and exception must not be
// null.
void StackTraceUtility::ExtractStringFromExceptionInternal(orrery::Object* exception, String** message,
                                                           String** stackTrace)
{
    if (Switches().extractThrows)
        ThrowNew<InvalidOperationException>("no trace");
    *message = exception->ToString();
    *stackTrace = String::New(Switches().stackTrace.c_str());
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    ManagedCalls().push_back("catcher");
}

void FenraSynchronizationContext::InitializeSynchronizationContext()
{
    // Recorded before the switch is tested, so a refused context still shows up as "context" in
    // the call list.
    ManagedCalls().push_back("context");
    if (Switches().contextThrows)
        ThrowNew<InvalidOperationException>("context refused");
}

// Goes from the reflection type to its class, up one step to the parent, and back to a reflection
// type. For PlayerScript this gives ScriptBehaviour; a class without a parent, such as the
// interface IMarker, gives null.
orrery::Object* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(orrery::Object* type)
{
    OrreryClass* parent = orrery_api_class_parent(orrery_api_class_of_reflection_type(type));
    return parent != nullptr ? orrery_api_reflection_type_of(orrery_api_type_of_class(parent)) : nullptr;
}

// Null stands for "no required components", whatever type is asked about.
orrery::Object* AttributeHelperEngine::GetRequiredComponents(orrery::Object*)
{
    return nullptr;
}

// The answer is the same non-zero number for every type, so a test can tell it from an order that
// was left at 0.
int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(orrery::Object*)
{
    return 5;
}

// No return statement is needed, as the throw leaves the method before a bool is due.
bool Callee::Fail()
{
    ThrowNew<InvalidOperationException>("bad call");
}

// Runs only because the class table gives Coroutine the kClassHasFinalizer flag. The managed
// object itself is passed on as the argument, since an internal call has no implicit this.
void EngineCoroutine::Finalize()
{
    static InternalCall<void(orrery::Object*)> s_Call("FenraEngine.Coroutine::ReleaseCoroutine()");
    s_Call(this);
}

// Neither pointer is checked: enumerator must really be a CoroutineEnumerator and result must
// point to a writable bool. If MoveNext throws, *result is left untouched.
void SetupCoroutine::InvokeMoveNext(orrery::Object* enumerator, void* result)
{
    *static_cast<bool*>(result) = static_cast<CoroutineEnumerator*>(enumerator)->MoveNext();
}

void Fragile::Construct()
{
    ThrowNew<InvalidOperationException>("not now");
}

// The InternalCall is a local static, so it is constructed at the first call and not at program
// start, and later calls reuse it. The callers below follow the same pattern; the template's
// signature has to agree with the native function registered under the name.
float NativeCaller::DeltaTime()
{
    static InternalCall<float()> s_Call("FenraEngine.Tests::get_deltaTime()");
    return s_Call();
}

float NativeCaller::StartupValue()
{
    static InternalCall<float()> s_Call("FenraEngine.Application::get_startupValue()");
    return s_Call();
}

int32_t NativeCaller::CountObject(orrery::Object* value)
{
    static InternalCall<int32_t(orrery::Object*)> s_Call("FenraEngine.Math::Count(System.Object)");
    return s_Call(value);
}

// Differs from CountObject only in the parameter type within the name, which is what tells the two
// Count overloads apart. The string is passed as a plain object pointer.
int32_t NativeCaller::CountString(String* value)
{
    static InternalCall<int32_t(orrery::Object*)> s_Call("FenraEngine.Math::Count(System.String)");
    return s_Call(value);
}

void NativeCaller::CallMissing()
{
    static InternalCall<void()> s_Call("FenraEngine.Time::get_unregisteredValue()");
    s_Call();
}

void NativeCaller::InvokeRepeating(float repeatRate)
{
    static InternalCall<void(float)> s_Call("FenraEngine.Tests::InvokeRepeating(System.Single)");
    s_Call(repeatRate);
}

void NativeCaller::Raise(int32_t kind)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.Tests::Raise(System.Int32)");
    s_Call(kind);
}

namespace
{
// The field is registered as private, so code that looks it up has to find non-public fields as
// well.
const FieldDefinition kEngineObjectFields[] = {ORRERY_FIELD(EngineObject, m_CachedPtr, kFieldPrivate)};
const FieldDefinition kNativeBackedFields[] = {ORRERY_FIELD(NativeBacked, m_Ptr, kFieldPrivate)};
const MethodDefinition kStackTraceUtilityMethods[] = {
    ORRERY_METHOD(StackTraceUtility, ExtractStackTrace),
    ORRERY_METHOD(StackTraceUtility, PostprocessStacktrace),
    ORRERY_METHOD(StackTraceUtility, SetProjectFolder),
    ORRERY_METHOD(StackTraceUtility, ExtractStringFromExceptionInternal),
};
const MethodDefinition kHandlerMethods[] = {ORRERY_METHOD(UnhandledExceptionHandler, RegisterUECatcher)};
const MethodDefinition kContextMethods[] = {ORRERY_METHOD(FenraSynchronizationContext, InitializeSynchronizationContext)};

const MethodDefinition kAttributeHelperMethods[] = {
    ORRERY_METHOD(AttributeHelperEngine, GetParentTypeDisallowingMultipleInclusion),
    ORRERY_METHOD(AttributeHelperEngine, GetRequiredComponents),
    ORRERY_METHOD(AttributeHelperEngine, GetDefaultExecutionOrderFor),
};

const FieldDefinition kWaitForSecondsFields[] = {ORRERY_FIELD(WaitForSeconds, m_Seconds)};
const FieldDefinition kCoroutineFields[] = {ORRERY_FIELD(EngineCoroutine, m_Ptr, kFieldPrivate)};
const MethodDefinition kSetupCoroutineMethods[] = {ORRERY_METHOD(SetupCoroutine, InvokeMoveNext)};

const ClassDefinition kCoreModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "AttributeHelperEngine", ORRERY_CLASS(AttributeHelperEngine),
     .parent = &ClassOf<orrery::Object>, .methods = kAttributeHelperMethods},
    {.namespaceName = "FenraEngine", .name = "Object", ORRERY_CLASS(EngineObject), .parent = &ClassOf<orrery::Object>,
     .fields = kEngineObjectFields},
    {.namespaceName = "FenraEngine", .name = "StackTraceUtility", ORRERY_CLASS(StackTraceUtility),
     .parent = &ClassOf<orrery::Object>, .methods = kStackTraceUtilityMethods},
    {.namespaceName = "FenraEngine", .name = "UnhandledExceptionHandler", ORRERY_CLASS(UnhandledExceptionHandler),
     .parent = &ClassOf<orrery::Object>, .methods = kHandlerMethods},
    {.namespaceName = "FenraEngine", .name = "FenraSynchronizationContext", ORRERY_CLASS(FenraSynchronizationContext),
     .parent = &ClassOf<orrery::Object>, .methods = kContextMethods},
    {.namespaceName = "FenraEngine", .name = "FenraException", ORRERY_CLASS(FenraException),
     .parent = &ClassOf<Exception>},
    {.namespaceName = "FenraEngine", .name = "Component", ORRERY_CLASS(EngineComponent), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Behaviour", ORRERY_CLASS(EngineBehaviour), .parent = &ClassOf<EngineComponent>},
    {.namespaceName = "FenraEngine", .name = "GameObject", ORRERY_CLASS(EngineGameObject), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Transform", ORRERY_CLASS(EngineTransform), .parent = &ClassOf<EngineComponent>},
    {.namespaceName = "FenraEngine", .name = "ScriptBehaviour", ORRERY_CLASS(EngineScriptBehaviour),
     .parent = &ClassOf<EngineBehaviour>},
    {.namespaceName = "FenraEngine", .name = "ScriptableObject", ORRERY_CLASS(EngineScriptableObject),
     .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "RenderTexture", ORRERY_CLASS(EngineRenderTexture),
     .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "YieldInstruction", ORRERY_CLASS(YieldInstruction),
     .parent = &ClassOf<orrery::Object>},
    {.namespaceName = "FenraEngine", .name = "WaitForSeconds", ORRERY_CLASS(WaitForSeconds),
     .parent = &ClassOf<YieldInstruction>, .fields = kWaitForSecondsFields},
    {.namespaceName = "FenraEngine", .name = "WaitForFixedUpdate", ORRERY_CLASS(WaitForFixedUpdate),
     .parent = &ClassOf<YieldInstruction>},
    {.namespaceName = "FenraEngine", .name = "WaitForEndOfFrame", ORRERY_CLASS(WaitForEndOfFrame),
     .parent = &ClassOf<YieldInstruction>},
    {.namespaceName = "FenraEngine", .name = "Coroutine", ORRERY_CLASS(EngineCoroutine),
     .parent = &ClassOf<YieldInstruction>, .flags = kClassHasFinalizer, .fields = kCoroutineFields},
    {.namespaceName = "FenraEngine", .name = "SetupCoroutine", ORRERY_CLASS(SetupCoroutine),
     .parent = &ClassOf<orrery::Object>, .methods = kSetupCoroutineMethods},
    {.namespaceName = "FenraEngine", .name = "RectTransform", ORRERY_CLASS(EngineRectTransform),
     .parent = &ClassOf<EngineTransform>},
    {.namespaceName = "FenraEngine", .name = "TextAsset", ORRERY_CLASS(EngineTextAsset), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Texture", ORRERY_CLASS(EngineTexture), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine", .name = "Texture2D", ORRERY_CLASS(EngineTexture2D), .parent = &ClassOf<EngineTexture>},
    {.namespaceName = "FenraEngine", .name = "NativeBacked", ORRERY_CLASS(NativeBacked), .parent = &ClassOf<orrery::Object>,
     .fields = kNativeBackedFields},
    {.namespaceName = "FenraEngine", .name = "AnimationCurve", ORRERY_CLASS(EngineAnimationCurve),
     .parent = &ClassOf<NativeBacked>},
    {.namespaceName = "FenraEngine", .name = "Gradient", ORRERY_CLASS(EngineGradient), .parent = &ClassOf<NativeBacked>},
    {.namespaceName = "FenraEngine", .name = "RectOffset", ORRERY_CLASS(EngineRectOffset), .parent = &ClassOf<NativeBacked>},
    {.namespaceName = "FenraEngine", .name = "AsyncOperation", ORRERY_CLASS(EngineAsyncOperation),
     .parent = &ClassOf<NativeBacked>},
    {.namespaceName = "FenraEngine", .name = "TouchScreenKeyboard", ORRERY_CLASS(EngineTouchScreenKeyboard),
     .parent = &ClassOf<NativeBacked>},
    {.namespaceName = "FenraEngine", .name = "Keyframe", ORRERY_CLASS(EngineKeyframe), .parent = &ClassOf<ValueType>},
    {.namespaceName = "FenraEngine", .name = "GradientColorKey", ORRERY_CLASS(EngineGradientColorKey),
     .parent = &ClassOf<ValueType>},
    {.namespaceName = "FenraEngine.Video", .name = "TagManager", ORRERY_CLASS(VideoTagManager),
     .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine.Rendering", .name = "TagManager", ORRERY_CLASS(RenderingTagManager),
     .parent = &ClassOf<EngineObject>},
    {.namespaceName = "FenraEngine.Video", .name = "TimeManager", ORRERY_CLASS(VideoTimeManager),
     .parent = &ClassOf<EngineObject>},
};

// Act is an instance method and Run a static one, each with one int parameter. The derived class
// registers both names again with other parameter counts.
const MethodDefinition kBaseActorMethods[] = {
    ORRERY_METHOD(BaseActor, Act),
    ORRERY_METHOD(BaseActor, Run),
};
// ActTwice is published as "Act", which makes it an overload by parameter count: Act(3) on the
// base returns 3, while Act(3, 4) here returns 12. Run takes no argument here but one in
// BaseActor, so a lookup by name alone cannot tell the two apart.
const MethodDefinition kDerivedActorMethods[] = {
    ORRERY_METHOD_NAMED("Act", &DerivedActor::ActTwice),
    ORRERY_METHOD(DerivedActor, Run),
};
// Interfaces are listed by resolver too, for the same reason as parents.
const ClassResolver kMarkerInterfaces[] = {&ClassOf<IMarker>};
const MethodDefinition kPlayerScriptMethods[] = {ORRERY_METHOD(PlayerScript, Ping), ORRERY_METHOD(PlayerScript, Pong)};
const MethodDefinition kCalleeMethods[] = {
    ORRERY_METHOD(Callee, ReturnTrue),
    ORRERY_METHOD(Callee, Fail),
    ORRERY_METHOD(Callee, Twice),
    ORRERY_METHOD(Callee, Greeting),
};
// Registered through the constructor macro and not as a method named Construct, so creating a
// Fragile the managed way runs it and raises its exception.
const MethodDefinition kFragileMethods[] = {ORRERY_CONSTRUCTOR(Fragile, Construct)};
const MethodDefinition kNativeCallerMethods[] = {
    ORRERY_METHOD(NativeCaller, DeltaTime),     ORRERY_METHOD(NativeCaller, StartupValue),     ORRERY_METHOD(NativeCaller, CountObject),
    ORRERY_METHOD(NativeCaller, CountString),   ORRERY_METHOD(NativeCaller, CallMissing),
    ORRERY_METHOD(NativeCaller, InvokeRepeating), ORRERY_METHOD(NativeCaller, Raise),
};

// Nested classes name their enclosing class, and Deep names Inner, not Player, so the full nesting
// Player, Inner, Deep comes from following two links. IMarker has no parent because it is an
// interface. PlayerScript reaches the engine's Object through ScriptBehaviour, Behaviour and
// Component, whereas PlainData derives straight from the managed root and so counts as no engine
// object.
const ClassDefinition kGameClasses[] = {
    {.namespaceName = "Game", .name = "Player", ORRERY_CLASS(Player), .parent = &ClassOf<EngineObject>},
    {.namespaceName = "Game", .name = "Inner", ORRERY_CLASS(Player::Inner), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Player>, .typeAttributes = kTypeNestedPublic},
    {.namespaceName = "Game", .name = "Deep", ORRERY_CLASS(Player::Inner::Deep), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<Player::Inner>, .typeAttributes = kTypeNestedPublic},
    {.namespaceName = "Game", .name = "BaseActor", ORRERY_CLASS(BaseActor), .parent = &ClassOf<orrery::Object>,
     .methods = kBaseActorMethods},
    {.namespaceName = "Game", .name = "DerivedActor", ORRERY_CLASS(DerivedActor), .parent = &ClassOf<BaseActor>,
     .methods = kDerivedActorMethods},
    {.namespaceName = "Game", .name = "Fragile", ORRERY_CLASS(Fragile), .parent = &ClassOf<orrery::Object>,
     .methods = kFragileMethods},
    {.namespaceName = "Game", .name = "NativeCaller", ORRERY_CLASS(NativeCaller), .parent = &ClassOf<orrery::Object>,
     .methods = kNativeCallerMethods},
    {.namespaceName = "Game", .name = "IMarker", ORRERY_CLASS(IMarker),
     .typeAttributes = kTypePublic | kTypeInterface | kTypeAbstract},
    {.namespaceName = "Game", .name = "PlayerScript", ORRERY_CLASS(PlayerScript), .parent = &ClassOf<EngineScriptBehaviour>,
     .methods = kPlayerScriptMethods, .interfaces = kMarkerInterfaces},
    {.namespaceName = "Game", .name = "GameSettings", ORRERY_CLASS(GameSettings),
     .parent = &ClassOf<EngineScriptableObject>},
    {.namespaceName = "Game", .name = "PlainData", ORRERY_CLASS(PlainData), .parent = &ClassOf<orrery::Object>},
    {.namespaceName = "Game", .name = "Callee", ORRERY_CLASS(Callee), .parent = &ClassOf<orrery::Object>,
     .methods = kCalleeMethods},
};

// Has no classes of its own; those in the FenraEngine namespace are in the core module. A lookup
// confined to this assembly finds none of them.
const AssemblyDefinition kEngineAssembly{"FenraEngine", {}};
const AssemblyDefinition kCoreModuleAssembly{"FenraEngine.CoreModule", kCoreModuleClasses};
const AssemblyDefinition kGameAssembly{"Game", kGameClasses};

// The length must stay in step with the count of 1 that SetUp passes beside it.
const char* const kArguments[] = {"FenraPlayer"};
}

// SetUp comes through here before each test, handing over the same definition objects. They have
// static storage, so their addresses stay valid across runtime restarts.
void RegisterScriptingTestAssemblies()
{
    RegisterAssembly(kEngineAssembly);
    RegisterAssembly(kCoreModuleAssembly);
    RegisterAssembly(kGameAssembly);
    RegisterScriptBehaviourTestAssembly();
}

// The returned manager has its fields read but has not been woken; LoadManager does that. The
// caller owns it and must destroy it. A failed read is reported as a test failure, yet the object
// is still returned.
ScriptDomainManager* MakeStoredScriptDomainManager(std::initializer_list<const char*> assemblyNames)
{
    // The leading :: is required: with the using directive above, a bare Object would be ambiguous
    // between the engine's class and orrery::Object.
    auto* source = static_cast<ScriptDomainManager*>(::Object::ProduceObject(
        ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    for (const char* name : assemblyNames)
        source->EditAssemblyNames().push_back(core::string(name));
    WritableObject writable(*source);
    SerializedFileWriter writer(SerializedFileWriter::kWriteTypeTrees);
    // The id 6 is the object's key in the file. StreamRead below must ask for the same number, or
    // it would not find the manager.
    writer.AddObject(6, writable);
    StoredObjectFile file(writer);

    // A second, fresh object receives the data, so names found in it can only have come from the
    // file and not from the source's memory.
    auto* loaded = static_cast<ScriptDomainManager*>(::Object::ProduceObject(
        ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(file.StreamRead(6, *loaded));
    // The source is freed only after the read, because writable refers to it and does not own it.
    DestroyAndFreeObject(source);
    return loaded;
}

// The order matters: assemblies and engine classes are registered and type indices assigned before
// the runtime starts.
void ScriptingRuntimeTest::SetUp()
{
    RegisterScriptingTestAssemblies();
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    // Reset ahead of the start, so that calls recorded during start-up belong to this test and run
    // under default switches. A test that needs other switches at start-up cannot set them before
    // this point.
    Switches() = ManagedSwitches{};
    ManagedCalls().clear();
    ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kArguments);
}

// The manager goes first, while the runtime it was loaded under still runs. It is null when the
// test never called LoadManager. Clearing the pointer prevents a second destruction.
void ScriptingRuntimeTest::TearDown()
{
    DestroyAndFreeObject(m_Manager);
    m_Manager = nullptr;
    ScriptingRuntimeCleanup();
}

// A second call destroys the earlier manager, so references from a former call dangle. The new one
// is woken only after its assembly names were read, as the after-load step is to see the stored
// list.
ScriptDomainManager& ScriptingRuntimeTest::LoadManager(std::initializer_list<const char*> assemblyNames)
{
    DestroyAndFreeObject(m_Manager);
    m_Manager = MakeStoredScriptDomainManager(assemblyNames);
    m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
    return *m_Manager;
}
}
