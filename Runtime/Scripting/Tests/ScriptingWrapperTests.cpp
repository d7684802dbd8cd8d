// Managed wrappers of engine objects, their handles and the class tables.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingThreadLocalValue.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

class ScriptingWrapperTest : public ScriptingObjectTest
{
};

// Follows one wrapper from creation through repeated lookup to the destruction of its native
// object. The managed object outlives the native one, and only its link is cut.
TEST_F(ScriptingWrapperTest, AnObjectHasOneWrapperWhichDestructionCuts)
{
    GameObject& gameObject = MakeGameObject("Hero");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&gameObject);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), ClassOf<EngineGameObject>());
    // Asking again, by object or by instance ID, must give the same pointer, since managed code
    // compares wrappers by reference.
    EXPECT_EQ(GetOrCreateScriptingObject(&gameObject), wrapper);
    EXPECT_EQ(InstanceIDToScriptingObject(gameObject.GetInstanceID()), wrapper);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(wrapper), gameObject.GetInstanceID());
    // A strong pinned handle keeps the wrapper alive and in place even when no managed reference
    // to it is left.
    EXPECT_EQ(gameObject.GetScriptingHandle().GetMode(), kScriptingGCHandleStrongPinned);

    auto& component = Add<WrapperTestComponent>(gameObject);
    ScriptingObjectPtr componentWrapper = GetOrCreateScriptingObject(&component);
    // The ID is read now because the component's memory is gone after the destruction below.
    const int componentID = component.GetInstanceID();
    // Index 1 is the component just added, behind the one the game object already has. It is
    // detached first so that the game object keeps no pointer to freed memory.
    gameObject.RemoveComponentAtIndex(1);
    DestroyAndFreeObject(&component);
    // The wrapper is still a valid object to query; it reports a null native pointer and the ID 0.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(componentWrapper), nullptr);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(componentWrapper), 0);
    EXPECT_EQ(InstanceIDToScriptingObject(componentID), nullptr);
    // ID 0 and a null object both mean "nothing" and give null without creating a wrapper.
    EXPECT_EQ(InstanceIDToScriptingObject(0), nullptr);
    EXPECT_EQ(GetOrCreateScriptingObject(nullptr), nullptr);
}

// The lookup climbs the native base classes until one has a managed class. RectTransform has its
// own, so it must not fall back to Transform.
TEST_F(ScriptingWrapperTest, ANativeSubclassGetsItsNearestMappedBasesClass)
{
    GameObject& gameObject = MakeGameObject("Panel");
    // WrapperTestComponent has no managed class of its own; Component has.
    auto& component = Add<WrapperTestComponent>(gameObject);
    EXPECT_EQ(ScriptingObjectGetClass(GetOrCreateScriptingObject(&component)), ClassOf<EngineComponent>());
    auto& behaviour = Add<WrapperTestBehaviour>(gameObject);
    EXPECT_EQ(ScriptingObjectGetClass(GetOrCreateScriptingObject(&behaviour)), ClassOf<EngineBehaviour>());
    EXPECT_EQ(GetManagedClassOfNativeType(UI::RectTransform::s_ClassTypeRecord), ClassOf<EngineRectTransform>());
    // Objects whose managed object only their scripts make get none on demand.
    auto& script = Add<WrapperTestScript>(gameObject);
    EXPECT_EQ(GetOrCreateScriptingObject(&script), nullptr);
}

// The first binding wins. Binding returns the wrapper that is in force, so a caller has to go on
// with the result and not with the object it passed in: second goes in and first comes out.
TEST_F(ScriptingWrapperTest, ASecondWrapperStaysUnbound)
{
    GameObject& gameObject = MakeGameObject("Twice");
    ScriptingObjectPtr first = ScriptingObjectNew(ClassOf<EngineGameObject>());
    ScriptingObjectPtr second = ScriptingObjectNew(ClassOf<EngineGameObject>());
    EXPECT_EQ(BindScriptingObjectToNative(first, gameObject), first);
    EXPECT_EQ(BindScriptingObjectToNative(second, gameObject), first);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(second), nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(first), &gameObject);
}

