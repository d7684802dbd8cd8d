// Inspector actions in a scene played by the player: the installer gives an
// object an invoker that lists the marked methods of its hierarchy, and
// requests run one listed method through the delegate of their kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Util/InspectorActions.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace component_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::InspectorActionInvoker;
using Game::InspectorActionRequest;
using Game::InvokerArgument;

// Drives the invoker from both ends: what the installers put into its list when the scene starts,
// and what a request does to the probe components. SetUp keeps the actor, its probe, the invoker
// and the results of the start-up log in members that the tests read. A test builds a request with
// Request, fills its arguments through Value, passes it to Invoke and then reads the fields the
// probe methods changed. Refused requests are told apart by what they log or raise.
class InspectorActionPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterComponentProbes();
        SceneDocument scene;
        const auto actor = scene.AddGameObject("Actor", {Script("GameComponentTests.dll:ActionProbe")});
        scene.AddGameObject("Limb", {Script("GameComponentTests.dll:SecondActionProbe")},
                            R"({"m_Father": )" + SceneDocument::Reference(actor.transform) + "}", false);
        scene.AddGameObject("Installer",
                            {Script("InspectorActionInstaller", R"("target": )" + SceneDocument::Reference(actor.gameObject))});
        scene.AddGameObject("Lonely", {Script("InspectorActionInstaller")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // The installers act during Start, so the capture has to exist before it. Its results are
        // copied to members because the capture ends with SetUp.
        LogCapture startLog;
        ASSERT_TRUE(m_Game.Start());
        m_StartWarnings = CountOf(startLog, kLogTypeWarning);
        m_StartNamesLonely = startLog.HasMessage("Lonely");
        m_Actor = GameObject::Find(orrery::String::New("Actor"));
        ASSERT_NE(m_Actor, nullptr);
        m_Probe = m_Actor->GetComponent<ActionProbe>();
        m_Invoker = m_Actor->GetComponent<InspectorActionInvoker>();
        ASSERT_NE(m_Invoker, nullptr) << "the installer adds the invoker at start";
    }

    // The number is one above the index in the invoker's list. The three arrays run in parallel,
    // so position i of kinds, values and argumentNames describes the same argument, named arg0,
    // arg1 and so on. The name Request matches no listed method, yet such requests run, so the
    // number makes the selection.
    static InspectorActionRequest* Request(int32_t number, std::vector<int32_t> kinds)
    {
        auto* request = orrery::New<InspectorActionRequest>();
        request->actionNumber = number;
        request->name = orrery::String::New("Request");
        request->kinds = orrery::ArrayOf<int32_t>::New(static_cast<int32_t>(kinds.size()));
        request->values = orrery::ArrayOf<InvokerArgument*>::New(static_cast<int32_t>(kinds.size()));
        request->argumentNames = orrery::ArrayOf<orrery::String*>::New(static_cast<int32_t>(kinds.size()));
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            (*request->kinds)[static_cast<int32_t>(i)] = kinds[i];
            (*request->values)[static_cast<int32_t>(i)] = orrery::New<InvokerArgument>();
            (*request->argumentNames)[static_cast<int32_t>(i)] = orrery::String::New(("arg" + std::to_string(i)).c_str());
        }
        return request;
    }
    // Returns the request's own argument, so writes through the result reach Invoke. The caller
    // sets the field that matches the kind at that index.
    static InvokerArgument* Value(InspectorActionRequest* request, int32_t index) { return (*request->values)[index]; }
    std::string ListedMethod(int32_t index) { return m_Invoker->actions->get_Item(index)->method->get_Name()->ToUtf8(); }

    GameTestScene m_Game{{kAssemblyFile}};
    GameObject* m_Actor = nullptr;
    ActionProbe* m_Probe = nullptr;
    InspectorActionInvoker* m_Invoker = nullptr;
    int m_StartWarnings = 0;
    bool m_StartNamesLonely = false;
};

