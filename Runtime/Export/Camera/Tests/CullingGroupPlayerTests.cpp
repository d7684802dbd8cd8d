// A culling group made by a script behaviour in the running player: its
// spheres' visibility and distance bands are reported through its callback,
// visible ones first, as the main camera culls and then moves; a group that
// targets another camera still gets its bands but no events; bad counts are
// refused with an error; Dispose takes the group out of the manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/GI/CullingGroup.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace culling_group_player_test
{
namespace
{
using FenraEngine::BoundingSphere;
using FenraEngine::CullingGroup;
using FenraEngine::CullingGroupEvent;

std::vector<std::string> s_Events;
std::vector<std::string> s_Queries;

// Makes a group of three spheres on the z axis with bands at 5 and 20 from the camera.
class CullingProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Start()
    {
        s_Probe = this;
        m_Group = orrery::New<CullingGroup>();
        m_Group->Construct();
        auto* spheres = orrery::ArrayOf<BoundingSphere>::New(3);
        (*spheres)[0] = {{0.0f, 0.0f, 10.0f}, 1.0f};
        (*spheres)[1] = {{0.0f, 0.0f, -10.0f}, 1.0f};
        (*spheres)[2] = {{0.0f, 0.0f, 30.0f}, 1.0f};
        m_Group->SetBoundingSpheres(spheres);
        auto* distances = orrery::ArrayOf<float>::New(2);
        (*distances)[0] = 5.0f;
        (*distances)[1] = 20.0f;
        m_Group->SetBoundingDistances(distances);
        FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
        m_Group->set_targetCamera(camera);
        m_Group->SetDistanceReferencePoint(camera->get_transform());
        m_Group->set_onStateChanged(static_cast<CullingGroup::StateChanged*>(
            orrery::Delegate::Create(orrery::ClassOf<CullingGroup::StateChanged>(), this,
                                     orrery_api_find_method(orrery::ClassOf<CullingProbe>(), "OnStateChanged", 1))));
    }

    void OnStateChanged(CullingGroupEvent sphere)
    {
        s_Events.push_back(std::to_string(sphere.get_index()) + (sphere.get_hasBecomeVisible() ? " shown" : "") +
                           (sphere.get_hasBecomeInvisible() ? " hidden" : "") + " band " +
                           std::to_string(sphere.get_previousDistance()) + "->" +
                           std::to_string(sphere.get_currentDistance()));
    }

    void Update()
    {
        if (m_Group == nullptr)
            return;
        s_Queries.clear();
        for (int32_t i = 0; i < 3; ++i)
            s_Queries.push_back(std::string(m_Group->IsVisible(i) ? "visible " : "hidden ") +
                                std::to_string(m_Group->GetDistance(i)));
    }

    CullingGroup* m_Group = nullptr;
    static inline CullingProbe* s_Probe = nullptr;
};
const orrery::FieldDefinition kProbeFields[] = {ORRERY_FIELD(CullingProbe, m_Group, orrery::kFieldPrivate)};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(CullingProbe, Start),
                                                  ORRERY_METHOD(CullingProbe, Update),
                                                  ORRERY_METHOD(CullingProbe, OnStateChanged)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "CullingProbe", ORRERY_CLASS(CullingProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .fields = kProbeFields, .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"CullingGroupTests", kClasses};

SceneDocument CullingScene()
{
    SceneDocument scene;
    scene.AddGameObject("Main Camera",
                        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "field of view": 60,
                             "near clip plane": 0.3, "far clip plane": 100}})",
                         SceneDocument::Script("CullingGroupTests.dll:CullingProbe")},
                        "{}", true, 5);
    return scene;
}

