// The built game's creatures and effects met on a new player's first run, through the real start-up and the
// player's frame: birds sit on the perch posts and the ground ahead (their idle rotators running, their models in
// the colours of their palettes), take off as the
// rider passes, follow (their streamers stretched, their rotators at rest) and fly off; the lemur waits in its own
// stretch of terrain, is found, runs after the rider (its tail a part of its own), jumps on at the hold of
// the rider's rig (moving with its pose) and throws coins; the coins turn with the effect table's spin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/BirdPalette.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/MeshPalette.h"
#include "Game/Creatures/LemurVisuals.h"
#include "Game/Creatures/Perches.h"
#include "Game/Util/Live.h"
#include "Game/World/Bezier.h"
#include "Game/World/PathFollowers.h"
#include "Game/World/PerchLine.h"
#include "Game/World/RailLine.h"
#include "Game/Presentation/AnimatedLine.h"
#include "Game/Presentation/LightningBolt.h"
#include "Game/Util/ChainSolver2D.h"
#include "Game/Util/TransformComponents.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/CharacterAttachPoints.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerController.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/World/EffectTable.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
namespace
{
using FenraEngine::Object;

// What a run showed of the creatures and the coins, gathered frame by frame.
struct CreatureSightings
{
    bool birdOnAPost = false, birdOnTheGround = false, birdFollowing = false, birdSwitchedOff = false;
    bool streamerStretched = false, rotatorsRunWhilePerched = false, rotatorsRestInFlight = false;
    std::set<LemurState> lemurStates;
    bool coinsThrown = false, coinsSpinInStep = false;
    // The lemur landed at the current character's hold, a point of its rig's body, which its poses move.
    bool landsAtTheHold = false, holdMoved = false;
    // The palettes (by index in the bird's type) whose colours a perched bird's model showed.
    std::set<int> palettes;
    FenraEngine::Vector3 firstHold;
    // The tail, a part of the lemur's picture, stood up from it while it waited.
    bool tailUpright = false;
    FenraEngine::Quaternion firstSpin = FenraEngine::Quaternion::get_identity();
    bool spinTurned = false;

    bool All() const
    {
        return palettes.size() > 1 && birdOnAPost && birdOnTheGround && birdFollowing && birdSwitchedOff && streamerStretched &&
               rotatorsRunWhilePerched && rotatorsRestInFlight &&
               coinsThrown && coinsSpinInStep && tailUpright &&
               spinTurned && lemurStates.count(LemurState::Riding) > 0 && landsAtTheHold && holdMoved;
    }
};

class GameCreaturesPlayerTest : public PlayedGameTest
{
protected:
    void AfterFrame() override
    {
        // From the run on: the game scene's singletons are there.
        if (GameState() != GameController::kPlaying)
            return;
        WatchBirds();
        WatchLemur();
        WatchCoins();
        WatchRig();
    }

    void WatchBirds()
    {
        PerchRegistry* registry = PerchRegistry::get_Instance();
        for (BirdFlight* bird : *registry->birds)
        {
            const bool live = bird->get_gameObject()->get_activeInHierarchy();
            // A bird's rotator group lists its rotators once it has started.
            orrery::ArrayOf<RotationLag*>* rotators = bird->rotators->members;
            const bool rotatorsRest = rotators == nullptr || (*rotators)[0]->returnToRest;
            if (live && bird->state == BirdState::Perched)
            {
                WatchPlumage(*bird);
                (bird->perch != nullptr ? m_Seen.birdOnAPost : m_Seen.birdOnTheGround) = true;
                m_Seen.rotatorsRunWhilePerched = m_Seen.rotatorsRunWhilePerched || (rotators != nullptr && !rotatorsRest);
            }
            if (live && bird->state == BirdState::Following)
            {
                m_Followed.insert(bird);
                m_Seen.streamerStretched = m_Seen.streamerStretched ||
                                           (bird->line->length > bird->lineWidth * bird->scale + 0.01f &&
                                            bird->line->line->get_widthMultiplier() > 0.0f);
                m_Seen.rotatorsRestInFlight = m_Seen.rotatorsRestInFlight || (rotators != nullptr && rotatorsRest);
            }
            if (!live && bird->state == BirdState::Inactive && m_Followed.count(bird) > 0)
                m_Seen.birdSwitchedOff = true;
        }
        m_Seen.birdFollowing = m_Seen.birdFollowing || !m_Followed.empty();
    }

