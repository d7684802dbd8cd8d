// The built game's terrain features met on a run, through the real start-up and the player's frame: the grind
// rails carry coins that the grinding rider collects, the floats on the bobbing rails' anchors swing with them, the
// breakable rails break behind the rider into halves that swing down from their anchors, the whirlwind flyers roam
// the ground and the rider passing through one collects it, the zone on a chasm's near edge counts the rider
// passing over it in the air, a boulder the glowing rider meets shatters into stones, a trail pickup gives the rider
// its trail for a while; a crash knocks the board loose; a spring's stream runs down the slope into a pool in the
// next dip, where fish swim; the chain on a chasm's post hangs below its arm; the gems turn and the boosts bob while
// they wait; the pennant on the rider's back sways; a storm's lightning strikes between the mountains; the grinding
// rider knocks the lamps under a rail loose; the magnet pulls the coins to the rider and the reward drop's crates
// fall under swinging parachutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/CreatureAnimator.h"
#include "Game/Creatures/Flock.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterRibbon.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/EffectGroup.h"
#include "Game/Presentation/HangingChain.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Presentation/MotionComponents.h"
#include "Game/Presentation/PlayerTrailWidth.h"
#include "Game/Presentation/SmallEffectComponents.h"
#include "Game/Presentation/SurfaceSplash.h"
#include "Game/Presentation/TrailEffect.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Game/Util/Live.h"
#include "Game/Util/TransformComponents.h"
#include "Game/World/AirPassZone.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/MovingGrindPoint.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/RailItem.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/RewardDropTrigger.h"
#include "Game/World/ScatterPlacer.h"
#include "Game/World/SmallMovers.h"
#include "Game/World/SurfaceLine.h"
#include "Game/World/SurfaceParticles.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSegmentList.h"
#include "Game/World/TrailPowerUp.h"
#include "Game/World/WorldTrigger.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using State = GameController::GameState;

