// The child object builder and the group-creature registry in scenes played
// by the player: entries built once under the run statistics, named like the
// prefab; members in the registry from enable to disable, every
// registration and removal announced.
#include <gtest/gtest.h>

#include <string>

#include "Game/Creatures/FlockMember.h"
#include "Game/Flow/RunStats.h"
#include "Game/Util/ChildObjectBuilder.h"
#include "Game/Util/FlockRegistry.h"
#include "Game/Util/Live.h"
#include "Game/Util/Tests/ComponentProbes.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Tests/Support/GameTestScene.h"

namespace component_test
{
namespace
{
using Game::Live;
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::ChildObjectBuilder;
using Game::FlockMember;
using Game::FlockRegistry;

// Plays a scene in which one host holds two entries for the same prefab. BuilderHost::Start builds
// them while the game starts, so by the end of SetUp the first entry already has its child.
class ChildObjectBuilderPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The scene below names BuilderHost by its assembly, so the class has to be registered
        // before the scene is built.
        RegisterComponentProbes();
        SceneDocument scene;
        // Position and scale differ from the defaults, so a child that kept the prefab's transform
        // would be noticed.
        const auto prefab = scene.AddGameObject(
            "Glider", {}, R"({"m_LocalPosition": {"x": 5, "y": 6, "z": 7}, "m_LocalScale": {"x": 2, "y": 2, "z": 2}})");
        // Left without its closing brace: the first use closes it at once, the second adds options
        // 14 first. 14 is 1110 in binary, the default 15 with bit 0 cleared.
        const std::string entry = R"({"prefab": )" + SceneDocument::Reference(prefab.gameObject);
        scene.AddGameObject("Stats", {Script("RunStats")}, R"({"m_LocalPosition": {"x": 1, "y": 0, "z": 0}})");
        scene.AddGameObject("Host", {Script("GameComponentTests.dll:BuilderHost",
                                            R"("builders": [)" + entry + R"(}, )" + entry + R"(, "options": 14}])")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        LogCapture log;
        ASSERT_TRUE(m_Game.Start());
        // Kept in a field because the capture ends with SetUp.
        m_StartWarnings = CountOf(log, kLogTypeWarning);
        m_Host = FindTransform("Host")->GetComponent<BuilderHost>();
        m_Stats = Game::RunStats::get_Instance();
        ASSERT_NE(m_Stats, nullptr);
    }
    ChildObjectBuilder* Entry(int32_t index) { return (*m_Host->builders)[index]; }

    GameTestScene m_Game{{kAssemblyFile}};
    BuilderHost* m_Host = nullptr;
    Game::RunStats* m_Stats = nullptr;
    int m_StartWarnings = 0;
};

TEST_F(ChildObjectBuilderPlayerTest, AnEntryBuildsOneChildNamedLikeThePrefabWithAResetLocalTransform)
{
    EXPECT_EQ(m_StartWarnings, 0);
    EXPECT_EQ(m_Stats->get_transform()->get_childCount(), 1) << "the entry with options 14 builds nothing";
    GameObject* child = Entry(0)->instance;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_name()->ToUtf8(), "Glider");
    EXPECT_EQ(child->get_transform()->get_parent(), m_Stats->get_transform());
    EXPECT_EQ(child->get_transform()->get_localPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(child->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Entry(0)->options, 15) << "left out, it keeps the entry's default";
    EXPECT_EQ(Entry(1)->instance, nullptr);
    EXPECT_EQ(Entry(1)->options, 14);

    LogCapture log;
    // Both entries are asked a second time: the first still has its child, so it warns and builds
    // nothing, while the second stops silently at its cleared bit 0.
    Entry(0)->CreateNamedChild();
    Entry(1)->CreateNamedChild();
    EXPECT_EQ(m_Stats->get_transform()->get_childCount(), 1) << "built once";
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 1) << "one warning, none for the entry without bit 0";
    EXPECT_TRUE(log.HasMessage("Glider"));