TEST_F(InspectorActionPlayerTest, TheInstallerListsEveryMarkedMethodOfTheHierarchyInComponentOrder)
{
    // The parent's entries come first and the child's Step last. Twice stands for two entries, so
    // a method name does not identify one entry.
    const std::vector<std::string> expected = {"Ping", "Move", "Place", "Name", "Twice", "Twice", "Step"};
    ASSERT_EQ(m_Invoker->actions->get_Count(), static_cast<int32_t>(expected.size()))
        << "an attribute without kinds and an unmarked method are not listed; the inactive child is";
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ListedMethod(static_cast<int32_t>(i)), expected[i]) << i;
    EXPECT_EQ(m_Invoker->actions->get_Item(0)->component, m_Probe);
    EXPECT_EQ(m_Invoker->actions->get_Item(6)->component,
              m_Actor->get_transform()->GetChild(0)->GetComponent<SecondActionProbe>());
    EXPECT_EQ(m_Invoker->actions->get_Item(1)->kinds->GetLength(), 3);

    EXPECT_EQ(m_StartWarnings, 1) << "the installer without a target";
    EXPECT_TRUE(m_StartNamesLonely);
    EXPECT_EQ(GameObject::Find(orrery::String::New("Lonely"))->GetComponent<InspectorActionInvoker>(), nullptr);
}

TEST_F(InspectorActionPlayerTest, ARequestRunsItsMethodWithTheValuesOfItsKinds)
{
    // An empty kinds array counts as a call without arguments, while a null one is refused, as the
    // cases of the next test show.
    m_Invoker->Invoke(Request(1, {Game::kArgNone}));
    m_Invoker->Invoke(Request(1, {}));
    EXPECT_EQ(m_Probe->pings, 2) << "kinds [1] and no kinds both call the method without arguments";

    InspectorActionRequest* move = Request(2, {Game::kArgInt, Game::kArgInt, Game::kArgBool});
    Value(move, 0)->integer = 2;
    Value(move, 1)->integer = 4;
    Value(move, 2)->flag = true;
    m_Invoker->Invoke(move);
    EXPECT_EQ(m_Probe->offset, 2);
    EXPECT_EQ(m_Probe->duration, 4);
    EXPECT_TRUE(m_Probe->grind);

    InspectorActionRequest* place = Request(3, {Game::kArgFloat, Game::kArgObject, Game::kArgVector3, Game::kArgFloat});
    Value(place, 0)->number = 1.5f;
    Value(place, 1)->objectReference = m_Actor;
    Value(place, 2)->vector = Vector3(1.0f, 2.0f, 3.0f);
    Value(place, 3)->number = 0.25f;
    m_Invoker->Invoke(place);
    EXPECT_FLOAT_EQ(m_Probe->speed, 1.5f);
    EXPECT_EQ(m_Probe->reference, m_Actor);
    EXPECT_FLOAT_EQ(m_Probe->point.z, 3.0f);
    EXPECT_FLOAT_EQ(m_Probe->delay, 0.25f);

    InspectorActionRequest* name = Request(4, {Game::kArgString});
    Value(name, 0)->text = orrery::String::New("Container Reward");
    m_Invoker->Invoke(name);
    ASSERT_NE(m_Probe->text, nullptr);
    EXPECT_EQ(m_Probe->text->ToUtf8(), "Container Reward");

    InspectorActionRequest* step = Request(7, {Game::kArgInt});
    Value(step, 0)->integer = 3;
    m_Invoker->Invoke(step);
    EXPECT_EQ(m_Actor->get_transform()->GetChild(0)->GetComponent<SecondActionProbe>()->steps, 3)
        << "a non-public method of a behaviour on an inactive child";
}

// Requests that run nothing: what they log.
struct RefusedCase
{
    const char* name;
    int32_t number;
    std::vector<int32_t> kinds;
    // True replaces the kinds array by null after the request is built. This differs from an empty
    // array, which would run Ping.
    bool withoutKinds;
    int warnings;
    int errors;
    // Text that a logged message must contain: the request's name for the warnings, the kind codes
    // joined by commas for the errors. Null skips the check.
    const char* quoted;
};

