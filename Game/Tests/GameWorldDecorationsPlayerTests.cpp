// The built game's decorations over a long run, through the real start-up and the player's frame: each perch post
// the item spawner sets on the terrain heaps a drift against its foot, lying on the ground and drawn in the
// palette's snow; the scenery trees lean with the weather's wind and stand upright under a clear sky; the backdrop's
// far row is an optional object of the quality tier; a flight of birds crosses the title's sky while its transition runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Classes/InputScript.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/QualityTier.h"
#include "Game/Presentation/SeededEffect.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/UI/SmallMenuComponents.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainDecoration.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::Vector3;
using State = GameController::GameState;

// The angle in degrees between two rotations.
float DegreesBetween(FenraEngine::Quaternion a, FenraEngine::Quaternion b)
{
    return 2.0f * std::acos(std::min(1.0f, std::fabs(FenraEngine::Quaternion::Dot(a, b)))) * 57.29578f;
}

// The drifts' colour: the decoration palette's middle column, drawn unlit.
bool IsDriftSnow(const uint8_t* p)
{
    return std::abs(p[0] - 232) <= 3 && std::abs(p[1] - 238) <= 3 && std::abs(p[2] - 250) <= 3;
}

// The drifts a run heaped (a pooled piece serves post after post): each checked on the frame it was laid, while the
// ground under it is still generated.
struct DriftSightings
{
    std::map<TerrainDecorationPiece*, float> centres;
    int laid = 0;
    // The largest gap between a drift's foot and the ground under it.
    float worstFootGap = 0.0f;
    // Drifts whose renderer did not take the sorting order that sets them before the terrain, behind the post.
    int misordered = 0;
    // The drift snow's pixels about a drift's centre in a frame captured while it lay in view.
    int driftPixels = 0;

    void Watch()
    {
        for (TerrainDecorationPiece* piece : *Object::FindObjectsOfType<TerrainDecorationPiece>())
        {
            if (!Live(piece->owner) || piece->mesh == nullptr)
                continue;
            const float centre = piece->centerMarker->get_position().x;
            if (auto seen = centres.find(piece); seen != centres.end() && seen->second == centre)
                continue;
            centres[piece] = centre;
            ++laid;
            misordered += piece->GetComponent<FenraEngine::Renderer>()->get_sortingOrder() == 1 ? 0 : 1;
            FenraEngine::Transform* own = piece->get_transform();
            orrery::ArrayOf<Vector3>* vertices = piece->mesh->get_vertices();
            for (int32_t i = 0; i < vertices->GetLength(); i += 2)
            {
                const Vector3 foot = own->TransformPoint((*vertices)[i]);
                worstFootGap = std::max(worstFootGap, std::fabs(foot.y - TerrainManager::GetHeightAt(foot.x)));
            }
        }
    }
};

class GameWorldDecorationsPlayerTest : public PlayedGameTest
{
protected:
    // Captures a frame while a drift lies in the middle of the view and counts its snow's pixels about its centre.
    int CaptureADrift()
    {
        FenraEngine::Camera* view = CameraController::get_Instance()->GetMainCamera();
        for (TerrainDecorationPiece* piece : *Object::FindObjectsOfType<TerrainDecorationPiece>())
        {
            if (!Live(piece->owner) || !Live(piece->centerMarker))
                continue;
            const Vector3 centre = piece->centerMarker->get_position();
            const Vector3 at = view->WorldToViewportPoint(centre);
            if (at.x < 0.2f || at.x > 0.8f || at.y < 0.2f || at.y > 0.8f)
                continue;
            camera_test::CapturedFrame picture;
            TemporaryFolder frames;
            if (!camera_test::CaptureOneFrame(m_Game, frames.Path(), picture))
                return 0;
            const Vector3 onScreen = view->WorldToScreenPoint(centre);
            int snow = 0;
            for (int y = -30; y <= 10; ++y)
                for (int x = -60; x <= 60; ++x)
                {
                    const int px = std::clamp(static_cast<int>(onScreen.x) + x, 0, picture.width - 1);
                    const int py = std::clamp(picture.height - 1 - static_cast<int>(onScreen.y) + y, 0, picture.height - 1);
                    snow += IsDriftSnow(picture.At(px, py)) ? 1 : 0;
                }
            return snow;
        }
        return 0;
    }

    InputScript RunScript() { return ScriptFromTheNextFrame("1 touch began 0 640 510\n2 touch ended 0 640 510\n"); }
};

