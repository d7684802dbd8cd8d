// The segment list in a played scene: segments added from templates and
// appended ready-made, generated on demand from the terrain manager's
// current zone, dropped, rewound and relinked; its errors logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/World/SeededSequence.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/LogCapture.h"

namespace world_test
{
namespace
{
using Game::SegmentTemplate;
using Game::TerrainManager;
using Game::TerrainSegment;
using Game::TerrainSegmentList;

// The list is not handed to the manager, so a test can fill and cut it without touching the live
// one. The coordinates are the point where the first segment starts.
TerrainSegmentList* NewList(float x, float y)
{
    auto* list = orrery::New<TerrainSegmentList>();
    list->Construct(x, y);
    return list;
}

class SegmentListPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        // Zone 0 deals out its templates in order and zone 1 picks one of them; the last argument
        // of AddZone makes the difference. Tests choose between them through the manager's
        // zoneIndex, and the lengths 100, 50 and 20 recur in their sums.
        const int64_t inOrder = AddZone(scene, {FixedTemplate("Down", 100, -10), FixedTemplate("Up", 50, 5),
                                                FixedTemplate("Flat", 20, 0)},
                                        true);
        const int64_t oneOf = AddZone(scene, {FixedTemplate("Long", 80, -4), FixedTemplate("Short", 10, 1)}, false);
        AddTerrainManager(scene, {inOrder, oneOf});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
        m_Game.RunFrames(1);
        m_Manager = TerrainManager::get_Instance();
        ASSERT_NE(m_Manager, nullptr);
    }

    SegmentTemplate* Template(int zone, int index)
    {
        return (*m_Manager->zones)[zone]->templates->get_Item(index);
    }

    GameTestScene m_Game;
    TerrainManager* m_Manager = nullptr;
};

TEST_F(SegmentListPlayerTest, TheManagersAwakeMakesTheListAndAddedSegmentsChainFromTheStart)
{
    TerrainSegmentList* made = TerrainManager::get_segments();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_Count(), 1) << "the manager's Start made the anchor live";

    TerrainSegmentList* list = NewList(0, 0);
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_FALSE(list->HasIndex(0));
    // AddSegment returns the index of the new segment, which for a list filled from empty equals
    // its serial. The two part once segments are dropped from the front.
    EXPECT_EQ(list->AddSegment(Template(0, 0)), 0);
    TerrainSegment first = list->GetSegment(0);
    EXPECT_EQ(first.serial, 0);
    EXPECT_EQ(first.endX, 100.0f);
    EXPECT_EQ(first.endY, -10.0f);
    EXPECT_EQ(first.easeKind, 10);
    EXPECT_FALSE(first.gap);
    EXPECT_EQ(list->AddSegment(Template(0, 1)), 1);
    const TerrainSegment second = list->GetSegment(1);
    EXPECT_EQ(second.serial, 1);
    EXPECT_EQ(second.endX, 150.0f);
    EXPECT_EQ(second.endY, -5.0f);
    // A segment stores its end and its size; the start follows from them, 150 - 50 = 100, which
    // must be the end of the segment before.
    EXPECT_EQ(second.get_StartX(), 100.0f);

    const FenraEngine::Bounds box = second.GetBounds();
    // The box spans the start (100, -10) and the end (150, -5), so its centre is (125, -7.5). Its
    // depth of 1 keeps it from being flat.
    EXPECT_EQ(box.get_center().x, 125.0f);
    EXPECT_EQ(box.get_center().y, -7.5f);
    EXPECT_EQ(box.get_size().z, 1.0f);
    EXPECT_EQ(second.get_Size().x, 50.0f);
    EXPECT_EQ(second.get_EndPoint().y, -5.0f);
}