TEST_F(InspectorActionPlayerTest, RequestsThatFitNoListedActionOrSignatureRunNothing)
{
    // Number 1 is Ping and 2 is Move, so 8 is one past the seven entries. The codes 3, 3, 5 run
    // Move in the test above but are refused for Ping here, so with three kinds the outcome
    // depends on the action as well as on the codes. The same goes for the four kinds of Place
    // when sent to Move. Five kinds neither run nor log.
    const RefusedCase cases[] = {
        {"no kinds at all", 1, {}, true, 1, 0, "Request"},
        {"a number beyond the list", 8, {Game::kArgNone}, false, 1, 0, "Request"},
        {"an unsupported pair", 1, {Game::kArgVector3, Game::kArgInt}, false, 0, 1, "6, 3"},
        {"an unknown single code", 1, {9}, false, 0, 1, "9"},
        {"three kinds but the declared ones", 1, {Game::kArgInt, Game::kArgInt, Game::kArgBool}, false, 0, 1, "3, 3, 5"},
        {"four kinds but the declared ones", 2, {Game::kArgFloat, Game::kArgObject, Game::kArgVector3, Game::kArgFloat},
         false, 0, 1, "4, 7, 6, 4"},
        {"five kinds: silent", 1, {3, 3, 3, 3, 3}, false, 0, 0, nullptr},
    };
    for (const RefusedCase& test : cases)
    {
        InspectorActionRequest* request = Request(test.number, test.kinds);
        if (test.withoutKinds)
            request->kinds = nullptr;
        LogCapture log;
        m_Invoker->Invoke(request);
        EXPECT_EQ(CountOf(log, kLogTypeWarning), test.warnings) << test.name;
        EXPECT_EQ(CountOf(log, kLogTypeError), test.errors) << test.name;
        if (test.quoted != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(test.quoted)) << test.name;
        }
        EXPECT_EQ(m_Probe->pings, 0) << test.name;
        EXPECT_EQ(m_Probe->offset, 0) << test.name;
    }
}

TEST_F(InspectorActionPlayerTest, ARequestWhoseKindsDoNotFitTheMethodRaisesANullReference)
{
    // Ping takes no argument: the int delegate cannot be made and is used as null.
    InspectorActionRequest* request = Request(1, {Game::kArgInt});
    // A single int is a supported kind, so unlike the three-kind case this request is not turned
    // away with a log entry, and the mismatch surfaces as an exception out of Invoke.
    EXPECT_THROW(m_Invoker->Invoke(request), orrery::ManagedException);
    EXPECT_EQ(m_Probe->pings, 0);
}

TEST_F(InspectorActionPlayerTest, BuildingTheListAgainAppendsACopyAndNumbersKeepSelectingTheFirst)
{
    m_Invoker->Rebuild();
    // Seven old entries plus seven new ones. Index 7 is the first of the copy, and number 1 still
    // selects index 0, so Ping runs once.
    ASSERT_EQ(m_Invoker->actions->get_Count(), 14);
    EXPECT_EQ(ListedMethod(7), "Ping");
    m_Invoker->Invoke(Request(1, {Game::kArgNone}));
    EXPECT_EQ(m_Probe->pings, 1);
    EXPECT_EQ(m_Invoker->actions->get_Item(0)->component, m_Invoker->actions->get_Item(7)->component);
}

TEST_F(InspectorActionPlayerTest, ArgumentsAreReadByNameAndValuesByKind)
{
    InspectorActionRequest* request = Request(2, {Game::kArgInt, Game::kArgString, Game::kArgNone});
    Value(request, 0)->integer = 42;
    Value(request, 1)->text = orrery::String::New("hello");
    EXPECT_EQ(orrery::Unbox<int32_t>(request->GetArgument(orrery::String::New("arg0"))), 42);
    EXPECT_EQ(static_cast<orrery::String*>(request->GetArgument(orrery::String::New("arg1")))->ToUtf8(), "hello");
    EXPECT_EQ(request->GetArgument(orrery::String::New("arg2")), nullptr) << "kind 1 has no value";

    // A missing name also gives null, but with a warning that lists the names the request has.
    LogCapture log;
    EXPECT_EQ(request->GetArgument(orrery::String::New("missing")), nullptr);
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 1);
    EXPECT_TRUE(log.HasMessage("arg0, arg1, arg2"));

    // One argument can hold integer 42, number 2.5 and a flag at once, because the kind passed to
    // GetValue picks the field. Codes 0 and 8, which belong to no kind, give null.
    InvokerArgument* value = Value(request, 0);
    value->number = 2.5f;
    value->flag = true;
    EXPECT_FLOAT_EQ(orrery::Unbox<float>(value->GetValue(Game::kArgFloat)), 2.5f);
    EXPECT_TRUE(orrery::Unbox<bool>(value->GetValue(Game::kArgBool)));
    EXPECT_EQ(value->GetValue(0), nullptr);
    EXPECT_EQ(value->GetValue(8), nullptr);

    // Only the name changes between these checks, so it alone decides: the request counts as set
    // once it is named Glow, although its number and arrays were not filled.
    auto* unset = orrery::New<InspectorActionRequest>();
    EXPECT_TRUE(unset->IsUnset());
    unset->name = orrery::String::New("");
    EXPECT_TRUE(unset->IsUnset());
    unset->name = orrery::String::New("Glow");
    EXPECT_FALSE(unset->IsUnset());
}
}
}
