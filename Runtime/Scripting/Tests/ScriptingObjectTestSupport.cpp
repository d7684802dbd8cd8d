/*
 * Supplies the native test classes, a recording replacement for the script behaviour service and
 * the fixture that starts and stops the object system around each test. SetUp registers the
 * classes once per process, starts the object classes, installs the service and only then builds
 * the message support table. Test helpers create game objects and note their instance ids, which
 * TearDown uses to destroy whatever is still alive before it shuts the system down in reverse
 * order. What the service is asked is stored on the script object concerned, so tests read it
 * there and the shared service keeps no state between them.
 */
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

// The base pointer places each test class in the native hierarchy, and the persistent ids must
// differ from one another. Constant initialization lets the service object below refer to a record
// without depending on the order of static initialization.
constinit ClassTypeRecord WrapperTestBehaviour::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<WrapperTestBehaviour>,
                                                                  .className = "WrapperTestBehaviour",
                                                                  .persistentTypeID = 9601,
                                                                  .size = sizeof(WrapperTestBehaviour)};
constinit ClassTypeRecord WrapperTestScript::s_ClassTypeRecord{.base = &ScriptBehaviour::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<WrapperTestScript>,
                                                               .className = "WrapperTestScript",
                                                               .persistentTypeID = 9602,
                                                               .size = sizeof(WrapperTestScript)};
// Its base is Component and not Behaviour, so a search for behaviours passes it over.
constinit ClassTypeRecord WrapperTestComponent::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                                  .factory = &ObjectFactory<WrapperTestComponent>,
                                                                  .className = "WrapperTestComponent",
                                                                  .persistentTypeID = 9603,
                                                                  .size = sizeof(WrapperTestComponent)};

namespace scripting_test
{
namespace
{
// An unchecked downcast: the caller must pass a WrapperTestScript, which is what Create and
// AddScript produce.
WrapperTestScript& AsScript(Object& behaviour)
{
    return static_cast<WrapperTestScript&>(behaviour);
}

// The script behaviours as these tests see them: scripts of WrapperTestScript
// that record what they are asked.
class StandInScripts final : public ScriptBehaviourService
{
public:
    // Has to be constexpr because the single instance is declared constinit.
    constexpr StandInScripts() : ScriptBehaviourService(WrapperTestScript::s_ClassTypeRecord) {}

    Object* Create() override
    {
        // The new object has no script class until SetScriptFromClass is called on it.
        return Object::ProduceObject(WrapperTestScript::s_ClassTypeRecord, &WrapperTestScript::s_ClassTypeRecord, 0,
                                     kMemBaseObject, kCreateObjectDefault);
    }

    ScriptingClassPtr GetScriptClass(Object& behaviour) override { return AsScript(behaviour).scriptClass; }
    int GetScriptType(Object& behaviour) override { return AsScript(behaviour).scriptType; }
    // Type 1 marks a scriptable object's host. A script on a game object has type 0.
    bool IsScriptableObjectHost(Object& behaviour) override { return AsScript(behaviour).scriptType == 1; }

    bool DisableScriptObject(Object& behaviour) override
    {
        AsScript(behaviour).calls.push_back("disable");
        return true;
    }

    void SetScriptFromClass(Object& behaviour, ScriptingClassPtr klass, ScriptingObjectPtr existing) override
    {
        AsScript(behaviour).scriptClass = klass;
        // Every script is marked as a scriptable object's host here, and AddScript sets the type
        // back to 0 for those on game objects.
        AsScript(behaviour).scriptType = 1;
        // An existing managed object is bound as it is, which is how one made with new gets its
        // native half. Without one, a new instance of the class is allocated.
        BindScriptingObjectToNative(existing != nullptr ? existing : ScriptingObjectNew(klass), behaviour);
    }

    // Only notes the request. No managed method is run and the flag is ignored.
    void ResetAndAwake(Object& behaviour, bool) override { AsScript(behaviour).calls.push_back("awake"); }

    ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name) override
    {
        // Looks the method up on each call and keeps no cache.
        return ScriptingClassGetMethodByName(klass, name);
    }

    void InvokeMethodOrCoroutineChecked(Object& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr) override
    {
        // Recorded before anything is destroyed, because destroying the game object can take this
        // behaviour with it. For the same reason the behaviour is not touched after either
        // destruction.
        AsScript(behaviour).calls.push_back(std::string("invoke ") + ScriptingMethodGetName(method));
        // Destroying the own game object takes precedence over the other one. The other is looked
        // up by id, so a target that is already gone is simply skipped.
        if (AsScript(behaviour).destroysGameObject)
            DestroyObjectImmediate(AsScript(behaviour).GetGameObjectPtr(), false);
        else if (Object* other = Object::FindLiveObject(AsScript(behaviour).destroysOtherGameObject))
            DestroyObjectImmediate(other, false);
    }

    bool CallMethodByName(Object& behaviour, const char* name) override
    {
        // Reports success for any name, whether or not the script class has such a method.
        AsScript(behaviour).calls.push_back(std::string("call ") + name);
        return true;
    }
};

constinit StandInScripts s_StandInScripts;
}

