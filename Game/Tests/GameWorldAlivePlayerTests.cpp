// The built game's world as time passes, through the real start-up and the player's frame: the sky of the frame
// follows the lighting's clock through dawn, noon, dusk and night, with the stars out at night; a new player's
// first run meets a storm, its rain and its sound, and the storm's flash lights the frame and shows its bolt; the
// scenery and creatures that belong to some biomes are placed by each biome's weight, the biome list found through
// the scene's data registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Game/Flow/GameModeList.h"
#include "Game/Presentation/AudioSourceFader.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/ParticleComponents.h"
#include "Game/Presentation/PooledParticles.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Presentation/WeatherType.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/BiomeList.h"
#include "Game/World/Item.h"
#include "Game/World/ItemSpawner.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Game
{
namespace
{
// The mean colour of the sky high over the middle of the view (between the readouts at the corners), 0 to 255.
struct SkyColour
{
    float r = 0, g = 0, b = 0;

    static SkyColour Of(const camera_test::CapturedFrame& picture)
    {
        SkyColour sky;
        int count = 0;
        for (int x = 400; x <= 880; x += 40, ++count)
        {
            const uint8_t* p = picture.At(x, 60);
            sky.r += p[0];
            sky.g += p[1];
            sky.b += p[2];
        }
        sky.r /= count;
        sky.g /= count;
        sky.b /= count;
        return sky;
    }
    float Brightness() const { return r + g + b; }
    float LargestDifference(const SkyColour& o) const
    {
        return std::max({std::fabs(r - o.r), std::fabs(g - o.g), std::fabs(b - o.b)});
    }
    std::string Text() const
    {
        return "(" + std::to_string(int(r)) + ", " + std::to_string(int(g)) + ", " + std::to_string(int(b)) + ")";
    }
};

class GameWorldAlivePlayerTest : public PlayedGameTest
{
protected:
    SkyColour CaptureTheSky()
    {
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        EXPECT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        return SkyColour::Of(picture);
    }

    static WeatherType* Weather(const char* name)
    {
        for (WeatherType* weather : *LightingManager::get_Instance()->weathers)
            if (weather->name->ToUtf8() == name)
                return weather;
        return nullptr;
    }
};

// A day run fast: from the morning the clock passes noon, 18:00, 22:00 and, the next morning, 06:00; the sky of
// each frame is its own, the night's the darkest, the dawn's and the dusk's warmer than the noon's.
TEST_F(GameWorldAlivePlayerTest, TheSkyFollowsTheTimeOfDayThroughADay)
{
    ASSERT_TRUE(StartToTheMenu());
    LightingManager* lighting = LightingManager::get_Instance();
    lighting->weatherEnabled = false;
    // A day in 36 seconds.
    lighting->timeSpeed = 2400.0f;
    const float times[] = {50.0f, 75.0f, 92.0f, 25.0f};
    const char* names[] = {"noon", "dusk", "night", "dawn"};
    std::map<std::string, SkyColour> skies;
    size_t next = 0;
    float last = lighting->timeOfDay;
    ASSERT_LT(last, times[0]) << "a new player's day starts in the morning";
    RideTheFirstRun(4000, [&] {
        const float now = lighting->timeOfDay;
        const bool passed = now < last ? (times[next] > last || times[next] <= now) : (last < times[next] && times[next] <= now);
        last = now;
        if (passed)
            skies[names[next++]] = CaptureTheSky();
        return next == std::size(times);
    });
    ASSERT_EQ(next, std::size(times)) << "the clock runs through the day";
    for (const auto& [name, sky] : skies)
        for (const auto& [other, otherSky] : skies)
            if (name < other)
            {
                EXPECT_GE(sky.LargestDifference(otherSky), 20.0f)
                    << name << " " << sky.Text() << " against " << other << " " << otherSky.Text();
            }
    for (const char* day : {"noon", "dusk", "dawn"})
        EXPECT_LT(skies["night"].Brightness() + 60.0f, skies[day].Brightness()) << "the night is dark, " << day;
    const float noonWarmth = skies["noon"].r - skies["noon"].b;
    EXPECT_GT(skies["dawn"].r - skies["dawn"].b, noonWarmth + 20.0f) << "a pink dawn " << skies["dawn"].Text();
    EXPECT_GT(skies["dusk"].r - skies["dusk"].b, noonWarmth + 20.0f) << "an orange dusk " << skies["dusk"].Text();
}

// The stars come out at night: by day the sky holds none, at night (and the next night again) it is strewn with
// points far brighter than the sky around them; as they first come out a few are tinted red or blue, each of its
// own brightness.
TEST_F(GameWorldAlivePlayerTest, TheStarsShowAtNightOnly)
{
    ASSERT_TRUE(StartToTheMenu());
    LightingManager* lighting = LightingManager::get_Instance();
    lighting->weatherEnabled = false;
    lighting->timeSpeed = 2400.0f;
    const auto starPixelsInView = [this] {
        camera_test::CapturedFrame picture;
        TemporaryFolder frames;
        EXPECT_TRUE(camera_test::CaptureOneFrame(m_Game, frames.Path(), picture));
        const float sky = SkyColour::Of(picture).Brightness();
        int count = 0;
        for (int y = 20; y < 220; ++y)
            for (int x = 300; x < 980; ++x)
            {
                const uint8_t* p = picture.At(x, y);
                count += p[0] + p[1] + p[2] > sky + 150.0f;
            }
        return count;
    };
    // Noon, the first night, the next noon and the next night.
    const float times[] = {50.0f, 92.0f, 50.0f, 92.0f};
    std::vector<int> seen;
    int tinted = 0, faint = 0, bright = 0;
    float last = lighting->timeOfDay;
    RideTheFirstRun(6000, [&] {
        const float now = lighting->timeOfDay;
        if (const float at = times[seen.size()]; last < at && at <= now)
        {
            seen.push_back(starPixelsInView());
            // The stars' system, out at the first night.
            ParticleTint* tint = FenraEngine::Object::FindObjectOfType<ParticleTint>();
            if (seen.size() == 2 && tint != nullptr)
            {
                FenraEngine::ParticleSystem* stars = tint->GetComponent<FenraEngine::ParticleSystem>();
                auto* particles = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(stars->get_particleCount());
                stars->GetParticles(particles);
                for (const FenraEngine::ParticleSystem::Particle& star : *particles)
                {
                    tinted += star.startColor.r != star.startColor.b;
                    faint += star.startColor.a < 80;
                    bright += star.startColor.a > 230;
                }
            }
        }
        last = now;
        return seen.size() == std::size(times);
    });
    ASSERT_EQ(seen.size(), std::size(times)) << "the clock runs through two days";
    for (size_t day = 0; day < seen.size(); day += 2)
    {
        EXPECT_EQ(seen[day], 0) << "no star by day, day " << day / 2;
        EXPECT_GT(seen[day + 1], 15) << "stars at night, night " << day / 2;
    }
    EXPECT_GT(tinted + faint + bright, 0) << "the stars' tint was found at night";
    EXPECT_GT(tinted, 0) << "a few stars are tinted red or blue";
    EXPECT_GT(faint, 0) << "some stars are faint";
    EXPECT_GT(bright, 0) << "some stars are bright";
}

// Weather from the first run: the cycle brings the storm within the first minutes of a new player's guided run,
// with its rain and its sound; above its threshold a strike flashes the frame bright and shows the bolt.
TEST_F(GameWorldAlivePlayerTest, ANewPlayersFirstRunMeetsAStormWithItsLightning)
{
    ASSERT_TRUE(StartToTheMenu());
    LightingManager* lighting = LightingManager::get_Instance();
    WeatherType* storm = Weather("Storm");
    ASSERT_NE(storm, nullptr);
    ASSERT_NE(storm->particles, nullptr) << "the storm brings rain";
    ASSERT_NE(storm->sound, nullptr) << "the storm is heard";
    ASSERT_NE(lighting->eventObject, nullptr);
    bool stormy = false, raining = false, heard = false;
    SkyColour before, flash;
    bool flashed = false;
    int frames = 0;
    RideTheFirstRun(9000, [&] {
        ++frames;
        raining = raining || storm->particles->intensity > 0.0f;
        heard = heard || storm->sound->intensity > 0.0f;
        if (!stormy && storm->weight >= storm->eventThreshold && lighting->flashAmount == 0.0f)
        {
            stormy = true;
            before = CaptureTheSky();
        }
        if (stormy && !flashed && lighting->flashAmount >= 0.6f)
        {
            EXPECT_TRUE(lighting->eventObject->get_activeInHierarchy()) << "the bolt shows during the strike";
            flash = CaptureTheSky();
            flashed = true;
        }
        return flashed && storm->weight >= 0.6f;
    });
    ASSERT_TRUE(stormy) << "a storm within " << frames << " frames";
    EXPECT_NE(GameModeList::get_Instance()->GetInProgress(), nullptr) << "still within the guided first run";
    EXPECT_TRUE(raining) << "rain falls once the storm has grown";
    EXPECT_TRUE(heard) << "the storm's loop plays";
    ASSERT_TRUE(flashed) << "the storm's lightning strikes";
    EXPECT_GT(flash.Brightness(), before.Brightness() + 90.0f) << flash.Text() << " against " << before.Text();
}

// Each biome-weighted entry of the level's items, rolled where the blend is wholly one biome, is placed about as
// often as its weight there says, so that the same stretch holds more boulders on the snow than in the forest.
TEST_F(GameWorldAlivePlayerTest, BiomeWeightedSceneryIsPlacedByEachBiomesWeight)
{
    ASSERT_TRUE(StartToTheMenu());
    SeedTheRun(7);
    BiomeList* list = BiomeWeight::GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list, BiomeList::get_Instance());
    const int32_t biomes = list->weights->GetLength();
    ASSERT_GE(biomes, 3);
    constexpr int kRolls = 2000;
    constexpr float kAt = 123456.0f;
    int weighted = 0;
    for (Item* item : *ItemSpawner::get_Instance()->items)
        for (ItemEntry* entry : *item->entries)
        {
            if (entry->biomeWeights->GetLength() == 0)
                continue;
            ++weighted;
            SCOPED_TRACE(entry->name->ToUtf8());
            float fewest = 1.0f, most = 0.0f;
            for (int32_t only = 0; only < biomes; ++only)
            {
                // The blend of that one biome at the distance rolled (the list keeps the shares of its last distance).
                for (int32_t i = 0; i < biomes; ++i)
                    (*list->weights)[i]->weight = i == only ? 1.0f : 0.0f;
                list->lastWeightX = kAt;
                int placed = 0;
                for (int roll = 0; roll < kRolls; ++roll)
                    placed += BiomeWeight::ShouldSpawn(entry->biomeWeights, entry->chanceByBiomeWeight, kAt) ? 1 : 0;
                const float expected =
                    std::clamp(entry->chanceByBiomeWeight->Evaluate(
                                   BiomeWeight::GetWeight(entry->biomeWeights, (*list->weights)[only]->biome)),
                               0.0f, 1.0f);
                EXPECT_NEAR(placed / float(kRolls), expected, 0.05f) << "biome " << only;
                fewest = std::min(fewest, placed / float(kRolls));
                most = std::max(most, placed / float(kRolls));
            }
            EXPECT_GT(most, fewest + 0.25f) << "the biomes hold it differently";
        }
    EXPECT_GE(weighted, 3) << "scenery and creatures weighted by biome";
}
}
}