class GameFeaturesPlayerTest : public PlayedGameTest
{
protected:
    static PlayerController* Player() { return PlayerController::get_Instance(); }
    static float RiderX() { return Player()->get_transform()->get_position().x; }
    // A returning player: the guided first run, in which crashes do not end the run, is done.
    static void FinishTheGuidedRun()
    {
        GameMode* firstRun = GameModeList::get_Instance()->GetByKind(0);
        firstRun->SetUnlocked(1);
        firstRun->queued = false;
    }
    // A returning player's zen run (a fall into a chasm lifts the rider out, bad landings are ridden out), its
    // log watched from the menu on.
    void StartAZenRun()
    {
        ASSERT_TRUE(StartToTheMenu());
        m_Log.emplace();
        FinishTheGuidedRun();
        RunFrame();
        GameController::get_Instance()->zenRunRequested = true;
        ASSERT_TRUE(RunUntilState(State::kPlaying, 300)) << "the zen run starts";
        Player()->invincible = true;
        if (const int32_t seed = RunSeed(); seed != 0)
            SeedTheRun(seed);
    }
    // The seed a suite rides its runs from (3 since the posts' drifts changed the game's own draws, in which no
    // whirlwind met the rider); 0 leaves the game's own draws.
    virtual int32_t RunSeed() const { return 3; }
    // Whether an unbroken rail starts just ahead of the rider, hanging over the ground: a jump lands on it.
    static bool ARailStartsJustAhead(float x)
    {
        for (GrindRail* rail : *GrindRail::ActiveRails())
            if (const float lead = rail->GetStartPoint().x - x; rail->grindable && !rail->broken && lead > kRailLeadMin &&
                                                                 lead < kRailLeadMax)
                return true;
        return false;
    }
    // Whether the near edge of a gap lies just ahead of the rider: a jump carries it over the edge's zone.
    static bool AGapEdgeLiesJustAhead(float x)
    {
        TerrainSegmentList* list = TerrainManager::get_segments();
        for (int32_t i = 0; list != nullptr && i <= list->current; ++i)
            if (const TerrainSegment& segment = list->segments->At(i); segment.gap)
                if (const float lead = segment.get_StartX() - x; lead > 0.0f && lead < kGapLead)
                    return true;
        return false;
    }
    // One frame of riding as a player would: a rider come to a stop pushes off again, and a rider on the ground
    // jumps where a rail starts or a gap opens just ahead, and now and then besides (into a whirlwind, say).
    virtual void Ride(int frame)
    {
        PlayerController* player = Player();
        if (player->state == BoardState::Stopped && player->board->actionLockTimer <= 0.0f && player->speed < 0.5f &&
            !player->respawning)
            Play("1 key down space\n2 key up space", 2);
        else if (player->state == BoardState::Riding &&
                 (frame % 150 == 0 || ARailStartsJustAhead(RiderX()) || AGapEdgeLiesJustAhead(RiderX())))
            Play("1 key down space\n12 key up space", 12);
        else
            RunFrame();
    }
    // Rides on, looking every few frames (the look may be costly), until the feature shows or the frames run out;
    // whether it showed. The run goes on and logs no error on the way.
    template <typename Seen>
    bool RideUntil(Seen seen)
    {
        bool shown = false;
        for (int frame = 1; frame <= kFrames && GameState() == State::kPlaying && !shown; ++frame)
        {
            Ride(frame);
            shown = frame % kLookEvery == 0 && seen();
        }
        EXPECT_EQ(GameState(), State::kPlaying);
        for (const LogCapture::Entry& entry : m_Log->GetEntries())
            EXPECT_TRUE(entry.logType != kLogTypeError && entry.logType != kLogTypeException) << entry.message;
        return shown;
    }
    // Rail coins (copies riding a rail's line) collected so far: counted once each while they stay collected.
    int32_t CountRailCoins()
    {
        for (RailItem* item : *Object::FindObjectsOfType<RailItem>())
            if (RandomTrigger* coin = item->prop; Live(coin) && coin->collected && item->attached)
                m_RailCoins += m_SeenCollected.insert(coin).second;
        for (auto it = m_SeenCollected.begin(); it != m_SeenCollected.end();)
            it = (*it)->collected ? std::next(it) : m_SeenCollected.erase(it);
        return m_RailCoins;
    }
    // Whether any live object of the class has the flag set.
    template <typename T>
    static bool AnyHasSet(bool T::*flag)
    {
        for (T* object : *Object::FindObjectsOfType<T>())
            if (object->*flag)
                return true;
        return false;
    }
    // Whether a spring's stream is drawn and a pool filled below it, with fish swimming in it: a fish of an
    // active flock has moved since the last look.
    bool FishSwimInAPool()
    {
        bool streamShown = false, poolShown = false;
        for (SurfaceLine* water : *Object::FindObjectsOfType<SurfaceLine>())
        {
            for (FenraEngine::LineRenderer* line : *water->streamLines)
                streamShown = streamShown || (line->get_gameObject()->get_activeSelf() && line->get_positionCount() > 1);
            for (FenraEngine::Transform* area : *water->poolAreas)
                poolShown = poolShown || area->get_gameObject()->get_activeSelf();
        }
        bool swimming = false;
        for (Flock* flock : *Object::FindObjectsOfType<Flock>())
        {
            if (flock->members == nullptr)
                continue;
            for (FlockFish* fish : *flock->members)
            {
                const FenraEngine::Vector3 at = fish->get_transform()->get_position();
                auto [seen, added] = m_FishSeenAt.try_emplace(fish, at);
                swimming = swimming || (!added && seen->second != at);
                seen->second = at;
            }
        }
        return streamShown && poolShown && swimming;
    }
    // Whether a chain on a post in view hangs its links below its anchor, each about a link's length from the one
    // above it.
    static bool AChainHangsBelowItsArm()
    {
        for (HangingChain* chain : *Object::FindObjectsOfType<HangingChain>())
        {
            FenraEngine::Vector3 above = chain->get_transform()->get_position();
            bool hanging = chain->links->GetLength() > 0;
            for (ChainLink* link : *chain->links)
            {
                const FenraEngine::Vector3 at = link->transform->get_position();
                hanging = hanging && at.y < above.y && FenraEngine::Vector3::Distance(at, above) < 2.0f * link->length;
                above = at;
            }
            if (hanging)
                return true;
        }
        return false;
    }
    // Whether stones a far post's scatter placer laid lie near the rider (placed well before), each on the
    // terrain under it (its picture's foot sunk a little), and none off it.
    static bool StonesLieOnTheGroundPastAFarPost()
    {
        const float riderX = PlayerController::get_Instance()->get_transform()->get_position().x;
        int onGround = 0, offGround = 0;
        for (ScatterPlacer* placer : *Object::FindObjectsOfType<ScatterPlacer>())
        {
            if (placer->placedB == nullptr)
                continue;
            for (FenraEngine::GameObject* stone : *placer->placedB)
            {
                const FenraEngine::Vector3 at = stone->get_transform()->get_position();
                if (std::abs(at.x - riderX) > 20.0f)
                    continue;
                const bool standing = std::abs(at.y - TerrainManager::GetHeightAt(at.x)) < 0.3f;
                onGround += standing ? 1 : 0;
                offGround += standing ? 0 : 1;
            }
        }
        EXPECT_EQ(offGround, 0) << "a stone off the ground";
        return onGround >= 2;
    }
    // Whether a waiting gem's picture has turned, and a waiting boost's bobbed, since the last look.
    bool AGemTurnedAndABoostBobbed()
    {
        for (Rotator* gem : *Object::FindObjectsOfType<Rotator>())
        {
            const FenraEngine::Quaternion turn = gem->get_transform()->get_localRotation();
            auto [seen, added] = m_GemTurns.try_emplace(gem, turn);
            m_GemTurned = m_GemTurned || (!added && seen->second != turn);
            seen->second = turn;
        }
        for (BobbingMover* boost : *Object::FindObjectsOfType<BobbingMover>())
        {
            const float y = boost->target->get_localPosition().y;
            auto [seen, added] = m_BoostHeights.try_emplace(boost, y);
            m_BoostBobbed = m_BoostBobbed || (!added && seen->second != y);
            seen->second = y;
        }
        return m_GemTurned && m_BoostBobbed;
    }
    // Whether the rider grinds a rail hung from a bobbing anchor while that anchor stands off its rest (it rides
    // up and down on its moving grind point, the rail's end with it).
    static bool ARiderGrindsABobbingRail()
    {
        GrindPoint* under = Player()->board->grindPoint;
        if (Player()->state != BoardState::Grinding || !Live(under))
            return false;
        for (GrindRail* rail : *GrindRail::ActiveRails())
            if (rail->grindPoint == under->GetTarget() || rail->grindPoint == under)
                if (MovingGrindPoint* bob = rail->anchor->GetComponent<MovingGrindPoint>(); Live(bob))
                {
                    // The rail's end follows the anchor's place as the anchor keeps it.
                    const FenraEngine::Vector3 end = rail->anchor->position;
                    EXPECT_EQ(end.x, bob->basePosition.x) << "it moves only up and down";
                    return bob->active && std::abs(end.y - bob->basePosition.y) > 0.05f;
                }
        return false;
    }
    static bool ARailBroken()
    {
        for (GrindRail* rail : *GrindRail::ActiveRails())
            if (rail->breakable && rail->broken)
                return true;
        return false;
    }

