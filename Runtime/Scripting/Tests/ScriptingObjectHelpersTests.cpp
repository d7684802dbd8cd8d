// Component searches, destruction, unloading and finding objects for scripts.
#include <gtest/gtest.h>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectHelpers.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

// Each test builds its own objects, poses a search, destruction or unload, and compares native
// pointers, since a wrapper alone says little when a check fails. The tree pointers below stay
// null until a test calls MakeTree or assigns them. They own nothing, because the base fixture
// destroys game objects by recorded instance id.
class ScriptingObjectHelpersTest : public ScriptingObjectTest
{
protected:
    // root (inactive when asked) > child [component] > grandchild [component]; root has a component too.
    void MakeTree(bool rootActive, bool childActive)
    {
        // Parents come first because MakeGameObject links each new Transform to an existing
        // parent. Everything is made and woken while active, and activity is switched off only at
        // the end, so the components are woken the same way whatever flags the caller passes.
        root = &MakeGameObject("root");
        child = &MakeGameObject("child", root);
        grandchild = &MakeGameObject("grandchild", child);
        rootComponent = &Add<WrapperTestComponent>(*root);
        childComponent = &Add<WrapperTestComponent>(*child);
        grandchildComponent = &Add<WrapperTestComponent>(*grandchild);
        child->SetActive(childActive);
        root->SetActive(rootActive);
    }

    // Asks for EngineComponent, which matches the Transform as well as the test component, so each
    // game object of the tree contributes two results. Callers narrow systemType afterwards when
    // they need to.
    ComponentQuery Query(GameObject& gameObject, bool recursive, bool firstOnly, bool includeInactive, int direction)
    {
        ComponentQuery query;
        query.gameObject = &gameObject;
        query.systemType = TypeOf(ClassOf<EngineComponent>());
        query.recursive = recursive;
        query.firstOnly = firstOnly;
        query.includeInactive = includeInactive;
        query.searchAncestors = direction;
        return query;
    }

    // The natives of the array's wrappers, in order.
    static std::vector<Object*> Natives(ScriptingObjectPtr array)
    {
        // Reads the managed array element by element and unwraps each one, so a comparison with an
        // expected vector checks the order and the count as well as the members.
        std::vector<Object*> natives;
        auto* elements = static_cast<ScriptingArrayPtr>(static_cast<orrery::Object*>(array));
        for (int32_t i = 0; i < ScriptingArrayLength(elements); ++i)
            natives.push_back(ScriptingObjectGetNative<Object>(*ScriptingArrayRefElementAddress(elements, i)));
        return natives;
    }

    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    Component* rootComponent = nullptr;
    Component* childComponent = nullptr;
    Component* grandchildComponent = nullptr;
};