    void WatchLemur()
    {
        Lemur* lemur = LemurSpawner::get_Instance()->currentLemur;
        if (!Live(lemur) || !lemur->get_gameObject()->get_activeInHierarchy())
            return;
        // The coins the run holds less those collected: what the lemur took.
        const RunRecord* run = RunStats::get_Instance()->run;
        const int32_t taken = run->stat04 - run->coins;
        if (m_Seen.lemurStates.insert(lemur->state).second)
            std::printf("lemur %d at x %.1f, rider at %.1f, coins taken %d\n", static_cast<int>(lemur->state),
                        lemur->get_transform()->get_position().x,
                        PlayerController::get_Instance()->get_transform()->get_position().x, taken);
        // The lemur takes coins from the run as it lands on the rider, and throws them behind (its bounce may send
        // it jumping down within the same frame).
        const FenraEngine::Vector3 tailUp =
            lemur->visuals->tail->get_transform()->get_localRotation() * FenraEngine::Vector3::get_up();
        m_Seen.tailUpright = m_Seen.tailUpright ||
                             (lemur->state == LemurState::Waiting && tailUp == FenraEngine::Vector3::get_up());
        if (lemur->state == LemurState::Riding || lemur->state == LemurState::Jumping)
            m_Seen.coinsThrown = m_Seen.coinsThrown || taken > m_TakenBefore;
        m_TakenBefore = taken;
        // The lemur lands on the rider at its hold: its middle half its height over the hold, far from the rider's
        // own point.
        if (lemur->state == LemurState::Riding)
        {
            const FenraEngine::Vector3 at = lemur->get_transform()->get_position();
            const float fromHold = (at - Hold()->get_position()).get_magnitude();
            m_Seen.landsAtTheHold =
                m_Seen.landsAtTheHold ||
                (fromHold < lemur->movement->size.y * 0.5f + 0.05f &&
                 fromHold * 2.0f < (at - PlayerController::get_Instance()->get_transform()->get_position()).get_magnitude());
        }
    }

    // The perched bird's model drawn in the colours of one of its type's palettes, every key colour replaced; the
    // palettes seen so far.
    void WatchPlumage(BirdFlight& bird)
    {
        ASSERT_TRUE(Live(bird.meshPalette)) << "the bird's model is recoloured by its palette";
        MeshPaletteEntry* model = bird.meshPalette->entries->get_Item(0);
        ASSERT_TRUE(Live(model->meshFilter));
        FenraEngine::Mesh* shown = model->meshFilter->get_sharedMesh();
        ASSERT_TRUE(Live(shown));
        ASSERT_NE(shown, model->sourceMesh) << "the filter shows the recoloured copy";
        auto* colours = shown->get_colors32();
        ASSERT_GT(colours->GetLength(), 0);
        for (int32_t p = 0; p < bird.type->palettes->get_Count(); ++p)
        {
            BirdPalette* palette = bird.type->palettes->get_Item(p);
            bool all = true;
            for (const FenraEngine::Color32 colour : *colours)
            {
                bool listed = false;
                for (const BirdPaletteEntry& entry : *palette->entries)
                    listed = listed || (entry.color.r == colour.r && entry.color.g == colour.g && entry.color.b == colour.b);
                all = all && listed;
            }
            if (all)
                m_Seen.palettes.insert(p);
        }
    }

    // The current character's hold for the lemur, a point of its rig's body.
    static FenraEngine::Transform* Hold()
    {
        Character* character = CharacterSet::get_Instance()->GetCurrent();
        FenraEngine::Transform* hold = character->attachPoints->GetAttachPoint(2);
        EXPECT_TRUE(hold != nullptr && hold->IsChildOf(character->get_transform())) << "the character's rig has the hold";
        return hold != nullptr ? hold : character->get_transform();
    }

    // The hold moves on the rider as the rider's poses move its rig.
    void WatchRig()
    {
        const FenraEngine::Vector3 onTheRider =
            PlayerController::get_Instance()->get_transform()->InverseTransformPoint(Hold()->get_position());
        if (m_Frames == 1)
            m_Seen.firstHold = onTheRider;
        m_Seen.holdMoved = m_Seen.holdMoved || (onTheRider - m_Seen.firstHold).get_magnitude() > 0.02f;
    }

