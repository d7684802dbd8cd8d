// Managed game objects, components, behaviours, scriptable objects and the
// list helpers over the engine's own bindings.
#include <gtest/gtest.h>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/NoAllocHelpers.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Tests/ComponentTestClasses.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Misc/ComponentRequirementTables.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::Behaviour;
using FenraEngine::Component;
using FenraEngine::GameObject;
using FenraEngine::Transform;
using orrery::ClassOf;
using orrery::String;

// Drives the managed wrapper classes against live native engine objects and checks the results
// from both sides. Tests build objects through managed constructors, add components, then compare
// returned wrappers, logged messages and raised exceptions with what is expected. The fixture
// brings up class registration, the managed runtime and the behaviour managers in that order, and
// records instance ids so that teardown can destroy what a test left alive. Message tests share
// two pieces of static state: Heard(), which collects what receivers report, and
// Receiver::s_Doomed, the object a receiver destroys on the way. Later tests reach the same
// members by name, through stored events and the scripting lookup.
orrery::ReflectionType* TypeOf(orrery::Class* klass)
{
    return static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(orrery_api_type_of_class(klass)));
}
template<class T>
orrery::ReflectionType* TypeOf()
{
    return TypeOf(ClassOf<T>());
}

// Shared ground for the tests below. Objects made by a test stay owned by the fixture through
// their ids, so a test that creates one without Make has to add the id to m_Made itself.
class ManagedGameObjectTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        // Native classes, the test ones included, are registered before the base fixture starts;
        // the scene classes and behaviour managers come after it. TearDown undoes those later
        // steps in reverse order.
        RegisterAllClasses();
        RegisterComponentTestClasses();
        ManagedApiTest::SetUp();
        StartSceneClasses();
        CreateBehaviourManagers();
        // Both are static and outlive a single test. Without the reset, a test would see names
        // heard by the previous one, or a receiver could act on an object that belonged to it.
        Heard().clear();
        Receiver::s_Doomed = nullptr;
    }
    void TearDown() override
    {
        // Ids are looked up again instead of keeping pointers, because a test may already have
        // destroyed the object, as the GetComponent test does with its holder. An id that no
        // longer resolves is skipped. This runs first, while the behaviour managers still exist.
        for (int32_t id : m_Made)
            if (::Object* native = ::Object::FindLiveObject(id))
                DestroyObjectImmediate(native, false);
        m_Made.clear();
        DestroyBehaviourManagers();
        StopSceneClasses();
        ManagedApiTest::TearDown();
    }
    std::vector<const char*> ExtraAssemblies() const override { return {kTestModuleFileName}; }

    // `new GameObject(name)`, destroyed with the fixture.
    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        // Creation takes two steps: New gives the managed instance, and Construct binds it to a
        // native object. The instance id is therefore read after Construct.
        auto* made = orrery::New<GameObject>();
        made->Construct(String::New(name));
        m_Made.push_back(made->GetInstanceID());
        // Parenting goes straight to the native transforms, so hierarchy tests do not depend on
        // the managed SetParent. Parents have to be made before their children.
        if (parent != nullptr)
            NativeTransform(made)->SetParent(NativeTransform(parent), 0);
        return made;
    }
    static ::Transform* NativeTransform(GameObject* gameObject)
    {
        // The cast is unchecked and the pointer belongs to the engine, so use it while the game
        // object is alive and do not keep it past destruction.
        return static_cast<::Transform*>(gameObject->get_transform()->GetCachedPtr());
    }
    // Components of the class without the duplicate check, which the engine's component rules lift.
    template<class T>
    static T* AddMany(GameObject* gameObject, const ClassTypeRecord& type, int count)
    {
        ::Component* last = nullptr;
        // Only the wrapper of the last component added is returned; the earlier ones are reached
        // through queries. The count must be at least 1, since with 0 there is no component to
        // wrap.
        for (int i = 0; i < count; ++i)
            last = AddComponentUnchecked(*static_cast<::GameObject*>(gameObject->GetCachedPtr()), type);
        return static_cast<T*>(GetOrCreateScriptingObject(last));
    }
    static std::string ClassNames(orrery::Array* components)
    {
        // Names are joined by single spaces in array order, so comparing the string checks the
        // classes, their number and their order at once. An empty array gives an empty string.
        std::string names;
        for (Component* component : *orrery::ReferenceAs<orrery::ArrayOf<Component*>>(components))
            names += std::string(names.empty() ? "" : " ") + orrery_api_class_name(component->GetClass());
        return names;
    }

    // Instance ids of the objects TearDown destroys. Ids of objects already gone may stay in the
    // list.
    std::vector<int32_t> m_Made;
};

