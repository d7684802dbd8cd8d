// Creature groups in a played scene: the pool and the active count by the
// activity, the cloud's random points, the perches within reach (and those
// announced later), members roaming, approaching a free perch (one at a
// time), resting and flying on, and the per-quarter variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Game/Creatures/CreatureGroup.h"
#include "Game/Creatures/FlockMember.h"
#include "Game/Creatures/Tests/CreatureScenes.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/World/PerchLine.h"
#include "Runtime/Export/Core/Transform.h"

namespace creature_test
{
namespace
{
using FenraEngine::Vector3;
using Game::CreatureGroup;
using Game::FlockMember;
using Game::GroupMember;
using Game::GroupMemberSettings;
using Game::GroupMemberState;
using Game::GroupVariant;

// Plays a scene with one creature group, a perch in reach, one out of reach and one that starts
// switched off. SetUp keeps the started group; the tests then roll it anew by disabling and
// enabling it, or step frames so that its members change state. The group collects the perches,
// and a member claims one through the perch's flag and gives it up when it flies on. The time of
// day picks the variant that scales the members' base values, where a factor f multiplies by f +
// 1.
GroupVariant* Variant(int32_t quarter, float factor)
{
    auto* variant = orrery::New<GroupVariant>();
    variant->dayQuarter = quarter;
    variant->speedFactor = variant->turnFactor = variant->animatorFactor = variant->landedFactor = variant->roamFactor = factor;
    return variant;
}

class CreatureGroupPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        scene.AddGameObject("Lighting", {SceneDocument::Script("LightingManager", R"("timeOfDay": 30)")});
        scene.AddGameObject("Registry", {SceneDocument::Script("FlockRegistry")});
        // The holder is switched off, so the member prefab below it stays inactive in the scene
        // and only serves as the source for the pool.
        const auto prefabs = scene.AddGameObject("Prefabs", {}, "{}", false);
        // In quarter 1 (time of day 30) every base value doubles (factor 1); quarter 2 keeps them.
        // The loaded current variant is a blank one of quarter 0.
        const auto member = scene.AddGameObject(
            "Member",
            {SceneDocument::Script("GroupMember", R"("settings": {"variants": [
                {"dayQuarter": 1, "speedFactor": 1, "turnFactor": 1, "animatorFactor": 1, "landedFactor": 1, "roamFactor": 1},
                {"dayQuarter": 2}]})")},
            R"({"m_Father": )" + SceneDocument::Reference(prefabs.transform) + "}");
        // Two units from the group at (0, 10), while the other perch is 100 away. With secondFlag
        // 0 a perch does not sway, so its target is exactly its position.
        scene.AddGameObject("Near", {SceneDocument::Script("FlockMember", R"("secondFlag": 0)")}, At(2, 10));
        scene.AddGameObject("Far", {SceneDocument::Script("FlockMember", R"("secondFlag": 0)")}, At(100, 10));
        // An active parent for the inactive perch, which a test later finds by searching the
        // children of this object.
        const auto lateHolder = scene.AddGameObject("LateHolder", {});
        scene.AddGameObject("Late", {SceneDocument::Script("FlockMember", R"("secondFlag": 0)")},
                            R"({"m_LocalPosition": {"x": -1, "y": 10, "z": 0}, "m_Father": )" +
                                SceneDocument::Reference(lateHolder.transform) + "}",
                            false);
        scene.AddGameObject("Group", {SceneDocument::Script("CreatureGroup", R"("memberPrefab": )" +
                                                                                  SceneDocument::Reference(member.gameObject))},
                            At(0, 10));
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Group = ComponentOf<CreatureGroup>("Group");
    }

    // Disabled and enabled again: the radius, the count and the active members rolled anew.
    void Reenable()
    {
        // Setting enabled to the value it already has raises nothing, so it must go off before it
        // goes on. The group rolls inside the second call; no frame is needed.
        m_Group->set_enabled(false);
        m_Group->set_enabled(true);
    }
    int ActiveMembers()
    {
        // Counts the objects that are really switched on, so that the result can be held against
        // the group's own activeCount.
        return static_cast<int>(std::count_if(m_Group->members->begin(), m_Group->members->end(),
                                              [](GroupMember* m) { return m->get_gameObject()->get_activeSelf(); }));
    }
    static void SetActivity(CreatureGroup* group, float activity)
    {
        // Both keys have the same value, so the activity does not depend on the time at which the
        // curve is read. The number of active members follows only at the next enable.
        group->activityCurve = FenraEngine::AnimationCurve::Linear(0.0f, activity, 1.0f, activity);
    }

    GameTestScene m_Game;
    CreatureGroup* m_Group = nullptr;
};