    auto* fresh = orrery::New<ChildObjectBuilder>();
    fresh->Construct();
    EXPECT_EQ(fresh->options, 15) << "a new entry builds when asked";
}

TEST_F(ChildObjectBuilderPlayerTest, AfterTheInstanceIsDestroyedTheEntryBuildsANewChild)
{
    GameObject* first = Entry(0)->instance;
    Entry(0)->DestroyInstance();
    EXPECT_TRUE(Live(first)) << "destroyed at the end of the frame";
    // Destruction waits for the end of the frame, so one frame must pass before the entry counts
    // as empty.
    m_Game.RunFrames(1);
    EXPECT_FALSE(Live(Entry(0)->instance));
    LogCapture log;
    Entry(0)->CreateNamedChild();
    EXPECT_EQ(CountOf(log, kLogTypeWarning), 0);
    ASSERT_TRUE(Live(Entry(0)->instance));
    EXPECT_NE(Entry(0)->instance, first);
    EXPECT_EQ(Entry(0)->instance->get_name()->ToUtf8(), "Glider");
}

class FlockRegistryPlayerTest : public testing::Test
{
protected:
    // Builds and starts the scene, then subscribes to the registry's events. The member's enable
    // at start has happened by then, so the listener's counts begin at zero and cover just what
    // the test does itself.
    void Play(bool withRegistry)
    {
        RegisterComponentProbes();
        SceneDocument scene;
        if (withRegistry)
            scene.AddGameObject("Registry", {Script("FlockRegistry")});
        scene.AddGameObject("Bird", {Script("FlockMember")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Member = FindTransform("Bird")->GetComponent<FlockMember>();
        ASSERT_NE(m_Member, nullptr);
        m_Listener = orrery::New<FlockListener>();
        // Finds a public instance method of FlockListener by its name and its single FlockMember
        // parameter and binds it to the listener. The lookup goes through reflection, so the
        // method must also stand in kFlockListenerMethods.
        auto handler = [&](const char* method) {
            return static_cast<FlockRegistry::Notification*>(orrery::CreateDelegate(
                orrery::ClassOf<FlockRegistry::Notification>(), m_Listener,
                orrery::FindMethodWithFlags(orrery::ClassOf<FlockListener>(), method,
                                            orrery::kBindingInstance | orrery::kBindingPublic,
                                            std::array<orrery::Class*, 1>{orrery::ClassOf<FlockMember>()})));
        };
        m_Added = handler("OnAdded");
        m_Removed = handler("OnRemoved");
        FlockRegistry::add_MemberAdded(m_Added);
        FlockRegistry::add_MemberRemoved(m_Removed);
    }
    void TearDown() override
    {
        // The events are static and outlive the test, so a handler left behind could still be
        // called in the next one. Both fields are null if Play fails before it makes them.
        if (m_Added != nullptr)
        {
            FlockRegistry::remove_MemberAdded(m_Added);
            FlockRegistry::remove_MemberRemoved(m_Removed);
        }
    }
    // Enable and disable messages, as the engine delivers them.
    void Enable() { m_Member->OnEnable(); }
    // Calls the message directly: the object's active state stays as it is, so a test can repeat a
    // disable that has already happened.
    void Disable() { m_Member->OnDisable(); }

    GameTestScene m_Game{{kAssemblyFile}};
    FlockMember* m_Member = nullptr;
    FlockListener* m_Listener = nullptr;
    FlockRegistry::Notification* m_Added = nullptr;
    FlockRegistry::Notification* m_Removed = nullptr;
};

// The registration at start precedes the subscription and is not counted. Enable then gives added
// 1 with one member listed, SetActive(false) gives removed 1 and an empty list, and the direct
// Disable gives removed 2.
TEST_F(FlockRegistryPlayerTest, AnEnabledMemberIsListedOnceAndEveryRegistrationIsAnnounced)
{
    Play(true);
    FlockRegistry* registry = FlockRegistry::get_Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->members->Contains(m_Member)) << "registered by its enable at start";
    EXPECT_FLOAT_EQ(m_Member->markerScale, 1.0f);
    EXPECT_TRUE(m_Member->secondFlag);

    m_Member->stateFlag = false;
    Enable();
    EXPECT_EQ(registry->members->get_Count(), 1) << "enabled twice: listed once";
    EXPECT_EQ(m_Listener->added, 1) << "and announced";
    EXPECT_TRUE(m_Member->stateFlag) << "set again on enable";

    FindTransform("Bird")->get_gameObject()->SetActive(false);
    EXPECT_EQ(registry->members->get_Count(), 0);
    EXPECT_EQ(m_Listener->removed, 1);
    Disable();
    EXPECT_EQ(m_Listener->removed, 2) << "a removal of an absent member is announced all the same";
    EXPECT_EQ(m_Listener->last, m_Member);
}

// Both fields are cleared after the start, so that finding them set shows the work of this Enable.
// The flag is still true after Disable, which therefore does not reset it.
TEST_F(FlockRegistryPlayerTest, WithoutARegistryAMemberOnlyCachesItsTransformAndSetsItsFlag)
{
    Play(false);
    m_Member->stateFlag = false;
    m_Member->cachedTransform = nullptr;
    Enable();
    Disable();
    EXPECT_TRUE(m_Member->stateFlag);
    EXPECT_EQ(m_Member->cachedTransform, m_Member->get_transform());
    EXPECT_EQ(m_Listener->added, 0);
    EXPECT_EQ(m_Listener->removed, 0);
}
}
}