// Covers the three constructor forms: no name, a name, and a name with component types, the last
// also with a null array.
TEST_F(ManagedGameObjectTest, ConstructionNamesTheGameObjectAndGivesItATransform)
{
    auto* unnamed = orrery::New<GameObject>();
    unnamed->Construct();
    // Built without Make, because Make always passes a name, so the id is recorded by hand.
    m_Made.push_back(unnamed->GetInstanceID());
    EXPECT_EQ(unnamed->get_name()->ToUtf8(), "New Game Object");
    Transform* transform = unnamed->get_transform();
    ASSERT_TRUE(FenraEngine::Object::op_Implicit(transform));
    // The accessors must lead back to the very same managed instances, so these compare pointers
    // and not just names.
    EXPECT_EQ(transform->get_gameObject(), unnamed);
    EXPECT_EQ(transform->get_transform(), transform);
    EXPECT_EQ(unnamed->get_gameObject(), unnamed);
    EXPECT_EQ(unnamed->GetComponent<Transform>(), transform) << "one wrapper for the life of the component";

    GameObject* hero = Make("Hero");
    EXPECT_EQ(hero->get_name()->ToUtf8(), "Hero");

    // The order of this array matters: the components are added in it, after the transform that
    // the game object already has, which gives the three names expected below.
    auto* types = orrery::ArrayOf<orrery::ReflectionType*>::New(2);
    (*types)[0] = TypeOf<TestBehaviour>();
    (*types)[1] = TypeOf<TestComponent>();
    auto* kit = orrery::New<GameObject>();
    kit->Construct(String::New("Kit"), types);
    m_Made.push_back(kit->GetInstanceID());
    EXPECT_EQ(ClassNames(kit->GetComponents(TypeOf<Component>())), "Transform TestBehaviour TestComponent");

    auto* bare = orrery::New<GameObject>();
    // rfind with position 0 matches only at the start, so a result of 0 means the message begins
    // with the exception name. Whatever text follows is left open.
    EXPECT_EQ(RaisedMessage([&] { bare->Construct(String::New("Bare"), nullptr); }).rfind("NullReferenceException", 0), 0u);
    ASSERT_NE(bare->GetCachedPtr(), nullptr) << "made before the array was read";
    // The failed constructor still left a live native object behind, so it has to be recorded for
    // teardown like the others.
    m_Made.push_back(bare->GetInstanceID());
    EXPECT_EQ(bare->get_name()->ToUtf8(), "Bare");
}

// Runs the generic and the Type forms side by side, from the game object and from one of its
// components, and then again after destruction.
TEST_F(ManagedGameObjectTest, GetComponentOfTFillsItsRecordAndRaisesOnADestroyedObject)
{
    GameObject* holder = Make("Holder");
    // A missing component is an ordinary null result here, not an exception. The raising cases
    // further down need a destroyed object.
    EXPECT_EQ(holder->GetComponent<TestBehaviour>(), nullptr) << "absent";
    TestBehaviour* behaviour = holder->AddComponent<TestBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(holder->GetComponent<TestBehaviour>(), behaviour);
    EXPECT_EQ(holder->GetComponent<Behaviour>(), behaviour) << "engine base classes match";
    EXPECT_EQ(holder->GetComponent(TypeOf<TestBehaviour>()), behaviour);
    Transform* transform = holder->get_transform();
    EXPECT_EQ(transform->GetComponent<TestBehaviour>(), behaviour) << "through a component";
    EXPECT_EQ(transform->GetComponent<TestComponent>(), nullptr);
    EXPECT_EQ(transform->GetComponent(TypeOf<TestBehaviour>()), behaviour);

    // Destruction ends the native side while the managed wrappers stay reachable through holder
    // and transform. That makes it possible to call them afterwards and see the exception.
    FenraEngine::Object::DestroyImmediate(holder);
    // The full string is compared, so this also fixes that the exception carries no text after the
    // colon and space.
    EXPECT_EQ(RaisedMessage([&] { holder->GetComponent<Transform>(); }), "NullReferenceException: ");
    EXPECT_EQ(RaisedMessage([&] { transform->GetComponent<Transform>(); }), "NullReferenceException: ");
    EXPECT_EQ(RaisedMessage([&] { holder->GetComponent(nullptr); }), "NullReferenceException: ");
}