    // The bound of a ride, and how often it looks for the feature; rails start a rider's jump from this far before.
    static constexpr int kFrames = 9000, kLookEvery = 5;
    static constexpr float kRailLeadMin = -1.0f, kRailLeadMax = 2.0f, kGapLead = 3.0f;
    // The stones a boulder breaks into, as the content gives them.
    static constexpr int32_t kBoulderStones = 5;
    std::optional<LogCapture> m_Log;
    int32_t m_RailCoins = 0, m_GrindFrames = 0;
    std::set<RandomTrigger*> m_SeenCollected;
    std::map<FlockFish*, FenraEngine::Vector3> m_FishSeenAt;
    std::map<Rotator*, FenraEngine::Quaternion> m_GemTurns;
    std::map<BobbingMover*, float> m_BoostHeights;
    bool m_GemTurned = false, m_BoostBobbed = false;
};

// The rider jumping onto a rail grinds it and collects the coins riding on it.
TEST_F(GameFeaturesPlayerTest, ARiderGrindsARailAndCollectsTheCoinsOnIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([this] {
        m_GrindFrames += Player()->state == BoardState::Grinding;
        return m_GrindFrames > 0 && CountRailCoins() > 0;
    }));
    EXPECT_GT(m_GrindFrames, 0) << "rails ground";
    EXPECT_GT(m_RailCoins, 0) << "coins collected off a rail";
}

// The float hung from a bobbing rail's anchor swings on its cord as the anchor rises and sinks: the anchor poses the
// float's animator at its motion's phase, and the float's creature animator holds the animator's own clock still.
TEST_F(GameFeaturesPlayerTest, AFloatOnABobbingAnchorSwingsWithItsBob)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    std::map<CreatureAnimator*, float> turns;
    CreatureAnimator* swung = nullptr;
    EXPECT_TRUE(RideUntil([&turns, &swung] {
        for (MovingGrindPoint* anchor : *Object::FindObjectsOfType<MovingGrindPoint>())
        {
            if (!anchor->active || !Live(anchor->animator))
                continue;
            CreatureAnimator* posed = anchor->animator->GetComponent<CreatureAnimator>();
            if (!Live(posed))
                continue;
            const float turn = posed->get_transform()->GetChild(0)->get_localRotation().z;
            auto [seen, added] = turns.try_emplace(posed, turn);
            if (!added && seen->second != turn)
                swung = posed;
            seen->second = turn;
        }
        return swung != nullptr;
    })) << "a float swung";
    ASSERT_NE(swung, nullptr);
    EXPECT_EQ(swung->layer, 0) << "the animator's base layer";
    EXPECT_EQ(swung->stateHash, FenraEngine::Animator::StringToHash(orrery::String::New("Base Layer.Swing")));
}

// A breakable rail, ridden for its break time, breaks once the rider leaves it.
TEST_F(GameFeaturesPlayerTest, ABreakableRailRiddenBreaksOnceTheRiderLeavesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil(ARailBroken)) << "a breakable rail broken";
}


// A lamp hung under a rail, knocked loose by the grinding rider, leaves the rail's line and falls, its body lagging
// its hook as it drops; a knocked lamp the rails' pool hangs on a later rail rides that rail's line again.
TEST_F(GameFeaturesPlayerTest, AGrindingRiderKnocksARailLampLooseAndThePoolHangsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    std::map<ProximityTriggeredMotion*, float> knockedAt;
    bool fell = false, hungAgain = false, lagged = false;
    EXPECT_TRUE(RideUntil([&] {
        for (ProximityTriggeredMotion* lamp : *Object::FindObjectsOfType<ProximityTriggeredMotion>())
        {
            auto* item = static_cast<RailItem*>(lamp->linkedObject);
            const float y = lamp->get_transform()->get_position().y;
            if (lamp->triggered)
            {
                EXPECT_FALSE(item->get_enabled()) << "a knocked lamp no longer rides its rail";
                auto [at, added] = knockedAt.try_emplace(lamp, y);
                fell = fell || (!added && at->second - y > 1.0f);
                // Its body lags its hook as it drops.
                ParentSway* body = lamp->GetComponentInChildren<ParentSway>();
                lagged = lagged || (Live(body) && body->get_transform()->get_localPosition().y > 0.02f);
            }
            else if (knockedAt.count(lamp) != 0 && lamp->get_gameObject()->get_activeInHierarchy())
            {
                hungAgain = hungAgain || (item->get_enabled() && item->attached);
            }
        }
        return fell && hungAgain;
    }));
    EXPECT_TRUE(fell) << "a knocked lamp fell";
    EXPECT_TRUE(lagged) << "a falling lamp's body lags its hook";
    EXPECT_TRUE(hungAgain) << "a knocked lamp hung on a later rail";
}