TEST_F(ScriptingObjectHelpersTest, ComponentSearchesFollowActivityAndDirection)
{
    // Only root and child are switched off themselves. The grandchild keeps its own active flag
    // but is inactive in the hierarchy through its parents.
    MakeTree(false, false);
    // In children of an inactive root: its own components are still found.
    EXPECT_EQ(GetComponentsOfType(Query(*root, true, true, false, kSearchDescendants)),
              GetOrCreateScriptingObject(root->QueryTransform()));
    // Collecting below skips the inactive child unless asked.
    ComponentQuery descendants = Query(*root, true, false, false, kSearchDescendants);
    // The Transform comes first because MakeGameObject attaches it before any other component can
    // be added.
    EXPECT_EQ(Natives(GetComponentsOfType(descendants)), (std::vector<Object*>{root->QueryTransform(), rootComponent}));
    descendants.includeInactive = true;
    // Three game objects with a Transform and a test component each make 3 x 2 = 6.
    EXPECT_EQ(Natives(GetComponentsOfType(descendants)).size(), 6u);

    // Upwards from the grandchild, ancestors inactive in the hierarchy are skipped unless asked.
    root->SetActive(true);
    // Root is now active while child is off, so of the three game objects only root is active in
    // the hierarchy.
    child->SetActive(false);
    ComponentQuery ancestors = Query(*grandchild, true, false, false, kSearchAncestors);
    // WrapperTestComponent derives from Component and not from Behaviour, so even the active root
    // has nothing to offer for this type.
    ancestors.systemType = TypeOf(ClassOf<EngineBehaviour>());
    EXPECT_TRUE(Natives(GetComponentsOfType(ancestors)).empty());
    ancestors.systemType = TypeOf(ClassOf<EngineComponent>());
    // The starting grandchild is skipped too when it is inactive. This differs from the search in
    // children above, which includes an inactive starting object.
    EXPECT_EQ(Natives(GetComponentsOfType(ancestors)), (std::vector<Object*>{root->QueryTransform(), rootComponent}));
    ancestors.includeInactive = true;
    EXPECT_EQ(Natives(GetComponentsOfType(ancestors)).size(), 6u);
    // With firstOnly the answer is the wrapper itself and not an array. The inactive grandchild
    // and child are passed over, so the first match is root's Transform.
    ancestors.firstOnly = true;
    ancestors.includeInactive = false;
    EXPECT_EQ(GetComponentsOfType(ancestors), GetOrCreateScriptingObject(root->QueryTransform()));

    // Not recursive: the game object alone, whatever its activity.
    ComponentQuery alone = Query(*child, false, false, false, kSearchDescendants);
    // Child is still switched off here and includeInactive is false, yet both of its components
    // are returned.
    EXPECT_EQ(Natives(GetComponentsOfType(alone)), (std::vector<Object*>{child->QueryTransform(), childComponent}));
}

TEST_F(ScriptingObjectHelpersTest, AResultListIsFilledNulledPastTheMatchesAndVersioned)
{
    GameObject& gameObject = MakeGameObject("lister");
    Component& component = Add<WrapperTestComponent>(gameObject);
    // The list starts with five entries while the search will match two, so there are stale
    // references behind the matches that have to be cleared.
    auto* list = orrery::List<EngineComponent*>::New();
    for (int i = 0; i < 5; ++i)
        list->Add(static_cast<EngineComponent*>(static_cast<orrery::Object*>(GetOrCreateScriptingObject(gameObject.QueryTransform()))));
    // Taken after the five Add calls, so that only changes made by the searches are counted from
    // here.
    const int32_t version = list->m_Version;

    ComponentQuery query;
    query.gameObject = &gameObject;
    query.systemType = TypeOf(ClassOf<EngineComponent>());
    query.resultList = list;
    // With a result list set, the matches go into the list and the return value is null.
    EXPECT_EQ(GetComponentsOfType(query), nullptr);
    ASSERT_EQ(list->m_Size, 2);
    // One search raises the version once, however many entries it writes.
    EXPECT_EQ(list->m_Version, version + 1);
    EXPECT_EQ(ScriptingObjectGetNative<Object>((*list->m_Items)[1]), &component);
    // Runs to the length of the backing array and not to m_Size. Slots 2 to 4 held the Transform
    // wrapper before, and a leftover there would keep that object referenced from beyond the
    // list's end.
    for (int32_t i = 2; i < list->m_Items->GetLength(); ++i)
        EXPECT_EQ((*list->m_Items)[i], nullptr) << i;

    // No behaviour exists on this game object. A search without matches still empties the list and
    // still counts as a change, hence version + 2.
    query.systemType = TypeOf(ClassOf<EngineBehaviour>());
    GetComponentsOfType(query);
    EXPECT_EQ(list->m_Size, 0);
    EXPECT_EQ(list->m_Version, version + 2);

    query.systemType = nullptr;
    EXPECT_EQ(RaisedMessage([&] { GetComponentsOfType(query); }), "ArgumentException: Type cannot be null.");
}