TEST_F(SegmentListPlayerTest, AnInOrderZoneAddsWholePassesOfItsTemplates)
{
    struct Case
    {
        int index;
        int added;
    };
    // Asking for an index fills the list in whole passes of three templates: index 6 needs seven
    // segments and gets nine, index 5 needs six and gets just those, index 0 gets three.
    for (const Case c : {Case{6, 9}, Case{5, 6}, Case{0, 3}})
    {
        m_Manager->zoneIndex = 0;
        TerrainSegmentList* list = NewList(0, 0);
        const TerrainSegment segment = list->GetSegment(c.index);
        EXPECT_EQ(list->get_Count(), c.added) << "index " << c.index;
        EXPECT_EQ(segment.serial, c.index);
        // Templates in turn: 100, 50, 20 along x.
        const float lengths[] = {100, 50, 20};
        // The lengths are added up in the same turn as the templates: index 6 ends at 2 * 170 +
        // 100 = 440.
        float endX = 0;
        for (int i = 0; i <= c.index; ++i)
            endX += lengths[i % 3];
        EXPECT_EQ(segment.endX, endX) << "index " << c.index;
    }
}

TEST_F(SegmentListPlayerTest, AZoneNotInOrderUsesOneTemplateForAllMissingSegments)
{
    m_Manager->zoneIndex = 1;
    TerrainSegmentList* list = NewList(0, 0);
    // Four segments are missing and one pick serves them all. Unlike the ordered zone this one
    // adds no more than were asked for.
    list->GetSegment(3);
    ASSERT_EQ(list->get_Count(), 4);
    // The pick may be the template of 80 or that of 10, so the others are compared with the first
    // segment and not with a fixed number.
    const float size = list->GetSegment(0).sizeX;
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(list->GetSegment(i).sizeX, size);
}

TEST_F(SegmentListPlayerTest, DroppingRewindingAndRelinkingKeepTheChain)
{
    m_Manager->zoneIndex = 1;
    TerrainSegmentList* list = NewList(0, 0);
    list->GetSegment(4);
    // current is the index of the last live segment, one less than the count.
    ASSERT_EQ(list->current, 4);
    const TerrainSegment oldSecond = list->GetSegment(2);
    const float endX = list->lastEndX;

    list->RemoveFirst(0);
    EXPECT_EQ(list->current, 4) << "0 drops nothing";
    // Two of five go: the old index 2 becomes 0 and current falls from 4 to 2. Indexes shift but
    // serials stay with their segments, so the serial is what identifies one across a drop.
    list->RemoveFirst(2);
    EXPECT_EQ(list->current, 2);
    EXPECT_EQ(list->GetSegment(0).serial, oldSecond.serial);
    EXPECT_EQ(list->lastEndX, endX) << "the running end stays";
    EXPECT_EQ(list->nextSerial, 5);

    // Rewinding to 1 makes the next segment take index 2 again. It must chain from the end of the
    // segment kept at 1, not from the running end of those cut off, or a hole would open in the
    // ground.
    list->SetCurrent(1);
    const TerrainSegment kept = list->GetSegment(1);
    list->AddSegment(Template(0, 2));
    const TerrainSegment next = list->GetSegment(2);
    EXPECT_EQ(next.get_StartX(), kept.endX);
    EXPECT_EQ(next.get_StartY(), kept.endY);
    EXPECT_EQ(next.serial, 5) << "serials only grow";

    // The first record is the anchor and is left as it is, so an array of one has nothing to
    // relink.
    auto* single = orrery::ArrayOf<TerrainSegment>::New(1);
    (*single)[0].serial = 7;
    (*single)[0].SetEnd(3, 4);
    TerrainSegmentList::RelinkArray(single);
    EXPECT_EQ((*single)[0].serial, 7);
    EXPECT_EQ((*single)[0].endX, 3.0f);

    auto* chain = orrery::List<TerrainSegment>::New();
    for (int i = 0; i < 3; ++i)
    {
        TerrainSegment segment{};
        segment.sizeX = 10.0f * (i + 1);
        segment.sizeY = 1.0f;
        segment.easeKind = i;
        chain->Add(segment);
    }
    // The anchor's end is set by hand, and its own size of 10 plays no part. The others add their
    // sizes to it: x goes 5 + 20 = 25, then 25 + 30 = 55, and y 5 + 1 + 1 = 7.
    chain->get_Item(0).SetEnd(5, 5);
    TerrainSegmentList::RelinkList(chain);
    EXPECT_EQ(chain->get_Item(1).endX, 25.0f);
    EXPECT_EQ(chain->get_Item(2).endX, 55.0f);
    EXPECT_EQ(chain->get_Item(2).endY, 7.0f);
    EXPECT_EQ(chain->get_Item(2).serial, 1);
    EXPECT_EQ(chain->get_Item(2).easeKind, 2) << "other fields unchanged";
}