// The factor on the rolled count is 3 x activity + 1, so 1 at rest and 4 at full activity.
TEST_F(CreatureGroupPlayerTest, TheActivityScalesTheActiveCountOfTheEighteenPooledMembers)
{
    ASSERT_EQ(m_Group->GetPoolSize(), 18);
    ASSERT_EQ(m_Group->members->GetLength(), 18);
    ASSERT_EQ(m_Group->memberSettings->GetLength(), 18) << "generated, one per slot";
    for (GroupMember* member : *m_Group->members)
        EXPECT_EQ(member->group, m_Group);
    struct Case
    {
        float activity;
        int factor;
    };
    for (const Case c : {Case{0, 1}, Case{1, 4}})
    {
        SetActivity(m_Group, c.activity);
        // Count and radius are random, so the bounds are checked over several rolls.
        for (int roll = 0; roll < 12; ++roll)
        {
            Reenable();
            EXPECT_GE(m_Group->count, 2);
            EXPECT_LE(m_Group->count, 5) << "the upper bound 6 excluded";
            EXPECT_EQ(m_Group->activeCount, c.factor * m_Group->count) << "activity " << c.activity;
            // With a count of 5 at activity 1 the group asks for 20 members, more than the pool
            // holds, and 18 are switched on.
            EXPECT_EQ(ActiveMembers(), std::min(m_Group->activeCount, 18));
            EXPECT_GE(m_Group->radius, 3.0f);
            EXPECT_LE(m_Group->radius, 5.0f);
        }
    }
    m_Group->set_enabled(false);
    EXPECT_EQ(ActiveMembers(), 0) << "all switched off, also with 20 active";
    EXPECT_EQ((*m_Group->members)[0]->state, GroupMemberState::Idle);
}

// The activity is read at each call, so unlike the member count it needs no new enable here.
TEST_F(CreatureGroupPlayerTest, RandomPointsWidenAndRiseWithTheActivity)
{
    for (float activity : {0.0f, 1.0f})
    {
        SetActivity(m_Group, activity);
        const float r = m_Group->radius;
        const float spread = r * (3.0f * activity + 1.0f);
        for (int i = 0; i < 50; ++i)
        {
            // Takes away the centre of the cloud, leaving the offset. With radius 4 and activity 1
            // the centre is at 10 + 12 = 22 and the points reach 16 to each side; at activity 0
            // they are 10 and 4.
            const Vector3 point = m_Group->GetRandomPoint() - Vector3(0, 10 + r * 3.0f * activity, 0);
            EXPECT_LE(std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z)}), spread + 1e-4f) << activity;
        }
    }
}

TEST_F(CreatureGroupPlayerTest, PerchesWithinReachAreCollectedAndFollowTheRegistrysAnnouncements)
{
    FlockMember* nearPerch = ComponentOf<FlockMember>("Near");
    ASSERT_EQ(m_Group->perches->get_Count(), 1);
    EXPECT_EQ(m_Group->perches->get_Item(0), nearPerch) << "the far perch is out of reach";

    // The true includes inactive objects; without it the search would miss this perch.
    auto* held = Named("LateHolder")->GetComponentsInChildren<FlockMember>(true);
    ASSERT_EQ(held->GetLength(), 1);
    FenraEngine::GameObject* lateObject = (*held)[0]->get_gameObject();
    lateObject->SetActive(true);
    // No frame runs between the switch and the check, so the list must change within the enable
    // itself.
    EXPECT_EQ(m_Group->perches->get_Count(), 2) << "announced on its enable";
    lateObject->SetActive(false);
    EXPECT_EQ(m_Group->perches->get_Count(), 1) << "and removed on its disable";
    // Disabling empties the list, and the perch enabled afterwards must not get back in.
    m_Group->set_enabled(false);
    EXPECT_EQ(m_Group->perches->get_Count(), 0);
    lateObject->SetActive(true);
    EXPECT_EQ(m_Group->perches->get_Count(), 0) << "a disabled group no longer listens";
}

