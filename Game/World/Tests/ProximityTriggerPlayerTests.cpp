// The player proximity trigger in a played scene: a receiver that counts its
// enter, stay and exit calls, the three shapes as a table, the check interval,
// and a target that is no receiver warned about.
#include <gtest/gtest.h>

#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/World/ProximityTrigger.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Resources.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace proximity_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::PlayerProximityTrigger;

// Reaches the trigger as a receiver through the interface entry in its class table; the C++ base
// list names ScriptBehaviour alone. The tests compare the counters with absolute numbers such as
// one enter, so a new probe has to start from zero.
class ProximityProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t enters;
    int32_t stays;
    int32_t exits;
    // Holds the argument of the latest call, null included, which is how the shape test tells that
    // passSelf was off.
    GameObject* lastSource;

    void OnProximityEnter(GameObject* source) { ++enters, lastSource = source; }
    void OnProximityStay(GameObject* source) { ++stays, lastSource = source; }
    void OnProximityExit(GameObject* source) { ++exits, lastSource = source; }
};

const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(ProximityProbe, enters), ORRERY_FIELD(ProximityProbe, stays),
                                                ORRERY_FIELD(ProximityProbe, exits)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ProximityProbe, OnProximityEnter),
                                                  ORRERY_METHOD(ProximityProbe, OnProximityStay),
                                                  ORRERY_METHOD(ProximityProbe, OnProximityExit)};
// Without this entry the probe would not count as a ProximityReceiver, and the trigger would warn
// about it as it does about the plain target.
const orrery::ClassResolver kReceiverInterface[] = {&orrery::ClassOf<Game::ProximityReceiver>};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ProximityProbe", ORRERY_CLASS(ProximityProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kProbeFields,
                                             .methods = kProbeMethods, .interfaces = kReceiverInterface}};
const orrery::AssemblyDefinition kAssembly{"ProximityTests", kClasses};
// Scene scripts name the probe as this file name, a colon and the class name, and the test scene
// is given the same file name, so the uses have to agree.
constexpr const char* kAssemblyFile = "ProximityTests.dll";

// Gives the transform's fields as JSON with z fixed at 0.
std::string At(float x, float y)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

class ProximityTriggerPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the scene is built, because the scene text names ProximityProbe
        // through this assembly.
        orrery::RegisterAssembly(kAssembly);
        SceneDocument scene;
        // Starts far outside all three shapes, which sit at the origin, so nothing is entered
        // until a test moves the player.
        scene.AddGameObject("Player", {SceneDocument::Script("PlayerController")}, At(-50, 0));
        const auto probe = scene.AddGameObject("Receiver", {SceneDocument::Script(std::string(kAssemblyFile) + ":ProximityProbe")});
        // Becomes target 1, after the probe as target 0; that index appears in the warning the
        // first test expects.
        const auto plain = scene.AddGameObject("Not A Receiver", {SceneDocument::Script("TimeScaleController")});
        const std::string targets = R"("targets": [)" + SceneDocument::Reference(probe.components[0]) + ", " +
                                    SceneDocument::Reference(plain.components[0]) + "]";
        // The number paired with each name is the value written to the shape field. All three
        // share the radius and targets and start switched off, so that a test chooses which one
        // reports to the shared probe.
        for (const auto& [name, shape] : {std::pair{"Circle", 0}, std::pair{"Box", 1}, std::pair{"Line", 2}})
            scene.AddGameObject(name, {SceneDocument::Script("PlayerProximityTrigger", targets + R"(, "enterEvents": 1, "stayEvents": 1,
                                           "exitEvents": 1, "radius": 2, "shape": )" + std::to_string(shape))},
                                At(0, 0), false);
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Player = Game::PlayerController::get_Instance()->get_transform();
        m_Probe = GameObject::Find(orrery::String::New("Receiver"))->GetComponent<ProximityProbe>();
    }
    // Switches one trigger on (finding it among the inactive ones by its parentless name).
    PlayerProximityTrigger* Enable(const char* name)
    {
        // Goes through the list of all loaded triggers, since the wanted one is normally still
        // inactive. The result is null when no trigger has the name.
        for (PlayerProximityTrigger* trigger : m_Triggers())
            if (trigger->get_gameObject()->get_name()->ToUtf8() == name)
            {
                trigger->get_gameObject()->SetActive(true);
                return trigger;
            }
        return nullptr;
    }
    std::vector<PlayerProximityTrigger*> m_Triggers()
    {
        std::vector<PlayerProximityTrigger*> all;
        auto* found = FenraEngine::Resources::FindObjectsOfTypeAll(FenraEngine::SystemTypeOf<PlayerProximityTrigger>());
        for (int32_t i = 0; i < found->GetLength(); ++i)
            all.push_back(orrery::Cast<PlayerProximityTrigger>((*found)[i]));
        return all;
    }
    // Moves the player before running the frames, so even the first of them checks the new
    // position.
    void PlayerAt(float x, float y, int frames = 1)
    {
        m_Player->set_position(Vector3(x, y, 0));
        m_Game.RunFrames(frames);
    }

    GameTestScene m_Game{{kAssemblyFile}};
    FenraEngine::Transform* m_Player = nullptr;
    ProximityProbe* m_Probe = nullptr;
};