// The rider's trail shows while the rider flips high above the ground or glides, and switches itself off again
// once the rider is back on the ground.
TEST_F(GameFeaturesPlayerTest, TheRidersTrailShowsInAHighFlipOrAGlideAndGoesOffOnTheGround)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    PlayerTrailWidth* width = Player()->GetComponentInChildren<PlayerTrailWidth>();
    ASSERT_TRUE(Live(width));
    FenraEngine::TrailRenderer* trail = width->trail;
    ASSERT_TRUE(Live(trail));
    EXPECT_FALSE(trail->get_enabled()) << "off while the rider rides the ground";
    std::set<int32_t> drawnIn;
    EXPECT_TRUE(RideUntil([&] {
        if (trail->get_enabled())
            drawnIn.insert(Player()->state);
        return trail->get_enabled() && trail->get_widthMultiplier() > 0.2f;
    })) << "drawn wide";
    EXPECT_TRUE(drawnIn.count(BoardState::Flipping) + drawnIn.count(BoardState::Gliding) > 0);
    EXPECT_TRUE(RideUntil([&] { return !trail->get_enabled() && Player()->state == BoardState::Riding; }))
        << "off again on the ground";
}

// The rider passing through a whirlwind flyer roaming the ground collects it.
TEST_F(GameFeaturesPlayerTest, ARiderPassingThroughAWhirlwindCollectsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([] { return AnyHasSet(&CollectibleFlyer::collected); })) << "a flyer collected";
}

// The zone on a chasm's near edge's post counts the rider jumping over the chasm.
TEST_F(GameFeaturesPlayerTest, TheZoneOnAChasmsNearEdgeCountsARiderPassingOverItInTheAir)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([] { return AnyHasSet(&AirPassZone::passed); })) << "a chasm passed in the air";
}

// A crash of a returning player's run knocks the board loose: it leaves the rider and flies off as a body of its own.
TEST_F(GameFeaturesPlayerTest, ACrashKnocksTheBoardLoose)
{
    ASSERT_TRUE(StartToTheMenu());
    FinishTheGuidedRun();
    RunFrame();
    Play("1 touch began 0 640 510\n2 touch ended 0 640 510", 3);
    ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
    BreakableObstacle* board = Player()->boardBreakable;
    ASSERT_TRUE(Live(board));
    for (int i = 0; i < 3000 && GameState() == State::kPlaying; ++i)
        Player()->state == BoardState::Riding ? Play(kLongHeldJump, 70) : RunFrame();
    ASSERT_EQ(GameState(), State::kCrashed) << "the long-held jump turns the rider over";
    EXPECT_TRUE(board->broken);
    EXPECT_TRUE(board->get_gameObject()->get_activeSelf());
    EXPECT_EQ(board->get_transform()->get_parent(), nullptr) << "it has left the rider";
}

// The bobbing rails, ridden from a seed of their own (5 since the rail lamps and the power-ups' pickups changed the
// game's draws, in which the seed 3 rider ground no bobbing rail).
class GameBobbingRailsPlayerTest : public GameFeaturesPlayerTest
{
protected:
    int32_t RunSeed() const override { return 5; }
};

// A rail hung from bobbing anchors rises and sinks at its ends while the rider grinds it.
TEST_F(GameBobbingRailsPlayerTest, ARiderGrindsARailWhoseAnchorsBob)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil(ARiderGrindsABobbingRail)) << "a bobbing rail ground while its anchor stood off its rest";
}

// The water and the small props, a suite of their own (its own time budget): the same rides.
class GameWaterAndPropsPlayerTest : public GameFeaturesPlayerTest
{
protected:
    // 6 since the power-ups' pickups and the boulders changed the game's draws, in which the seed 2 rider met no pool
    // with fish.
    int32_t RunSeed() const override { return 6; }
};

// A spring set on the slope draws a stream down to the next dip and fills it with a pool where fish swim.
TEST_F(GameWaterAndPropsPlayerTest, ASpringsStreamRunsIntoAPoolWhereFishSwim)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([this] { return FishSwimInAPool(); })) << "a pool with fish swimming in it";
}
// The chain on a chasm's edge post hangs below the post's arm, its links one after the other.
TEST_F(GameWaterAndPropsPlayerTest, TheChainOnAChasmsPostHangsBelowItsArm)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil(AChainHangsBelowItsArm)) << "a chain hanging from a post";
}

// Past a chasm, the far post's scatter placer has laid at least two stones on the ground beside it.
TEST_F(GameWaterAndPropsPlayerTest, StonesLieOnTheGroundPastAChasmsFarPost)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil(StonesLieOnTheGroundPastAFarPost)) << "stones past a far post";
}

// The gems waiting on the ground turn about their upright axis and the boosts bob up and down.
TEST_F(GameWaterAndPropsPlayerTest, WaitingGemsTurnAndBoostsBob)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([this] { return AGemTurnedAndABoostBobbed(); }));
    EXPECT_TRUE(m_GemTurned) << "a gem turned";
    EXPECT_TRUE(m_BoostBobbed) << "a boost bobbed";
}
// The rider's and the sky's props, in a process of their own: each test rides a run of its own.
class GameRiderAndSkyPlayerTest : public GameFeaturesPlayerTest
{
};