TEST_F(GameWorldDecorationsPlayerTest, PostsHeapDriftsOnTheGroundAndTreesSwayWithTheWind)
{
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    GameModeList::get_Instance()->ResetAll();
    InputScript script = RunScript();
    PlayerController::get_Instance()->invincible = true;

    DriftSightings drifts;
    float leanInWind = 0.0f, leanInCalm = 0.0f;
    // A tree may take the wind of the frame before (the lighting updates after it), and one the scenery shows again
    // keeps the lean it had when hidden until its next frame: the calm counts from its second frame, for trees shown
    // the frame before.
    int calmFrames = 0, calmSamples = 0;
    std::set<WindSway*> shown, shownBefore;
    for (int frame = 0; frame < 3000 && GameState() != State::kCrashed; ++frame)
    {
        RunFrame(&script);
        drifts.Watch();
        if (drifts.driftPixels == 0 && frame % 10 == 0)
            drifts.driftPixels = CaptureADrift();
        const bool windy = LightingManager::GetStatics().windStrength > 0.0f;
        calmFrames = windy ? 0 : calmFrames + 1;
        shownBefore.swap(shown);
        shown.clear();
        for (WindSway* sway : *Object::FindObjectsOfType<WindSway>())
        {
            if (!sway->get_gameObject()->get_activeInHierarchy())
                continue;
            shown.insert(sway);
            if (!shownBefore.count(sway))
                continue;
            const float lean = DegreesBetween(sway->get_transform()->get_localRotation(), sway->baseRotation);
            if (windy)
                leanInWind = std::max(leanInWind, lean);
            else if (calmFrames > 1)
            {
                leanInCalm = std::max(leanInCalm, lean);
                ++calmSamples;
            }
        }
    }
    EXPECT_GE(drifts.laid, 3) << "posts set on the terrain heap drifts";
    EXPECT_LT(drifts.worstFootGap, 0.05f) << "a drift's foot lies on the ground";
    EXPECT_EQ(drifts.misordered, 0) << "a drift is drawn over the terrain, behind its post";
    EXPECT_GT(drifts.driftPixels, 40) << "a drift is drawn in the palette's snow";
    EXPECT_GT(leanInWind, 1.0f) << "the trees lean in the wind";
    EXPECT_GT(calmSamples, 0) << "the run has clear spells";
    EXPECT_LT(leanInCalm, 0.01f) << "and stand upright in the calm";
}
}
}

namespace Game
{
namespace
{
// The title's screen transition shows a flight of birds over the title ground: four or five birds drift together
// along the flight's direction, and the flight is hidden as the transition ends. Each showing draws the birds alike
// from the flight's own seed, and leaves the game's random numbers where they were.
TEST_F(GameWorldDecorationsPlayerTest, TheTitlesTransitionShowsAFlightOfBirdsAlikeEachTime)
{
    ASSERT_TRUE(StartTheGame(m_Game));
    SeededEffect* flight = nullptr;
    // Runs frames until done (looked at once after each frame, at most 900 frames); whether it was.
    const auto runUntil = [this](const auto& done) {
        bool seen = done();
        for (int frame = 0; frame < 900 && !seen; ++frame)
        {
            RunFrame();
            seen = done();
        }
        return seen;
    };
    ASSERT_TRUE(runUntil([&flight] {
        flight = Object::FindObjectOfType<SeededEffect>();
        return flight != nullptr && flight->active;
    })) << "shown at the title";
    EXPECT_EQ(GameState(), GameController::kTitle);
    ASSERT_GE(flight->shownCount, 4);
    ASSERT_LE(flight->shownCount, 5);
    EXPECT_TRUE(flight->root->get_activeSelf());
    const auto flying = [flight] {
        int32_t count = 0;
        for (SeededEffectElement* bird : *flight->elements)
            count += bird->get_gameObject()->get_activeSelf() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(flying(), flight->shownCount) << "only the birds drawn fly";
    // The sizes of a showing's birds.
    const auto sizes = [flight] {
        std::vector<float> shown;
        for (int32_t i = 0; i < flight->shownCount; ++i)
            shown.push_back(flight->elements->get_Item(i)->get_transform()->get_localScale().x);
        return shown;
    };
    const std::vector<float> first = sizes();
    std::vector<Vector3> before;
    for (SeededEffectElement* bird : *flight->elements)
        before.push_back(bird->get_transform()->get_position());
    for (int frame = 0; frame < 10; ++frame)
        RunFrame();
    for (int32_t i = 0; i < flight->shownCount; ++i)
    {
        const Vector3 moved = flight->elements->get_Item(i)->get_transform()->get_position() - before[i];
        EXPECT_GT(moved.x, 0.0f) << "bird " << i;
        EXPECT_NEAR(moved.y / moved.x, flight->driftDirection.y / flight->driftDirection.x, 1e-3f) << "bird " << i;
    }
    // The title's tap to continue; the menu follows the transition's end.
    Play("1 touch began 0 640 400\n3 touch ended 0 640 400", 3);
    ASSERT_TRUE(runUntil([] { return GameState() == GameController::kMenu; }));
    RunFrame();
    EXPECT_FALSE(flight->active);
    EXPECT_FALSE(flight->root->get_activeSelf());
    EXPECT_EQ(flying(), 0);
    // Shown again, as a transition shows it: the same birds, and the game's draws untouched.
    const FenraEngine::Random::State draws = FenraEngine::Random::get_state();
    flight->Play(flight->get_transform()->get_position());
    const FenraEngine::Random::State after = FenraEngine::Random::get_state();
    EXPECT_EQ(sizes(), first);
    EXPECT_TRUE(draws.s0 == after.s0 && draws.s1 == after.s1 && draws.s2 == after.s2 && draws.s3 == after.s3);
}

// The slowest devices' profile turns the optional objects off: the far row of mountains goes, the near row stays.
TEST_F(GameWorldDecorationsPlayerTest, TheQualityTierHidesTheBackdropsFarRowWithTheOptionalObjects)
{
    ASSERT_TRUE(StartToTheMenu());
    FenraEngine::GameObject* far = FenraEngine::GameObject::Find(orrery::String::New("backdrop-mountains-far-band"));
    FenraEngine::GameObject* near = FenraEngine::GameObject::Find(orrery::String::New("backdrop-mountains-near-band"));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    QualityTier* tier = QualityTier::get_Instance();
    EXPECT_TRUE(tier->optionalObjects->Contains(far));
    tier->SetOptionalObjectsActive(false);
    m_Game.RunFrames(1);
    EXPECT_FALSE(far->get_activeSelf());
    EXPECT_TRUE(near->get_activeInHierarchy());
    tier->SetOptionalObjectsActive(true);
    EXPECT_TRUE(far->get_activeSelf());
}
}
}
