#pragma once

// Engine objects with managed wrappers for the wrapper and object-helper
// tests: game objects with real Transforms, a plain behaviour, a component
// and a stand-in script behaviour installed as the script behaviour calls.
//
//   Behaviour
//   +- WrapperTestBehaviour (9601): no managed class of its own
//   ScriptBehaviour
//   +- WrapperTestScript (9602): a script behaviour whose calls a stand-in table records
//   Component
//   +- WrapperTestComponent (9603)

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

class WrapperTestBehaviour : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class WrapperTestScript : public ScriptBehaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using ScriptBehaviour::ScriptBehaviour;

    ScriptingClassPtr scriptClass = nullptr;
    int scriptType = 0;
    // An invoked method destroys the behaviour's game object.
    bool destroysGameObject = false;
    // An invoked method destroys the game object of this instance id (0: none).
    int destroysOtherGameObject = 0;
    // What the stand-in was asked to do: "disable", "call <name>", "invoke <method>".
    std::vector<std::string> calls;
};

class WrapperTestComponent : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;
};

namespace scripting_test
{
// "ExceptionClass: message" of the managed exception the call raises, "none" when it raises nothing.
std::string RaisedMessage(const std::function<void()>& call);

// The runtime with a loaded manager, the object classes started and the
// stand-in script behaviours installed; destroys what it made.
class ScriptingObjectTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform, under parent when given.
    GameObject& MakeGameObject(const char* name, GameObject* parent = nullptr, bool active = true);
    template<typename T>
    T& Add(GameObject& gameObject)
    {
        T* component = static_cast<T*>(AddComponentOfClass(gameObject, T::s_ClassTypeRecord));
        return *component;
    }
    WrapperTestScript& AddScript(GameObject& gameObject, ScriptingClassPtr scriptClass);
    // Between the message handler's start and its support table: the stand-in
    // script behaviour calls by default.
    virtual void InstallScriptBehaviours();
    virtual void RemoveScriptBehaviours();
    // The System.Type object of a test class.
    static ScriptingObjectPtr TypeOf(orrery::Class* klass);
    static ScriptingObjectPtr TypeOf(const char* assembly, const char* namespaceName, const char* name);

private:
    Component* AddComponentOfClass(GameObject& gameObject, const ClassTypeRecord& type);
    std::vector<int> m_GameObjects;
};
}