TEST_F(ScriptingObjectHelpersTest, ScriptClassesAndInterfacesMatchTheirScripts)
{
    // The same instance must answer for its own class, for a base class and for an interface,
    // while an unrelated class gives null. The Transform shows that types with a native
    // counterpart go through the same entry point.
    GameObject& gameObject = MakeGameObject("scripted");
    WrapperTestScript& script = AddScript(gameObject, ClassOf<PlayerScript>());
    ScriptingObjectPtr instance = script.GetScriptingHandle().GetTarget();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GetComponentFastPath(gameObject, TypeOf(ClassOf<PlayerScript>())), instance);
    EXPECT_EQ(GetComponentFastPath(gameObject, TypeOf(ClassOf<EngineScriptBehaviour>())), instance);
    EXPECT_EQ(GetComponentFastPath(gameObject, TypeOf(ClassOf<IMarker>())), instance);
    EXPECT_EQ(GetComponentFastPath(gameObject, TypeOf(ClassOf<GameSettings>())), nullptr);
    EXPECT_EQ(GetComponentFastPath(gameObject, TypeOf(ClassOf<EngineTransform>())),
              GetOrCreateScriptingObject(gameObject.QueryTransform()));
}

TEST_F(ScriptingObjectHelpersTest, ImmediateDestroyDisablesOnlyDirectChildrensBehaviours)
{
    // The destruction is queued with this manager, so it must sit in its slot before the first
    // DestroyObjectForScript call.
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(Object::ProduceObject(
        DelayedCallManager::s_ClassTypeRecord, &DelayedCallManager::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManagerAt(kDelayedCallManagerSlot, manager);
    root = &MakeGameObject("root");
    child = &MakeGameObject("child", root);
    grandchild = &MakeGameObject("grandchild", child);
    auto& rootBehaviour = Add<WrapperTestBehaviour>(*root);
    auto& childBehaviour = Add<WrapperTestBehaviour>(*child);
    auto& grandchildBehaviour = Add<WrapperTestBehaviour>(*grandchild);

    // A delay of zero still does not destroy at once. The behaviours are disabled right away and
    // the destruction itself waits as a queued call, which is why they can still be read below.
    DestroyObjectForScript(root->GetInstanceID(), 0.0f);
    EXPECT_FALSE(rootBehaviour.GetEnabled());
    EXPECT_FALSE(childBehaviour.GetEnabled());
    EXPECT_TRUE(grandchildBehaviour.GetEnabled());
    // One call for root covers the whole tree. Its children get no calls of their own.
    EXPECT_EQ(manager->GetQueuedCallCount(), 1u);

    // A later destruction leaves the behaviour enabled until it runs.
    auto& other = Add<WrapperTestBehaviour>(*grandchild);
    DestroyObjectForScript(other.GetInstanceID(), 2.0f);
    EXPECT_TRUE(other.GetEnabled());
    DestroyObjectForScript(0, 0.0f);

    // The slot is emptied before the manager is freed, so it never holds a pointer to freed
    // memory.
    SetGameManagerAt(kDelayedCallManagerSlot, nullptr);
    DestroyAndFreeObject(manager);
}

TEST_F(ScriptingObjectHelpersTest, UnloadingRefusesWhatIsNoIndividualAsset)
{
    GameObject& gameObject = MakeGameObject("scene object");
    {
        // The capture is confined to its own block, so each refusal is counted separately and must
        // log exactly one message.
        LogCapture log("UnloadAsset");
        UnloadAssetForScript(&gameObject);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "UnloadAsset can only be used on assets;");
        EXPECT_EQ(log.GetEntries()[0].instanceID, gameObject.GetInstanceID());
    }
    // Marking the object persistent gets it past the first check, so the next refusal comes from
    // the rule on game objects and components.
    gameObject.SetIsPersistent(true);
    Component& component = Add<WrapperTestComponent>(gameObject);
    component.SetIsPersistent(true);
    for (Object* refused : {static_cast<Object*>(&gameObject), static_cast<Object*>(&component)})
    {
        LogCapture log("UnloadAsset");
        UnloadAssetForScript(refused);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "UnloadAsset may only be used on individual assets and can not be used "
                                               "on GameObject's / Components or AssetBundles");
    }
    gameObject.SetIsPersistent(false);
    UnloadAssetForScript(nullptr);

    // A scriptable object's host is an individual asset: disabled, then freed.
    ScriptingObjectPtr settings = CreateScriptableObjectFromType(TypeOf(ClassOf<GameSettings>()), true);
    ASSERT_NE(settings, nullptr);
    auto* host = ScriptingObjectGetNative<WrapperTestScript>(settings);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"awake"}));
    host->SetIsPersistent(true);
    // The id is kept because the host pointer may not be used once the object is freed. Looking
    // the id up is how its absence is checked.
    const int hostID = host->GetInstanceID();
    UnloadAssetForScript(host);
    EXPECT_EQ(Object::FindLiveObject(hostID), nullptr);
    // The managed object outlives its native half, and its cached pointer must be cleared so that
    // scripts do not reach freed memory.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(settings), nullptr);
}