TEST_F(ProximityTriggerPlayerTest, TheFirstCheckInsideEntersLaterOnesStayAndLeavingExitsOnce)
{
    // Has to exist before the trigger is switched on, as the warning about the second target comes
    // at that moment.
    LogCapture log;
    PlayerProximityTrigger* circle = Enable("Circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(log.HasMessage("no proximity receiver at target 1 of Circle"));
    // Two targets were given and one is kept: the one that is no receiver is left out.
    ASSERT_EQ(circle->receivers->get_Count(), 1);
    // The distance from the centre is the root of 2, about 1.41, which is inside the radius of 2.
    PlayerAt(1, 1);
    EXPECT_EQ(m_Probe->enters, 1);
    EXPECT_EQ(m_Probe->stays, 0) << "the first check inside only enters";
    EXPECT_EQ(m_Probe->lastSource, circle->get_gameObject());
    PlayerAt(1, 1, 3);
    EXPECT_EQ(m_Probe->enters, 1);
    EXPECT_EQ(m_Probe->stays, 3);
    // The second frame outside shows that the exit is not repeated.
    PlayerAt(10, 0, 2);
    EXPECT_EQ(m_Probe->exits, 1) << "one exit on leaving";
    circle->checkInterval = 3;
    // Both counts are taken as a baseline, because the next six frames hold two checks of
    // different kinds: the first enters again, the second stays.
    const int stays = m_Probe->stays, enters = m_Probe->enters;
    PlayerAt(0, 0, 6);
    EXPECT_EQ(m_Probe->enters + m_Probe->stays - enters - stays, 2) << "a check every third frame";
}

TEST_F(ProximityTriggerPlayerTest, TheShapesTestStrictly)
{
    struct Case
    {
        const char* trigger;
        float x, y;
        bool inside;
    };
    // Each pair straddles a border. The circle leaves out a distance of exactly 2; the box with
    // radius 2 reaches less than 1 from its centre on an axis; the line asks for x above 0 and
    // ignores y, so even y 99 is inside.
    const Case cases[] = {{"Circle", 1.9f, 0, true}, {"Circle", 2.0f, 0, false}, {"Box", 0.9f, 0.9f, true},
                          {"Box", 1.0f, 0, false},   {"Line", 0.1f, 99, true},   {"Line", 0.0f, 0, false}};
    // With enter events off, the first check inside already counts as a stay, so one frame per
    // case is enough to see the result in the stay counter.
    for (const char* name : {"Circle", "Box", "Line"})
        Enable(name)->enterEvents = false;
    for (const Case& c : cases)
    {
        // The triggers share one probe, so any other active one could add a stay to the case under
        // test.
        for (PlayerProximityTrigger* trigger : m_Triggers())
            trigger->get_gameObject()->SetActive(false);
        PlayerProximityTrigger* trigger = Enable(c.trigger);
        const int before = m_Probe->stays;
        PlayerAt(c.x, c.y);
        EXPECT_EQ(m_Probe->stays > before, c.inside) << c.trigger << " at " << c.x << ", " << c.y;
        trigger->passSelf = false;
        PlayerAt(c.x, c.y);
        // Outside the shape no stay is sent, so lastSource would still hold the value of an
        // earlier case.
        if (c.inside)
        {
            EXPECT_EQ(m_Probe->lastSource, nullptr) << "nothing handed without passSelf";
        }
        // Put back because each trigger serves two cases.
        trigger->passSelf = true;
    }
}
}
}