TEST_F(ManagedGameObjectTest, ArrayQueriesAreTypedAsAsked)
{
    GameObject* holder = Make("Holder");
    // Two components of one class are needed to tell an array query from a single one, and
    // AddComponent might refuse the second, so the unchecked route is used.
    AddMany<TestComponent>(holder, NativeTestComponent::s_ClassTypeRecord, 2);
    holder->AddComponent<TestBehaviour>();

    orrery::ArrayOf<TestComponent*>* typed = holder->GetComponents<TestComponent>();
    ASSERT_NE(typed, nullptr);
    // The generic form returns an array whose element class is the requested type, while the Type
    // form below returns Component elements for the same two objects. A caller casting the array
    // depends on that difference.
    EXPECT_EQ(orrery_api_class_element_class(typed->GetClass()), ClassOf<TestComponent>());
    EXPECT_EQ(typed->GetLength(), 2);
    orrery::ArrayOf<Component*>* plain = holder->GetComponents(TypeOf<TestComponent>());
    EXPECT_EQ(orrery_api_class_element_class(plain->GetClass()), ClassOf<Component>());
    EXPECT_EQ(plain->GetLength(), 2);
    orrery::ArrayOf<Behaviour*>* throughComponent = holder->get_transform()->GetComponents<Behaviour>();
    EXPECT_EQ(orrery_api_class_element_class(throughComponent->GetClass()), ClassOf<Behaviour>());
    // The holder has two TestComponents and one TestBehaviour; a count of 1 shows that the base
    // class filter leaves the plain components out.
    EXPECT_EQ(throughComponent->GetLength(), 1);

    EXPECT_EQ(RaisedMessage([&] { holder->GetComponents(nullptr); }), "ArgumentException: Type cannot be null.");
    // RaisedMessage gives "none" when nothing was raised. Having two matches is not an error for
    // the single query.
    EXPECT_EQ(RaisedMessage([&] { holder->GetComponent<TestComponent>(); }), "none");
}

TEST_F(ManagedGameObjectTest, ListQueriesReplaceTheListContentAndKeepItsStorage)
{
    GameObject* five = Make("Five");
    AddMany<TestComponent>(five, NativeTestComponent::s_ClassTypeRecord, 5);
    GameObject* none = Make("None");

    // Capacity 2 is deliberately smaller than the 5 results, so the query has to replace the
    // list's array with a larger one.
    auto* grown = orrery::List<TestComponent*>::New(2);
    five->GetComponents<TestComponent>(grown);
    EXPECT_EQ(grown->get_Count(), 5);
    // The exact new capacity is left open; it only has to hold the 5 entries.
    EXPECT_GE(grown->m_Items->GetLength(), 5);
    EXPECT_EQ(grown->get_Item(4), five->GetComponents<TestComponent>()->At(4));

    auto* kept = orrery::List<TestComponent*>::New(2);
    // The array is taken before the query so that its identity can be compared afterwards. An
    // empty result must set the count to 0 without swapping the array or shrinking it.
    orrery::Array* storage = FenraEngine::NoAllocHelpers::ExtractArrayFromList(kept);
    none->GetComponents<TestComponent>(kept);
    EXPECT_EQ(kept->get_Count(), 0);
    EXPECT_EQ(FenraEngine::NoAllocHelpers::ExtractArrayFromList(kept), storage) << "capacity 2 kept";
    EXPECT_EQ(storage->GetLength(), 2);

    // The component's list forms search its own game object.
    auto* components = orrery::List<Component*>::New(2);
    five->get_transform()->GetComponents(TypeOf<TestComponent>(), components);
    EXPECT_EQ(components->get_Count(), 5);
    auto* typed = orrery::List<TestComponent*>::New();
    five->get_transform()->GetComponents<TestComponent>(typed);
    EXPECT_EQ(typed->get_Count(), 5);
    // The same list still holds 5 entries from the query before. A count of 0 proves that old
    // content is replaced and not appended to.
    none->get_transform()->GetComponents<TestComponent>(typed);
    EXPECT_EQ(typed->get_Count(), 0);
}