// Only managed exceptions are turned into text. Any other C++ exception passes through to the
// caller.
std::string RaisedMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const orrery::ManagedException& raised)
    {
        // The message may be null, in which case the text ends after the colon and space, as in
        // "NullReferenceException: ".
        orrery::String* message = raised.Get()->m_Message;
        return std::string(orrery_api_class_name(raised.Get()->GetClass())) + ": " +
               (message != nullptr ? message->ToUtf8() : "");
    }
    return "none";
}

void ScriptingObjectTest::SetUp()
{
    ScriptingRuntimeTest::SetUp();
    // The registry outlives a single test, so the classes are registered by the first SetUp only.
    static bool s_Registered = false;
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    if (!s_Registered)
    {
        s_Registered = true;
        registry.RegisterClass({&WrapperTestBehaviour::s_ClassTypeRecord});
        registry.RegisterClass({&WrapperTestScript::s_ClassTypeRecord});
        registry.RegisterClass({&WrapperTestComponent::s_ClassTypeRecord});
        // Indices are assigned after all three registrations so that the test classes are covered.
        registry.AssignRuntimeTypeIndices();
    }
    GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    // Reads the registry, so it has to follow the registration above.
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), registry);
    InitializeTransformClass();
    InstallScriptBehaviours();
    // Comes after the services are installed, as an overriding fixture may put its own script
    // behaviours in place.
    messages.BuildSupportTable();
    LoadManager();
}

void ScriptingObjectTest::TearDown()
{
    // Newest first, so children go before their parents, since a parent always exists before its
    // child is made. An id whose object the test already destroyed finds nothing.
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
    {
        auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(*it));
        if (gameObject == nullptr)
            continue;
        // Works from the last component down, so the Transform, attached first, goes last. Each
        // one is detached before it is freed, which keeps the game object from holding a dangling
        // pointer.
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
            DestroyAndFreeObject(component);
        }
        DestroyAndFreeObject(gameObject);
    }
    m_GameObjects.clear();
    // Undoes SetUp in reverse, and only once the objects that rely on these classes are gone.
    RemoveScriptBehaviours();
    CleanupTransformClass();
    GetEngineMessageHandler().Cleanup();
    GameObject::CleanupClass();
    ScriptingRuntimeTest::TearDown();
}

void ScriptingObjectTest::InstallScriptBehaviours()
{
    ServiceRegistry::Install<ScriptBehaviourService>(s_StandInScripts);
}

void ScriptingObjectTest::RemoveScriptBehaviours()
{
    // Must name the same service that was installed, so a fixture that overrides one of the two
    // methods needs to override the other.
    ServiceRegistry::Uninstall<ScriptBehaviourService>(s_StandInScripts);
}

GameObject& ScriptingObjectTest::MakeGameObject(const char* name, GameObject* parent, bool active)
{
    auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
        GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetName(name);
    // The id is stored and not the pointer, because a test may destroy the object before TearDown
    // runs.
    m_GameObjects.push_back(gameObject->GetInstanceID());
    auto* transform = static_cast<Transform*>(Object::ProduceObject(
        Transform::s_ClassTypeRecord, &Transform::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(*transform);
    Transform* root = transform;
    if (parent != nullptr)
    {
        auto* parentTransform = static_cast<Transform*>(parent->QueryTransform());
        // Both sides of the link are set by hand: the father in the child and the child in the
        // father's list.
        transform->SetFatherInternal(parentTransform);
        parentTransform->GetChildrenInternal().push_back(transform);
        root = transform->GetRoot();
    }
    // Built from the topmost Transform after linking, so a grandchild causes the whole tree to be
    // rebuilt and not just its own branch.
    BuildTransformHierarchy(*root);
    // An inactive object is never activated at all, so it does not pass through an active phase
    // first.
    if (active)
        gameObject->Activate();
    return *gameObject;
}

Component* ScriptingObjectTest::AddComponentOfClass(GameObject& gameObject, const ClassTypeRecord& type)
{
    auto* component = static_cast<Component*>(
        Object::ProduceObject(type, &type, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(*component);
    // Attached first, because the kind of awake depends on whether the owning game object is
    // active in the hierarchy.
    component->AwakeAfterLoad(gameObject.IsActiveInHierarchy() ? kAwakeOnActivation : kAwakeAfterCreation);
    return component;
}

WrapperTestScript& ScriptingObjectTest::AddScript(GameObject& gameObject, ScriptingClassPtr scriptClass)
{
    auto& script = Add<WrapperTestScript>(gameObject);
    s_StandInScripts.SetScriptFromClass(script, scriptClass, nullptr);
    // Undoes the type 1 set by the call above; otherwise the script would count as a scriptable
    // object's host.
    script.scriptType = 0;
    return script;
}

ScriptingObjectPtr ScriptingObjectTest::TypeOf(orrery::Class* klass)
{
    return ScriptingClassGetSystemType(klass);
}

ScriptingObjectPtr ScriptingObjectTest::TypeOf(const char* assembly, const char* namespaceName, const char* name)
{
    return ScriptingClassGetSystemType(FindScriptingClassInAssembly(assembly, namespaceName, name));
}
}