// Makes all active members due at once, so that they compete for the single perch in reach.
TEST_F(CreatureGroupPlayerTest, OneMemberAtATimeApproachesAFreePerchRestsAndFliesOn)
{
    FlockMember* perch = ComponentOf<FlockMember>("Near");
    int approaching = 0;
    GroupMember* lander = nullptr;
    // A roam timer at 0 makes the member look for a perch in the next frame. Inactive pool members
    // are left alone.
    for (GroupMember* member : *m_Group->members)
        if (member->get_gameObject()->get_activeSelf())
            member->settings->roamTimer = 0.0f;
    m_Game.RunFrames(1);
    for (GroupMember* member : *m_Group->members)
        if (member->state == GroupMemberState::Approaching)
        {
            ++approaching;
            lander = member;
        }
    // Fatal, because the lines below use lander, which is null if no member approached.
    ASSERT_EQ(approaching, 1) << "the first claims the only perch; the others find it taken";
    // A cleared flag means the perch is taken.
    EXPECT_FALSE(perch->stateFlag);
    EXPECT_EQ(lander->targetPerch, perch);
    EXPECT_EQ(lander->target, perch->GetTargetPosition());

    // RunUntil stops after 10 s at the latest, so a result below 10 means the state was reached.
    EXPECT_LT(RunUntil(m_Game, [lander] { return lander->state == GroupMemberState::Landed; }, 10.0f), 10.0f);
    // The factor 1 of the variant gives base x (1 + 1). The tolerance leaves room for time that
    // has already run off the timer.
    EXPECT_NEAR(lander->settings->landedTimer, lander->settings->landedTime * 2.0f, 0.1f)
        << "the landed time doubled by quarter 1's variant";
    // The position is checked one frame after the landing, when the landed member has been placed
    // on its perch.
    m_Game.RunFrames(1);
    EXPECT_EQ(lander->get_transform()->get_position(), perch->GetTargetPosition()) << "it sits on the perch";
    EXPECT_LT(RunUntil(m_Game, [lander] { return lander->state == GroupMemberState::Roaming; }, 10.0f), 10.0f);
    EXPECT_EQ(lander->targetPerch, nullptr);
    // Free again once it flies on; another member whose roam time came in the same frame may have taken it at once.
    GroupMember* taker = nullptr;
    for (GroupMember* member : *m_Group->members)
        if (member != lander && member->targetPerch == perch && member->state == GroupMemberState::Approaching)
            taker = member;
    EXPECT_TRUE(perch->stateFlag || taker != nullptr) << "free again once it flies on";
}

// Works on settings that belong to no member, so nothing but the time of day changes the variant.
// Each answer depends on the variant chosen before it, so the order of the cases counts.
TEST_F(CreatureGroupPlayerTest, TheVariantOfTheDayQuarterScalesTheBaseValues)
{
    Game::LightingManager* lighting = Game::LightingManager::get_Instance();
    auto* settings = orrery::New<GroupMemberSettings>();
    settings->variants = orrery::List<GroupVariant*>::New();
    settings->variants->Add(Variant(1, 0.5f));
    // Two variants share quarter 2 and the first one wins: speed 2 x (-0.5 + 1) = 1, where the
    // second would give 2 x 4 = 8.
    settings->variants->Add(Variant(2, -0.5f));
    settings->variants->Add(Variant(2, 3.0f));
    settings->speed = 2.0f;
    settings->roamInterval = 4.0f;
    struct Case
    {
        float timeOfDay;
        bool selects;
        float speed;
    };
    // Quarters: below 25, 50, 75, else 3; a quarter without a variant keeps the last one and answers true every time.
    const Case cases[] = {{30, true, 3.0f}, {49.9f, false, 3.0f}, {50, true, 1.0f}, {74, false, 1.0f},
                          {80, true, 1.0f}, {90, true, 1.0f},     {10, true, 1.0f}};
    for (const Case& c : cases)
    {
        lighting->timeOfDay = c.timeOfDay;
        // True at 30, as quarter 1 is newly chosen, then false at 49.9 in the same quarter. At 80,
        // 90 and 10 no variant fits, so the speed stays at 1.
        EXPECT_EQ(settings->SelectVariant(), c.selects) << "time of day " << c.timeOfDay;
        EXPECT_FLOAT_EQ(settings->GetSpeed(), c.speed) << "time of day " << c.timeOfDay;
    }
    EXPECT_FLOAT_EQ(settings->GetRoamInterval(), 2.0f) << "4 x (-0.5 + 1)";

    auto* copy = orrery::New<GroupMemberSettings>();
    copy->CopyValuesFrom(settings);
    // The copy holds the base speed 2, not the scaled 1 that GetSpeed gives at this point.
    EXPECT_FLOAT_EQ(copy->speed, 2.0f);
    EXPECT_EQ(copy->variants, nullptr) << "values only, not the variants";
}