    void WatchCoins()
    {
        FenraEngine::Transform* spin = EffectTable::get_Instance()->get_transform();
        if (m_Frames++ == 0)
            m_Seen.firstSpin = spin->get_localRotation();
        m_Seen.spinTurned = m_Seen.spinTurned || spin->get_localRotation() != m_Seen.firstSpin;
        for (RandomTriggerEntry* entry : *EffectTable::GetStatics().registry)
            if (entry->trigger->kind == 0 && entry->gameObject->get_activeInHierarchy() &&
                entry->trigger->spinRenderer->get_isVisible())
                m_Seen.coinsSpinInStep = m_Seen.coinsSpinInStep ||
                                         entry->trigger->spinTarget->get_localRotation() == spin->get_localRotation();
    }

    CreatureSightings m_Seen;
    std::set<BirdFlight*> m_Followed;
    int32_t m_TakenBefore = 0;
    int m_Frames = 0;
};

// A new player's first run, the play button pressed and the rider left to ride (the guided run, in which the rider
// does not crash, waits for a tap now and then): birds, the lemur and the coins' spin appear in it.
TEST_F(GameCreaturesPlayerTest, BirdsTheLemurAndTheSpinningCoinsMeetTheRiderOnTheFirstRun)
{
    CullWithoutRasterising();  // only coins the cameras see copy the spin
    ASSERT_TRUE(StartToTheMenu());
    m_Game.RunFrames(30);
    // 7 since the weather's storm in the first run changed the game's draws (1 before it, since the rail lamps, the
    // power-ups' pickups and the boulders changed them, in which the seed 4 lemur threw no coins on the rider).
    SeedTheRun(7);
    RideTheFirstRun(9000, [this] { return m_Seen.All(); });
    EXPECT_TRUE(m_Seen.birdOnAPost) << "a bird perched on a post";
    EXPECT_TRUE(m_Seen.birdOnTheGround) << "a bird perched on the ground";
    EXPECT_TRUE(m_Seen.birdFollowing) << "a bird took off and followed the rider";
    EXPECT_TRUE(m_Seen.birdSwitchedOff) << "a bird flew off and switched itself off";
    EXPECT_TRUE(m_Seen.streamerStretched) << "a following bird's streamer drawn, longer than when perched";
    EXPECT_TRUE(m_Seen.rotatorsRunWhilePerched) << "a perched bird's idle rotators run";
    EXPECT_TRUE(m_Seen.rotatorsRestInFlight) << "a following bird's rotators rest";
    EXPECT_GT(m_Seen.palettes.size(), 1u) << "perched birds' models in the colours of more than one palette";
    for (LemurState state : {LemurState::Found, LemurState::Following, LemurState::Jumping, LemurState::Riding})
        EXPECT_EQ(m_Seen.lemurStates.count(state), 1u) << "the lemur reached state " << static_cast<int>(state);
    EXPECT_TRUE(m_Seen.tailUpright) << "the waiting lemur's tail stands up";
    EXPECT_TRUE(m_Seen.landsAtTheHold) << "the lemur lands on the rider at its rig's hold";
    EXPECT_TRUE(m_Seen.holdMoved) << "the hold moves with the rider's poses";
    EXPECT_TRUE(m_Seen.coinsThrown) << "the lemur threw coins as it landed on the rider";
    EXPECT_TRUE(LemurCoinThrow::get_Instance()->active) << "the requirements read that a throw started";
    EXPECT_TRUE(m_Seen.spinTurned) << "the effect table spins";
    EXPECT_TRUE(m_Seen.coinsSpinInStep) << "visible coins copy its spin";
}
}
}