// The pennant on the rider's back springs after its rest point above the pole's foot: it sways off it, and never
// farther than its bound.
TEST_F(GameRiderAndSkyPlayerTest, ThePennantOnTheRidersBackSwaysAfterItsRestPoint)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    float farthest = 0.0f;
    CharacterRibbon* pennant = nullptr;
    EXPECT_TRUE(RideUntil([&] {
        for (CharacterRibbon* ribbon : *Object::FindObjectsOfType<CharacterRibbon>())
            pennant = ribbon;
        if (pennant == nullptr)
            return false;
        farthest = std::max(farthest, FenraEngine::Vector3::Distance(pennant->tip->get_position(), pennant->restPoint));
        return farthest > 0.1f;
    })) << "the pennant swayed";
    ASSERT_NE(pennant, nullptr);
    EXPECT_LE(farthest, pennant->maxDistance + 0.05f) << "it keeps within its bound of the rest point";
}

// In a storm the lighting flashes now and then and a bolt strikes between the mountains, counted in the run.
TEST_F(GameRiderAndSkyPlayerTest, AStormsLightningStrikesBetweenTheMountains)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([] {
        LightingManager* lighting = LightingManager::get_Instance();
        LightningBolt* bolt = lighting->bolt;
        return bolt->get_gameObject()->get_activeInHierarchy() && bolt->lineRenderer->get_positionCount() > 2 &&
               lighting->flashAmount > 0.0f && RunStats::get_Instance()->run->stat52 > 0;
    })) << "a bolt shown in a flash and counted";
}

class GameBouldersPlayerTest : public GameFeaturesPlayerTest
{
protected:
    // A run whose rider meets a boulder, which stand from 700 units on (2 since the ramps and drops are smooth
    // curves, the ride of seed 1 then meeting none).
    int32_t RunSeed() const override { return 2; }
};

// A boulder the invincible rider meets is smashed: it hides its own picture and throws its stones apart (a zen
// run counts no statistics).
TEST_F(GameBouldersPlayerTest, ABoulderTheGlowingRiderMeetsShattersIntoItsStones)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EffectGroup* smashed = nullptr;
    EXPECT_TRUE(RideUntil([&smashed] {
        for (EffectGroup* boulder : *Object::FindObjectsOfType<EffectGroup>())
            if (!boulder->armed && !(*boulder->hiddenRenderers)[0]->get_enabled())
                smashed = boulder;
        return smashed != nullptr;
    })) << "a boulder smashed";
    ASSERT_NE(smashed, nullptr);
    DebrisSet* stones = (*smashed->debrisSets)[0];
    ASSERT_EQ(stones->pieces->GetLength(), kBoulderStones);
    EXPECT_TRUE(stones->parent->get_gameObject()->get_activeSelf()) << "the stones are out";
    int thrown = 0;
    for (int frame = 0; frame < 20; ++frame)
        RunFrame();
    for (FenraEngine::GameObject* stone : *stones->pieces)
        thrown += stone->get_transform()->get_localPosition().get_magnitude() > 0.1f;
    EXPECT_EQ(thrown, kBoulderStones) << "each stone flies off";
}

class GameTrailPowerUpPlayerTest : public GameFeaturesPlayerTest
{
protected:
    // A run whose rider collects a trail pickup, which lie from 500 units on (2: the rides of seed 3 collected none
    // once the bobbing rails' anchors carried their floats, nor those of seed 1 once the forest was weighted).
    int32_t RunSeed() const override { return 2; }
};

// The rider collecting a trail pickup starts the trail power-up: while it lasts the rider is invincible, glows in
// its colour and shows its trail, which eases in; when it runs out all of that ends and the trail goes.
TEST_F(GameTrailPowerUpPlayerTest, ATrailPickupCollectedGivesTheRiderItsTrailForAWhile)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    Player()->invincible = false;
    TrailPowerUp* powerUp = Object::FindObjectOfType<TrailPowerUp>();
    ASSERT_NE(powerUp, nullptr);
    ASSERT_NE(powerUp->trailEffect, nullptr) << "the effect found by its name";
    EXPECT_FALSE(powerUp->effectObject->get_activeSelf()) << "hidden until a pickup";
    EXPECT_TRUE(RideUntil([powerUp] { return powerUp->active; })) << "a trail pickup collected";
    ASSERT_TRUE(powerUp->active);
    EXPECT_TRUE(Player()->invincible);
    EXPECT_EQ(Player()->glowColor, powerUp->playerGlowColor);
    EXPECT_TRUE(powerUp->effectObject->get_activeInHierarchy()) << "the trail shows on the rider";
    for (int frame = 0; frame < 30; ++frame)
        Ride(frame);
    EXPECT_GT(powerUp->trailLevel, 0.5f) << "the trail eased in";
    EXPECT_FLOAT_EQ(powerUp->trailEffect->width, powerUp->trailLevel);
    EXPECT_TRUE(RideUntil([powerUp] { return !powerUp->active; })) << "the power-up ran out";
    EXPECT_FALSE(Player()->invincible);
    EXPECT_EQ(Player()->glowColor, FenraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(RideUntil([powerUp] { return !powerUp->effectObject->get_activeSelf(); })) << "the trail hidden again";
}