TEST_F(ScriptingWrapperTest, AWeakHandleLosesACollectedObjectAStrongOneKeepsIt)
{
    ScriptingObjectHandle weak;
    ScriptingObjectHandle strong;
    // Made on a thread that ends before the collection, so that no stack or
    // register the conservative collector scans still holds the objects.
    std::thread maker([&] {
        // An assertion failing here leaves only the lambda, not the test; the handles would then
        // stay empty and the mode check after the join would fail. Registration comes before the
        // first allocation, as the thread's stack must be known to the collector while it makes
        // objects.
        ASSERT_TRUE(orrery::RegisterCurrentThreadWithCollector());
        weak.AcquireWeak(ScriptingObjectNew(ClassOf<PlainData>()));
        strong.AcquireStrong(ScriptingObjectNew(ClassOf<PlainData>()));
        orrery::UnregisterCurrentThreadFromCollector();
    });
    maker.join();
    EXPECT_EQ(weak.GetMode(), kScriptingGCHandleWeak);
    // The strong handle has to hold its object through three collections in a row, by the end of
    // which the weak one must have lost its own.
    for (int i = 0; i < 3; ++i)
        ScriptingGCCollect();
    EXPECT_EQ(weak.GetTarget(), nullptr);
    ScriptingObjectPtr kept = strong.GetTarget();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(kept), ClassOf<PlainData>());
    // Handle 0 is the empty handle and has no target.
    EXPECT_EQ(ScriptingGCHandleGetTarget(0), nullptr);
    weak.Release();
    strong.Release();
    EXPECT_FALSE(strong.HasHandle());
    EXPECT_EQ(strong.GetTarget(), nullptr);

    ScriptingObjectHandle empty;
    // Acquiring null leaves the handle empty, so there is nothing to release.
    empty.AcquireStrong(nullptr);
    EXPECT_FALSE(empty.HasHandle());
}

// Handles that count releases and hand out slot numbers from 1, as a restarted runtime does again.
class CountingHandles final : public ScriptingGCHandleService
{
public:
    // Weak and strong handles draw from one counter: the first two made get slots 1 and 2.
    ScriptingGCHandle MakeWeakHandle(ScriptingObjectPtr) override { return nextSlot++; }
    ScriptingGCHandle MakeStrongPinnedHandle(ScriptingObjectPtr) override { return nextSlot++; }
    void ReleaseHandle(ScriptingGCHandle) override { ++releases; }
    // Returns the same object for whatever slot is asked, so a stale slot number would appear to
    // work unless the handle class itself rejects it.
    ScriptingObjectPtr HandleTarget(ScriptingGCHandle) override { return target; }

    ScriptingGCHandle nextSlot = 1;
    int releases = 0;
    ScriptingObjectPtr target = nullptr;
};

// A handle remembers which runtime it was made under. Slot numbers alone cannot show this, because
// a restarted runtime gives out the same ones again.
TEST(ScriptingObjectHandleEpochs, HandlesOfAStoppedRuntimeAreEmptyUnderTheNextAndAreNotReleasedThere)
{
    // Only the address is used. The service never looks inside the object, so plain aligned bytes
    // are enough.
    alignas(16) static char oldObject[32];
    auto* stale = reinterpret_cast<ScriptingObjectPtr>(oldObject);
    CountingHandles runtime;
    runtime.target = stale;
    InstallScriptingGCHandles(&runtime);
    ScriptingObjectHandle strong;
    ScriptingObjectHandle weak;
    strong.AcquireStrong(stale);
    weak.AcquireWeak(stale);
    ASSERT_EQ(strong.GetTarget(), stale);
    ASSERT_EQ(weak.GetTarget(), stale);

    // The runtime stops and starts again: its slots are numbered afresh and its objects are gone.
    InstallScriptingGCHandles(nullptr);
    // Restarting at 1 makes the new runtime's numbers collide with slots 1 and 2, which the two
    // old handles still carry.
    runtime.nextSlot = 1;
    InstallScriptingGCHandles(&runtime);
    EXPECT_FALSE(strong.HasHandle());
    EXPECT_EQ(strong.GetTarget(), nullptr) << "no cached object of the old runtime";
    EXPECT_EQ(weak.GetTarget(), nullptr) << "the old slot number names another runtime's handle";
    strong.Release();
    weak.Release();
    // Releasing an outdated handle must not reach the service, where slot 1 or 2 could by now
    // belong to someone else.
    EXPECT_EQ(runtime.releases, 0) << "the new runtime's handles stay";
    // The same handle object is usable again under the new runtime, and this time its release is
    // counted.
    strong.AcquireStrong(stale);
    EXPECT_EQ(strong.GetTarget(), stale);
    strong.Release();
    EXPECT_EQ(runtime.releases, 1);
    // The service is a local variable, so it must be uninstalled before the test returns.
    InstallScriptingGCHandles(nullptr);
}

