// The riders' scarves in the built game, through the real start-up and the player's frame: the shown rider's scarf
// turns after the rider (lagging behind a flip, catching up after it) and holds still while the game is paused; the
// second character's scarf, whose character waits unchosen, keeps its turn and its quad stays hidden. The scarves
// are drawn among the rider's parts and lit as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Classes/InputScript.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/GameMode.h"
#include "Game/Flow/GameModeList.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/SpriteFollower.h"
#include "Game/Tests/PlayedGameTest.h"
#include "Game/Util/Live.h"
#include "Game/World/BatchedSprite.h"
#include "Game/World/SpriteBatch.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Quaternion;
using State = GameController::GameState;

// The angle in degrees between two rotations.
float AngleBetweenTurns(Quaternion a, Quaternion b)
{
    const float dot = std::min(1.0f, std::fabs(Quaternion::Dot(a, b)));
    return 2.0f * std::acos(dot) * 57.29578f;
}

bool SameTurn(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

class GameRiderScarfPlayerTest : public PlayedGameTest
{
protected:
    // A run of the menu's first mode started (not the guided first run, whose pauses are its own).
    void StartARun()
    {
        ASSERT_TRUE(StartToTheMenu());
        GameModeList::get_Instance()->GetByKind(0)->queued = false;
        Tap(0.0f, -150.0f);
        ASSERT_TRUE(RunUntilState(State::kPlaying, 30));
        // The run's intro glides the rider in from high over the start; it rides once it has landed.
        PlayerController* player = PlayerController::get_Instance();
        for (int frame = 0; frame < 600 && player->state != BoardState::Riding; ++frame)
            RunFrame();
        ASSERT_EQ(player->state, BoardState::Riding);
        FenraEngine::GameObject* scarves = FenraEngine::GameObject::Find(orrery::String::New("Scarves"));
        ASSERT_NE(scarves, nullptr);
        m_Rig = scarves->GetComponent<SpriteFollower>();
        ASSERT_TRUE(Live(m_Rig->target) && Live(m_Rig->follower) &&
                    Live(m_Rig->secondaryFollower));
        m_SecondStart = m_Rig->secondaryFollower->get_localRotation();
    }
    float Lag() { return AngleBetweenTurns(m_Rig->follower->get_rotation(), m_Rig->target->get_rotation()); }
    void AfterFrame() override
    {
        if (m_Rig == nullptr)
            return;
        // While the rider holds its turn, each frame the scarf's turn moves toward it, never away (its turn is
        // carried by the head it hangs from until the next frame sets it again: the smoothed turn is compared).
        const Quaternion target = m_Rig->target->get_rotation();
        const float before = AngleBetweenTurns(m_Last, target);
        if (SameTurn(target, m_LastTarget) && before > 0.01f)
        {
            EXPECT_LE(AngleBetweenTurns(m_Rig->rotation, target), before) << "frame " << m_Frames;
            ++m_SteadySteps;
        }
        m_Last = m_Rig->rotation;
        m_LastTarget = target;
        m_MaxLag = std::max(m_MaxLag, Lag());
        ++m_Frames;
        EXPECT_TRUE(SameTurn(m_Rig->secondaryFollower->get_localRotation(), m_SecondStart) &&
                    SameTurn(m_Rig->secondaryRotation, Quaternion::get_identity()))
            << "the unchosen character's scarf is not turned, frame " << m_Frames;
    }

    SpriteFollower* m_Rig = nullptr;
    Quaternion m_Last = Quaternion::get_identity();
    Quaternion m_LastTarget = Quaternion::get_identity();
    int m_SteadySteps = 0;
    Quaternion m_SecondStart;
    float m_MaxLag = 0.0f;
    int m_Frames = 0;
};

TEST_F(GameRiderScarfPlayerTest, TheShownRidersScarfTrailsItsFlipAndHoldsStillWhilePaused)
{
    StartARun();
    ASSERT_FALSE(HasFatalFailure());
    m_Last = m_Rig->rotation;
    m_LastTarget = m_Rig->target->get_rotation();
    // Both scarves set up by the follower: the shown rider's quad drawn, the waiting character's hidden.
    ASSERT_EQ(m_Rig->sprites->GetLength(), 2);
    for (MeshSprite* scarf : *m_Rig->sprites)
        ASSERT_TRUE(scarf->initialized && scarf->sprite != nullptr);
    EXPECT_FALSE((*m_Rig->sprites)[0]->sprite->get_hidden());
    EXPECT_TRUE((*m_Rig->sprites)[1]->sprite->get_hidden());

    // The scarf is drawn with the rider's body (over the board and the scenery the rider passes, under the head)
    // and through the rider's lit shader, not as the world sheet's unlit quads under the scenery.
    MeshSprite* scarf = (*m_Rig->sprites)[0];
    FenraEngine::Transform* rider = scarf->get_transform()->get_parent()->get_parent();
    auto partRenderer = [&](const char* part) {
        return rider->Find(orrery::String::New(part))->GetComponent<FenraEngine::SpriteRenderer>();
    };
    FenraEngine::MeshRenderer* drawn = scarf->batch->meshRenderer;
    ASSERT_TRUE(Live(drawn));
    EXPECT_EQ(drawn->get_sortingOrder(), partRenderer("Body")->get_sortingOrder());
    EXPECT_LT(drawn->get_sortingOrder(), partRenderer("Head")->get_sortingOrder());
    EXPECT_EQ(drawn->get_sharedMaterial()->get_shader(), partRenderer("Head")->get_sharedMaterial()->get_shader());
    EXPECT_EQ(scarf->batch->get_gameObject()->GetComponents<FenraEngine::MeshRenderer>()->GetLength(), 1)
        << "the batch draws through the renderer its object carries";

    // A long held jump turns the rider over faster than the scarf follows: paused while it lags.
    InputScript jump = ScriptFromTheNextFrame(kLongHeldJump);
    for (int frame = 0; frame < 70 && Lag() < 15.0f; ++frame)
        RunFrame(&jump);
    ASSERT_GE(Lag(), 15.0f) << "the scarf lags behind the rider's flip";
    Play("1 key down escape\n3 key up escape", 4);
    ASSERT_EQ(GameState(), State::kPaused);
    const Quaternion paused = m_Rig->follower->get_rotation();
    const float pausedLag = Lag();
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    EXPECT_TRUE(SameTurn(m_Rig->follower->get_rotation(), paused)) << "no turn while the time scale is 0";
    EXPECT_FLOAT_EQ(Lag(), pausedLag);

    // Resumed, the rider lands (or falls) and comes to rest; the scarf catches up with it.
    Play("1 key down escape\n3 key up escape\n4 key up space", 4);
    ASSERT_EQ(GameState(), State::kPlaying);
    for (int frame = 0; frame < 600 && Lag() > 1.0f; ++frame)
        RunFrame();
    EXPECT_LE(Lag(), 1.0f) << "the scarf's turn converges on the rider's";
    EXPECT_GE(m_MaxLag, 15.0f);
    EXPECT_GT(m_SteadySteps, 0) << "frames in which the rider held its turn while the scarf caught up";
}
}
}