TEST(CullingGroupPlayerTest, SpheresReportVisibilityAndDistanceBandsAsTheCameraMoves)
{
    static const bool s_Registered = (orrery::RegisterAssembly(kAssembly), true);
    (void)s_Registered;
    s_Events.clear();
    CullingProbe::s_Probe = nullptr;
    GameTestScene game({"CullingGroupTests.dll"});
    ASSERT_TRUE(game.Build(CullingScene().Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);

    // Sphere 0 in view at distance 10 (band 1), sphere 1 behind the camera
    // (band 1), sphere 2 in view at 30, past the last band, so not visible.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"0 shown band 0->1", "1 band 0->1", "2 band 0->2"}));
    EXPECT_EQ(s_Queries, (std::vector<std::string>{"visible 1", "hidden 1", "hidden 2"}));

    // Scripts query in Update, before the frame's culling: each check runs two frames.
    // Unchanged states report nothing; then the camera backs off to z = -20.
    s_Events.clear();
    game.RunFrames(1);
    EXPECT_TRUE(s_Events.empty());
    CullingProbe* probe = CullingProbe::s_Probe;
    ASSERT_NE(probe, nullptr);
    FenraEngine::Camera::get_main()->get_transform()->set_position(FenraEngine::Vector3(0.0f, 0.0f, -20.0f));
    game.RunFrames(2);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"1 shown band 1->1", "0 hidden band 1->2"}));
    EXPECT_EQ(s_Queries, (std::vector<std::string>{"hidden 2", "visible 1", "hidden 2"}));

    CullingGroup* group = probe->m_Group;
    auto& native = *static_cast<::CullingGroup*>(group->nativeGroup);
    {
        LogCapture log;
        group->SetBoundingSphereCount(4);
        group->SetBoundingSphereCount(-1);
        ASSERT_EQ(log.GetEntries().size(), 2u);
        EXPECT_EQ(log.GetEntries()[0].message,
                  "A culling group's sphere count of 4 lies outside 0 and its sphere array's length 3.");
    }
    EXPECT_EQ(native.GetBoundingSphereCount(), 3);

    // Aimed at no camera: the bands follow the reference, visibility drops, no event comes.
    group->set_targetCamera(nullptr);
    group->SetDistanceReferencePoint(FenraEngine::Vector3(0.0f, 0.0f, 30.0f));
    s_Events.clear();
    game.RunFrames(2);
    EXPECT_TRUE(s_Events.empty());
    EXPECT_EQ(s_Queries, (std::vector<std::string>{"hidden 1", "hidden 2", "hidden 0"}));

    group->Dispose();
    EXPECT_EQ(group->nativeGroup, nullptr);
    EXPECT_TRUE(CullingGroupManager::Get()->GetGroups().empty());
    probe->m_Group = nullptr;
    game.Stop();
}

TEST(CullingGroupKernelTest, DistanceBandsAndTheLastBandRuleFollowTheirThresholds)
{
    // Thresholds 25 and 100 (distances 5 and 10).
    const Vector4f thresholds[2] = {Vector4f(25, 25, 25, 25), Vector4f(100, 100, 100, 100)};
    struct Case
    {
        float distance;
        uint8_t band;
    };
    const Case cases[] = {{7.0f, 1}, {3.0f, 0}, {20.0f, 2}, {10.0f, 1}, {0.0f, 0}};
    std::vector<Sphere> spheres;
    for (const Case& test : cases)
        spheres.push_back(Sphere(Vector3f(test.distance, 0.0f, 0.0f), 1.0f));
    std::vector<uint8_t> states(spheres.size(), kCullingGroupVisibleBit);
    CullingGroupDistanceBands(spheres.data(), 0, int(spheres.size()), Vector3f(0, 0, 0), thresholds, 2,
                              states.data());
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(states[i], cases[i].band) << "at " << cases[i].distance << ": squared distance less r^2";

    // Keep flag clear, two bands: a visible sphere at 20 keeps band 2 without the visible bit.
    uint8_t beyond[2] = {uint8_t(kCullingGroupVisibleBit | 2), uint8_t(kCullingGroupVisibleBit | 1)};
    CullingGroupDropBeyondLastBand(0, 2, 2, beyond);
    EXPECT_EQ(beyond[0], 2);
    EXPECT_EQ(beyond[1], kCullingGroupVisibleBit | 1);
}

TEST(CullingGroupKernelTest, UnregisteringMovesTheLastGroupIntoTheFreedSlot)
{
    CullingGroupManager::Create();
    {
        ::CullingGroup first(nullptr), second(nullptr), third(nullptr);
        first.SetRegistered(true);
        second.SetRegistered(true);
        third.SetRegistered(true);
        first.SetRegistered(true);
        EXPECT_EQ(CullingGroupManager::Get()->GetGroups().size(), 3u) << "listing twice lists once";
        first.SetRegistered(false);
        EXPECT_EQ(first.GetListIndex(), -1);
        EXPECT_EQ(third.GetListIndex(), 0);
        EXPECT_EQ(CullingGroupManager::Get()->GetGroups()[0], &third);
        EXPECT_EQ(second.GetListIndex(), 1);
    }
    EXPECT_TRUE(CullingGroupManager::Get()->GetGroups().empty()) << "destruction unlists";
    CullingGroupManager::Destroy();
}
}
}
