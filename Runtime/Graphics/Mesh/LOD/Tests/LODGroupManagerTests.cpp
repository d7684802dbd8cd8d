/*
 * Checks level-of-detail groups from entry set-up through per-camera masks and fades to transform
 * updates, along with the function that turns a group's mask and fade into one renderer's fade.
 * The manager fixture's tests store a group at entry 1 and read its result at chosen camera
 * distances. With the test camera and no bias, a level of height h ends at distance size / h, so
 * heights 0.5 and 0.25 at size 1 switch at 2 and 4. Results are kept per camera for 0.001 s, so a
 * test that expects a fresh one must move the time forward.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/LODData.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A perspective camera whose k (2 tan(fov / 2)) is 1: c equals the distance.
LODParameters CameraAt(float z)
{
    LODParameters parameters{};
    parameters.fieldOfView = 2.0f * std::atan(0.5f) * 180.0f / 3.14159265358979f;
    parameters.cameraPosition = Vector3f(0.0f, 0.0f, z);
    return parameters;
}

// Levels with the given screen-relative heights, renderer i + 1 on level i.
LODGroup MakeGroup(std::initializer_list<float> heights, int32_t fadeMode = kLODFadeNone)
{
    LODGroup group;
    group.fadeMode = fadeMode;
    // Entry 0 is a placeholder, so 1 is the first usable index; GetRendererLODMask reports this
    // field back.
    group.groupIndex = 1;
    int32_t renderer = 1;
    for (float height : heights)
    {
        LODLevel level;
        level.screenRelativeHeight = height;
        level.rendererInstanceIDs.push_back(renderer++);
        group.levels.push_back(level);
    }
    return group;
}

class LODGroupManagerTest : public testing::Test
{
protected:
    // Mask and fade of group 1 for a camera at distance z, at the given time.
    std::pair<uint8_t, float> Compute(float z, double time = 0.0, float deltaTime = 0.0f, int32_t camera = 7)
    {
        const LODGroupManager::CameraResult result = manager.ComputeLODForCamera(camera, CameraAt(z), time, deltaTime);
        // The result holds pointers to arrays with one element per entry, so element 1 is the
        // tested group. The pair holds copies, which a test can keep across later computations.
        return {result.activeMasks[1], result.fadeValues[1]};
    }

    LODGroupManager manager;
};
} // namespace

TEST(LODRendererFade, FollowsTheActiveLevelsAndTheFade)
{
    struct Case
    {
        uint8_t rendererMask, activeMask;
        float fade, expected;
    };
    // With two active levels the finer one takes the fade and the coarser one the rest: mask 0b10
    // under 0b11 at 0.3 gives 0.7. A single active level gives the negated fade, a renderer on
    // both active levels gives 0, and exactly 0.5 is pushed down to 0.499.
    for (const Case& c : {Case{0b01, 0b11, 0.3f, 0.3f}, Case{0b10, 0b11, 0.3f, 0.7f}, Case{0b01, 0b11, 0.5f, 0.499f},
                          Case{0b01, 0b01, 0.3f, -0.3f}, Case{0b100, 0b110, 0.3f, 0.7f},
                          Case{0b011, 0b110, 0.3f, 0.3f}, Case{0b011, 0b011, 0.3f, 0.0f},
                          Case{0b01, 0b10, 0.25f, -0.25f}})
        EXPECT_NEAR(ComputeRendererLODFade(c.rendererMask, c.activeMask, c.fade), c.expected, 1e-6f)
            << int(c.rendererMask) << " " << int(c.activeMask) << " " << c.fade;
}

TEST_F(LODGroupManagerTest, EntriesHoldThresholdsFromTheWorldSize)
{
    LODGroup group = MakeGroup({0.5f, 0.25f});
    manager.UpdateGroupEntry(1, group, Vector3f(1, 2, 3), 2.0f);
    const LODGroupEntry& entry = manager.GetEntries()[1];
    EXPECT_EQ(entry.levelCount, 2);
    // World size 2 over height 0.5 gives 4, and over 0.25 gives 8.
    EXPECT_FLOAT_EQ(entry.thresholds[0], 4.0f);
    EXPECT_FLOAT_EQ(entry.thresholds[1], 8.0f);
    EXPECT_FLOAT_EQ(entry.largestThreshold, 8.0f);
    EXPECT_EQ(entry.group, &group);
    EXPECT_EQ(manager.GetEntries()[0].group, nullptr) << "entry 0 is the placeholder";

    const RendererLODMask mask = GetRendererLODMask(group, 2);
    EXPECT_EQ(mask.groupIndex, 1);
    // MakeGroup puts renderer 2 on level 1, hence bit 1. An ID that no level lists gets an empty
    // mask.
    EXPECT_EQ(mask.mask, 0b10);
    EXPECT_EQ(GetRendererLODMask(group, 99).mask, 0);
}

TEST_F(LODGroupManagerTest, LevelsSwitchWithDistanceAndBias)
{
    LODGroup group = MakeGroup({0.5f, 0.25f});
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    // Thresholds 2 and 4.
    EXPECT_EQ(Compute(1.0f, 0.0).first, 0b01);
    EXPECT_EQ(Compute(3.0f, 1.0).first, 0b10);
    EXPECT_EQ(Compute(5.0f, 2.0).first, 0) << "beyond the largest threshold the group is culled";

    // Bias 2 doubles the distances at which the levels switch.
    manager.SetLODBias(2.0f);
    // The entry is not updated again, so the bias acts when the camera is computed: thresholds 2
    // and 4 now work as 4 and 8, and distance 3 falls back into level 0.
    EXPECT_EQ(Compute(3.0f, 3.0).first, 0b01);
    EXPECT_EQ(Compute(5.0f, 4.0).first, 0b10);
    EXPECT_EQ(Compute(7.9f, 5.0).first, 0b10);
    EXPECT_EQ(Compute(8.1f, 6.0).first, 0);
}

TEST_F(LODGroupManagerTest, MaximumLevelOneHidesLevelZeroAndCullsASingleLevelGroup)
{
    LODGroup group = MakeGroup({0.5f, 0.25f});
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    manager.SetMaximumLODLevel(1);
    // Distance 0.5 is inside level 0's threshold of 2, so only the maximum level moves the group
    // on to level 1.
    EXPECT_EQ(Compute(0.5f, 0.0).first, 0b10);

    LODGroup single = MakeGroup({0.5f});
    manager.UpdateGroupEntry(1, single, Vector3f::zero, 1.0f);
    EXPECT_EQ(Compute(0.5f, 1.0).first, 0);
}

TEST_F(LODGroupManagerTest, ACameraCulledTwiceInOneFrameGetsTheSameMasks)
{
    LODGroup group = MakeGroup({0.5f, 0.25f});
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    EXPECT_EQ(Compute(1.0f, 10.0).first, 0b01);
    EXPECT_EQ(Compute(3.0f, 10.0).first, 0b01) << "within 0.001 s the first result stands";
    EXPECT_EQ(Compute(3.0f, 10.0, 0.0f, 8).first, 0b10) << "another camera has its own state";
    EXPECT_EQ(Compute(3.0f, 10.1).first, 0b10);

    EXPECT_EQ(manager.GetCameraStateCount(), 2);
    // The cross-fade duration is 0.5 s: camera 7 was computed 0.45 s before this time and stays,
    // camera 8 0.55 s before and goes.
    manager.DropStaleCameras(10.55);
    EXPECT_EQ(manager.GetCameraStateCount(), 1) << "camera 8 last computed at 10.0";
    manager.RemoveCamera(7);
    EXPECT_EQ(manager.GetCameraStateCount(), 0);
}

TEST_F(LODGroupManagerTest, CrossFadeBandsAndInterpolatingLevels)
{
    LODGroup group = MakeGroup({0.5f, 0.25f}, kLODFadeCrossFade);
    group.levels[0].fadeTransitionWidth = 0.5f;
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    // Band of level 0: 2 - 1 / (0.5 + 0.5 * 0.5) = 2 / 3.
    const float band = manager.GetEntries()[1].fadeWords[0];
    EXPECT_NEAR(band, 2.0f / 3.0f, 1e-5f);
    // Distance 1.5 lies inside the band, which runs from 4 / 3 to 2. The 0.5 left before the
    // threshold, divided by 2 / 3, gives a fade of 0.75 with both levels active.
    const auto [mask, fade] = Compute(1.5f);
    EXPECT_EQ(mask, 0b11);
    EXPECT_NEAR(fade, 0.5f / band, 1e-5f);

    LODGroup interpolating = MakeGroup({0.5f, 0.25f, 0.125f}, kLODFadeInterpolating);
    manager.UpdateGroupEntry(1, interpolating, Vector3f::zero, 1.0f);
    const LODGroupEntry& entry = manager.GetEntries()[1];
    // Compared as bits because -0.0 equals 0.0 as a float, and the sign is what marks an
    // interpolating level.
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.fadeWords[0]), 0x80000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(entry.fadeWords[1]), 0x80000000u);
    EXPECT_EQ(entry.fadeWords[2], 0.0f) << "the last level fades normally";
    // Level 1 spans thresholds 2 to 4: at 3 it is half way.
    const auto [interpolatedMask, interpolatedFade] = Compute(3.0f, 1.0);
    // A single bit together with a non-zero fade is what ComputeRendererLODFade turns into a
    // negative, interpolating fade.
    EXPECT_EQ(interpolatedMask, 0b10);
    EXPECT_NEAR(interpolatedFade, 0.5f, 1e-5f);
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadeStepsTowardsTheNewLevel)
{
    LODGroup group = MakeGroup({0.5f, 0.25f}, kLODFadeCrossFade);
    group.animateCrossFading = true;
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(manager.GetEntries()[1].fadeWords[0]), LODGroupManager::kAnimatedFadeFirst);
    EXPECT_EQ(std::bit_cast<uint32_t>(manager.GetEntries()[1].fadeWords[1]), LODGroupManager::kAnimatedFadeLater);

    // Gives the camera a previous level; the fade below starts from this level 0.
    EXPECT_EQ(Compute(1.0f, 0.0, 0.1f).first, 0b01);
    // Moving to level 1 starts a fade from level 0 that runs down by delta / 0.5 per computation.
    std::pair<uint8_t, float> step = Compute(3.0f, 1.0, 0.1f);
    EXPECT_EQ(step.first, 0b11);
    EXPECT_FLOAT_EQ(step.second, 1.0f);
    // The step follows the delta, not the time between calls: 0.1 / 0.5 takes 0.2 off the fade
    // although a whole second passed.
    step = Compute(3.0f, 2.0, 0.1f);
    EXPECT_EQ(step.first, 0b11);
    EXPECT_NEAR(step.second, 0.8f, 1e-5f);
    // Four steps of 0.2 bring 0.8 down to about 0; the fifth absorbs any rounding remainder.
    for (int frame = 3; frame < 8; ++frame)
        step = Compute(3.0f, frame, 0.1f);
    EXPECT_EQ(step.first, 0b10);
    EXPECT_EQ(step.second, 0.0f);

    // Past the last level the group fades out into its culled bit.
    step = Compute(5.0f, 9.0, 0.1f);
    // Bit 2 is one past the last level of this two-level group. It counts as a second active
    // level, so level 1's renderers get a cross-fade rather than an interpolating one.
    EXPECT_EQ(step.first, 0b110);
    EXPECT_FLOAT_EQ(step.second, 1.0f);
}

TEST_F(LODGroupManagerTest, AnEighthFadingLevelWithRenderersIsReported)
{
    // Eight levels use up all eight bits of the mask and leave none for the culled state, so the
    // last level cannot fade out.
    LODGroup group = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, kLODFadeCrossFade);
    group.instanceID = 42;
    LogCapture log("Cross-fading");
    manager.UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Cross-fading from LOD7 to Culled is disabled.");
    EXPECT_EQ(log.GetEntries()[0].instanceID, 42);

    log.Clear();
    LODGroup zeroSize = MakeGroup({0.5f}, kLODFadeCrossFade);
    // The width is set so that the zero fade word below can only come from the group's size.
    zeroSize.levels[0].fadeTransitionWidth = 0.5f;
    manager.UpdateGroupEntry(1, zeroSize, Vector3f::zero, 0.0f);
    EXPECT_EQ(manager.GetEntries()[1].fadeWords[0], 0.0f) << "a group of size 0 never fades";
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(LODGroupManagerModule, TheRenderingModuleMakesTheManagerThatAnswersCulling)
{
    ASSERT_EQ(GetLODGroupManagerPtr(), nullptr);
    CreateLODGroupManager();
    ASSERT_NE(GetLODGroupManagerPtr(), nullptr);
    EXPECT_EQ(GetLODGroupManagerPtr()->GetManagerIndex(), 0);
    LODGroup group = MakeGroup({0.5f});
    GetLODGroupManagerPtr()->UpdateGroupEntry(1, group, Vector3f::zero, 1.0f);

    CullingParameters parameters{};
    parameters.lodParameters = CameraAt(1.0f);
    parameters.cameraInstanceID = 5;
    dynamic_array<LODManagerCameraData> lodData(kMemTempAlloc);
    ComputeLODDataForCulling(parameters, lodData);
    ASSERT_EQ(lodData.size(), 1u);
    // The placeholder counts too, so one group at index 1 makes two elements.
    ASSERT_EQ(lodData[0].count, 2);
    EXPECT_EQ(lodData[0].activeMasks[1], 0b01);

    DestroyLODGroupManager();
    EXPECT_EQ(GetLODGroupManagerPtr(), nullptr);
    // The call appends, so the earlier element has to go before the list can show that nothing was
    // added.
    lodData.clear();
    ComputeLODDataForCulling(parameters, lodData);
    EXPECT_TRUE(lodData.empty()) << "without the manager every level is active";
}

namespace
{
// Groups on transforms of test game objects, with the job system's workers running.
class LODGroupTransformTest : public testing::Test
{
protected:
    LODGroupTransformTest()
    {
        StartGameObjectClasses();
        GetEngineMessageHandler().BuildSupportTable();
        DestroyJobSystem();
        // Set between the two calls so that the source is in place when the new job system is
        // created.
        SetJobProcessorCountSource([] { return 3; });
        CreateJobSystem();
    }
    ~LODGroupTransformTest() override
    {
        // The objects go first, while the message handler and the job system still exist. The
        // processor count source is reset last, so the 3 does not reach later tests.
        DestroyTestGameObjects(m_GameObjectIDs);
        GetEngineMessageHandler().Cleanup();
        DestroyJobSystem();
        SetJobProcessorCountSource(nullptr);
    }
    GameObject& MakeGameObject(const Vector3f& position) { return MakeTestGameObject(m_GameObjectIDs, position); }

private:
    std::vector<int> m_GameObjectIDs;
};
} // namespace

TEST_F(LODGroupTransformTest, MovedGroupsTakeTheirPointsFromTheJobAndScaledOnesTheirSize)
{
    LODGroupManager manager;
    std::vector<LODGroup> groups;
    // Entries keep the address of their group, so the vector must not reallocate while it grows.
    groups.reserve(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject& gameObject = MakeGameObject(Vector3f(float(i), 0.0f, 0.0f));
        gameObject.Activate();
        LODGroup& group = groups.emplace_back(MakeGroup({0.5f}));
        group.localReferencePoint = Vector3f(0.0f, 1.0f, 0.0f);
        group.transform = static_cast<Transform*>(gameObject.QueryTransform());
        manager.UpdateGroupEntry(i + 1, group, Vector3f::zero, 1.0f);
    }
    // Handles whatever changes the set-up left pending, so that the second update answers to the
    // three changes below.
    manager.UpdateDirtyGroups();
    groups[0].transform->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    groups[2].transform->SetPosition(Vector3f(0.0f, 0.0f, 7.0f));
    groups[1].transform->SetLocalScale(Vector3f(1.0f, -3.0f, 2.0f));
    manager.UpdateDirtyGroups();

    const LODGroupEntry& first = manager.GetEntry(1);
    EXPECT_EQ(first.worldReferencePoint, Vector3f(0.0f, 1.0f, 5.0f));
    EXPECT_EQ(first.worldSize, 1.0f) << "a move keeps the size";
    EXPECT_EQ(manager.GetEntry(3).worldReferencePoint, Vector3f(0.0f, 1.0f, 7.0f));
    const LODGroupEntry& scaled = manager.GetEntry(2);
    // The scale turns the local point (0, 1, 0) into (0, -3, 0), and the position adds (1, 0, 0).
    EXPECT_EQ(scaled.worldReferencePoint, Vector3f(1.0f, -3.0f, 0.0f));
    EXPECT_EQ(scaled.worldSize, 3.0f) << "the largest absolute component of the world scale";
    // The new size reaches the thresholds as well: 3 / 0.5 is 6.
    EXPECT_EQ(scaled.thresholds[0], 6.0f);
}