namespace Game
{
namespace
{
// The perch wire under the title, as the built data folder places it: its drawn line closed by the outline
// collider.
TEST_F(GameCreaturesPlayerTest, ThePerchWiresOutlineColliderClosesAroundItsDrawnLine)
{
    ASSERT_TRUE(StartToTheMenu());
    FenraEngine::GameObject* wire = FenraEngine::GameObject::Find(orrery::String::New("Perch Wire"));
    ASSERT_NE(wire, nullptr);
    auto* perch = wire->GetComponent<PerchLine>();
    ASSERT_TRUE(Live(perch->outline)) << "the data folder keeps the outline reference";
    FenraEngine::LineRenderer* line = perch->lineRenderer;
    const int32_t count = line->get_positionCount();
    ASSERT_GT(count, 2);
    orrery::ArrayOf<FenraEngine::Vector2>* outline = perch->outline->get_points();
    ASSERT_EQ(outline->GetLength(), 2 * count);
    const FenraEngine::Vector3 at = wire->get_transform()->get_position();
    // Line point i lies halfway between its two sides: the lower side runs back first, then the upper side out.
    for (int32_t i = 0; i < count; ++i)
    {
        const FenraEngine::Vector2 lower = (*outline)[count - 1 - i], upper = (*outline)[count + i];
        const FenraEngine::Vector3 point = line->GetPosition(i);
        EXPECT_NEAR((lower.x + upper.x) / 2 + at.x, point.x, 1e-3f) << "point " << i;
        EXPECT_NEAR((lower.y + upper.y) / 2 + at.y, point.y, 1e-3f) << "point " << i;
        EXPECT_NEAR(FenraEngine::Vector2(upper.x - lower.x, upper.y - lower.y).get_magnitude(), perch->width, 1e-3f)
            << "point " << i;
    }
}

// The bunting placed along the wire's path: three flags of three colours, in order, evenly spread from one post to
// the other, copies under the wire; the bead slides along the wire one way, then back.
TEST_F(GameCreaturesPlayerTest, BuntingHangsEvenlyAlongTheWireAndABeadSlidesToAndFro)
{
    ASSERT_TRUE(StartToTheMenu());
    FenraEngine::GameObject* wire = FenraEngine::GameObject::Find(orrery::String::New("Perch Wire"));
    ASSERT_NE(wire, nullptr);
    BezierPath* path = wire->GetComponent<PerchLine>()->path;
    FenraEngine::Transform* holder = wire->get_transform();
    std::vector<FenraEngine::SpriteRenderer*> flags;
    for (int32_t i = 0; i < holder->get_childCount(); ++i)
        if (auto* flag = holder->GetChild(i)->GetComponent<FenraEngine::SpriteRenderer>(); Live(flag))
            flags.push_back(flag);
    ASSERT_EQ(flags.size(), 9u) << "three repeats of three flags";
    for (size_t i = 0; i < flags.size(); ++i)
    {
        const FenraEngine::Vector3 at = flags[i]->get_transform()->get_position(), on = path->GetPoint(i / 8.0f);
        EXPECT_NEAR(at.x, on.x, 1e-3f) << "flag " << i;
        EXPECT_NEAR(at.y, on.y, 1e-3f) << "flag " << i;
        const FenraEngine::Color tint = flags[i]->get_color(), first = flags[i % 3]->get_color();
        EXPECT_TRUE(tint.r == first.r && tint.g == first.g && tint.b == first.b) << "flag " << i;
    }
    EXPECT_NE(flags[0]->get_color().r, flags[1]->get_color().r);

    FenraEngine::GameObject* beadObject = FenraEngine::GameObject::Find(orrery::String::New("Wire Bead"));
    ASSERT_NE(beadObject, nullptr);
    auto* bead = beadObject->GetComponent<PathFollower>();
    EXPECT_EQ(bead->path, path);
    bool turnedBack = false, forwardAgain = false;
    for (int frame = 0; frame < 60 * 16 && !forwardAgain; ++frame)
    {
        m_Game.RunFrames(1);
        const FenraEngine::Vector3 at = beadObject->get_transform()->get_position(), on = path->GetPoint(bead->progress);
        ASSERT_NEAR(at.x, on.x, 1e-3f);
        ASSERT_NEAR(at.y, on.y, 1e-3f);
        turnedBack = turnedBack || !bead->forward;
        forwardAgain = turnedBack && bead->forward;
    }
    EXPECT_TRUE(forwardAgain) << "it turned back at the far post and again at the near one";
}

// A streamer tied to each wire post hangs its points down from the tie, swaying sideways within its swing.
TEST_F(GameCreaturesPlayerTest, TheStreamersOnTheWirePostsHangDownAndSway)
{
    ASSERT_TRUE(StartToTheMenu());
    int streamers = 0;
    for (WavingLine* streamer : *Object::FindObjectsOfType<WavingLine>())
    {
        if (streamer->get_gameObject()->get_name()->ToUtf8() != "Post Streamer")
            continue;
        ++streamers;
        FenraEngine::LineRenderer* line = streamer->lineRenderer;
        ASSERT_EQ(line->get_positionCount(), streamer->pointCount);
        const FenraEngine::Vector3 before = line->GetPosition(streamer->pointCount - 1);
        m_Game.RunFrames(10);
        for (int32_t i = 0; i < streamer->pointCount; ++i)
        {
            const FenraEngine::Vector3 at = line->GetPosition(i);
            EXPECT_FLOAT_EQ(at.y, -streamer->length / streamer->pointCount * i) << "point " << i;
            EXPECT_LE(std::abs(at.x), streamer->amplitude) << "point " << i;
        }
        EXPECT_NE(line->GetPosition(streamer->pointCount - 1).x, before.x) << "its lowest point moved sideways";
        EXPECT_EQ(line->GetPosition(0).x, 0.0f) << "tied at the top";
    }
    EXPECT_EQ(streamers, 2);
}

// The sunflower under the wire bends its jointed stem to bring its head towards the sliding bead: nearer to it
// than the head of the upright flower would be, the stem's pieces keeping their lengths.
TEST_F(GameCreaturesPlayerTest, TheSunflowerBendsItsHeadTowardsTheBeadOnTheWire)
{
    ASSERT_TRUE(StartToTheMenu());
    FenraEngine::GameObject* flower = FenraEngine::GameObject::Find(orrery::String::New("Sunflower"));
    FenraEngine::GameObject* bead = FenraEngine::GameObject::Find(orrery::String::New("Wire Bead"));
    ASSERT_NE(flower, nullptr);
    ASSERT_NE(bead, nullptr);
    auto* solver = flower->GetComponent<ChainSolver2D>();
    ASSERT_EQ(solver->target, bead->get_transform());
    FenraEngine::Transform* head = solver->endEffector;
    const FenraEngine::Vector3 root = flower->get_transform()->get_position();
    float reach = 0.0f;
    for (FenraEngine::Transform* piece = head; piece != flower->get_transform(); piece = piece->get_parent())
        reach += piece->get_localPosition().get_magnitude();
    const FenraEngine::Vector3 upright = root + FenraEngine::Vector3(0.0f, reach, 0.0f);
    int nearer = 0;
    for (int look = 0; look < 12; ++look)
    {
        m_Game.RunFrames(30);
        const FenraEngine::Vector3 at = head->get_position(), goal = bead->get_transform()->get_position();
        EXPECT_NEAR(FenraEngine::Vector3::Distance(at, root), reach, reach * 0.2f) << "look " << look;
        nearer += FenraEngine::Vector3::Distance(at, goal) + 0.1f < FenraEngine::Vector3::Distance(upright, goal);
    }
    EXPECT_EQ(nearer, 12) << "the head leans towards the bead at every look";
}

// The caterpillar on the title's ground crawls to the right along it, half its height above it, its body (its
// edge collider) drawn by its line.
TEST_F(GameCreaturesPlayerTest, TheCaterpillarCrawlsAlongTheGroundItsBodyDrawnAsALine)
{
    ASSERT_TRUE(StartToTheMenu());
    FenraEngine::GameObject* crawler = FenraEngine::GameObject::Find(orrery::String::New("Caterpillar"));
    ASSERT_NE(crawler, nullptr);
    auto* line = crawler->GetComponent<RailLine>();
    FenraEngine::Transform* transform = crawler->get_transform();
    const FenraEngine::Vector3 from = transform->get_position();
    const float seconds = 2.0f;
    const int frames = static_cast<int>(seconds * 60);
    m_Game.RunFrames(frames);
    const FenraEngine::Vector3 to = transform->get_position();
    EXPECT_NEAR(to.x - from.x, line->speed * frames / 60.0f, 0.05f) << "at its speed";
    EXPECT_NEAR(to.y, from.y, 0.02f) << "along the flat ground, half its height above it";
    orrery::ArrayOf<FenraEngine::Vector2>* body = line->edgeCollider->get_points();
    ASSERT_EQ(line->lineRenderer->get_positionCount(), body->GetLength());
    for (int32_t i = 0; i < body->GetLength(); ++i)
        EXPECT_EQ(line->lineRenderer->GetPosition(i), FenraEngine::Vector3((*body)[i].x, (*body)[i].y, 0.0f));
}
}
}
