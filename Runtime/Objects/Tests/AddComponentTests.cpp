/*
 * Checks how components get onto a game object: which requests are refused and with what text,
 * what else is added along with a request, and how a rect transform takes over from a plain one.
 * The tests set up fake requirement rules, add through the fixture or by class name, and compare
 * the component list in order. Whatever gets added is handed to the scope for clean-up, so a test
 * that calls the add functions directly must call TrackComponents itself. Some tests also read
 * g_ComponentCalls, a shared record of the calls made on the test components.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Tests/ComponentRulesSupport.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Shared set-up for the tests: the scope that owns the objects, the fake rules, and helpers to
// add, track and list components.
class AddComponentTest : public testing::Test
{
public:
    // Runs once before the first test, because the tests use these class records and look some of
    // them up by name.
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }

    // Adds through the rules and tracks what was added for clean-up.
    Component* Add(GameObject& gameObject, const ClassTypeRecord& type, std::string& error)
    {
        core::string text;
        Component* added = AddComponentWithScriptClass(gameObject, type, nullptr, &text);
        error = text.c_str();
        // Runs after a refusal too, so anything added by mistake is still cleaned up and cannot
        // affect later tests.
        TrackComponents(gameObject);
        return added;
    }
    void TrackComponents(GameObject& gameObject)
    {
        // Goes through the whole object rather than the returned component alone, since one
        // request can also add required components. Repeated calls pass the same component to
        // Track again.
        for (const ComponentPair& pair : gameObject.GetComponents())
            scope.Track(*pair.component);
    }
    // Keeps the object's component order, so comparisons check positions as well as presence.
    static std::vector<std::string> ClassNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (const ComponentPair& pair : gameObject.GetComponents())
            names.push_back(pair.component->GetClassTypeRecord()->className);
        return names;
    }

    // Members are destroyed in reverse order, so the rules go before the scope.
    GameObjectTestScope scope;
    FakeComponentRequirements rules;
};

// One refused request: prepare brings a fresh object and its rules into the refusing state, then
// adding type must fail with exactly message. The what text only labels a failure.
struct RefusalCase
{
    const char* what;
    std::function<void(AddComponentTest&, FakeComponentRequirements&, GameObject&)> prepare;
    const ClassTypeRecord* type;
    const char* message;
};

TEST_F(AddComponentTest, EveryRefusalFillsItsTextAndAddsNothing)
{
    const RefusalCase cases[] = {
        {"being destroyed", [](auto&, auto&, GameObject& go) { go.WillDestroyGameObject(); },
         &TestComponent::s_ClassTypeRecord, "Can't add component to object that is being destroyed."},
        {"no component", [](auto&, auto&, GameObject&) {}, &GameObject::s_ClassTypeRecord,
         "Can't add component because 'GameObject' is not derived from Component."},
        {"conflicts with an existing one",
         [](AddComponentTest& t, FakeComponentRequirements& r, GameObject& go) {
             // The rule belongs to the component being added, and the one it names is already on
             // the object, so the text speaks of an existing component.
             r.conflicts[&TestRival::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
             t.scope.AddComponent<TestComponent>(go);
         },
         &TestRival::s_ClassTypeRecord,
         "Can't add component 'TestRival' to Car because it conflicts with the existing 'TestComponent' derived "
         "component!"},
        {"conflicts with a pending one",
         [](auto&, FakeComponentRequirements& r, GameObject&) {
             // The object starts empty, so the conflict is between two requirements of the same
             // request. TestComponent comes first in the list and is itself allowed, yet it must
             // not be left behind when TestRival is refused.
             r.required[&TestNeedsComponent::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord,
                                                                   &TestRival::s_ClassTypeRecord};
             r.conflicts[&TestRival::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
         },
         &TestNeedsComponent::s_ClassTypeRecord,
         "Can't add component 'TestRival' to Car because it conflicts with the 'TestComponent' derived component!"},
        {"already added",
         [](AddComponentTest& t, auto&, GameObject& go) { t.scope.AddComponent<TestComponent>(go); },
         &TestComponent::s_ClassTypeRecord,
         "Can't add component 'TestComponent' to Car because such a component is already added to the game object!"},
        {"an existing one conflicts with it",
         [](AddComponentTest& t, FakeComponentRequirements& r, GameObject& go) {
             // Here the rule belongs to the component already present and names the new one. The
             // expected text is the already-added one, not a conflict text.
             r.conflicts[&TestRival::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
             t.scope.AddComponent<TestRival>(go);
         },
         &TestComponent::s_ClassTypeRecord,
         "Can't add component 'TestComponent' to Car because such a component is already added to the game object!"},
        {"generated prefab",
         [](auto&, auto&, GameObject& go) {
             // The case sets both the persistent state and the hide flags before it expects this
             // refusal.
             go.SetIsPersistent(true);
             go.SetHideFlags(8);
         },
         &TestComponent::s_ClassTypeRecord,
         "Can't add component 'TestComponent' to Car because the game object is a generated prefab and can only be "
         "modified through an AssetPostprocessor."},
        {"abstract", [](auto&, auto&, GameObject&) {}, &TestAbstractPart::s_ClassTypeRecord,
         "Cannot add component of type 'TestAbstractPart' because it is abstract. Add component of type that is "
         "derived from 'TestAbstractPart' instead."},
        {"abstract requirement",
         [](auto&, FakeComponentRequirements& r, GameObject&) {
             // An abstract requirement cannot be made automatically, so the text offers the
             // concrete types to choose from.
             r.required[&TestNeedsPart::s_ClassTypeRecord] = {&TestAbstractPart::s_ClassTypeRecord};
         },
         &TestNeedsPart::s_ClassTypeRecord,
         "Adding component failed. Add required component of type 'TestWheel' or 'TestWing' to the game object 'Car' "
         "first."},
        {"second transform",
         [](AddComponentTest& t, FakeComponentRequirements& r, GameObject& go) {
             // Listing the type in multiple gets it past the general already-added refusal, so the
             // transform's own text is the one returned.
             r.multiple.insert(&TestTransform::s_ClassTypeRecord);
             t.scope.AddComponent<TestTransform>(go);
         },
         &TestTransform::s_ClassTypeRecord, "Can't add a TestTransform component because one is already added."},
        {"no factory", [](auto&, auto&, GameObject&) {}, &TestUnmakable::s_ClassTypeRecord,
         "Failure to create component of type 'TestUnmakable' (0x0000239D)"},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // New rules for each case, so that conflicts and requirements set by one do not carry over
        // to the next.
        FakeComponentRequirements caseRules;
        GameObject& car = scope.MakeGameObject("Car", false);
        c.prepare(*this, caseRules, car);
        // Counted after prepare, which may itself have added a component; the refused request must
        // leave this number unchanged.
        size_t before = car.GetComponentCount();
        std::string error;
        EXPECT_EQ(Add(car, *c.type, error), nullptr);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(car.GetComponentCount(), before);
        // Undoes what the generated prefab case set, before the scope cleans up.
        car.SetIsPersistent(false);
    }
}

// A requirement is added ahead of the component that needs it, and one that is already present is
// not added twice.
TEST_F(AddComponentTest, RequiredComponentsAreAddedFirstUnlessPresent)
{
    rules.required[&TestNeedsComponent::s_ClassTypeRecord] = {&TestComponent::s_ClassTypeRecord};
    std::string error;
    GameObject& bare = scope.MakeGameObject("Bare");
    Component* added = Add(bare, TestNeedsComponent::s_ClassTypeRecord, error);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(added->GetClassTypeRecord(), &TestNeedsComponent::s_ClassTypeRecord);
    // One request gives two components, with the requirement in front; the returned pointer is the
    // requested one, not the requirement.
    EXPECT_EQ(ClassNames(bare), (std::vector<std::string>{"TestComponent", "TestNeedsComponent"}));
    EXPECT_EQ(added->GetGameObjectPtr(), &bare);

    GameObject& equipped = scope.MakeGameObject("Equipped");
    scope.AddComponent<TestComponent>(equipped);
    ASSERT_NE(Add(equipped, TestNeedsComponent::s_ClassTypeRecord, error), nullptr);
    // The list matches the bare object's, which shows that the existing TestComponent met the
    // requirement.
    EXPECT_EQ(ClassNames(equipped), (std::vector<std::string>{"TestComponent", "TestNeedsComponent"}));
}

TEST_F(AddComponentTest, AddedComponentsAwakeAsScriptMadeAndATransformGoesFirst)
{
    GameObject& gameObject = scope.MakeGameObject("Body");
    std::string error;
    auto* component = static_cast<TestComponent*>(Add(gameObject, TestComponent::s_ClassTypeRecord, error));
    ASSERT_NE(component, nullptr);
    // Exactly one call is expected, so the record must be empty before the add.
    EXPECT_EQ(g_ComponentCalls, (std::vector<std::string>{"awake  4"}));
    ASSERT_NE(Add(gameObject, TestTransform::s_ClassTypeRecord, error), nullptr);
    // The transform is added second but must be listed first, ahead of the existing component.
    EXPECT_EQ(ClassNames(gameObject), (std::vector<std::string>{"TestTransform", "TestComponent"}));
}

TEST_F(AddComponentTest, ARectTransformReplacesAPlainTransformAndTakesItsChildren)
{
    GameObject& panel = scope.MakeInHierarchy("Panel", nullptr);
    GameObject& child = scope.MakeInHierarchy("Child", &panel);
    TestTransform* old = &GameObjectTestScope::TransformOf(panel);
    // The id is taken now because the old transform is gone after the add, and its pointer must
    // not be used then.
    int oldID = old->GetInstanceID();
    // Drops the calls made while building the hierarchy, so that only those of the replacement are
    // compared.
    g_ComponentCalls.clear();

    std::string error;
    Component* rect = Add(panel, TestRectTransform::s_ClassTypeRecord, error);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(error, "");
    // The new transform takes over slot 0 and the count stays 1, so it replaces the old one
    // instead of joining it.
    EXPECT_EQ(panel.GetComponentAtIndex(0), rect);
    EXPECT_EQ(panel.GetComponentCount(), 1u);
    EXPECT_EQ(Object::FindLiveObject(oldID), nullptr);
    // The child has to point at the new transform, because the old parent no longer exists.
    EXPECT_EQ(GameObjectTestScope::TransformOf(child).parent, rect);
    // The order matters: the replacement is announced before the rect defaults are set, and no
    // awake call is expected.
    EXPECT_EQ(g_ComponentCalls,
              (std::vector<std::string>{"replaced TestRectTransform", "rect defaults TestRectTransform"}));
}

TEST_F(AddComponentTest, ReplacingRequiresATransformFirst)
{
    GameObject& gameObject = scope.MakeGameObject("Plain");
    TestRectTransform& rect = scope.AddComponent<TestRectTransform>(gameObject);
    // Removes the only component, so ReplaceTransform finds no transform to replace. It must then
    // return false, log one entry and add nothing.
    gameObject.RemoveComponentAtIndex(0);
    LogCapture log;
    EXPECT_FALSE(gameObject.ReplaceTransform(rect));
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(gameObject.GetComponentCount(), 0u);
}

TEST_F(AddComponentTest, NamesAreLookedUpWithoutTheEnginePrefix)
{
    GameObject& gameObject = scope.MakeGameObject("Named");
    core::string error;
    EXPECT_EQ(AddComponentByName(gameObject, "Nothing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nothing' doesn't exist!");
    // TagManager is a known class but not a component, so its text differs from the one for an
    // unknown name.
    EXPECT_EQ(AddComponentByName(gameObject, "TagManager", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'TagManager' is not derived from Component.");
    // A separate string, so that the text of the earlier refusals cannot be taken for a result of
    // this add.
    core::string none;
    Component* added = AddComponentByName(gameObject, "FenraEngine.TestComponent", &none);
    // Comes before the assertion, which would leave the test at once on failure and skip the
    // tracking.
    TrackComponents(gameObject);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(none, "");

    LogCapture log;
    // This call takes no error string, so the failure for "Missing" goes to the log. TestRival is
    // still added, since no conflict rule is set in this test.
    AddComponentsByName(gameObject, {"TestRival", "Missing"});
    TrackComponents(gameObject);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Can't add component because class 'Missing' doesn't exist!");
    EXPECT_EQ(ClassNames(gameObject), (std::vector<std::string>{"TestComponent", "TestRival"}));
}

TEST_F(AddComponentTest, CreatedGameObjectsAreNamedActiveAndCarryTheirComponents)
{
    // Starts with the transform, so the order given and the order expected are the same.
    GameObject* made = CreateGameObject("Made", {"TestTransform", "TestComponent"});
    scope.Track(*made);
    TrackComponents(*made);
    EXPECT_STREQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActiveInHierarchy());
    EXPECT_EQ(ClassNames(*made), (std::vector<std::string>{"TestTransform", "TestComponent"}));

    // The false makes the object inactive, and the 1 must also reach the hide flags of the
    // component created with it.
    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, {"TestComponent"});
    scope.Track(*hidden);
    TrackComponents(*hidden);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetComponentAtIndex(0)->GetHideFlags(), 1u);
}
}