class GameBoardSpraysPlayerTest : public GameFeaturesPlayerTest
{
protected:
    // A run whose springs' streams and pools lie on the rider's way (6 since the rail lamps, the power-ups' pickups,
    // the boulders and the title's pieces changed the game's draws, in which the seed 4 rider splashed into no pool).
    int32_t RunSeed() const override { return 6; }
};

// The board throws drops: a spray while it rides over a stream (as big as the stream is wide there), a burst where
// it crosses a pool's surface.
TEST_F(GameBoardSpraysPlayerTest, TheBoardSpraysOverAStreamAndSplashesIntoAPool)
{
    CullWithoutRasterising();  // live particles are counted
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    bool sprayed = false, splashed = false;
    EXPECT_TRUE(RideUntil([&] {
        for (SurfaceParticles* spray : *Object::FindObjectsOfType<SurfaceParticles>())
        {
            if (sprayed || !spray->playing || spray->particles->get_particleCount() == 0)
                continue;
            sprayed = true;
            // A stream's half width lies between 0.1 and 1: the drops' size between the spray's bounds.
            auto* drops = orrery::ArrayOf<FenraEngine::ParticleSystem::Particle>::New(1);
            EXPECT_EQ(spray->particles->GetParticles(drops), 1);
            EXPECT_GE((*drops)[0].startSize.x, spray->baseSize + spray->sizePerFactor * 0.1f - 0.01f);
            EXPECT_LE((*drops)[0].startSize.x, spray->baseSize + spray->sizePerFactor + 0.01f);
        }
        for (SurfaceSplash* board : *Object::FindObjectsOfType<SurfaceSplash>())
            splashed = splashed || board->splash->get_particleCount() > 0;
        return sprayed && splashed;
    }));
    EXPECT_TRUE(sprayed) << "a spray over a stream";
    EXPECT_TRUE(splashed) << "a splash into a pool";
}

// The rider's animator follows the run: each of the board's states, held for a few frames, shows its animator
// state (read by GetCurrentAnimatorStateInfo), and each phase poses the rider's parts apart from the others.
class GameRiderAnimationPlayerTest : public GameFeaturesPlayerTest
{
protected:
    struct Pose
    {
        float hips;
        float armTurn;
    };
    // After each frame: once the board's state has held for the animator's fade and more, the state shown and the
    // parts' pose are taken for it.
    void AfterFrame() override
    {
        PlayerController* player = Player();
        if (player == nullptr)
            return;
        // Held in game time: a paused frame neither poses the rider nor advances its animator.
        m_HeldTime = player->state == m_LastState ? m_HeldTime + FenraEngine::Time::get_deltaTime() : 0.0f;
        m_LastState = player->state;
        CharacterSet* set = Object::FindObjectOfType<CharacterSet>();
        FenraEngine::Animator* animator = set != nullptr ? set->GetCurrentAnimator() : nullptr;
        if (m_HeldTime < kHeldTime || !Live(animator))
            return;
        m_Shown[player->state].insert(animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash());
        FenraEngine::Transform* rig = animator->get_transform();
        const FenraEngine::Quaternion arm = rig->Find(orrery::String::New("ArmFront"))->get_localRotation();
        m_Poses.emplace(player->state, Pose{rig->Find(orrery::String::New("Body"))->get_localPosition().y,
                                            2.0f * std::atan2(arm.z, arm.w)});
        // The birds met on the way, by their animators' states.
        for (BirdFlight* bird : *Object::FindObjectsOfType<BirdFlight>())
            if (Live(bird->animator) && bird->animator->get_isActiveAndEnabled())
                m_BirdStates.insert(bird->animator->GetCurrentAnimatorStateInfo(0).get_shortNameHash());
    }
    static int32_t Hash(const char* state) { return FenraEngine::Animator::StringToHash(orrery::String::New(state)); }

    // The animator's fade and the frame by which the driver's parameters follow the board, and a margin.
    static constexpr float kHeldTime = 0.15f;
    int32_t m_LastState = -1;
    float m_HeldTime = 0.0f;
    std::map<int32_t, std::set<int32_t>> m_Shown;
    std::map<int32_t, Pose> m_Poses;
    std::set<int32_t> m_BirdStates;
};