TEST_F(CreatureGroupPlayerTest, ASwayingPerchMovesItsTargetByTheBumpAndTheWind)
{
    // No player: the bump is sin(clamp01((x + 25) / 20) x 3.14) x 0.6 x the fast weight.
    Game::LightingManager::GetStatics().windStrength = 0.0f;
    // (-15 + 25) / 20 = 0.5, so the bump is sin(1.57) x 0.6, close to its peak, and x ends near
    // -14.4.
    const Vector3 calm = Game::PerchLine::GetPointAt(Vector3(-15, 3, 1), 1.0f, 1.0f);
    EXPECT_NEAR(calm.x, -15.0f + std::sin(1.57f) * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(calm.y, 3.0f) << "no wind: only the bump moves x";
    EXPECT_FLOAT_EQ(calm.z, 1.0f);
    EXPECT_FLOAT_EQ(Game::PerchLine::GetPointAt(Vector3(-15, 3, 1), 1.0f, 0.0f).x, -15.0f) << "the bump is the fast weight's";

    Game::LightingManager::GetStatics().windStrength = 50.0f;
    const Vector3 windy = Game::PerchLine::GetPointAt(Vector3(-15, 3, 1), 1.0f, 1.0f);
    EXPECT_NE(windy.y, 3.0f);
    // The wind is a static value, so it is set back to 0 before the perch is checked.
    Game::LightingManager::GetStatics().windStrength = 0.0f;

    FlockMember* perch = ComponentOf<FlockMember>("Near");
    EXPECT_EQ(perch->GetTargetPosition(), Vector3(2, 10, 0)) << "a perch that does not sway";
    // With the flag set, the perch passes its position through the sway.
    perch->secondFlag = true;
    perch->tint = FenraEngine::Color(0, 0, 0, 1);
    // At x 2 the clamped term is 1. As 3.14 is a little short of pi, the bump is about 0.001 and
    // not 0, which the tolerance of 1e-5 can still tell apart.
    EXPECT_NEAR(perch->GetTargetPosition().x, 2.0f + std::sin(3.14f) * 0.6f, 1e-5f);
}

// Mesh, filter list and colour are all put in place by hand before ApplyColor, which reads them.
TEST_F(CreatureGroupPlayerTest, AMemberShowsATintedCopyOfItsMesh)
{
    GroupMember* member = (*m_Group->members)[0];
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    // Colours are stored per vertex, so three vertices must give three colours; their positions do
    // not matter.
    mesh->set_vertices(orrery::ArrayOf<Vector3>::New(3));
    auto* filter = member->get_gameObject()->AddComponent<FenraEngine::MeshFilter>();
    member->meshFilters = orrery::ArrayOf<FenraEngine::MeshFilter*>::New(1);
    (*member->meshFilters)[0] = filter;
    member->mesh = mesh;
    member->settings->color = FenraEngine::Color(0.25f, 0.5f, 0.75f, 1.0f);
    member->ApplyColor();
    // The member now holds a new mesh, and the filter must show that same one, so the source mesh
    // is no longer in use by either.
    EXPECT_NE(member->mesh, mesh);
    EXPECT_EQ(filter->get_sharedMesh(), member->mesh);
    auto* colors = member->mesh->get_colors();
    ASSERT_EQ(colors->GetLength(), 3);
    for (const FenraEngine::Color& color : *colors)
        EXPECT_EQ(color, FenraEngine::Color(0.25f, 0.5f, 0.75f, 1.0f));
}
}
}
