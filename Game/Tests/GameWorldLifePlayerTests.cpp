// The built game's world over a long run, through the real start-up and the player's frame: the run crosses from
// its first biome into the next (each reached biome counts as the furthest one, whose title the HUD shows), and the
// lighting's weather cycle brings a weather in; foxes walk the ground, their silhouettes laid on it, a hare paces the rider,
// crows fly up as the rider nears them and rocks' spawn points set gems beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Classes/InputScript.h"
#include "Game/Creatures/PacerCreature.h"
#include "Game/Creatures/PerchingBird.h"
#include "Game/Creatures/WanderingCreature.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Util/Live.h"
#include "Game/World/BiomeList.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/RandomSpawnPoint.h"
#include "Game/World/SpriteSilhouettes.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using State = GameController::GameState;

using FenraEngine::Object;

// The creatures a run met, gathered frame by frame.
struct CreatureSightings
{
    int foxesWalkingInView = 0, hareFramesPacing = 0, crowsPerched = 0, gemsSpawned = 0;
    bool foxDrawn = false, foxShadowLaid = false;
    std::set<PerchingBird*> crowsEscaping;
    std::set<FenraEngine::GameObject*> gems;

    void Watch()
    {
        foxesWalkingInView = std::max(foxesWalkingInView, WanderingCreature::GetStatics().walkingInView);
        for (PacerCreature* hare : *Object::FindObjectsOfType<PacerCreature>())
            hareFramesPacing += hare->speed > 0.0f && hare->inView ? 1 : 0;
        for (PerchingBird* crow : *Object::FindObjectsOfType<PerchingBird>())
        {
            crowsPerched += crow->state == PerchingState::Perched ? 1 : 0;
            if (crow->state == PerchingState::Escaping)
                crowsEscaping.insert(crow);
        }
        for (RandomSpawnPoint* spot : *Object::FindObjectsOfType<RandomSpawnPoint>())
            if (Live(spot->spawned))
                gems.insert(spot->spawned);
        gemsSpawned = static_cast<int>(gems.size());
    }
};

// The fox's fur (the world sheet's cells), tinted by its palette and the lighting.
bool IsFoxFur(const uint8_t* p)
{
    return p[0] > 130 && p[0] - p[1] > 50 && p[1] > 60 && p[1] - p[2] > 30;
}

class GameWorldLifePlayerTest : public PlayedGameTest
{
protected:
    // Captures a frame while a fox walks in the middle of the view and counts its fur's pixels about it.
    bool CaptureAFox()
    {
        FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
        for (WanderingCreature* fox : *Object::FindObjectsOfType<WanderingCreature>())
        {
            const FenraEngine::Vector3 at = view->WorldToViewportPoint(fox->get_transform()->get_position());
            if (fox->state != CreatureState::Walking || at.x < 0.1f || at.x > 0.9f || at.y < 0.1f || at.y > 0.9f)
                continue;
            camera_test::CapturedFrame picture;
            TemporaryFolder frames;
            if (!camera_test::CaptureOneFrame(m_Game, frames.Path(), picture))
                return false;
            const FenraEngine::Vector3 onScreen = view->WorldToScreenPoint(fox->get_transform()->get_position());
            int fur = 0;
            for (int y = -40; y <= 40; ++y)
                for (int x = -40; x <= 40; ++x)
                {
                    const int px = std::clamp(static_cast<int>(onScreen.x) + x, 0, picture.width - 1);
                    const int py = std::clamp(picture.height - 1 - static_cast<int>(onScreen.y) + y, 0, picture.height - 1);
                    fur += IsFoxFur(picture.At(px, py)) ? 1 : 0;
                }
            return fur > 20;
        }
        return false;
    }

