/*
 * Exercises the free functions that look up tags, cameras, components and hierarchy paths, plus
 * the message broadcast and the debugger notice. The fixture puts a TagManager into its manager
 * slot and builds game objects through one scope, so each test starts from an empty hierarchy of
 * its own. Test behaviours stand in for cameras, and log, console and message hooks record what
 * the functions report. Those hooks and the camera class are process-wide, so the code that sets
 * them also puts them back.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ObjectMessages.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Tests/BehaviourTestSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Utilities/BootConfig.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class GameObjectUtilityTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    GameObjectUtilityTest()
    {
        tags = ProduceTestObject<TagManager>();
        SetGameManagerAt(kTagManagerSlot, tags);
    }
    // The body runs before the members are destroyed, so the camera class is reset and the tag
    // manager freed while the scope still holds the test's game objects. Resetting the camera
    // class here also covers a test that ends early.
    ~GameObjectUtilityTest() override
    {
        SetCameraClass(nullptr);
        DestroyAndFreeObject(tags);
    }

    // Creates the object inactive, tags it and only then activates it, so the tag is already in
    // place when the object joins the active ones. With active false it keeps the tag but stays
    // out of the searches.
    GameObject& Tagged(const char* name, uint16_t tag, bool active = true)
    {
        GameObject& gameObject = scope.MakeInHierarchy(name, nullptr, false);
        gameObject.SetTag(tag);
        if (active)
            gameObject.Activate();
        return gameObject;
    }

    GameObjectTestScope scope;
    TagManager* tags;
};

TEST_F(GameObjectUtilityTest, TagNamesResolveOrAreReportedWithTheCaller)
{
    EXPECT_EQ(TagFromName("Player"), 6);
    struct Case
    {
        const char* name;
        const char* message;
    };
    // Null and empty names share one message, while an unknown name is quoted in its own. Each
    // returns -1, and the 77 passed in must come back as the entry's instanceID, which ties the
    // message to the caller.
    for (Case c : {Case{nullptr, "Tag: tag name is null or empty."}, Case{"", "Tag: tag name is null or empty."},
                   Case{"Enemy", "Tag: Enemy is not defined."}})
    {
        // A new capture for each case, so the expected count of one covers that call alone.
        LogCapture log;
        EXPECT_EQ(TagFromName(c.name, 77), -1);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, c.message);
        EXPECT_EQ(log.GetEntries()[0].instanceID, 77);
    }
}

TEST_F(GameObjectUtilityTest, TagSearchesSeeOnlyActiveGameObjects)
{
    // Carries the searched tag but is not activated, so neither search may return it.
    Tagged("Hidden", 6, false);
    GameObject& first = Tagged("First", 6);
    Tagged("Other", 2);
    GameObject& second = Tagged("Second", 6);
    // Active lists take new members at the front.
    EXPECT_EQ(FindGameObjectWithTag(6), &second);
    // Second was activated after First, so it comes first in the results, and the single search
    // returns the same object as found[0].
    dynamic_array<GameObject*> found(kMemTest);
    FindGameObjectsWithTag(6, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &second);
    EXPECT_EQ(found[1], &first);
    EXPECT_EQ(FindGameObjectWithTag(7), nullptr);
}

TEST_F(GameObjectUtilityTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera)
{
    // TestBehaviour plays the camera, so the search matches its components and needs no real
    // camera.
    SetCameraClass(&TestBehaviour::s_ClassTypeRecord);
    GameObject& disabled = Tagged("Disabled", 5);
    // Right tag but disabled; the next object is the reverse, an enabled behaviour under tag 0.
    // Each fails one of the two conditions, so the search must still return null.
    scope.AddComponent<TestBehaviour>(disabled).SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject& untagged = Tagged("Untagged", 0);
    scope.AddComponent<TestBehaviour>(untagged);
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject& main = Tagged("Main", 5);
    TestBehaviour& camera = scope.AddComponent<TestBehaviour>(main);
    EXPECT_EQ(FindMainCamera(), &camera);
    // The Main object and its enabled behaviour still exist here; without a camera class there is
    // no type to search for, and the result is null.
    SetCameraClass(nullptr);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(GameObjectUtilityTest, ComponentSearchesWalkUpAndDownTheHierarchy)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    GameObject& arm = scope.MakeInHierarchy("Arm", &root);
    GameObject& hand = scope.MakeInHierarchy("Hand", &arm);
    GameObject& off = scope.MakeInHierarchy("Off", &root);
    GameObject& offChild = scope.MakeInHierarchy("OffChild", &off);
    TestComponent& rootPart = scope.AddComponent<TestComponent>(root);
    TestComponent& handPart = scope.AddComponent<TestComponent>(hand);
    TestComponent& offPart = scope.AddComponent<TestComponent>(offChild);
    // Only Off is deactivated, yet OffChild below it becomes inactive in the hierarchy too. That
    // is what separates the two child searches further down.
    off.Deactivate(0);

    // The upward search begins at the object itself: Hand finds its own part, while Arm has none
    // and gets the one on Root. A type found nowhere on the way up gives null.
    EXPECT_EQ(GetComponentInParents(hand, TestComponent::s_ClassTypeRecord), &handPart);
    EXPECT_EQ(GetComponentInParents(arm, TestComponent::s_ClassTypeRecord), &rootPart);
    EXPECT_EQ(GetComponentInParents(root, TestRival::s_ClassTypeRecord), nullptr);

    dynamic_array<Component*> active(kMemTest);
    // With false the inactive branch is skipped, leaving Root and Hand. With true offPart is added
    // last, because Arm's branch was created before Off and is walked to its end first.
    GetComponentsInChildren(root, false, TestComponent::s_ClassTypeRecord, active);
    EXPECT_EQ(std::vector<Component*>(active.begin(), active.end()),
              (std::vector<Component*>{&rootPart, &handPart}));
    dynamic_array<Component*> all(kMemTest);
    GetComponentsInChildren(root, true, TestComponent::s_ClassTypeRecord, all);
    EXPECT_EQ(std::vector<Component*>(all.begin(), all.end()),
              (std::vector<Component*>{&rootPart, &handPart, &offPart}));

    EXPECT_EQ(GetTransformOf(&handPart), &GameObjectTestScope::TransformOf(hand));
    // A manager is an Object but belongs to no game object, so there is no transform to return.
    EXPECT_EQ(GetTransformOf(tags), nullptr);
}

TEST_F(GameObjectUtilityTest, PathsAndDebugNamesNameTheObject)
{
    GameObject& root = scope.MakeInHierarchy("Root", nullptr);
    GameObject& arm = scope.MakeInHierarchy("Arm", &root);
    GameObject& hand = scope.MakeInHierarchy("Hand", &arm);
    EXPECT_EQ(GetHierarchyPath(&root), "Root");
    // A component may be passed in place of its game object; the path is that of the object it
    // sits on.
    EXPECT_EQ(GetHierarchyPath(&GameObjectTestScope::TransformOf(hand)), "Root/Arm/Hand");
    // An object outside any hierarchy has an empty path, not an error.
    EXPECT_EQ(GetHierarchyPath(tags), "");
    EXPECT_EQ(GetSceneHierarchyPathText(&arm), "Scene hierarchy path \"Root/Arm\"");
    EXPECT_EQ(GetSceneHierarchyPathText(nullptr), "");
    EXPECT_EQ(GetObjectDebugName(nullptr), "null");
    EXPECT_EQ(GetObjectDebugName(&hand), "Hand (FenraEngine.GameObject)");
    EXPECT_EQ(GetObjectDebugName(tags), "TagManager (FenraEngine.TagManager)");
}

// Labels of the receivers in the order they were called. The message handler is a plain function,
// so it reaches the fixture's scope through s_Scope, which the test must set before sending.
std::vector<std::string> s_Heard;
GameObjectTestScope* s_Scope;

// The first receiver makes a new active game object and destroys the other one.
void HearAndMeddle(Object* receiver, int, MessageData&)
{
    auto* component = static_cast<TestComponent*>(receiver);
    s_Heard.push_back(component->label);
    // The label is added before this check, so a size of 1 marks the first call. Later receivers
    // would only be recorded.
    if (s_Heard.size() != 1)
        return;
    GameObject& made = s_Scope->MakeGameObject("Made");
    s_Scope->AddComponent<TestComponent>(made, "made");
    // userTag holds the instance ID of the other game object, and looking it up by ID gives null
    // if that object is already gone.
    if (auto* doomed = static_cast<GameObject*>(Object::FindLiveObject(component->userTag)))
    {
        // Each part is detached before it is freed, so the game object never lists a freed
        // component. Index 0 is taken each time until the count reaches zero.
        while (doomed->GetComponentCount() > 0)
        {
            Component* part = doomed->GetComponentAtIndex(0);
            doomed->RemoveComponentAtIndex(0);
            DestroyAndFreeObject(part);
        }
        DestroyAndFreeObject(doomed);
    }
}

TEST_F(GameObjectUtilityTest, BroadcastsReachTheGameObjectsActiveWhenTheyStart)
{
    EngineMessageHandler& handler = GetEngineMessageHandler();
    // The handler function is set after Initialize and before BuildSupportTable, so the table is
    // built with it in place.
    handler.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    handler.SetMessageHandler(TestComponent::s_ClassTypeRecord, kLayersChangedMessage, &HearAndMeddle, nullptr);
    handler.BuildSupportTable();
    s_Heard.clear();
    s_Scope = &scope;

    GameObject& one = scope.MakeGameObject("One");
    GameObject& other = scope.MakeGameObject("Other");
    GameObject& off = scope.MakeGameObject("Off", false);
    // Each object names the other as its victim, so the test holds whichever of the two is reached
    // first.
    scope.AddComponent<TestComponent>(one, "one").userTag = other.GetInstanceID();
    scope.AddComponent<TestComponent>(other, "other").userTag = one.GetInstanceID();
    scope.AddComponent<TestComponent>(off, "off");

    MessageData data;
    SendMessageToAllActiveGameObjects(kLayersChangedMessage, data);
    // Runs before the assertion, which would leave the test on failure with the handler still
    // installed.
    handler.Cleanup();
    // Only the first receiver is heard: the other was destroyed before its turn, Made became
    // active after the broadcast began, and Off was inactive throughout.
    ASSERT_EQ(s_Heard.size(), 1u);
    EXPECT_TRUE(s_Heard[0] == "one" || s_Heard[0] == "other");
}

std::vector<std::string> s_ConsoleLines;
// Formats the line as the console would and keeps it; text beyond 255 characters is cut off by the
// buffer.
int RecordConsoleLine(int, const char* format, va_list arguments)
{
    char buffer[256];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    s_ConsoleLines.push_back(buffer);
    return 0;
}

TEST(NativeDebuggerNoticeTest, IsPrintedOnceAndOnlyWhenAsked)
{
    SetConsoleWriterHook(&RecordConsoleLine);
    // The key is not set yet, so nothing is printed, and this call must not use up the single
    // notice.
    ShowNativeDebuggerAttachMessage();
    EXPECT_TRUE(s_ConsoleLines.empty());
    const char key[] = "wait-for-native-debugger";
    // The length leaves out the terminating zero: 24 characters from an array of 25. The key is
    // set without a value, so its presence alone is enough.
    BootConfig::SetValue(BootConfig::GetGlobalConfig(), key, sizeof(key) - 1, nullptr, 0);
    ShowNativeDebuggerAttachMessage();
    ShowNativeDebuggerAttachMessage();
    BootConfig::GetGlobalConfig().Clear();
    SetConsoleWriterHook(nullptr);
    EXPECT_EQ(s_ConsoleLines, (std::vector<std::string>{"DisplayAttachDialog:'You can attach a native debugger now if "
                                                        "you want' not implemented.\n"}));
}
}
