#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include <cstring>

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
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingApi.h"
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

void Record(const char* className, const char* method)
{
    Events().push_back(std::string(className) + "." + method);
}
}

std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

ScriptBehaviour& NativeOf(orrery::Object* instance)
{
    return *ScriptingObjectGetNative<ScriptBehaviour>(instance);
}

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
void Settings::OnDisableINTERNAL() { Record("Settings", "OnDisableINTERNAL"); }
void Settings::OnDestroy() { Record("Settings", "OnDestroy"); }

void Machine::Awake() { Record("Machine", "Awake"); }
void Machine::OnEnable() { Record("Machine", "OnEnable"); }
void Machine::Update() { Record("Machine", "Update"); }
void Machine::OnTestPing(int32_t) { Record("Machine", "OnTestPing"); }

void Receiver::OnTestPing(int32_t value) { Record("Receiver", ("OnTestPing " + std::to_string(value)).c_str()); }
void Receiver::OnTestNotice() { Record("Receiver", "OnTestNotice"); }
void Receiver::TakeDouble(double value) { Record("Receiver", ("TakeDouble " + std::to_string(value)).c_str()); }
void Receiver::TakeInt(int32_t value) { Record("Receiver", ("TakeInt " + std::to_string(value)).c_str()); }
void Receiver::TakeTwo(int32_t, int32_t) { Record("Receiver", "TakeTwo"); }
void Receiver::TakeObject(orrery::Object*) { Record("Receiver", "TakeObject"); }
void Receiver::OnGUI() { Record("Receiver", "OnGUI"); }
void Receiver::OnAudioFilterRead(ArrayOf<float>*, int32_t) { Record("Receiver", "OnAudioFilterRead"); }

Enumerator Checked::Start() { co_return; }
Enumerator Checked::Update() { co_return; }
void Checked::LateUpdate(int32_t) {}
void Checked::FixedUpdate() {}
void Checked::OnRenderImage(orrery::Object*) {}
void Checked::OnSerializeNetworkView(orrery::Object*, orrery::Object*, orrery::Object*) {}
void Checked::OnTestPing(int32_t) {}
void Checked::OnTestNotice(int32_t) {}

void BaseScript::Awake() { Record("BaseScript", "Awake"); }
void BaseScript::OnEnable() { Record("BaseScript", "OnEnable"); }
void DerivedScript::Awake() { Record("DerivedScript", "Awake"); }
void DerivedScript::OnEnable() { Record("DerivedScript", "OnEnable"); }

void Colliding::First() { Record("Colliding", "First"); }
void Colliding::Second() { Record("Colliding", "Second"); }

namespace
{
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
const MethodDefinition kCollidingMethods[] = {ORRERY_METHOD_NAMED("Echo3505", &Colliding::First),
                                              ORRERY_METHOD_NAMED("Echo146189", &Colliding::Second)};

template<typename T>
constexpr ClassDefinition ScriptClass(const char* name, std::span<const MethodDefinition> methods,
                                      ClassResolver parent = &ClassOf<EngineScriptBehaviour>)
{
    return {.namespaceName = "Tests", .name = name, .slot = &g_ClassSlot<T>, .layout = LayoutOf<T>(),
            .parent = parent, .methods = methods};
}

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
};

const AssemblyDefinition kScriptsAssembly{"Scripts", kScriptClasses};

void MarkMachines(ScriptClassCache& cache)
{
    if (cache.klass == ClassOf<Machine>())
    {
        cache.isStateMachine = true;
        cache.sharedBetweenAnimators = g_SharedMachines;
    }
}
}

void RegisterScriptBehaviourTestAssembly()
{
    RegisterAssembly(kScriptsAssembly);
}

// Fixture ----------------------------------------------------------------------------------

void ScriptBehaviourTest::InstallScriptBehaviours()
{
    InitializeScriptBehaviourClass();
}

void ScriptBehaviourTest::RemoveScriptBehaviours()
{
    CleanupScriptBehaviourClass();
}

void ScriptBehaviourTest::SetUp()
{
    Events().clear();
    g_SharedMachines = false;
    AwakeAction::s_Action = 0;
    GlobalCallbacks::Get().scriptClassCacheCreated.Register(&MarkMachines);
    CreateBehaviourManagers();
    ScriptingObjectTest::SetUp();
    m_Delayed = static_cast<DelayedCallManager*>(::Object::ProduceObject(
        DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManagerAt(kDelayedCallManagerSlot, m_Delayed);
}

void ScriptBehaviourTest::TearDown()
{
    ScriptingObjectTest::TearDown();
    for (int id : m_Scripts)
        DestroyAndFreeObject(::Object::FindLiveObject(id));
    m_Scripts.clear();
    SetGameManagerAt(kDelayedCallManagerSlot, nullptr);
    DestroyAndFreeObject(m_Delayed);
    DestroyBehaviourManagers();
    GlobalCallbacks::Get().scriptClassCacheCreated.Unregister(&MarkMachines);
}

ScriptAsset& ScriptBehaviourTest::MakeScript(orrery::Class* klass, int32_t executionOrder)
{
    auto* script = static_cast<ScriptAsset*>(::Object::ProduceObject(ScriptAsset::s_ClassTypeRecord,
                                                                   &ScriptAsset::s_ClassTypeRecord, 0, kMemBaseObject,
                                                                   kCreateObjectDefault));
    if (klass != nullptr)
    {
        script->InitFromClass(klass);
        script->SetExecutionOrder(executionOrder);
        script->AwakeAfterLoad(kAwakeAfterScriptCreation);
    }
    m_Scripts.push_back(script->GetInstanceID());
    return *script;
}

ScriptBehaviour& ScriptBehaviourTest::AddBehaviour(GameObject& gameObject, orrery::Class* klass, bool enabled)
{
    auto* behaviour = static_cast<ScriptBehaviour*>(::Object::ProduceObject(
        ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(*behaviour);
    behaviour->SetScriptFromClass(klass);
    if (!enabled)
        behaviour->SetEnabled(false);
    behaviour->AwakeAfterLoad(kAwakeAfterCreation);
    return *behaviour;
}

void ScriptBehaviourTest::RunFrame()
{
    m_Delayed->Update(kDelayedCallEarlyInFrame);
    GetFixedBehaviourManager().Update();
    GetBehaviourManager().Update();
    m_Delayed->Update(kDelayedCallAfterUpdate);
    GetLateBehaviourManager().Update();
}

std::vector<std::string> ScriptBehaviourTest::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(Events());
    return events;
}
}