TEST_F(GameRiderAnimationPlayerTest, EachPhaseOfARunShowsItsAnimatorStateAndPosesTheRiderApart)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    for (Character* character : *Object::FindObjectOfType<CharacterSet>()->characters)
        ASSERT_EQ(character->animator, character->GetComponent<FenraEngine::Animator>()) << "the content links it";
    // Rides, jumps and grinds the rails ahead.
    for (int frame = 1; frame <= kFrames && GameState() == State::kPlaying; ++frame)
    {
        Ride(frame);
        if (m_Shown.count(BoardState::Grinding) && m_Shown.count(BoardState::Airborne) &&
            m_Shown.count(BoardState::Riding))
            break;
    }
    // Jumps held ever longer turn the rider over once it lets go.
    for (int i = 0; i < 20 && !m_Shown.count(BoardState::Flipping) && GameState() == State::kPlaying; ++i)
        Play("1 key down space\n" + std::to_string(16 + 3 * i) + " key up space", 150);
    // The charged wingsuit opens and glides.
    Player()->board->AddBoost(6);
    for (int frame = 0; frame < 300 && !Player()->wingsuitCharged; ++frame)
        RunFrame();
    Play("1 key down backspace\n3 key up backspace\n", 90);
    for (int frame = 0; frame < 900 && Player()->mode == PlayerController::kWingsuit; ++frame)
        RunFrame();
    Play("", 60);
    // Unguarded, a long-held jump turns the rider over into a crash.
    Player()->invincible = false;
    for (int i = 0; i < 20 && !m_Shown.count(BoardState::Tumbling) && GameState() == State::kPlaying; ++i)
        Play(kLongHeldJump, 150);

    struct Phase
    {
        const char* name;
        int32_t boardState;
        std::set<int32_t> states;
    };
    const Phase phases[] = {{"riding", BoardState::Riding, {Hash("Riding"), Hash("Crouch")}},
                            {"jump", BoardState::Airborne, {Hash("Jump")}},
                            {"flip", BoardState::Flipping, {Hash("FlipForward"), Hash("FlipBackward")}},
                            {"grind", BoardState::Grinding, {Hash("Grind")}},
                            {"glide", BoardState::Gliding, {Hash("Glide")}},
                            {"crash", BoardState::Tumbling, {Hash("Crash")}}};
    for (const Phase& phase : phases)
    {
        const auto shown = m_Shown.find(phase.boardState);
        ASSERT_NE(shown, m_Shown.end()) << "no " << phase.name << " held long enough";
        for (int32_t state : shown->second)
            EXPECT_TRUE(phase.states.count(state)) << phase.name << " shows animator state " << state;
    }
    for (const Phase& a : phases)
        for (const Phase& b : phases)
        {
            if (&a >= &b)
                continue;
            const Pose& first = m_Poses.at(a.boardState);
            const Pose& second = m_Poses.at(b.boardState);
            EXPECT_TRUE(std::fabs(first.hips - second.hips) > 0.01f || std::fabs(first.armTurn - second.armTurn) > 0.05f)
                << a.name << " and " << b.name << " pose the rider alike";
        }
    EXPECT_FALSE(m_BirdStates.empty()) << "birds met on the run";
    for (int32_t state : m_BirdStates)
        EXPECT_TRUE(state == Hash("Glide") || state == Hash("Flap")) << "a bird shows animator state " << state;
}

// The power-ups the pickups grant, each ridden in a run of its own.
class GamePowerUpsPlayerTest : public GameFeaturesPlayerTest
{
protected:
    // Runs in which each pickup meets the rider (1 since the foxes no longer stop the rider, whose ride of seed 3
    // then dropped no crates).
    int32_t RunSeed() const override { return 1; }
    static ProximityPropTrigger* Magnet() { return Object::FindObjectOfType<ProximityPropTrigger>(); }
    // Whether a ground coin, out of the rider's own reach but within the magnet's, is being pulled to the rider.
    static bool ACoinFliesToTheRider()
    {
        const FenraEngine::Vector3 rider = Player()->get_transform()->get_position();
        for (RandomTrigger* coin : *Object::FindObjectsOfType<RandomTrigger>())
            if (coin->magnetic && coin->timerRunning &&
                FenraEngine::Vector3::Distance(coin->get_transform()->get_position(), rider) > coin->collectRadius)
                return true;
        return false;
    }
    // Whether a parachute hangs above a falling crate, its canopy swinging since the last look.
    bool AParachuteSwingsAboveAFallingCrate()
    {
        bool falling = false;
        for (RewardContainer* crate : *Object::FindObjectsOfType<RewardContainer>())
            falling = falling || (crate->dropped && crate->get_gameObject()->get_activeInHierarchy());
        bool swung = false;
        for (SwingingFollower* chute : *Object::FindObjectsOfType<SwingingFollower>())
        {
            if (!chute->swinging || !chute->get_gameObject()->get_activeInHierarchy())
                continue;
            const FenraEngine::Quaternion turn = chute->swingTransform->get_rotation();
            auto [seen, added] = m_CanopyTurns.try_emplace(chute, turn);
            swung = swung || (!added && seen->second != turn);
            seen->second = turn;
        }
        return falling && swung;
    }
    std::map<SwingingFollower*, FenraEngine::Quaternion> m_CanopyTurns;
};

// The magnet pickup collected, the magnet runs (its aura about the rider, its tint lit) and pulls the coins within
// its reach to the rider; it ends by itself, the aura fading out.
TEST_F(GamePowerUpsPlayerTest, AMagnetPickupPullsTheCoinsWithinItsReach)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    ProximityPropTrigger* magnet = Magnet();
    ASSERT_NE(magnet, nullptr);
    ASSERT_NE(magnet->effectObject, nullptr) << "its aura found by name";
    EXPECT_TRUE(RideUntil([&] { return magnet->active && ACoinFliesToTheRider(); })) << "a coin pulled by the magnet";
    EXPECT_TRUE(magnet->effectObject->get_activeSelf()) << "the aura shows while it runs";
    EXPECT_EQ(magnet->slot->level, 1.0f);
    EXPECT_TRUE(RideUntil([&] { return !magnet->active && !magnet->effectObject->get_activeSelf(); }))
        << "the magnet ends and its aura goes";
}