TEST_F(SegmentListPlayerTest, AppendedSegmentsAreReanchoredAndKeepTheirItemFields)
{
    TerrainSegmentList* list = NewList(10, 20);
    auto* ready = orrery::ArrayOf<TerrainSegment>::New(2);
    (*ready)[0].sizeX = 30;
    (*ready)[0].sizeY = -3;
    (*ready)[0].gap = true;
    (*ready)[0].kindItem = true;
    (*ready)[0].gapItemKind = 2;
    (*ready)[0].hasPattern = true;
    (*ready)[0].SetEnd(999, 999);
    (*ready)[1].sizeX = 5;
    // Returns the index of the last segment appended. The ends of 999 set above are overwritten
    // from the list's start at (10, 20): the first ends at (40, 17), the second at x 45.
    EXPECT_EQ(list->AppendSegments(ready), 1);
    EXPECT_EQ((*ready)[0].endX, 40.0f) << "the caller's record is re-anchored too";
    EXPECT_EQ((*ready)[1].serial, 1);
    const TerrainSegment gap = list->GetSegment(0);
    EXPECT_EQ(gap.endY, 17.0f);
    EXPECT_TRUE(gap.gap && gap.kindItem && gap.hasPattern);
    EXPECT_EQ(gap.gapItemKind, 2);
    EXPECT_EQ(list->lastEndX, 45.0f);

    list->AddSegment(Template(0, 2));
    const TerrainSegment added = list->GetSegment(2);
    // A segment made from a template starts with these flags off, whatever the appended ones
    // before it carried.
    EXPECT_FALSE(added.gap || added.hasPattern || added.managerFlag);

    const std::string text = list->GetDebugText(false)->ToUtf8();
    EXPECT_NE(text.find("gap"), std::string::npos) << text;
    EXPECT_NE(text.find("serial 2"), std::string::npos) << text;
    // One line for each of the three segments.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(list->ToString()->ToUtf8(), text);
    EXPECT_NE(list->GetDebugText(true)->ToUtf8(), text);
}

TEST_F(SegmentListPlayerTest, IndexesBeyondTheSlotsAndZonesWithoutTemplatesAreLoggedAndChangeNothing)
{
    TerrainSegmentList* list = NewList(0, 0);
    list->GetSegment(2);
    {
        LogCapture log;
        // The slots are 0 to 49, so 50 is the first index outside. The call must return a usable
        // segment and add none on the way.
        const TerrainSegment last = list->GetSegment(50);
        EXPECT_TRUE(log.HasMessage("beyond the list's 50 slots"));
        EXPECT_EQ(last.serial, 2) << "the last live segment";
        EXPECT_EQ(list->current, 2);
    }
    list->GetSegment(49);
    ASSERT_EQ(list->current, 49);
    {
        // A capture of its own, so the same message logged in the block above cannot satisfy this
        // check.
        LogCapture log;
        list->AddSegment(Template(0, 0));
        EXPECT_TRUE(log.HasMessage("beyond the list's 50 slots")) << "a full list refuses";
        EXPECT_EQ(list->current, 49);
    }
    // The manager has two zones, so index 5 names none. That is treated like a zone without
    // templates: logged, with the list left empty.
    m_Manager->zoneIndex = 5;
    TerrainSegmentList* empty = NewList(0, 0);
    LogCapture log;
    empty->GetSegment(0);
    EXPECT_TRUE(log.HasMessage("no segment templates"));
    EXPECT_EQ(empty->get_Count(), 0);
}
}
}
