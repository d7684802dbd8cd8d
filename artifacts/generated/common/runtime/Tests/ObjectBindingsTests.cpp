// Internal calls of the object model: objects, game objects, components,
// resources, asynchronous operations and the small helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Tests/ManagerTestSupport.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/PlayableHandleService.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Runtime/Utilities/CRC32.h"
#include "Tests/Support/LogCapture.h"
#include "artifacts/generated/common/runtime/AsyncOperationWrapper.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using ToString = ScriptingStringPtr(ScriptingObjectPtr);
using StringCall = void(ScriptingObjectPtr, ScriptingStringPtr);

// Copies the characters into a std::string within this one statement, so the result doesn't depend
// on how long the converted core string lives, and EXPECT_EQ compares text rather than managed
// references.
std::string TextOf(ScriptingStringPtr string)
{
    return ScriptingStringToCoreString(string).c_str();
}

class ObjectBindingsTest : public ScriptingObjectTest
{
protected:
    // Returns the wrapper an object already has and makes one just for an object without. The
    // tests rely on this: they compare the result of a call with Wrap(x) by address, which holds
    // because both sides get the same wrapper.
    static ScriptingObjectPtr Wrap(Object& object) { return GetOrCreateScriptingObject(&object); }
};

TEST_F(ObjectBindingsTest, ToStringNamesTheEngineClassOrTheScriptClass)
{
    // A null receiver answers with a text here and doesn't raise. This name carries its parameter
    // list while the calls below leave theirs out, and both forms must resolve to the function.
    EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.Object::ToString(FenraEngine.Object)", nullptr)), "null");
    GameObject& gameObject = MakeGameObject("Hero");
    EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.Object::ToString", Wrap(gameObject))), "Hero (FenraEngine.GameObject)");
    WrapperTestScript& script = AddScript(gameObject, ClassOf<PlayerScript>());
    // The script learns its class through a ScriptAsset that it references by instance ID. The
    // asset therefore has to be made and given its class before SetScript, or ToString would have
    // no script class to name.
    auto* asset = static_cast<ScriptAsset*>(Object::ProduceObject(ScriptAsset::s_ClassTypeRecord, &ScriptAsset::s_ClassTypeRecord, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
    asset->InitFromClass(ClassOf<PlayerScript>());
    script.SetScript(asset->GetInstanceID());
    EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.Object::ToString", Wrap(script))), "Hero (Game.PlayerScript)")
        << "the script's full class name";
    // The reference is dropped before the asset is freed, so that the script doesn't keep the ID
    // of an object that is gone.
    script.SetScript(0);
    DestroyAndFreeObject(asset);
    // The number follows from the member layout of Object: adding or moving a member in front of
    // the instance ID changes it and fails here.
    EXPECT_EQ(CallInternal<int32_t()>("FenraEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()"), 8);

    CallInternal<StringCall>("FenraEngine.Object::set_name(System.String)", Wrap(gameObject), ScriptingStringNew("Villain"));
    EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.Object::get_name", Wrap(gameObject))), "Villain");
    // 0x34 has three separate bits set (0x20, 0x10 and 0x04), so a setter or getter that masks off
    // one of them fails the round trip.
    CallInternal<void(ScriptingObjectPtr, int32_t)>("FenraEngine.Object::set_hideFlags", Wrap(gameObject), 0x34);
    EXPECT_EQ(CallInternal<int32_t(ScriptingObjectPtr)>("FenraEngine.Object::get_hideFlags", Wrap(gameObject)), 0x34);
}

TEST_F(ObjectBindingsTest, ANewGameObjectWithoutANameHasTheDefaultNameAndATransform)
{
    // ScriptingObjectNew makes the managed half alone. Internal_CreateGameObject then creates the
    // game object and binds it to this instance, which is why the native pointer is read after the
    // call and asserted before use.
    ScriptingObjectPtr managed = ScriptingObjectNew(ClassOf<EngineGameObject>());
    CallInternal<StringCall>("FenraEngine.GameObject::Internal_CreateGameObject(FenraEngine.GameObject,System.String)",
                             managed, nullptr);
    auto* gameObject = ScriptingObjectGetNative<GameObject>(managed);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "New Game Object");
    EXPECT_NE(gameObject->QueryTransform(), nullptr);
    EXPECT_EQ(CallInternal<ScriptingObjectPtr(ScriptingObjectPtr)>("FenraEngine.GameObject::get_transform", managed),
              Wrap(*gameObject->QueryTransform()));

    // A second create on a bound object must not replace the native pointer; otherwise the first
    // game object would lose its managed side.
    CallInternal<StringCall>("FenraEngine.GameObject::Internal_CreateGameObject", managed, ScriptingStringNew("Other"));
    EXPECT_EQ(ScriptingObjectGetNative<GameObject>(managed), gameObject) << "a bound object keeps its game object";
    CallInternal<void(ScriptingObjectPtr, ScriptingBool)>("FenraEngine.GameObject::set_isStatic", managed, 1);
    // The internal call made this game object, not MakeGameObject, so the test destroys it itself.
    DestroyObjectImmediate(gameObject, false);
}

TEST_F(ObjectBindingsTest, TagsAreLookedUpByNameWithLoggedOrRaisedErrors)
{
    // Tag names are resolved through the manager in this slot, so it has to be in place before the
    // first tag call. "Player" is a tag it knows and "Enemy" is not; the cases below rest on that
    // difference.
    ScopedManager<TagManager> tags(kTagManagerSlot);
    GameObject& gameObject = MakeGameObject("Tagged");
    ScriptingObjectPtr wrapper = Wrap(gameObject);
    CallInternal<StringCall>("FenraEngine.GameObject::set_tag(System.String)", wrapper, ScriptingStringNew("Player"));
    EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.GameObject::get_tag", wrapper)), "Player");
    {
        // Setting and comparing report a bad tag in the log and return normally, so this block
        // captures messages. Finding by tag, further down, raises for the same mistakes.
        LogCapture log;
        CallInternal<StringCall>("FenraEngine.GameObject::set_tag", wrapper, ScriptingStringNew("Enemy"));
        // A fatal assertion, because the next line calls back() on the entries, which is undefined
        // when there are none.
        ASSERT_TRUE(log.HasMessage("Tag: Enemy is not defined."));
        // The message is tied to the game object by instance ID, not just by its text.
        EXPECT_EQ(log.GetEntries().back().instanceID, gameObject.GetInstanceID());
        EXPECT_EQ(TextOf(CallInternal<ToString>("FenraEngine.GameObject::get_tag", wrapper)), "Player") << "kept";
        using Compare = ScriptingBool(ScriptingObjectPtr, ScriptingStringPtr);
        EXPECT_EQ(CallInternal<Compare>("FenraEngine.GameObject::CompareTag", wrapper, ScriptingStringNew("Player")), 1);
        // A null tag compares as unequal and leaves a message. The caller gets 0 and no exception.
        EXPECT_EQ(CallInternal<Compare>("FenraEngine.GameObject::CompareTag", wrapper, nullptr), 0);
        EXPECT_TRUE(log.HasMessage("Tag: tag name is null or empty."));
    }

    using Find = ScriptingObjectPtr(ScriptingStringPtr);
    // The result is the wrapper the game object already has, not a second one.
    EXPECT_EQ(CallInternal<Find>("FenraEngine.GameObject::FindGameObjectWithTag", ScriptingStringNew("Player")), wrapper);
    // The unknown tag that set_tag merely logged is an exception here, and its type tells it apart
    // from a missing name: FenraException for "Enemy", ArgumentException in the next case.
    EXPECT_EQ(RaisedMessage([] { CallInternal<Find>("FenraEngine.GameObject::FindGameObjectWithTag", ScriptingStringNew("Enemy")); }),
              "FenraException: Tag: Enemy is not defined.");
    EXPECT_EQ(RaisedMessage([] { CallInternal<Find>("FenraEngine.GameObject::FindGameObjectWithTag", ScriptingStringNew("")); }),
              "ArgumentException: Tag: tag name is null or empty.");

    // SetTag takes a number and so gets past the lookup by name. 12345 has no name in the manager,
    // which leaves get_tag with nothing to return, so it raises.
    gameObject.SetTag(12345);
    EXPECT_EQ(RaisedMessage([&] { CallInternal<ToString>("FenraEngine.GameObject::get_tag", wrapper); }),
              "FenraException: GameObject has undefined tag!");
}

TEST_F(ObjectBindingsTest, ComponentCallsNeedTheirGameObject)
{
    GameObject& gameObject = MakeGameObject("Owner");
    Component& component = Add<WrapperTestComponent>(gameObject);
    using Get = ScriptingObjectPtr(ScriptingObjectPtr);
    EXPECT_EQ(CallInternal<Get>("FenraEngine.Component::get_transform", Wrap(component)), Wrap(*gameObject.QueryTransform()));
    EXPECT_EQ(CallInternal<Get>("FenraEngine.Component::get_gameObject", Wrap(component)), Wrap(gameObject));

    // Produced directly and not through Add, so this component has no game object. It can still be
    // wrapped, which lets the calls below reach it with a valid native pointer and fail on the
    // owner alone.
    auto* loose = static_cast<Component*>(Object::ProduceObject(WrapperTestComponent::s_ClassTypeRecord,
                                                                 &WrapperTestComponent::s_ClassTypeRecord, 0,
                                                                 kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(RaisedMessage([&] { CallInternal<Get>("FenraEngine.Component::get_transform", Wrap(*loose)); }),
              "FenraException: The component is not attached to any game object!");

    // The result slot lies just before the address passed.
    using FastPath = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, void*);
    // The address of slots[1] is passed, so the result lands in slots[0]. That slot starts out
    // non-null to make the failing call's write visible: null afterwards means it was cleared, not
    // left as it was.
    ScriptingObjectPtr slots[2] = {Wrap(gameObject), nullptr};
    // On a loose component the fast path raises a null reference without text, unlike
    // get_transform above, which explains itself. It also clears the slot, so a caller that reads
    // the slot finds no stale object.
    EXPECT_EQ(RaisedMessage([&] {
                  CallInternal<FastPath>("FenraEngine.Component::GetComponentFastPath", Wrap(*loose),
                                         TypeOf(ClassOf<EngineTransform>()), &slots[1]);
              }),
              "NullReferenceException: ");
    EXPECT_EQ(slots[0], nullptr);
    // On success the component is both returned and written to the slot, and the two must agree.
    EXPECT_EQ(CallInternal<FastPath>("FenraEngine.GameObject::GetComponentFastPath", Wrap(gameObject),
                                     TypeOf(ClassOf<EngineTransform>()), &slots[1]),
              Wrap(*gameObject.QueryTransform()));
    EXPECT_EQ(slots[0], Wrap(*gameObject.QueryTransform()));
    // No game object owns this component, so nothing else would free it.
    DestroyAndFreeObject(loose);
}

TEST_F(ObjectBindingsTest, AddComponentRefusesWhatIsNoComponentType)
{
    GameObject& gameObject = MakeGameObject("Adder");
    ScriptingObjectPtr wrapper = Wrap(gameObject);
    using AddComponent = ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr);
    const char* kAdd = "FenraEngine.GameObject::Internal_AddComponentWithType(System.Type)";
    // One capture serves the three refusals. Their messages differ, so each check still proves its
    // own case.
    LogCapture log;
    // Each refusal is a logged message plus a null result, not an exception. The cases are no type
    // at all, the script base class itself, and a class that has nothing to do with the engine.
    EXPECT_EQ(CallInternal<AddComponent>(kAdd, wrapper, nullptr), nullptr);
    EXPECT_TRUE(log.HasMessage("AddComponent asking for invalid type"));
    EXPECT_EQ(CallInternal<AddComponent>(kAdd, wrapper, TypeOf(ClassOf<EngineScriptBehaviour>())), nullptr);
    EXPECT_TRUE(log.HasMessage("AddComponent with ScriptBehaviour is not allowed."));
    EXPECT_EQ(CallInternal<AddComponent>(kAdd, wrapper, TypeOf(ClassOf<PlainData>())), nullptr);
    EXPECT_TRUE(log.HasMessage("AddComponent asking for \"PlainData\" which is not a Fenra engine type."));
    // The one component is the transform that the game object came with, so none of the refused
    // calls left anything behind.
    EXPECT_EQ(gameObject.GetComponentCount(), 1u);
}

TEST_F(ObjectBindingsTest, ResourcesLoadTurnsBackslashesIntoSlashes)
{
    ScopedManager<ResourceManager> resources(kResourceManagerSlot);
    GameObject& sword = MakeGameObject("sword");
    // The entry is stored under a path with a forward slash. The first load asks for items\sword
    // (the doubled backslash is C++ escaping) and can match just because the call converts the
    // separator before the lookup.
    resources->AddResource(core::string("items/sword"), PPtr<Object>(sword.GetInstanceID()));

    using Load = ScriptingObjectPtr(ScriptingStringPtr, ScriptingObjectPtr);
    const char* kLoad = "FenraEngine.Resources::Load(System.String,System.Type)";
    EXPECT_EQ(CallInternal<Load>(kLoad, ScriptingStringNew("items\\sword"), TypeOf(ClassOf<EngineGameObject>())), Wrap(sword));
    // The requested type chooses what comes out of the same entry: the game object itself, its
    // transform, or null for EngineBehaviour, of which this object has none. A null type is an
    // error and raises instead.
    EXPECT_EQ(CallInternal<Load>(kLoad, ScriptingStringNew("items/sword"), TypeOf(ClassOf<EngineTransform>())),
              Wrap(*sword.QueryTransform()))
        << "a game object answers a component type with its component";
    EXPECT_EQ(CallInternal<Load>(kLoad, ScriptingStringNew("items/sword"), TypeOf(ClassOf<EngineBehaviour>())), nullptr);
    EXPECT_EQ(RaisedMessage([&] { CallInternal<Load>(kLoad, ScriptingStringNew("items/sword"), nullptr); }),
              "NullReferenceException: (null)");
}

TEST_F(ObjectBindingsTest, AManagedAsyncOperationHoldsOneReference)
{
    // An operation that is finished from the start, so get_isDone has a known answer without any
    // work being scheduled.
    struct Finished : AsyncOperation
    {
        using AsyncOperation::AsyncOperation;
        bool IsDone() const override { return true; }
        float GetProgress() const override { return 1.0f; }
    };
    auto* operation = FENRA_NEW(Finished, kMemDefault)(kMemDefault);
    // This extra reference keeps the operation alive after InternalDestroy. Without it, the count
    // and the wrapper link could not be read below.
    operation->AddRef();
    ScriptingObjectPtr wrapper = WrapAsyncOperation(operation);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), ClassOf<EngineAsyncOperation>());
    EXPECT_EQ(CallInternal<ScriptingBool(ScriptingObjectPtr)>("FenraEngine.AsyncOperation::get_isDone", wrapper), 1);
    // Destroying the managed side gives up the reference the wrapper held and unlinks the two
    // halves. One reference is left, the test's own, and the Release below gives that up, so the
    // operation must not be touched after it.
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.AsyncOperation::InternalDestroy", wrapper);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(operation->GetManagedWrapper(), nullptr);
    operation->Release();

    // A managed object that was not bound to an operation. Querying it raises, while
    // InternalDestroy has to accept it, since there is no reference to give back.
    ScriptingObjectPtr unbound = ScriptingObjectNew(ClassOf<EngineAsyncOperation>());
    EXPECT_EQ(RaisedMessage([&] { CallInternal<ScriptingBool(ScriptingObjectPtr)>("FenraEngine.AsyncOperation::get_isDone", unbound); }),
              "NullReferenceException: GetRef");
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.AsyncOperation::InternalDestroy", unbound);
}

