/*
 * Backs the script behaviour tests with small script classes whose methods mostly just append a
 * line to one shared event log, and with a fixture that runs them against real engine managers.
 * Method and field tables describe those classes to the Orrery runtime, gathered in a single
 * assembly that has to be registered before a test resolves a class from it. Static switches such
 * as AwakeAction::s_Action or Runner::s_WaitKind choose what a script does; SetUp puts them back
 * to their defaults, because statics outlive a single test. A test typically sets the switches,
 * adds behaviours, steps RunFrame and compares the log taken by TakeEvents.
 */
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <cstring>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace scripting_test
{
using namespace orrery;

namespace
{
// Messages of the tests: one with an integer for enabled behaviours only, one without data for all.
RegisteredEngineMessage kTestPingMessage("OnTestPing", kMessageForScripts | kMessageOnlyWhileEnabled | kMessageInMessageMask,
                                         &PlainType::Int);
RegisteredEngineMessage kTestNoticeMessage("OnTestNotice", kMessageForScripts, nullptr);

// The class name is passed as a literal, so the log tells which class's method ran and not the
// runtime class of the instance. Callers append arguments to the method part, separated by a
// space.
void Record(const char* className, const char* method)
{
    Events().push_back(std::string(className) + "." + method);
}
}

std::vector<std::string>& Events()
{
    // Built on first use, so the log does not depend on the order in which static objects of
    // different source files are initialized.
    static std::vector<std::string> s_Events;
    return s_Events;
}

// Needs an instance whose native behaviour exists, since the result is dereferenced unchecked.
// LinkedName below reads the cached pointer itself because it has to cope with a missing one.
ScriptBehaviour& NativeOf(orrery::Object* instance)
{
    return *ScriptingObjectGetNative<ScriptBehaviour>(instance);
}

// MarkMachines copies this flag into the cache at creation, so a test has to set it before the
// cache for Machine is built; the callback does not revisit a cache when the flag changes later.
bool g_SharedMachines = false;
int AwakeAction::s_Action = 0;

void Lifecycle::Awake() { Record("Lifecycle", "Awake"); }
void Lifecycle::OnEnable() { Record("Lifecycle", "OnEnable"); }
void Lifecycle::Start() { Record("Lifecycle", "Start"); }
void Lifecycle::FixedUpdate() { Record("Lifecycle", "FixedUpdate"); }
void Lifecycle::Update() { Record("Lifecycle", "Update"); }
void Lifecycle::LateUpdate() { Record("Lifecycle", "LateUpdate"); }
void Lifecycle::OnDisable() { Record("Lifecycle", "OnDisable"); }
void Lifecycle::OnDestroy() { Record("Lifecycle", "OnDestroy"); }

void StartOnly::Start() { Record("StartOnly", "Start"); }

void MainAndStart::Main() { Record("MainAndStart", "Main"); }
void MainAndStart::Start() { Record("MainAndStart", "Start"); }
void MainAndStart::Update() { Record("MainAndStart", "Update"); }

// Records first, because the destroying and throwing branches leave no later point to do it.
// Values other than 0 and 1 throw. Nothing touches native after a branch has run, which has to
// stay so: the destroyed game object takes its behaviour with it.
void AwakeAction::Awake()
{
    Record("AwakeAction", "Awake");
    ScriptBehaviour& native = NativeOf(this);
    if (s_Action == 0)
        native.SetEnabled(false);
    else if (s_Action == 1)
        DestroyObjectImmediate(native.GetGameObjectPtr(), false);
    else
        ThrowNew<InvalidOperationException>("awake failed");
}
void AwakeAction::OnEnable() { Record("AwakeAction", "OnEnable"); }
void AwakeAction::OnDisable() { Record("AwakeAction", "OnDisable"); }
void AwakeAction::OnDestroy() { Record("AwakeAction", "OnDestroy"); }
void AwakeAction::Start() { Record("AwakeAction", "Start"); }

void Settings::Awake() { Record("Settings", "Awake"); }
void Settings::OnEnable() { Record("Settings", "OnEnable"); }
void Settings::OnDisable() { Record("Settings", "OnDisable"); }
// Logged under its own name so that a test can tell it from OnDisable and check the order of the
// two.
void Settings::OnDisableINTERNAL() { Record("Settings", "OnDisableINTERNAL"); }
void Settings::OnDestroy() { Record("Settings", "OnDestroy"); }

void Machine::Awake() { Record("Machine", "Awake"); }
void Machine::OnEnable() { Record("Machine", "OnEnable"); }
void Machine::Update() { Record("Machine", "Update"); }
// Drops the value, unlike Receiver::OnTestPing: the log shows only that the message arrived.
void Machine::OnTestPing(int32_t) { Record("Machine", "OnTestPing"); }

// A value of 7 is logged as "Receiver.OnTestPing 7". The temporary string behind c_str() lives
// until the end of the full expression, and Record copies it before that.
void Receiver::OnTestPing(int32_t value) { Record("Receiver", ("OnTestPing " + std::to_string(value)).c_str()); }
void Receiver::OnTestNotice() { Record("Receiver", "OnTestNotice"); }
void Receiver::TakeDouble(double value) { Record("Receiver", ("TakeDouble " + std::to_string(value)).c_str()); }
void Receiver::TakeInt(int32_t value) { Record("Receiver", ("TakeInt " + std::to_string(value)).c_str()); }
void Receiver::TakeTwo(int32_t, int32_t) { Record("Receiver", "TakeTwo"); }
void Receiver::TakeObject(orrery::Object*) { Record("Receiver", "TakeObject"); }
void Receiver::OnGUI() { Record("Receiver", "OnGUI"); }
void Receiver::OnAudioFilterRead(ArrayOf<float>*, int32_t) { Record("Receiver", "OnAudioFilterRead"); }

// The methods of Checked log nothing; what counts is their signatures. The co_return is needed
// even in an empty body, as it is what makes the function a coroutine that yields an Enumerator.
Enumerator Checked::Start() { co_return; }
Enumerator Checked::Update() { co_return; }
void Checked::LateUpdate(int32_t) {}
void Checked::FixedUpdate() {}
void Checked::OnRenderImage(orrery::Object*) {}
void Checked::OnSerializeNetworkView(orrery::Object*, orrery::Object*, orrery::Object*) {}
void Checked::OnTestPing(int32_t) {}
void Checked::OnTestNotice(int32_t) {}

// With the fixed names, a DerivedScript instance logs "BaseScript.Awake" or "DerivedScript.Awake"
// depending on which of the two methods was picked.
void BaseScript::Awake() { Record("BaseScript", "Awake"); }
void BaseScript::OnEnable() { Record("BaseScript", "OnEnable"); }
void DerivedScript::Awake() { Record("DerivedScript", "Awake"); }
void DerivedScript::OnEnable() { Record("DerivedScript", "OnEnable"); }

// The coroutine bodies read these statics while they run, not through arguments, so a test must
// keep them set until the step that uses them has been reached.
int Runner::s_WaitKind = 0;
float Runner::s_Seconds = 0.0f;
orrery::Object* Runner::s_Awaited = nullptr;
orrery::Object* Runner::s_Operation = nullptr;
bool Runner::s_StartsCoroutine = false;

// Takes four runs of the body to finish: the first three log 0, 1 and 2 and each stop at a yield,
// and the fourth logs "Runner.ThreeNulls end".
Enumerator Runner::ThreeNulls()
{
    for (int i = 0; i < 3; ++i)
    {
        Record("Runner", ("ThreeNulls " + std::to_string(i)).c_str());
        co_yield nullptr;
    }
    Record("Runner", "ThreeNulls end");
}

Enumerator Runner::Quick()
{
    Record("Runner", "Quick 0");
    co_yield nullptr;
    Record("Runner", "Quick end");
}

Enumerator Runner::Outer()
{
    Record("Runner", "Outer 0");
    // Outer hands over Inner's enumerator as a plain object and never steps it itself. Whoever
    // drives Outer has to run it, and the position of "Inner end" relative to "Outer end" in the
    // log shows whether it was finished first.
    co_yield Inner().AsObject();
    Record("Runner", "Outer end");
}

Enumerator Runner::Inner()
{
    Record("Runner", "Inner 0");
    co_yield nullptr;
    Record("Runner", "Inner end");
}

Enumerator Runner::Await()
{
    Record("Runner", "Await 0");
    // With s_Awaited left at its default this yields null, like the plain steps of the other
    // coroutines.
    co_yield s_Awaited;
    Record("Runner", "Await end");
}

Enumerator Runner::Waits()
{
    Record("Runner", "Waits 0");
    // Any value other than 0 and 1 ends in the WaitForFixedUpdate branch. s_Seconds matters only
    // for 0.
    if (s_WaitKind == 0)
    {
        auto* wait = New<WaitForSeconds>();
        // Filled in before the yield, since that is when the driver first gets to see the object.
        wait->m_Seconds = s_Seconds;
        co_yield wait;
    }
    else if (s_WaitKind == 1)
        co_yield New<WaitForEndOfFrame>();
    else
        co_yield New<WaitForFixedUpdate>();
    Record("Runner", "Waits end");
}

// The exception comes from the second run of the body, so the first step succeeds and the failure
// hits whoever resumes the coroutine later.
Enumerator Runner::Throws()
{
    Record("Runner", "Throws 0");
    co_yield nullptr;
    ThrowNew<InvalidOperationException>("step failed");
}

Enumerator Runner::YieldsOperation()
{
    Record("Runner", "YieldsOperation 0");
    co_yield s_Operation;
    Record("Runner", "YieldsOperation end");
}

// Has no closing record: the second run ends the coroutine without a trace in the log.
Enumerator Runner::TakesArgument(int32_t value)
{
    Record("Runner", ("TakesArgument " + std::to_string(value)).c_str());
    co_yield nullptr;
}

// A message method that is itself a coroutine. With s_StartsCoroutine false it finishes without
// yielding; otherwise it yields ThreeNulls' enumerator, whose records are the only sign of it, as
// Start logs nothing itself.
Enumerator Runner::Start()
{
    if (s_StartsCoroutine)
        co_yield ThreeNulls().AsObject();
}

orrery::Object* CoroutineCalls::StartCoroutine(orrery::Object* self, String* name, orrery::Object* value)
{
    // Static, so the call object is set up once, when the wrapper is first used, and not at
    // program start. The template signature and the managed signature in the string must be kept
    // in step by hand: self comes first in C++ but is absent from the string, System.String
    // becomes String* and System.Single becomes float.
    static InternalCall<orrery::Object*(orrery::Object*, String*, orrery::Object*)> s_Call(
        "FenraEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)");
    return s_Call(self, name, value);
}

orrery::Object* CoroutineCalls::StartCoroutineWithEnumerator(orrery::Object* self, orrery::Object* routine)
{
    static InternalCall<orrery::Object*(orrery::Object*, orrery::Object*)> s_Call(
        "FenraEngine.ScriptBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)");
    return s_Call(self, routine);
}

void CoroutineCalls::StopCoroutine(orrery::Object* self, String* name)
{
    static InternalCall<void(orrery::Object*, String*)> s_Call("FenraEngine.ScriptBehaviour::StopCoroutine(System.String)");
    s_Call(self, name);
}

void CoroutineCalls::StopCoroutineViaEnumerator(orrery::Object* self, orrery::Object* routine)
{
    // This call and the one in StopCoroutineObject have the same C++ signature; only the string
    // separates the enumerator from the Coroutine variant, so the compiler would not notice a
    // mix-up.
    static InternalCall<void(orrery::Object*, orrery::Object*)> s_Call(
        "FenraEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    s_Call(self, routine);
}

void CoroutineCalls::StopCoroutineObject(orrery::Object* self, orrery::Object* routine)
{
    static InternalCall<void(orrery::Object*, orrery::Object*)> s_Call(
        "FenraEngine.ScriptBehaviour::StopCoroutine_Auto(FenraEngine.Coroutine)");
    s_Call(self, routine);
}

void CoroutineCalls::StopAllCoroutines(orrery::Object* self)
{
    static InternalCall<void(orrery::Object*)> s_Call("FenraEngine.ScriptBehaviour::StopAllCoroutines()");
    s_Call(self);
}

void CoroutineCalls::InvokeRepeating(orrery::Object* self, String* name, float time, float repeatRate)
{
    // Both numbers are floats, so their order, first delay and then repeat rate, is not checked by
    // the compiler either.
    static InternalCall<void(orrery::Object*, String*, float, float)> s_Call(
        "FenraEngine.ScriptBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    s_Call(self, name, time, repeatRate);
}

void CoroutineCalls::Invoke(orrery::Object* self, String* name, float time)
{
    static InternalCall<void(orrery::Object*, String*, float)> s_Call(
        "FenraEngine.ScriptBehaviour::Invoke(System.String,System.Single)");
    s_Call(self, name, time);
}

void CoroutineCalls::CancelInvoke(orrery::Object* self, String* name)
{
    static InternalCall<void(orrery::Object*, String*)> s_Call("FenraEngine.ScriptBehaviour::CancelInvoke(System.String)");
    s_Call(self, name);
}

void CoroutineCalls::CancelInvokeAll(orrery::Object* self)
{
    static InternalCall<void(orrery::Object*)> s_Call("FenraEngine.ScriptBehaviour::Internal_CancelInvokeAll()");
    s_Call(self);
}

// One hook shared by all Actor instances; it has to tell them apart by the behaviour it is given.
std::function<void(ScriptBehaviour& self)> Actor::s_OnUpdate;

void Actor::Update()
{
    ScriptBehaviour& native = NativeOf(this);
    // The record is made before the hook runs, so the name is read and logged even when the hook
    // destroys the behaviour. Nothing uses native after the hook.
    Record("Actor", (std::string("Update ") + native.GetName()).c_str());
    if (s_OnUpdate)
        s_OnUpdate(native);
}

void Colliding::First() { Record("Colliding", "First"); }
void Colliding::Second() { Record("Colliding", "Second"); }

namespace
{
// Also returns "?" for a behaviour that exists but belongs to no game object.
std::string LinkedName(Linker* linked)
{
    if (linked == nullptr)
        return "-";
    auto* native = static_cast<ScriptBehaviour*>(ScriptingObjectGetCachedPtr(linked));
    return native != nullptr && native->GetGameObjectPtr() != nullptr ? native->GetGameObjectPtr()->GetName() : "?";
}
}

// For an object A whose next sits on B, with the other five places null or empty, the log gets
// "Linker.Awake A: B - - - - -". There is one entry for each place, so a lost reference shows by
// its position.
void Linker::Awake()
{
    std::string seen = std::string(NativeOf(this).GetGameObjectPtr()->GetName()) + ":";
    seen += " " + LinkedName(next);
    // Only the first element is looked at, and an empty array reads the same as a null one.
    seen += " " + (array != nullptr && array->GetLength() > 0 ? LinkedName((*array)[0]) : "-");
    // The count is tested rather than the length of m_Items, because a list's backing array can be
    // longer than the number of elements in use.
    seen += " " + (list != nullptr && list->get_Count() > 0 ? LinkedName((*list->m_Items)[0]) : "-");
    seen += " " + (record != nullptr ? LinkedName(record->target) : "-");
    seen += " " + (records != nullptr && records->get_Count() > 0 ? LinkedName((*records->m_Items)[0]->target) : "-");
    seen += " " + LinkedName(other);
    Record("Linker", ("Awake " + seen).c_str());
}

namespace
{
// These tables tie the C++ methods to the managed classes; a new test method needs an entry here
// as well as its declaration. The class definitions refer to them through spans that own nothing,
// so the arrays have to keep static storage.
const MethodDefinition kLifecycleMethods[] = {
    ORRERY_METHOD(Lifecycle, Awake),       ORRERY_METHOD(Lifecycle, OnEnable),   ORRERY_METHOD(Lifecycle, Start),
    ORRERY_METHOD(Lifecycle, FixedUpdate), ORRERY_METHOD(Lifecycle, Update),     ORRERY_METHOD(Lifecycle, LateUpdate),
    ORRERY_METHOD(Lifecycle, OnDisable),   ORRERY_METHOD(Lifecycle, OnDestroy),
};
const MethodDefinition kStartOnlyMethods[] = {ORRERY_METHOD(StartOnly, Start)};
const MethodDefinition kMainAndStartMethods[] = {ORRERY_METHOD(MainAndStart, Start), ORRERY_METHOD(MainAndStart, Main),
                                                 ORRERY_METHOD(MainAndStart, Update)};
const MethodDefinition kAwakeActionMethods[] = {
    ORRERY_METHOD(AwakeAction, Awake),     ORRERY_METHOD(AwakeAction, OnEnable), ORRERY_METHOD(AwakeAction, OnDisable),
    ORRERY_METHOD(AwakeAction, OnDestroy), ORRERY_METHOD(AwakeAction, Start),
};
const MethodDefinition kSettingsMethods[] = {
    ORRERY_METHOD(Settings, Awake),     ORRERY_METHOD(Settings, OnEnable),          ORRERY_METHOD(Settings, OnDisable),
    ORRERY_METHOD(Settings, OnDisableINTERNAL), ORRERY_METHOD(Settings, OnDestroy),
};
const MethodDefinition kMachineMethods[] = {ORRERY_METHOD(Machine, Awake), ORRERY_METHOD(Machine, OnEnable),
                                            ORRERY_METHOD(Machine, Update), ORRERY_METHOD(Machine, OnTestPing)};
const MethodDefinition kReceiverMethods[] = {
    ORRERY_METHOD(Receiver, OnTestPing), ORRERY_METHOD(Receiver, OnTestNotice), ORRERY_METHOD(Receiver, TakeDouble),
    ORRERY_METHOD(Receiver, TakeInt),    ORRERY_METHOD(Receiver, TakeTwo),      ORRERY_METHOD(Receiver, TakeObject),
    ORRERY_METHOD(Receiver, OnGUI),      ORRERY_METHOD(Receiver, OnAudioFilterRead),
};
// Classes with a field table cannot go through the ScriptClass helper, which sets no fields, and
// are written out in kScriptClasses.
const FieldDefinition kReceiverFields[] = {ORRERY_FIELD(Receiver, m_Speed)};
const MethodDefinition kCheckedMethods[] = {
    ORRERY_METHOD(Checked, Start),         ORRERY_METHOD(Checked, Update),
    ORRERY_METHOD(Checked, LateUpdate),    ORRERY_METHOD(Checked, FixedUpdate),
    ORRERY_METHOD(Checked, OnRenderImage), ORRERY_METHOD(Checked, OnSerializeNetworkView),
    ORRERY_METHOD(Checked, OnTestPing),    ORRERY_METHOD(Checked, OnTestNotice),
};
const MethodDefinition kBaseScriptMethods[] = {ORRERY_METHOD(BaseScript, Awake), ORRERY_METHOD(BaseScript, OnEnable)};
const MethodDefinition kDerivedScriptMethods[] = {ORRERY_METHOD(DerivedScript, OnEnable),
                                                  ORRERY_METHOD(DerivedScript, Awake)};
const MethodDefinition kRunnerMethods[] = {
    ORRERY_METHOD(Runner, ThreeNulls), ORRERY_METHOD(Runner, Quick),  ORRERY_METHOD(Runner, Outer),
    ORRERY_METHOD(Runner, Inner),      ORRERY_METHOD(Runner, Await),  ORRERY_METHOD(Runner, Waits),
    ORRERY_METHOD(Runner, Throws),     ORRERY_METHOD(Runner, YieldsOperation), ORRERY_METHOD(Runner, TakesArgument),
    ORRERY_METHOD(Runner, Start),
};
const MethodDefinition kActorMethods[] = {ORRERY_METHOD(Actor, Update)};
// The registered names differ from the C++ names on purpose: the strings must stay exactly as they
// are for their hashes to collide, while the log still says First or Second and so shows which
// method was reached.
const MethodDefinition kCollidingMethods[] = {ORRERY_METHOD_NAMED("Echo3505", &Colliding::First),
                                              ORRERY_METHOD_NAMED("Echo146189", &Colliding::Second)};

const MethodDefinition kLinkerMethods[] = {ORRERY_METHOD(Linker, Awake)};
const FieldDefinition kLinkerFields[] = {ORRERY_FIELD(Linker, next),   ORRERY_FIELD(Linker, array),
                                         ORRERY_FIELD(Linker, list),   ORRERY_FIELD(Linker, record),
                                         ORRERY_FIELD(Linker, records), ORRERY_FIELD(Linker, other)};
const FieldDefinition kLinkRecordFields[] = {ORRERY_FIELD(LinkRecord, target)};

// Covers the common case of a class with methods only. The parent is a resolver function and not a
// class pointer, which keeps the definition a compile-time constant and leaves the lookup of the
// parent for later.
template<typename T>
constexpr ClassDefinition ScriptClass(const char* name, std::span<const MethodDefinition> methods,
                                      ClassResolver parent = &ClassOf<EngineScriptBehaviour>)
{
    return {.namespaceName = "Tests", .name = name, .slot = &g_ClassSlot<T>, .layout = LayoutOf<T>(),
            .parent = parent, .methods = methods};
}

// Entries written out in full are those that need fields or type attributes. Settings and
// DerivedScript pass their own parent in place of the default EngineScriptBehaviour.
const ClassDefinition kScriptClasses[] = {
    ScriptClass<Lifecycle>("Lifecycle", kLifecycleMethods),
    ScriptClass<StartOnly>("StartOnly", kStartOnlyMethods),
    ScriptClass<MainAndStart>("MainAndStart", kMainAndStartMethods),
    ScriptClass<AwakeAction>("AwakeAction", kAwakeActionMethods),
    ScriptClass<Settings>("Settings", kSettingsMethods, &ClassOf<EngineScriptableObject>),
    ScriptClass<Machine>("Machine", kMachineMethods),
    {.namespaceName = "Tests", .name = "Receiver", ORRERY_CLASS(Receiver), .parent = &ClassOf<EngineScriptBehaviour>,
     .fields = kReceiverFields, .methods = kReceiverMethods},
    ScriptClass<Checked>("Checked", kCheckedMethods),
    ScriptClass<BaseScript>("BaseScript", kBaseScriptMethods),
    ScriptClass<DerivedScript>("DerivedScript", kDerivedScriptMethods, &ClassOf<BaseScript>),
    {.namespaceName = "Tests", .name = "AbstractScript", ORRERY_CLASS(AbstractScript),
     .parent = &ClassOf<EngineScriptBehaviour>, .typeAttributes = kTypePublic | kTypeAbstract},
    ScriptClass<Colliding>("Colliding", kCollidingMethods),
    ScriptClass<Runner>("Runner", kRunnerMethods),
    ScriptClass<Actor>("Actor", kActorMethods),
    {.namespaceName = "Tests", .name = "Linker", ORRERY_CLASS(Linker), .parent = &ClassOf<EngineScriptBehaviour>,
     .fields = kLinkerFields, .methods = kLinkerMethods},
    {.namespaceName = "Tests", .name = "LinkRecord", ORRERY_CLASS(LinkRecord), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kTypePublic | kTypeSerializable, .fields = kLinkRecordFields},
};

const AssemblyDefinition kScriptsAssembly{"Scripts", kScriptClasses};

// Called for created class caches, and leaves those of other classes alone. The test is for
// Machine exactly, so a class derived from it would not be marked.
void MarkMachines(ScriptClassCache& cache)
{
    if (cache.klass == ClassOf<Machine>())
    {
        cache.isStateMachine = true;
        cache.sharedBetweenAnimators = g_SharedMachines;
    }
}
}

// The way in from outside, since the assembly definition is local to this source file.
void RegisterScriptBehaviourTestAssembly()
{
    RegisterAssembly(kScriptsAssembly);
}

// Fixture ----------------------------------------------------------------------------------

void ScriptBehaviourTest::InstallScriptBehaviours()
{
    // Overrides a hook of the base fixture; SetUp and TearDown below do not call it directly.
    // RemoveScriptBehaviours is its counterpart and has to undo what is initialized here.
    InitializeScriptBehaviourClass();
}

void ScriptBehaviourTest::RemoveScriptBehaviours()
{
    CleanupScriptBehaviourClass();
}

// The delayed calls' clock: the fixture's frame and time.
class FixtureClock : public DelayedCallTimeSource
{
public:
    explicit FixtureClock(const int32_t& frame, const double& time) : m_Frame(frame), m_Time(time) {}
    // The three clocks all return the same value, so a delayed call falls due at the same m_Time
    // whichever of them it is measured against.
    double GetCurTime() const override { return m_Time; }
    double GetFixedTime() const override { return m_Time; }
    double GetVariableTime() const override { return m_Time; }
    int32_t GetFrameCount() const override { return m_Frame; }

private:
    // References, not copies: a test that changes m_Time or m_Frame is seen at the next query. The
    // clock must therefore not outlive the fixture that holds both.
    const int32_t& m_Frame;
    const double& m_Time;
};

// Defined here because the header only forward-declares FixtureClock, and the unique_ptr member
// needs the complete type to delete it.
ScriptBehaviourTest::ScriptBehaviourTest() = default;
ScriptBehaviourTest::~ScriptBehaviourTest() = default;

void ScriptBehaviourTest::SetUp()
{
    Events().clear();
    Runner::s_WaitKind = 0;
    Runner::s_Seconds = 0.0f;
    Runner::s_Awaited = nullptr;
    Runner::s_Operation = nullptr;
    Runner::s_StartsCoroutine = false;
    g_SharedMachines = false;
    AwakeAction::s_Action = 0;
    // Registered ahead of the base SetUp, so that a class cache created during it already passes
    // through MarkMachines. The behaviour managers are created early for the same reason: they are
    // in place before the base starts.
    GlobalCallbacks::Get().scriptClassCacheCreated.Register(&MarkMachines);
    CreateBehaviourManagers();
    ScriptingObjectTest::SetUp();
    // The leading :: picks the engine's Object; without it the name could also mean
    // orrery::Object, which the using directive brings in.
    m_Delayed = static_cast<DelayedCallManager*>(::Object::ProduceObject(
        DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManagerAt(kDelayedCallManagerSlot, m_Delayed);
    m_Clock = std::make_unique<FixtureClock>(m_Frame, m_Time);
    // The manager gets a bare pointer while the fixture keeps ownership. m_Clock is a member and
    // is released only with the fixture, after TearDown has freed the manager.
    m_Delayed->SetTimeSource(m_Clock.get());
}

void ScriptBehaviourTest::TearDown()
{
    // Cleared first, as the hook may have captured locals of the test body, which are gone by now.
    Actor::s_OnUpdate = nullptr;
    // Runs while the script assets, the delayed-call manager and the behaviour managers still
    // exist, so that whatever the base destroys can still reach them.
    ScriptingObjectTest::TearDown();
    for (int id : m_Scripts)
        DestroyAndFreeObject(::Object::FindLiveObject(id));
    m_Scripts.clear();
    // The slot is emptied before the manager is freed, so that it never holds a dangling pointer.
    SetGameManagerAt(kDelayedCallManagerSlot, nullptr);
    DestroyAndFreeObject(m_Delayed);
    DestroyBehaviourManagers();
    GlobalCallbacks::Get().scriptClassCacheCreated.Unregister(&MarkMachines);
}

// Without a class the asset stays as produced: it is neither initialized nor awoken, and
// executionOrder is ignored.
ScriptAsset& ScriptBehaviourTest::MakeScript(orrery::Class* klass, int32_t executionOrder)
{
    auto* script = static_cast<ScriptAsset*>(::Object::ProduceObject(ScriptAsset::s_ClassTypeRecord,
                                                                   &ScriptAsset::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                   kCreateObjectDefault));
    if (klass != nullptr)
    {
        script->InitFromClass(klass);
        // Set before AwakeAfterLoad, so that the order is already in place when the asset wakes.
        script->SetExecutionOrder(executionOrder);
        script->AwakeAfterLoad(kAwakeAfterScriptCreation);
    }
    // Empty assets are noted too; TearDown looks each one up by id and destroys it.
    m_Scripts.push_back(script->GetInstanceID());
    return *script;
}

// The order matters: the behaviour is attached and given its class before it wakes, so its Awake
// can already use the game object. If that Awake destroys the game object, as AwakeAction does
// with s_Action 1, the returned reference must not be used.
ScriptBehaviour& ScriptBehaviourTest::AddBehaviour(GameObject& gameObject, orrery::Class* klass, bool enabled)
{
    auto* behaviour = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(*behaviour);
    behaviour->SetScriptFromClass(klass);
    // Switched off before waking, so that the behaviour wakes disabled; doing it afterwards would
    // be a disable of a running behaviour, with other messages.
    if (!enabled)
        behaviour->SetEnabled(false);
    behaviour->AwakeAfterLoad(kAwakeAfterCreation);
    return *behaviour;
}

void ScriptBehaviourTest::RunFrame()
{
    // The count moves first, so everything in the first RunFrame sees frame 1. m_Time is left
    // alone: a test that needs time to pass has to advance it itself, and the fixed step runs once
    // per call however far it moved.
    ++m_Frame;
    // A first delayed pass ahead of the fixed step; the second one below comes between update and
    // late update.
    m_Delayed->Update(kDelayedCallEarlyInFrame);
    GetFixedBehaviourManager().Update();
    GetBehaviourManager().Update();
    m_Delayed->Update(kDelayedCallAfterUpdate);
    GetLateBehaviourManager().Update();
}

// Swapping empties the log, so a second call returns just what was recorded since the first.
std::vector<std::string> ScriptBehaviourTest::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(Events());
    return events;
}
}
