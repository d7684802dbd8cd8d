// A finch of the built game that settles under a grind rail lands on the rail, through the real start-up and the
// player's frame: the rail takes it among its items, its mesh switcher puts its model back to the default mesh, which
// is its palette's recoloured copy (not the key-coloured source), and it sits on the rail's line as the rail sways.
#include <gtest/gtest.h>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/MeshPalette.h"
#include "Game/Creatures/Perches.h"
#include "Game/Flow/GameController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Game/World/RailItem.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

class GameRailFinchPlayerTest : public PlayedGameTest
{
protected:
    void AfterFrame() override
    {
        if (GameState() != GameController::kPlaying)
            return;
        for (BirdFlight* bird : *PerchRegistry::get_Instance()->birds)
            if (bird->get_gameObject()->get_activeInHierarchy() && bird->state == BirdState::Perched &&
                Live(bird->railItem) && bird->railItem->attached &&
                Live(bird->railItem->lineRenderer))
                WatchOnTheRail(*bird);
    }

    void WatchOnTheRail(BirdFlight& bird)
    {
        RailItem* item = bird.railItem;
        ItemMeshSwitcher* switcher = item->meshSwitcher;
        ASSERT_TRUE(Live(switcher)) << "the finch's rail item carries its mesh switcher";
        MeshPaletteEntry* model = bird.meshPalette->entries->get_Item(0);
        EXPECT_EQ(switcher->meshFilter->get_sharedMesh(), switcher->defaultMesh) << "reset to its default mesh";
        EXPECT_EQ(switcher->defaultMesh, model->instance) << "the default is the palette's recoloured copy";
        EXPECT_NE(model->instance, model->sourceMesh);
        // Seated on its line between the point at or left of it and the next, lifted by its offset, from the frame
        // it lands on the rail.
        FenraEngine::LineRenderer* line = item->lineRenderer;
        ASSERT_TRUE(item->segment >= 0 && item->segment + 1 < line->get_positionCount());
        const Vector3 a = line->GetPosition(item->segment), b = line->GetPosition(item->segment + 1);
        const Vector3 onTheLine = a + (b - a) * item->fraction + item->offset;
        const Vector3 at = bird.get_transform()->get_position();
        EXPECT_NEAR(at.x, onTheLine.x, 0.001f);
        EXPECT_NEAR(at.y, onTheLine.y, 0.001f);
        m_OnARail = true;
    }

    bool m_OnARail = false;
};

// A new player's first run: a finch that settles under a rail (with seed 5 since the weather's storm came into the
// first run) lands on it.
TEST_F(GameRailFinchPlayerTest, AFinchThatLandsOnARailRidesItsLineInItsPalettesColours)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    SeedTheRun(5);
    RideTheFirstRun(9000, [this] { return m_OnARail; });
    EXPECT_TRUE(m_OnARail) << "a finch perched on a rail";
}
}
}