TEST_F(ScriptingObjectHelpersTest, AScriptableObjectMadeWithNewIsWarnedAndGivenItsNativeObject)
{
    // Allocates the managed object alone, as a script's new expression would, so it has no native
    // object yet.
    ScriptingObjectPtr made = ScriptingObjectNew(ClassOf<GameSettings>());
    {
        LogCapture log("must be instantiated");
        CreateScriptableObjectConstructedWithNew(made);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Game.GameSettings must be instantiated using the "
                                               "ScriptableObject.CreateInstance method instead of new GameSettings.");
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    }
    // The native host is bound to the existing managed object and no second one is made, so it can
    // be reached through made.
    auto* host = ScriptingObjectGetNative<WrapperTestScript>(made);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"awake"}));
    LogCapture again("must be instantiated");
    CreateScriptableObjectConstructedWithNew(made);
    EXPECT_TRUE(again.GetEntries().empty()) << "a bound object is left alone";
    // The fixture tracks game objects only, so a scriptable object's host has to be freed by the
    // test itself.
    DestroyAndFreeObject(host);
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr, true), nullptr);
}

TEST_F(ScriptingObjectHelpersTest, FindingObjectsInSceneAndAllModes)
{
    GameObject& shown = MakeGameObject("shown");
    GameObject& hidden = MakeGameObject("hidden");
    // This flag value takes the object out of scene searches, while a search of all objects still
    // returns it.
    hidden.SetHideFlags(4);
    GameObject& inactive = MakeGameObject("inactive", nullptr, false);
    Component& inactiveComponent = Add<WrapperTestComponent>(inactive);
    Component& shownComponent = Add<WrapperTestComponent>(shown);
    ScriptingObjectPtr asset = CreateScriptableObjectFromType(TypeOf(ClassOf<GameSettings>()), false);
    ASSERT_NE(asset, nullptr);

    // Wraps the search so that each expectation can compare native pointers directly for a class
    // and a mode.
    auto found = [&](orrery::Class* klass, int mode) {
        return Natives(static_cast<orrery::Object*>(FindObjectsOfTypeForScript(TypeOf(klass), mode)));
    };
    EXPECT_EQ(found(ClassOf<EngineGameObject>(), kFindSceneObjects), (std::vector<Object*>{&shown}));
    // In instance id order: run-time ids count down.
    EXPECT_EQ(found(ClassOf<EngineGameObject>(), kFindAllObjects), (std::vector<Object*>{&inactive, &hidden, &shown}));
    // Checked by membership and not as a whole list, because the Transforms of all three game
    // objects are components too.
    std::vector<Object*> components = found(ClassOf<EngineComponent>(), kFindAllObjects);
    EXPECT_NE(std::find(components.begin(), components.end(), &inactiveComponent), components.end());
    components = found(ClassOf<EngineComponent>(), kFindSceneObjects);
    EXPECT_EQ(std::find(components.begin(), components.end(), &inactiveComponent), components.end());
    EXPECT_NE(std::find(components.begin(), components.end(), &shownComponent), components.end());
    // The scriptable object belongs to no game object and is not persistent, and the scene search
    // counts it.
    EXPECT_EQ(found(ClassOf<GameSettings>(), kFindSceneObjects).size(), 1u);

    // Both bad types give null without raising, and each logs its own message in the order of the
    // calls.
    LogCapture log("FindAllObjectsOfType");
    EXPECT_EQ(FindObjectsOfTypeForScript(nullptr, kFindSceneObjects), nullptr);
    EXPECT_EQ(FindObjectsOfTypeForScript(TypeOf(ClassOf<PlainData>()), kFindAllObjects), nullptr);
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "FindAllObjectsOfType: Invalid Type");
    EXPECT_EQ(log.GetEntries()[1].message,
              "FindAllObjectsOfType: The type has to be derived from FenraEngine.Object. Type is PlainData.");
    DestroyAndFreeObject(ScriptingObjectGetNative<Object>(asset));
}