TEST_F(ObjectBindingsTest, SmallHelpers)
{
    // The list is made with 8 and given one element. The call must hand out the list's own
    // m_Items, not a copy cut to the count, which is why the check compares addresses. A null list
    // gives null.
    auto* list = orrery::List<EngineComponent*>::New(8);
    list->Add(nullptr);
    EXPECT_EQ(CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.NoAllocHelpers::ExtractArrayFromList", list),
              static_cast<ScriptingArrayPtr>(static_cast<orrery::Object*>(list->m_Items)));
    EXPECT_EQ(CallInternal<ScriptingArrayPtr(ScriptingObjectPtr)>("FenraEngine.NoAllocHelpers::ExtractArrayFromList", nullptr),
              nullptr);

    using PropertyName = int32_t(ScriptingStringPtr, int32_t*);
    // Starts at -1 so that the 0 written for a null name can be told from a variable that was left
    // alone.
    int32_t id = -1;
    EXPECT_EQ(CallInternal<PropertyName>("FenraEngine.PropertyNameUtils::PropertyNameFromString_Injected", nullptr, &id), 0);
    EXPECT_EQ(id, 0);
    CallInternal<PropertyName>("FenraEngine.PropertyNameUtils::PropertyNameFromString_Injected", ScriptingStringNew("_Color"), &id);
    // The ID is the CRC32 of the six characters of "_Color" without the terminating zero. It is
    // compared as unsigned because a checksum with its top bit set is negative when held in an
    // int32_t.
    EXPECT_EQ(static_cast<uint32_t>(id), CRC32End(CRC32Update(CRC32Begin(), "_Color", 6)));

    // Layer names are resolved by the same manager as tags. An unknown name gives -1, which is no
    // layer index, so callers can test for it.
    ScopedManager<TagManager> tags(kTagManagerSlot);
    using NameToLayer = int32_t(ScriptingStringPtr);
    EXPECT_EQ(CallInternal<NameToLayer>("FenraEngine.LayerMask::NameToLayer", ScriptingStringNew("Water")), 4);
    EXPECT_EQ(CallInternal<NameToLayer>("FenraEngine.LayerMask::NameToLayer", ScriptingStringNew("Lava")), -1);

    const PlayableHandle handle{nullptr, 0};
    EXPECT_EQ(CallInternal<ScriptingBool(const PlayableHandle*)>("FenraEngine.Playables.PlayableHandle::IsValid_Injected", &handle), 0);
}