// The reward drop's pickup collected, crates fall ahead of the rider, each under a swinging parachute.
TEST_F(GamePowerUpsPlayerTest, ARewardDropPickupLetsCratesFallUnderSwingingParachutes)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([this] { return AParachuteSwingsAboveAFallingCrate(); }))
        << "a parachute swinging above a falling crate";
}

// The wall-ride slabs hung over the slope, ridden in a process of their own: the rider jumps where a slab starts just
// ahead, holds on while it is inside one in the air and lets go once it has left it.
class GameWallRidePlayerTest : public GameFeaturesPlayerTest
{
protected:
    // The slab whose collider the player's ground probe meets, else null.
    static PolygonMeshObject* SlabAtTheRider()
    {
        FenraEngine::Collider2D* hit = Player()->groundHit;
        return Live(hit) ? hit->GetComponent<PolygonMeshObject>() : nullptr;
    }
    static bool ASlabStartsJustAhead(float x)
    {
        for (PolygonMeshObject* slab : *Object::FindObjectsOfType<PolygonMeshObject>())
            if (const float lead = slab->leftEdge.x - x; lead > 0.0f && lead < kSlabLead)
                return true;
        return false;
    }
    void Ride(int frame) override
    {
        PlayerController* player = Player();
        const int32_t state = player->state;
        const bool inTheAir =
            state == BoardState::Airborne || state == BoardState::Flipping || state == BoardState::WallRiding;
        // Held once the takeoff no longer keeps the rider off a wall.
        const bool holdOn =
            inTheAir && SlabAtTheRider() != nullptr && (m_Holding || player->board->takeoffLockTimer <= 0.0f);
        if (holdOn != m_Holding)
            Play(holdOn ? "1 key down space" : "1 key up space", 1);
        else if (m_Holding)
            RunFrame();
        else if (state == BoardState::Riding && ASlabStartsJustAhead(RiderX()))
            Play("1 key down space\n2 key up space", 2);
        else
            GameFeaturesPlayerTest::Ride(frame);
        m_Holding = holdOn;
        if (player->state == BoardState::WallRiding)
        {
            if (PolygonMeshObject* wall = player->board->currentWall; wall != nullptr)
            {
                m_Ridden = wall;
                MeasureTheSeams(wall->GetRoot());
            }
            m_Farthest = std::max(m_Farthest, player->board->wallRideDistance);
        }
        m_WallJumped = m_WallJumped || player->wallJumped;
    }
    // The drawn top edge of each piece of the slab, in the world: its left and its right corner.
    static std::pair<FenraEngine::Vector3, FenraEngine::Vector3> TopEdge(PolygonMeshObject* piece)
    {
        orrery::ArrayOf<FenraEngine::Vector3>* corners = piece->mesh->get_vertices();
        FenraEngine::Transform* at = piece->get_transform();
        return {at->TransformPoint((*corners)[3]), at->TransformPoint((*corners)[2])};
    }
    // Where a piece's left end lies over the piece before it, the two drawn top edges meet.
    void MeasureTheSeams(PolygonMeshObject* slab)
    {
        std::vector<std::pair<FenraEngine::Vector3, FenraEngine::Vector3>> edges;
        for (PolygonMeshObject* piece : *Object::FindObjectsOfType<PolygonMeshObject>())
            if (piece->GetRoot() == slab && piece->mesh != nullptr)
                edges.push_back(TopEdge(piece));
        std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        for (size_t i = 1; i < edges.size(); ++i)
        {
            const auto& [left, right] = edges[i - 1];
            const FenraEngine::Vector3 next = edges[i].first;
            if (next.x <= left.x || next.x >= right.x)
                continue;
            const float over = left.y + (right.y - left.y) * (next.x - left.x) / (right.x - left.x);
            m_WidestSeam = std::max(m_WidestSeam, std::fabs(over - next.y));
            ++m_Seams;
        }
    }
    static constexpr float kSlabLead = 5.0f;
    bool m_Holding = false, m_WallJumped = false;
    PolygonMeshObject* m_Ridden = nullptr;
    float m_Farthest = 0.0f;
    int m_Seams = 0;
    float m_WidestSeam = 0.0f;
};

// Holding on inside a slab in the air, the rider rides it: the slab scores it on entry and is done with once left,
// and letting go after a few units on it jumps the rider off. (The statistics the slab counts stay still in a zen
// run.) The slab's pieces draw one band along the slope: where they overlap, their top edges meet, not stepping.
TEST_F(GameWallRidePlayerTest, ARiderHoldingOnInASlabRidesItAndJumpsOffIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAZenRun());
    EXPECT_TRUE(RideUntil([this] { return m_Ridden != nullptr && m_Ridden->finished && m_WallJumped; }))
        << "a slab ridden, left and jumped off";
    ASSERT_NE(m_Ridden, nullptr) << "no slab ridden";
    EXPECT_NE(m_Ridden->scoreEntry, nullptr) << "the slab's score event added on entry";
    EXPECT_GT(m_Farthest, 2.0f) << "ridden far enough to jump off";
    EXPECT_GT(m_Seams, 0) << "pieces of the ridden slab overlapping";
    EXPECT_LT(m_WidestSeam, 0.05f) << "the step between two pieces' top edges";
}
}
}