// Each query family is tried with inactive objects left out and let in. Swapped or dropped flags
// would change the counts, because both behaviours are inactive in the hierarchy at first.
TEST_F(ManagedGameObjectTest, ChildAndParentQueriesPassTheirFlagsInOrder)
{
    // root > middle (inactive) > leaf; the behaviours sit on middle and leaf.
    GameObject* root = Make("Root");
    GameObject* middle = Make("Middle", root);
    GameObject* leaf = Make("Leaf", middle);
    auto* middleBehaviour = middle->AddComponent<TestBehaviour>();
    auto* leafBehaviour = leaf->AddComponent<TestBehaviour>();
    middle->SetActive(false);
    // Deactivating middle changes its own flag only. Leaf keeps its self flag and becomes inactive
    // through its parent, which is the state the queries below look at.
    EXPECT_FALSE(middle->get_activeSelf());
    EXPECT_TRUE(leaf->get_activeSelf());
    EXPECT_FALSE(leaf->get_activeInHierarchy());

    // Without the flag inactive objects are skipped, and both behaviours are inactive, so nothing
    // is found. With true the search goes downwards and meets middle before leaf.
    EXPECT_EQ(root->GetComponentInChildren<TestBehaviour>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<TestBehaviour>(true), middleBehaviour);
    EXPECT_EQ(root->get_transform()->GetComponentInChildren<TestBehaviour>(true), middleBehaviour);
    EXPECT_EQ(root->GetComponentsInChildren<TestBehaviour>()->GetLength(), 0);
    EXPECT_EQ(root->GetComponentsInChildren<TestBehaviour>(true)->GetLength(), 2);
    EXPECT_EQ(root->get_transform()->GetComponentsInChildren<TestBehaviour>(true)->GetLength(), 2);
    EXPECT_EQ(ClassNames(root->GetComponentsInChildren(TypeOf<Behaviour>(), true)), "TestBehaviour TestBehaviour");
    EXPECT_EQ(root->get_transform()->GetComponentsInChildren(TypeOf<Behaviour>())->GetLength(), 0);

    auto* found = orrery::List<TestBehaviour*>::New();
    root->GetComponentsInChildren<TestBehaviour>(true, found);
    EXPECT_EQ(found->get_Count(), 2);
    // The form without a flag leaves inactive objects out. It also empties the list, which held 2
    // entries from the call before.
    root->get_transform()->GetComponentsInChildren<TestBehaviour>(found);
    EXPECT_EQ(found->get_Count(), 0);
    // Leaf carries the behaviour itself, yet being inactive through middle is enough for the
    // search to pass it over.
    EXPECT_EQ(leaf->GetComponentInParent<TestBehaviour>(), nullptr) << "inactive objects are skipped";
    leaf->GetComponentsInParent<TestBehaviour>(true, found);
    EXPECT_EQ(found->get_Count(), 2);
    // The upward search starts at the object itself, so leaf's own behaviour comes first and
    // middle's second.
    EXPECT_EQ(found->get_Item(0), leafBehaviour);
    leaf->get_transform()->GetComponentsInParent<TestBehaviour>(false, found);
    EXPECT_EQ(found->get_Count(), 0);

    middle->SetActive(true);
    // With middle active again the same calls succeed, which shows that the earlier nulls came
    // from the active state and not from the hierarchy.
    EXPECT_EQ(leaf->GetComponentInParent<TestBehaviour>(), leafBehaviour);
    EXPECT_EQ(leaf->get_transform()->GetComponentInParent(TypeOf<TestBehaviour>()), leafBehaviour);
    EXPECT_EQ(root->GetComponentsInChildren<TestBehaviour>()->GetLength(), 2);
}

// A script's required components come first, engine and script ones, once;
// a class marked as allowed once refuses a second of itself or of a class
// derived from it, naming the marked class for a derived one.
TEST_F(ManagedGameObjectTest, AScriptsRequiredComponentsAndItsOncePerObjectMarkRuleTheAdd)
{
    // The player's tables, under which script behaviours may be added more than once.
    InstallComponentRequirementTables();
    GameObject* holder = Make("Holder");
    // One add here brings in three components: the two required ones and then the script itself.
    // With the transform that makes 4, and the requested script sits at index 3.
    NeedsPartners* needy = holder->AddComponent<NeedsPartners>();
    ASSERT_NE(needy, nullptr);
    ASSERT_NE(holder->GetComponent<TestComponent>(), nullptr) << "the engine component it requires";
    ASSERT_NE(holder->GetComponent<Receiver>(), nullptr) << "the script it requires";
    orrery::ArrayOf<Component*>* all = holder->GetComponents(TypeOf<Component>());
    ASSERT_EQ(all->GetLength(), 4);
    EXPECT_EQ((*all)[3], needy) << "required ones are added first";
    // The second copy of the script is allowed under these tables, but its requirements are
    // already met, so the two counts below stay at 1.
    ASSERT_NE(holder->AddComponent<NeedsPartners>(), nullptr);
    EXPECT_EQ(holder->GetComponents<Receiver>()->GetLength(), 1) << "a present requirement is not added again";
    EXPECT_EQ(holder->GetComponents<TestComponent>()->GetLength(), 1);

    GameObject* single = Make("Single");
    ASSERT_NE(single->AddComponent<OnlyOne>(), nullptr);
    {
        // Each refusal gets its own capture in its own block, so a message from one cannot satisfy
        // the check of the other.
        LogCapture log;
        EXPECT_EQ(single->AddComponent<OnlyOne>(), nullptr);
        EXPECT_TRUE(log.HasMessage("Can't add 'OnlyOne' to Single because a 'OnlyOne' is already added to the game object!"));
    }
    {
        LogCapture log;
        // The rule is inherited: a derived class is refused because of its marked base. The text
        // then gets a second line naming that base, which the plain case above does not have.
        EXPECT_EQ(single->AddComponent<OnlyOneDerived>(), nullptr);
        EXPECT_TRUE(log.HasMessage("Can't add 'OnlyOneDerived' to Single because a 'OnlyOne' is already added to the "
                                   "game object!\nA GameObject can only contain one 'OnlyOne' component."));
    }
    EXPECT_EQ(single->GetComponents<OnlyOne>()->GetLength(), 1);
    // The tables were installed for the whole engine and not for this fixture, so they are taken
    // out again before the next test runs.
    SetComponentRequirements(nullptr);
}

