/*
 * Defines the type records of the test classes, registers them once, and supplies a fake handle
 * service for managed objects. The handle service keeps no state of its own: it works on the lists
 * of the FakeManagedRuntime that currently exists, reached through s_Runtime. Handles may
 * therefore be used only while such a runtime is alive.
 */
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

// The records are constant-initialized, so they are complete before any dynamic initializer runs
// and may point at one another in any order.
constinit ClassTypeRecord TestObjectBase::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<TestObjectBase>,
                                                            .className = "TestObjectBase",
                                                            .persistentTypeID = 9001,
                                                            .size = sizeof(TestObjectBase)};
constinit ClassTypeRecord TestObjectDerived::s_ClassTypeRecord{.base = &TestObjectBase::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<TestObjectDerived>,
                                                               .className = "TestObjectDerived",
                                                               .persistentTypeID = 9002,
                                                               .size = sizeof(TestObjectDerived)};
constinit ClassTypeRecord TestObjectOther::s_ClassTypeRecord{.base = &Object::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<TestObjectOther>,
                                                             .className = "TestObjectOther",
                                                             .persistentTypeID = 9003,
                                                             .size = sizeof(TestObjectOther)};
// Factory and size are those of TestObjectOther, so an object produced from this record reports
// TestObjectOther's record as its own. Code that compares the requested type with the produced one
// sees a mismatch.
constinit ClassTypeRecord g_TestObjectMislabelledRecord{.base = &Object::s_ClassTypeRecord,
                                                        .factory = &ObjectFactory<TestObjectOther>,
                                                        .className = "TestObjectMislabelled",
                                                        .persistentTypeID = 9004,
                                                        .size = sizeof(TestObjectOther)};

// Several suites call this from their setup, and the static flag turns every call after the first
// into a no-op. The built-in classes are registered first, since the test classes derive from
// them, and TestObjectBase comes before TestObjectDerived. Indices are assigned last, when all of
// these classes are known.
void RegisterObjectTestClasses()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    RegisterAllClasses();
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    registry.RegisterClass({&TestObjectBase::s_ClassTypeRecord});
    registry.RegisterClass({&TestObjectDerived::s_ClassTypeRecord});
    registry.RegisterClass({&TestObjectOther::s_ClassTypeRecord});
    registry.RegisterClass({&g_TestObjectMislabelledRecord});
    RegisterGameObjectTestClasses(registry);
    RegisterBehaviourTestClasses(registry);
    registry.AssignRuntimeTypeIndices();
}

namespace
{
// Set by the FakeManagedRuntime constructor and null outside its lifetime. The handle calls use it
// unchecked, and a second runtime would replace the first, so tests keep one at a time.
FakeManagedRuntime* s_Runtime = nullptr;

// Handles numbered from 1 over the current FakeManagedRuntime's lists.
class FakeHandles final : public ScriptingGCHandleService
{
public:
    ScriptingGCHandle MakeWeakHandle(ScriptingObjectPtr object) override { return MakeHandle(object); }
    ScriptingGCHandle MakeStrongPinnedHandle(ScriptingObjectPtr object) override { return MakeHandle(object); }
    // Only records the release. The target stays in its slot, so later handles keep their numbers
    // and a test can compare handed-out handles with released ones.
    void ReleaseHandle(ScriptingGCHandle handle) override { s_Runtime->releasedHandles.push_back(handle); }
    // Handle 1 is entry 0. The handle must come from MakeHandle; 0 or a number past the last one
    // would read outside the list.
    ScriptingObjectPtr HandleTarget(ScriptingGCHandle handle) override { return s_Runtime->handleTargets[handle - 1]; }

private:
    static ScriptingGCHandle MakeHandle(ScriptingObjectPtr object)
    {
        // The object is added first, so the new size is its handle: the first gets 1, the second
        // 2, and 0 is not handed out. The same object added twice gets two handles. Weak and
        // pinned handles are numbered together.
        s_Runtime->handleTargets.push_back(object);
        return static_cast<ScriptingGCHandle>(s_Runtime->handleTargets.size());
    }
};

FakeHandles s_FakeHandles;
}

FakeManagedRuntime::FakeManagedRuntime()
{
    // The pointer is set before the service is installed, and the destructor undoes this in
    // reverse, so an installed service has lists to work on.
    s_Runtime = this;
    InstallScriptingGCHandles(&s_FakeHandles);
}

FakeManagedRuntime::~FakeManagedRuntime()
{
    InstallScriptingGCHandles(nullptr);
    s_Runtime = nullptr;
}