TEST_F(ObjectBindingsTest, PlayableArgumentsAreCheckedForVersionNodeAndNull)
{
    // Version 2 is the live one.
    struct LiveAtVersionTwo final : PlayableHandleService
    {
        // Validity depends on the version alone, so each case below picks its outcome through the
        // numbers in the handle.
        bool IsValid(const PlayableHandle& handle) override { return handle.version == 2; }
    } playables;
    // The registry is given the local object itself, so the matching Uninstall has to come before
    // the end of this scope.
    ServiceRegistry::Install<PlayableHandleService>(playables);
    int node = 0;
    const std::string invalid = "The playable passed as an argument is invalid.";
    // With a node present, version 0 is reported as a playable that was not created, and version
    // 1, which the service rejects, as one that may have been deleted. Callers can tell the two
    // apart by exception type.
    EXPECT_EQ(RaisedMessage([&] { CheckPlayableArgument({&node, 0}, true); }),
              "ArgumentException: " + invalid + " To create a valid playable, please use the appropriate Create method");
    EXPECT_EQ(RaisedMessage([&] { CheckPlayableArgument({&node, 1}, true); }),
              "InvalidOperationException: " + invalid + " It may have been deleted.");
    EXPECT_EQ(RaisedMessage([] { CheckPlayableArgument({nullptr, 1}, false); }),
              "ArgumentNullException: The playable passed as an argument is null. Call IsValid() on playables to "
              "verify that they are valid before you use them.");
    EXPECT_TRUE(CheckPlayableArgument({&node, 2}, false));
    // The second argument says whether a null node is allowed. {nullptr, 1} passes with true and
    // raises ArgumentNullException with false, though the service rejects version 1 in both cases,
    // so the null check comes before the service is asked.
    EXPECT_TRUE(CheckPlayableArgument({nullptr, 1}, true));
    ServiceRegistry::Uninstall<PlayableHandleService>(playables);
    // With no service installed nobody can confirm a handle, so even version 2, accepted a moment
    // ago, counts as deleted.
    EXPECT_EQ(RaisedMessage([&] { CheckPlayableArgument({&node, 2}, false); }),
              "InvalidOperationException: " + invalid + " It may have been deleted.");
}

TEST_F(ObjectBindingsTest, EveryInternalCallIsRegisteredOnce)
{
    // The capture has to exist before registration runs, or a duplicate reported during it would
    // be missed.
    LogCapture log("registered more than once");
    RegisterAllInternalCalls();
    EXPECT_TRUE(log.GetEntries().empty());
    // Samples from different areas of the bindings. If one group of calls were left out of the
    // registration, its name would look up as null here, and the name is printed with the failure.
    for (const char* name : {"FenraEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                             "FenraEngine.Playables.PlayableHandle::GetPlayableType_Injected",
                             "FenraEngine.Resources::FindObjectsOfTypeAll", "FenraEngine.RectTransform::INTERNAL_set_pivot"})
        EXPECT_NE(orrery::LookupInternalCall(name), nullptr) << name;
}
}
}