// A refused add returns null and explains itself in the log; callers have to check the result,
// since no exception will reach them.
TEST_F(ManagedGameObjectTest, AddComponentRefusalsGiveNullWithoutException)
{
    GameObject* holder = Make("Holder");
    {
        LogCapture log;
        EXPECT_EQ(holder->AddComponent(nullptr), nullptr);
        EXPECT_TRUE(log.HasMessage("AddComponent asking for invalid type"));
    }
    {
        LogCapture log;
        EXPECT_EQ(holder->AddComponent(TypeOf<String>()), nullptr);
        EXPECT_TRUE(log.HasMessage("AddComponent asking for \"String\" which is not a Fenra engine type."));
    }
    {
        LogCapture log;
        // The inner check looks at the return value and the outer one at the exception, so a null
        // result that came with an exception would still fail.
        EXPECT_EQ(RaisedMessage([&] { EXPECT_EQ(holder->AddComponent<Transform>(), nullptr); }), "none");
        EXPECT_FALSE(log.GetEntries().empty()) << "the engine says why";
    }
    {
        LogCapture log;
        EXPECT_EQ(holder->AddComponent<FenraEngine::ScriptBehaviour>(), nullptr);
        EXPECT_TRUE(log.HasMessage("AddComponent with ScriptBehaviour is not allowed. Create a class that derives from "
                                   "ScriptBehaviour and add it instead."));
    }
    // The one component left is the transform each game object starts with, so none of the four
    // refused calls added anything.
    EXPECT_EQ(holder->GetComponents(TypeOf<Component>())->GetLength(), 1);
}

