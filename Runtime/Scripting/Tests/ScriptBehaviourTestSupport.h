#pragma once

// Script classes of the script behaviour tests ("Scripts.dll", namespace
// "Tests") and a fixture with the real script behaviours, the behaviour
// managers and a delayed-call manager. Every message method of a test class
// records "Class.Method" in Events().

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"

class DelayedCallManager;
class ScriptAsset;

namespace scripting_test
{
std::vector<std::string>& Events();

// The engine's Object wrapper of a test object: its native behaviour.
ScriptBehaviour& NativeOf(orrery::Object* instance);

// Every lifecycle message, recorded.
class Lifecycle : public EngineScriptBehaviour
{
public:
    void Awake();
    void OnEnable();
    void Start();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void OnDisable();
    void OnDestroy();
};

// Start without Update: started by the delayed call.
class StartOnly : public EngineScriptBehaviour
{
public:
    void Start();
};

class MainAndStart : public EngineScriptBehaviour
{
public:
    void Main();
    void Start();
    void Update();
};

// Awake switches the behaviour off, destroys its game object, or throws.
class AwakeAction : public EngineScriptBehaviour
{
public:
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Start();
    // 0 disable, 1 destroy the game object, 2 throw.
    static int s_Action;
};

class Settings : public EngineScriptableObject
{
public:
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDisableINTERNAL();
    void OnDestroy();
};

// Marked as a state-machine behaviour by the fixture's created-cache callback.
class Machine : public EngineScriptBehaviour
{
public:
    void Awake();
    void OnEnable();
    void Update();
    void OnTestPing(int32_t value);
};

// Receives the test engine messages and direct calls with one argument.
class Receiver : public EngineScriptBehaviour
{
public:
    void OnTestPing(int32_t value);
    void OnTestNotice();
    void TakeDouble(double value);
    void TakeInt(int32_t value);
    void TakeTwo(int32_t a, int32_t b);
    void TakeObject(orrery::Object* value);
    void OnGUI();
    void OnAudioFilterRead(orrery::ArrayOf<float>* data, int32_t channels);
    int32_t m_Speed;
};

// Methods the cache builder refuses or keeps.
class Checked : public EngineScriptBehaviour
{
public:
    orrery::Enumerator Start();
    orrery::Enumerator Update();
    void LateUpdate(int32_t value);
    static void FixedUpdate();
    void OnRenderImage(orrery::Object* source);
    void OnSerializeNetworkView(orrery::Object* a, orrery::Object* b, orrery::Object* c);
    void OnTestPing(int32_t value);
    void OnTestNotice(int32_t value);
};

class BaseScript : public EngineScriptBehaviour
{
public:
    void Awake();
    void OnEnable();
};

// Its Awake hides the base's; its static OnEnable does not.
class DerivedScript : public BaseScript
{
public:
    void Awake();
    static void OnEnable();
};

class AbstractScript : public EngineScriptBehaviour
{
};

// Two names with the same 32-bit hash.
class Colliding : public EngineScriptBehaviour
{
public:
    void First();
    void Second();
};

// Coroutines: each step records "Runner.<name> <step>".
class Runner : public EngineScriptBehaviour
{
public:
    orrery::Enumerator ThreeNulls();
    orrery::Enumerator Quick();
    // Yields the enumerator of Inner, then waits for s_Awaited's Coroutine (when set).
    orrery::Enumerator Outer();
    orrery::Enumerator Inner();
    orrery::Enumerator Await();
    orrery::Enumerator Waits();
    orrery::Enumerator Throws();
    orrery::Enumerator YieldsOperation();
    orrery::Enumerator TakesArgument(int32_t value);
    orrery::Enumerator Start();
    // What Waits yields: 0 WaitForSeconds(s_Seconds), 1 WaitForEndOfFrame, 2 WaitForFixedUpdate.
    static int s_WaitKind;
    static float s_Seconds;
    static orrery::Object* s_Awaited;
    static orrery::Object* s_Operation;
    static bool s_StartsCoroutine;
};

// Update records "Actor.Update <game object name>", then runs s_OnUpdate.
class Actor : public EngineScriptBehaviour
{
public:
    void Update();
    static std::function<void(ScriptBehaviour& self)> s_OnUpdate;
};

class Linker;

// A serializable record that names a behaviour.
class LinkRecord : public orrery::Object
{
public:
    Linker* target;
};

// Names other behaviours from every place a reference can sit. Awake records
// "Linker.Awake <own object>: " and the game object named by each place in
// field order ("-" for null, "?" for an instance without its behaviour).
class Linker : public EngineScriptBehaviour
{
public:
    void Awake();
    Linker* next;
    orrery::ArrayOf<Linker*>* array;
    orrery::List<Linker*>* list;
    LinkRecord* record;
    orrery::List<LinkRecord*>* records;
    // What a reference of the class sees of an object that is no Linker.
    Linker* other;
};

// The managed ScriptBehaviour's and Coroutine's internal calls, as the managed API makes them.
struct CoroutineCalls
{
    static orrery::Object* StartCoroutine(orrery::Object* self, orrery::String* name, orrery::Object* value);
    static orrery::Object* StartCoroutineWithEnumerator(orrery::Object* self, orrery::Object* routine);
    static void StopCoroutine(orrery::Object* self, orrery::String* name);
    static void StopCoroutineViaEnumerator(orrery::Object* self, orrery::Object* routine);
    static void StopCoroutineObject(orrery::Object* self, orrery::Object* routine);
    static void StopAllCoroutines(orrery::Object* self);
    static void InvokeRepeating(orrery::Object* self, orrery::String* name, float time, float repeatRate);
    static void Invoke(orrery::Object* self, orrery::String* name, float time);
    static void CancelInvoke(orrery::Object* self, orrery::String* name);
    static void CancelInvokeAll(orrery::Object* self);
};

// The fixture's created-cache callback marks Machine; SharedMachines makes it shared.
extern bool g_SharedMachines;

void RegisterScriptBehaviourTestAssembly();

class FixtureClock;

class ScriptBehaviourTest : public ScriptingObjectTest
{
protected:
    ScriptBehaviourTest();
    ~ScriptBehaviourTest() override;
    void SetUp() override;
    void TearDown() override;
    void InstallScriptBehaviours() override;
    void RemoveScriptBehaviours() override;

    // A script asset of the class (resolved; without a class, empty), destroyed with the fixture.
    ScriptAsset& MakeScript(orrery::Class* klass, int32_t executionOrder = 0);
    // A behaviour of the class added to the game object and awoken as AddComponent does.
    ScriptBehaviour& AddBehaviour(GameObject& gameObject, orrery::Class* klass, bool enabled = true);
    // One frame of the managers: fixed step, update, the after-update delayed pass, late update.
    void RunFrame();
    std::vector<std::string> TakeEvents();
    // Frame count and clock of the delayed calls; RunFrame moves the frame on.
    int32_t m_Frame = 0;
    double m_Time = 0.0;
    std::unique_ptr<FixtureClock> m_Clock;

    DelayedCallManager* m_Delayed = nullptr;
    std::vector<int> m_Scripts;
};
}
