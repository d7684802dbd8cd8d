#pragma once

// Engine component classes of the tests' own, with managed classes in the
// test module "FenraEngine.ExportTestModule.dll" (found from their native
// class names, as the engine's own modules are):
//
//   Component
//   +- TestComponent (9801)
//   Behaviour
//   +- TestBehaviour (9802): no manager of its own
//
// and the script classes ExportTests.TestSettings, a scriptable object that
// counts its Awake calls, ExportTests.Receiver, a script behaviour whose
// message methods record "<game object name>[ <value>]" in Heard(),
// ExportTests.OnlyOne [DisallowMultipleInclusion] with OnlyOneDerived, and
// ExportTests.NeedsPartners [RequireComponent(TestComponent, Receiver)].

#include <string>
#include <vector>

#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Objects/Behaviour.h"

namespace export_test
{
class NativeTestComponent : public ::Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using ::Component::Component;
};

class NativeTestBehaviour : public ::Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using ::Behaviour::Behaviour;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class TestComponent : public FenraEngine::Component
{
};

class TestBehaviour : public FenraEngine::Behaviour
{
};

class TestSettings : public FenraEngine::ScriptableObject
{
public:
    void Awake() { ++m_Awoken; }
    int32_t m_Awoken;
};

std::vector<std::string>& Heard();

class Receiver : public FenraEngine::ScriptBehaviour
{
public:
    // The first OnPing of any receiver destroys s_Doomed (when set) and clears it.
    void OnPing();
    void TakeValue(orrery::Object* value);
    static inline FenraEngine::GameObject* s_Doomed = nullptr;
};

class OnlyOne : public FenraEngine::ScriptBehaviour
{
};
class OnlyOneDerived : public OnlyOne
{
};
class NeedsPartners : public FenraEngine::ScriptBehaviour
{
};

inline constexpr const char* kTestModuleFileName = "FenraEngine.ExportTestModule.dll";

// Registers the native classes and the test module, once per process; call
// before the class registry assigns its indices and before the runtime starts.
void RegisterComponentTestClasses();
}