TEST_F(ScriptingObjectHelpersTest, TheSingleSearchGivesTheArraysFirstElement)
{
    GameObject& older = MakeGameObject("older");
    MakeGameObject("hidden").SetHideFlags(4);
    MakeGameObject("inactive", nullptr, false);
    GameObject& newer = MakeGameObject("newer");
    Add<WrapperTestComponent>(older);
    ScriptingObjectPtr asset = CreateScriptableObjectFromType(TypeOf(ClassOf<GameSettings>()), false);
    ASSERT_NE(asset, nullptr);

    // The array search is the reference for the single one. No texture is made here, so that class
    // covers the empty case, where the single search must give null.
    for (orrery::Class* klass : {ClassOf<EngineGameObject>(), ClassOf<EngineComponent>(), ClassOf<EngineTransform>(),
                                 ClassOf<GameSettings>(), ClassOf<EngineTexture>()})
    {
        std::vector<Object*> all = Natives(FindObjectsOfTypeForScript(TypeOf(klass), kFindSceneObjects));
        EXPECT_EQ(ScriptingObjectGetNative<Object>(FindObjectOfTypeForScript(TypeOf(klass))),
                  all.empty() ? nullptr : all[0])
            << orrery_api_class_name(klass);
    }
    // Run-time ids count down: the newer game object comes first.
    EXPECT_EQ(ScriptingObjectGetNative<Object>(FindObjectOfTypeForScript(TypeOf(ClassOf<EngineGameObject>()))), &newer);

    LogCapture log("FindAllObjectsOfType");
    // The array search returns null for a null type, but the single search logs the same message
    // and then raises. The exception text is empty, so the expected string ends after the colon
    // and space.
    EXPECT_EQ(RaisedMessage([] { FindObjectOfTypeForScript(nullptr); }), "NullReferenceException: ");
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "FindAllObjectsOfType: Invalid Type");
    DestroyAndFreeObject(ScriptingObjectGetNative<Object>(asset));
}

// A search that found nothing is answered again without a search until an
// object may have joined: made, activated, shown, no longer persistent.
TEST_F(ScriptingObjectHelpersTest, AnAbsentTypeIsFoundAsSoonAsAnObjectOfItAppears)
{
    auto found = [] {
        return ScriptingObjectGetNative<Object>(FindObjectOfTypeForScript(TypeOf(ClassOf<EngineGameObject>())));
    };
    // The only game object is inactive, so the first search finds nothing and the second is the
    // one that can be answered from the remembered absence.
    GameObject& sleeper = MakeGameObject("sleeper", nullptr, false);
    EXPECT_EQ(found(), nullptr);
    EXPECT_EQ(found(), nullptr);
    sleeper.SetActive(true);
    EXPECT_EQ(found(), &sleeper) << "activated";

    // Each round first makes sure that nothing qualifies and runs a failing search, so the absence
    // is remembered again before the next change has to undo it.
    sleeper.SetActive(false);
    GameObject& hidden = MakeGameObject("hidden");
    hidden.SetHideFlags(4);
    EXPECT_EQ(found(), nullptr);
    hidden.SetHideFlags(0);
    EXPECT_EQ(found(), &hidden) << "shown";

    hidden.SetIsPersistent(true);
    EXPECT_EQ(found(), nullptr);
    hidden.SetIsPersistent(false);
    EXPECT_EQ(found(), &hidden) << "no longer persistent";

    hidden.SetActive(false);
    EXPECT_EQ(found(), nullptr);
    // Both older game objects are inactive by now, so only the new one can be the answer.
    GameObject& made = MakeGameObject("made");
    EXPECT_EQ(found(), &made) << "made";
}
}
}