// The expected lists hold the receivers' reports in order, so they check who was reached, in which
// sequence, and who was left out.
TEST_F(ManagedGameObjectTest, MessagesReachScriptsAndABroadcastSkipsAChildDestroyedOnTheWay)
{
    // root > first, second; each holds a receiver, and root's destroys first.
    GameObject* root = Make("Root");
    GameObject* first = Make("First", root);
    GameObject* second = Make("Second", root);
    Receiver* rootReceiver = root->AddComponent<Receiver>();
    ASSERT_NE(rootReceiver, nullptr);
    first->AddComponent<Receiver>();
    second->AddComponent<Receiver>();
    EXPECT_EQ(root->GetComponent<Receiver>(), rootReceiver) << "a script class through the fast path";
    EXPECT_EQ(second->GetComponentInParent<Receiver>(), second->GetComponent<Receiver>());

    // Root's receiver hears the broadcast first and destroys this object before its turn comes.
    // The broadcast has to notice that and carry on to second.
    Receiver::s_Doomed = first;
    root->BroadcastMessage(String::New("OnPing"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Root", "Second"}));
    EXPECT_FALSE(FenraEngine::Object::op_Implicit(first));

    // Cleared between phases, because the comparisons are against the whole list.
    Heard().clear();
    LogCapture log;
    root->SendMessage(String::New("OnPing"));
    // Even with RequireReceiver an unanswered message logs nothing, as the empty log below
    // confirms for all four sends.
    root->SendMessage(String::New("Nobody"), FenraEngine::SendMessageOptions::RequireReceiver);
    // The same message is sent through a component with options and through the game object
    // without them; both must deliver the string argument.
    second->get_transform()->SendMessage(String::New("TakeValue"), String::New("hi"), FenraEngine::SendMessageOptions::DontRequireReceiver);
    second->SendMessage(String::New("TakeValue"), String::New("there"));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Root", "Second hi", "Second there"}));
    EXPECT_TRUE(log.GetEntries().empty()) << "a message without receiver is silent";

    Heard().clear();
    second->SetActive(false);
    // A message sent directly to an inactive object is dropped, and the broadcast from root passes
    // it over as well, so root alone reports.
    second->SendMessage(String::New("OnPing"));
    root->get_transform()->BroadcastMessage(String::New("OnPing"), FenraEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Root"})) << "inactive game objects hear nothing";
}

// The enabled flag belongs to the behaviour, while isActiveAndEnabled also needs an active game
// object. Each half is switched off in turn to show that neither changes the other.
TEST_F(ManagedGameObjectTest, BehavioursFollowTheirFlagAndTheirGameObject)
{
    GameObject* holder = Make("Holder");
    TestBehaviour* behaviour = holder->AddComponent<TestBehaviour>();
    EXPECT_TRUE(behaviour->get_enabled());
    EXPECT_TRUE(behaviour->get_isActiveAndEnabled());
    behaviour->set_enabled(false);
    EXPECT_FALSE(behaviour->get_enabled());
    EXPECT_FALSE(behaviour->get_isActiveAndEnabled());
    behaviour->set_enabled(true);
    holder->SetActive(false);
    // Deactivating the game object leaves the behaviour's own flag set, which is why reactivating
    // it is enough to make the behaviour active again.
    EXPECT_TRUE(behaviour->get_enabled());
    EXPECT_FALSE(behaviour->get_isActiveAndEnabled());
    holder->SetActive(true);
    EXPECT_TRUE(behaviour->get_isActiveAndEnabled());
}

TEST_F(ManagedGameObjectTest, LayersTagsAndTheComponentsForwarding)
{
    GameObject* holder = Make("Holder");
    holder->set_layer(5);
    {
        LogCapture log;
        // 32 is the first value past the valid range. It is refused with a message and the layer
        // set before stays, so 5 is read back below.
        holder->set_layer(32);
        EXPECT_TRUE(log.HasMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    }
    EXPECT_EQ(holder->get_layer(), 5);
    holder->set_isStatic(true);

    Transform* transform = holder->get_transform();
    LogCapture log;
    // The same empty tag problem shows up in two ways: CompareTag logs it and answers false, while
    // the static search raises it as an ArgumentException with the same text.
    EXPECT_FALSE(transform->CompareTag(nullptr));
    EXPECT_TRUE(log.HasMessage("Tag: tag name is null or empty."));
    EXPECT_EQ(RaisedMessage([] { GameObject::FindGameObjectWithTag(String::New("")); }),
              "ArgumentException: Tag: tag name is null or empty.");
}

// Shows which accessors raise and which give null when a component has no owner.
TEST_F(ManagedGameObjectTest, AComponentWithoutGameObjectHasNoTransform)
{
    // The component is produced directly and not added to a game object, since the managed calls
    // used elsewhere always attach one.
    auto* native = static_cast<NativeTestComponent*>(::Object::ProduceObject(
        ::Component::s_ClassTypeRecord, &NativeTestComponent::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    auto* loose = static_cast<Component*>(GetOrCreateScriptingObject(native));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(RaisedMessage([&] { loose->get_transform(); }),
              "FenraException: The component is not attached to any game object!");
    // Asking for the game object quietly gives null, unlike get_transform just above. Code that
    // handles loose components can test this first.
    EXPECT_EQ(loose->get_gameObject(), nullptr);
    EXPECT_EQ(RaisedMessage([&] { loose->GetComponent(TypeOf<Transform>()); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { loose->GetComponent<Transform>(); }), "NullReferenceException: ");
    // The object was never entered in m_Made, so it is freed here by hand.
    DestroyAndFreeObject(native);
}

// CreateInstance and plain construction must both end with a bound native object and exactly one
// awake call; they differ only in the warning.
TEST_F(ManagedGameObjectTest, ScriptableObjectsAreBoundAndAwokenByEitherRoute)
{
    using FenraEngine::ScriptableObject;
    EXPECT_EQ(ScriptableObject::CreateInstance(nullptr), nullptr);
    {
        LogCapture log("must be instantiated");
        TestSettings* made = ScriptableObject::CreateInstance<TestSettings>();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made->GetCachedPtr(), nullptr);
        EXPECT_EQ(made->m_Awoken, 1);
        EXPECT_TRUE(log.GetEntries().empty());
        m_Made.push_back(made->GetInstanceID());
    }
    LogCapture log("must be instantiated");
    auto* constructed = orrery::New<TestSettings>();
    // Constructing directly still works. It logs one warning and yields a usable object, which the
    // name round trip at the end confirms.
    constructed->Construct();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "ExportTests.TestSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new "
              "TestSettings.");
    EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
    ASSERT_NE(constructed->GetCachedPtr(), nullptr);
    m_Made.push_back(constructed->GetInstanceID());
    EXPECT_EQ(constructed->m_Awoken, 1);
    constructed->set_name(String::New("Settings"));
    EXPECT_EQ(constructed->get_name()->ToUtf8(), "Settings");
}

// The helpers expose a list's backing array itself, so its length is the capacity and not the
// number of entries.
TEST_F(ManagedGameObjectTest, NoAllocHelpersReachTheListStorage)
{
    auto* list = orrery::List<Component*>::New(4);
    orrery::Array* storage = FenraEngine::NoAllocHelpers::ExtractArrayFromList(list);
    EXPECT_EQ(storage, list->m_Items);
    EXPECT_EQ(storage->GetLength(), 4);
    // A null list is accepted by both helpers, giving a null array and a length of 0.
    EXPECT_EQ(FenraEngine::NoAllocHelpers::ExtractArrayFromList(nullptr), nullptr);
    EXPECT_EQ(FenraEngine::NoAllocHelpers::SafeLength<Component*>(nullptr), 0);
    list->Add(nullptr);
    // SafeLength counts entries, so one added null gives 1 although the array behind the list has
    // length 4.
    EXPECT_EQ(FenraEngine::NoAllocHelpers::SafeLength(list), 1);
}

// A stored event whose one persistent call, in the RuntimeOnly state, passes a stored bool.
FenraEngine::Events::FenraEvent<>* StoredBoolCall(const char* methodName, bool argument)
{
    // The serialization setup and the transfer tables have to be in place before FromJson can fill
    // the event's fields.
    SetupManagedSerialization();
    BuildJsonTransferTables();
    // The method name is pasted in unescaped, so it must not contain quotes or backslashes. The
    // text holds no target; callers set m_Target on the loaded call before they invoke the event.
    const std::string json = std::string("{\"m_PersistentCalls\":{\"m_Calls\":[{\"m_MethodName\":\"") + methodName +
                             "\",\"m_Mode\":6,\"m_CallState\":2,\"m_Arguments\":{\"m_BoolArgument\":" +
                             (argument ? "true" : "false") + "}}]}}";
    return FenraEngine::JsonUtility::FromJson<FenraEngine::Events::FenraEvent<>>(String::New(json.c_str()));
}

// Invoking a loaded event must find the engine member by its stored name and pass the stored
// argument. The effect is read back from the target object.
TEST_F(ManagedGameObjectTest, StoredPersistentCallsReachTheEngineClassesMembers)
{
    GameObject* target = Make("Target");
    auto* deactivate = StoredBoolCall("SetActive", false);
    ASSERT_NE(deactivate, nullptr);
    ASSERT_EQ(deactivate->m_PersistentCalls->m_Calls->get_Count(), 1);
    deactivate->m_PersistentCalls->m_Calls->get_Item(0)->m_Target = target;
    deactivate->Invoke();
    EXPECT_FALSE(target->get_activeSelf());

    // Activated again so that the second half starts from an active object and changes only the
    // behaviour's flag.
    target->SetActive(true);
    TestBehaviour* behaviour = target->AddComponent<TestBehaviour>();
    auto* disable = StoredBoolCall("set_enabled", false);
    ASSERT_NE(disable, nullptr);
    disable->m_PersistentCalls->m_Calls->get_Item(0)->m_Target = behaviour;
    disable->Invoke();
    EXPECT_FALSE(behaviour->get_enabled());

    // Exact parameter types: a bool call does not bind a member that takes none or another type.
    auto* wrongType = StoredBoolCall("set_layer", true);
    wrongType->m_PersistentCalls->m_Calls->get_Item(0)->m_Target = target;
    // If the bool were converted to a number, true would set layer 1. The layer staying 0 shows
    // that the call found no matching member and did nothing.
    wrongType->Invoke();
    EXPECT_EQ(target->get_layer(), 0);
}

// Three lookups are checked in turn: instance overloads through the event code, names through the
// scripting lookup, and calls through the invokers of the methods found.
TEST_F(ManagedGameObjectTest, MembersAreFoundByNameAndOverloadsByExactParameterTypes)
{
    // Builds the managed type array in parameter order. An empty list gives an array of length 0,
    // which asks for a member without parameters.
    auto typesOf = [](const std::vector<orrery::Class*>& classes) {
        auto* array = orrery::ArrayOf<orrery::ReflectionType*>::New(static_cast<int32_t>(classes.size()));
        int32_t index = 0;
        for (orrery::Class* klass : classes)
            (*array)[index++] = TypeOf(klass);
        return array;
    };
    GameObject* holder = Make("Holder");
    using FenraEngine::Events::FenraEventBase;
    // One row per lookup: the object to search, the member name, its parameter types in order, and
    // whether a match is expected.
    struct Overload
    {
        orrery::Object* target;
        const char* name;
        std::vector<orrery::Class*> types;
        bool found;
    };
    // Rows with the same name show how strict the match is. SendMessage takes a string with an
    // object, yet a string with a float is not found, because no conversion or boxing is
    // considered.
    const Overload overloads[] = {
        {holder, "SetActive", {ClassOf<bool>()}, true},
        {holder, "SetActive", {ClassOf<int32_t>()}, false},
        {holder, "SendMessage", {ClassOf<String>()}, true},
        {holder, "SendMessage", {ClassOf<String>(), ClassOf<orrery::Object>()}, true},
        {holder, "SendMessage", {ClassOf<String>(), ClassOf<FenraEngine::SendMessageOptions>()}, true},
        {holder, "SendMessage", {ClassOf<String>(), ClassOf<float>()}, false},
        {holder->get_transform(), "set_localScale", {ClassOf<FenraEngine::Vector3>()}, true},
        {holder->get_transform(), "LookAt", {ClassOf<Transform>(), ClassOf<FenraEngine::Vector3>()}, true},
        {holder->get_transform(), "LookAt", {ClassOf<FenraEngine::Vector3>()}, true},
        {holder->get_transform(), "SetParent", {ClassOf<Transform>(), ClassOf<bool>()}, true},
        {holder->get_transform(), "get_gameObject", {}, true},
        {holder->get_transform(), "CompareTag", {ClassOf<String>()}, true},
        // The engine object's own members, found from a derived class.
        {holder, "set_name", {ClassOf<String>()}, true},
        {holder, "set_hideFlags", {ClassOf<FenraEngine::HideFlags>()}, true},
        {holder, "set_name", {ClassOf<int32_t>()}, false},
    };
    for (const Overload& overload : overloads)
    {
        orrery::MethodInfo* info = FenraEventBase::GetValidMethodInfo(
            overload.target, String::New(overload.name), typesOf(overload.types));
        EXPECT_EQ(info != nullptr, overload.found) << overload.name << " with " << overload.types.size() << " parameters";
        if (info != nullptr)
        {
            // Guards against a lookup that returns another overload of the same name with a
            // different number of parameters.
            EXPECT_EQ(info->GetMethod()->parameters.size(), overload.types.size()) << overload.name;
        }
    }

    // Statics and property accessors through the scripting lookup.
    const char* kCore = "FenraEngine.CoreModule.dll";
    for (const char* className : {"Application", "Time", "Input", "Screen", "Mathf", "Vector3", "Quaternion"})
        EXPECT_NE(FindScriptingClass(kCore, "FenraEngine", className), nullptr) << className;
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "Application", "get_isPlaying"), nullptr);
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "Time", "get_deltaTime"), nullptr);
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "GameObject", "get_activeSelf"), nullptr);
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "RectTransform", "set_anchorMin"), nullptr);
    // Found up the bases: a behaviour's transform accessor is Component's.
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "Behaviour", "get_transform"), nullptr);
    EXPECT_NE(FindScriptingMethod(kCore, "FenraEngine", "Object", "DontDestroyOnLoad"), nullptr);
    // A name that does not exist gives null, which shows that the successful lookups above are
    // real matches.
    EXPECT_EQ(FindScriptingMethod(kCore, "FenraEngine", "Application", "get_noSuchThing"), nullptr);

    // Registered statics run and box their results.
    EXPECT_EQ(ScriptingInvocation(FindScriptingMethod(kCore, "FenraEngine", "Application", "get_isPlaying")).InvokeReturningBool(),
              FenraEngine::Application::get_isPlaying());
    // The lookup takes the parameter count, here 3, to choose among overloads of the same name.
    const orrery::Method* clamp = ScriptingClassFindMethod(FindScriptingClass(kCore, "FenraEngine", "Mathf"), "Clamp", 3, 0);
    ASSERT_NE(clamp, nullptr);
    float value = 5.5f, low = 0.0f, high = 2.0f;
    // The invoker expects the address of each argument in parameter order, and a null instance for
    // a static method. Clamping 5.5 to the range 0 to 2 gives 2, returned boxed.
    void* arguments[] = {&value, &low, &high};
    EXPECT_EQ(orrery::Unbox<float>(clamp->invoker(clamp, nullptr, arguments)), 2.0f);
    // A value type's member runs on the value's address.
    const orrery::Method* magnitude =
        ScriptingClassFindMethod(FindScriptingClass(kCore, "FenraEngine", "Vector3"), "get_magnitude", 0, kScriptingMethodNotStatic);
    ASSERT_NE(magnitude, nullptr);
    // The squares 9, 16 and 0 sum to 25, so the length is exactly 5 and can be compared without a
    // tolerance.
    FenraEngine::Vector3 vector(3.0f, 4.0f, 0.0f);
    EXPECT_EQ(orrery::Unbox<float>(magnitude->invoker(magnitude, &vector, nullptr)), 5.0f);
}
}
}