    // Whether the walking fox's silhouette is shown, drawn by a batch of its own, and laid on the ground under it:
    // the quad's two corners nearest the ground line stay on the terrain, the two others are folded towards the
    // viewer (the fox's height made depth) and lie lower on the lip.
    static bool FoxShadowLiesOnTheGround(WanderingCreature* fox)
    {
        auto* shadow = fox->GetComponentInChildren<MeshSpriteSilhouette>();
        if (shadow == nullptr || !Live(shadow->copyObject) ||
            !shadow->copyObject->get_activeInHierarchy() || shadow->copy->sprite == nullptr)
            return false;
        const BatchedSprite* quad = shadow->copy->sprite;
        EXPECT_NE(quad->batch, shadow->parent->sprite->batch) << "the copy is drawn by the silhouettes' batch";
        FenraEngine::Vector3 corners[4];
        for (int corner = 0; corner < 4; ++corner)
            corners[corner] = (*quad->vertexArray)[quad->index * 4 + corner];
        std::sort(std::begin(corners), std::end(corners),
                  [](const FenraEngine::Vector3& a, const FenraEngine::Vector3& b) { return a.z > b.z; });
        bool laid = true;
        for (int corner = 0; corner < 4; ++corner)
        {
            const float ground = TerrainManager::GetHeightAt(corners[corner].x);
            laid = laid && (corner < 2 ? std::abs(corners[corner].y - ground) < 0.35f && std::abs(corners[corner].z) < 0.35f
                                       : corners[corner].z < -0.5f && corners[corner].y < ground);
        }
        return laid;
    }

    // The play button; the rider then rides the slopes by itself.
    InputScript RunScript() { return ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n"); }
};

// An endless run of 3,000 frames, its crashes ridden out: the biome list reaches a second biome and a weather
// comes in.
TEST_F(GameWorldLifePlayerTest, ALongRunCrossesIntoAnotherBiomeAndMeetsAChangeOfWeather)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    // A first start queues the first game mode, which holds its own biome and weather; this is an endless run.
    GameModeList::get_Instance()->ResetAll();
    constexpr int kFrames = 3000;
    InputScript script = RunScript();

    BiomeList* biomes = BiomeList::get_Instance();
    LightingManager* lighting = LightingManager::get_Instance();
    ASSERT_NE(biomes, nullptr);
    ASSERT_NE(lighting, nullptr);
    std::set<int32_t> reached{biomes->activeIndex};
    ASSERT_FALSE(lighting->weatherActive) << "a run begins in a clear spell";
    bool weatherCame = false;
    CreatureSightings seen;
    // The rider rides out its crashes, so that the run meets what lies further on whatever the terrain drawn.
    PlayerController::get_Instance()->invincible = true;
    for (int frame = 0; frame < kFrames && GameState() != State::kCrashed; ++frame)
    {
        RunFrame(&script);
        reached.insert(biomes->activeIndex);
        weatherCame = weatherCame || (lighting->weatherActive && lighting->GetMaxWeatherWeight() > 0.0f);
        seen.Watch();
        if (!seen.foxDrawn && frame % 10 == 0)
            seen.foxDrawn = CaptureAFox();
        if (!seen.foxShadowLaid && frame % 10 == 0)
            for (WanderingCreature* fox : *Object::FindObjectsOfType<WanderingCreature>())
                seen.foxShadowLaid = seen.foxShadowLaid || (fox->state == CreatureState::Walking && fox->inView &&
                                                            FoxShadowLiesOnTheGround(fox));
    }
    EXPECT_GE(reached.size(), 2u) << "the run reaches a second biome";
    EXPECT_GE(RunStats::GetData()->furthestBiome, 1) << "a new furthest biome, whose title is shown";
    EXPECT_TRUE(weatherCame) << "a weather comes in";
    EXPECT_GE(seen.foxesWalkingInView, 1) << "a fox walks the ground in view";
    EXPECT_TRUE(seen.foxDrawn) << "a walking fox is drawn from the world's sprite batch";
    EXPECT_TRUE(seen.foxShadowLaid) << "a walking fox's silhouette lies on the ground under it";
    EXPECT_GT(seen.hareFramesPacing, 0) << "a hare runs ahead of the rider";
    EXPECT_GT(seen.crowsPerched, 0) << "a crow sits on a post or the ground";
    EXPECT_GE(seen.crowsEscaping.size(), 1u) << "a crow flies up as the rider nears";
    EXPECT_GE(seen.gemsSpawned, 1) << "a rock's spawn point sets a gem";
}
}
}