TEST(ScriptingThreadLocalValue, IsPerThreadAndEmptyAgainOnceTheKeyIsMadeAnew)
{
    int mainValue = 1;
    int otherValue = 2;
    SetScriptingThreadLocalValue(&mainValue);
    // Starts as non-null, so the null seen after the join proves that the other thread really read
    // its own empty value.
    void* seenByOther = &otherValue;
    std::thread other([&] {
        seenByOther = GetScriptingThreadLocalValue();
        SetScriptingThreadLocalValue(&otherValue);
    });
    other.join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(GetScriptingThreadLocalValue(), &mainValue);
    {
        // Hides the value for the length of the scope; the destructor puts the earlier pointer
        // back.
        ScriptingThreadLocalValueCleared cleared;
        EXPECT_EQ(GetScriptingThreadLocalValue(), nullptr);
    }
    EXPECT_EQ(GetScriptingThreadLocalValue(), &mainValue);

    // A new key starts without values, so the main thread's pointer is gone although it was never
    // cleared.
    RecreateScriptingThreadLocalValueKey();
    EXPECT_EQ(GetScriptingThreadLocalValue(), nullptr);
}

TEST_F(ScriptingWrapperTest, AHolderKeepsItsManagedObject)
{
    // The holder need not be an engine object: the wrapper just stores its address, and the handle
    // beside it keeps the wrapper.
    int holder = 7;
    ScriptingObjectHandle handle;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapperForHandle(&holder, handle, ClassOf<PlainData>());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), &holder);
    EXPECT_EQ(GetOrCreateScriptingWrapperForHandle(&holder, handle, ClassOf<PlainData>()), wrapper);
    // A null holder gives null even though the handle still has a wrapper to offer.
    EXPECT_EQ(GetOrCreateScriptingWrapperForHandle(nullptr, handle, ClassOf<PlainData>()), nullptr);
    // Released by hand while the runtime still runs, before the fixture's teardown.
    handle.Release();
}

TEST_F(ScriptingWrapperTest, ClassTablesFollowTheNamespaceOrderAndExactPairs)
{
    // "TagManager" lives in two namespaces: the earlier in the list wins.
    EXPECT_EQ(FindManagedClassForNativeClass("TagManager", "Core"), ClassOf<RenderingTagManager>());
    // Found only in a later namespace, which shows that the search goes on after a miss.
    EXPECT_EQ(FindManagedClassForNativeClass("TimeManager", "Core"), ClassOf<VideoTimeManager>());
    // The same class name under another module name finds nothing, so the pair decides and not the
    // name alone.
    EXPECT_EQ(FindManagedClassForNativeClass("TagManager", "Physics"), nullptr);
    EXPECT_EQ(GetManagedClassOfNativeType(TagManager::s_ClassTypeRecord), ClassOf<RenderingTagManager>());

    // Without a pair of its own a subclass maps up, but the base class maps only to its own record.
    EXPECT_EQ(GetNativeTypeOfManagedClass(ClassOf<EngineComponent>()), &Component::s_ClassTypeRecord);
    EXPECT_EQ(GetNativeTypeOfManagedClass(ClassOf<EngineTransform>()), &Transform::s_ClassTypeRecord);
    EXPECT_EQ(GetNativeTypeOfManagedClass(ClassOf<PlainData>()), nullptr);

    const CommonScriptingClasses& common = m_Manager->GetCommonClasses();
    // Primitive managed classes map to the engine's plain type records. These are compared by
    // address, so there must be one shared record per type.
    EXPECT_EQ(GetNativeTypeOfManagedClass(common.int32), &PlainType::Int);
    EXPECT_STREQ(GetNativeTypeOfManagedClass(common.int32)->className, "int");
    EXPECT_EQ(GetNativeTypeOfManagedClass(common.boolean), &PlainType::Bool);
    EXPECT_EQ(GetNativeTypeOfManagedClass(common.single), &PlainType::Float);
}

TEST_F(ScriptingWrapperTest, ManagedClassesFindTheirEngineClass)
{
    EXPECT_EQ(FindNativeClassOfScriptingClass(ClassOf<EngineGameObject>()), &GameObject::s_ClassTypeRecord);
    EXPECT_EQ(FindNativeClassOfScriptingClass(ClassOf<PlainData>()), nullptr);
    // The root of the engine's classes maps to the native root, while PlainData above has no
    // engine class in its ancestry and gives null.
    EXPECT_EQ(FindNativeClassOfScriptingClass(ClassOf<EngineObject>()), &Object::s_ClassTypeRecord);
}
}
}
