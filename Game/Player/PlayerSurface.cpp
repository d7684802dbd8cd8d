// Where the rider is: the ground probe, the gap flags, the special surface
// under it and the kind of ground contact, with their sounds and scores.
#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Util/Live.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
namespace
{
// Gliding counts as ground contact strictly below this height: 4.9 qualifies, 5.0 does not.
constexpr float kGlideContactHeight = 5.0f;
// The state value in which leaving a gap earns nothing.
constexpr int32_t kRescuedState = 8;

// Without a live ScoreManager the event is dropped silently.
void AddScore(ScoreEvent* event)
{
    if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores))
        scores->AddScoreEvent(event, false);
}
}

void PlayerController::UpdateGroundProbe()
{
    const Vector3 at = cachedTransform->get_position();
    groundHit = FenraEngine::Physics2D::OverlapPoint({at.x, at.y}, probeLayers.m_Mask);
    const bool hit = Live(groundHit);
    // Unscaled time keeps the blend moving while the time scale is zero.
    probeBlend = FenraEngine::Mathf::Lerp(probeBlend, hit ? 1.0f : 0.0f,
                                          FenraEngine::Time::get_unscaledDeltaTime() * probeBlendSpeed);
    FenraEngine::Shader::SetGlobalFloat(Text(player_texts::kProbeShaderFloat), probeBlend);
}

void PlayerController::UpdateGapTracking()
{
    const float x = cachedTransform->get_position().x;
    overGap = TerrainManager::AnyFlaggedSegmentBetween(x, 0.0f);
    // With the board or character root gone, heightAboveGround keeps its last value. Contact at y
    // 12 over terrain at 9.5 gives 2.5.
    if (Live(board) && Live(characterRoot))
    {
        const Vector3 contact = board->GetContactPoint();
        heightAboveGround = contact.y - TerrainManager::GetHeightAt(contact.x);
    }
    // gapEntered remembers the gap until the first call off it, which scores once and clears the
    // flag. In the rescued state the flag stays set and nothing is scored.
    if (overGap)
        gapEntered = true;
    else if (gapEntered && state != kRescuedState)
    {
        gapCleared = true;
        gapEntered = false;
        AddScore(gapClearedEvent);
    }
}

// surfaceKind is read as the previous kind but not written; the caller must store the result, or
// the same change is handled again on the next call. terrainHit has to be current too, since
// areaDepth uses it.
int32_t PlayerController::UpdateSurfaceKind()
{
    const Vector3 at = cachedTransform->get_position();
    const float x = at.x;
    const int32_t previous = surfaceKind;
    const bool kicker = Live(board) && board->onKicker;
    int32_t kind;
    if (SurfaceRegistry::AnyAreaAt(x))
    {
        areaHeight = SurfaceRegistry::GetAreaHeightAt(x);
        surfaceY = SurfaceRegistry::GetHeightAt(x);
        areaDepth = areaHeight - terrainHit.pointY;
        const bool areaLanding = Live(board) && board->areaLanding;
        // Riding wins over height here; other states, a kicker or areaLanding lead to the height
        // test. With the area at 10, a rider at 10 is InArea and at 10.1 OverArea.
        if (state == BoardState::Riding && !kicker && !areaLanding)
            kind = SurfaceKind::OnArea;
        else if (at.y <= areaHeight)
        {
            kind = SurfaceKind::InArea;
            // With the area at 10 and areaDiveDepth 2, the event needs a y below 8; the flag
            // blocks further events while it is set.
            if (!areaDiveScored && areaHeight - at.y > areaDiveDepth)
            {
                areaDiveScored = true;
                AddScore(areaDiveEvent);
            }
            // A splash needs a crossing from OverArea; arriving from OnArea makes none.
            if (previous == SurfaceKind::OverArea)
                PlaySplash(x, areaHeight);
        }
        else
        {
            kind = SurfaceKind::OverArea;
            if (previous == SurfaceKind::InArea)
                PlaySplash(x, areaHeight);
        }
    }
    else
    {
        if (!SurfaceRegistry::FindLineAt(x))
            kind = SurfaceKind::None;
        else if (state == BoardState::Riding)
            kind = kicker ? SurfaceKind::OverLine : SurfaceKind::OnLine;
        else
            kind = SurfaceKind::OverLine;
        // areaLanding blocks OnArea for a riding player, so it is lifted once no area lies at x.
        if (Live(board))
            board->areaLanding = false;
    }
    if (kind != previous)
    {
        if (Live(board))
        {
            if (kind == SurfaceKind::OnArea)
                board->lineBlend = 1.0f;
            else if (kind == SurfaceKind::OverLine || kind == SurfaceKind::OverArea || kind == SurfaceKind::InArea)
                board->lineBlend = 0.0f;
        }
        // Both states are set before the enter or exit event, so that event is posted with the new
        // surface already in place.
        rider_sounds::SetState(player_texts::kSurfaceBeforeGroup, SurfaceKind::NameOf(previous));
        rider_sounds::SetState(player_texts::kSurfaceGroup, SurfaceKind::NameOf(kind));
        if (SurfaceKind::IsInside(kind) && !SurfaceKind::IsInside(previous))
            rider_sounds::Post(player_texts::kSurfaceEnterEvent, get_gameObject());
        else if (!SurfaceKind::IsInside(kind) && SurfaceKind::IsInside(previous))
            rider_sounds::Post(player_texts::kSurfaceExitEvent, get_gameObject());
        if (previous != SurfaceKind::InArea)
            areaDiveScored = false;
    }
    SurfaceRegistry::ScoreEvent(kind, x);
    return kind;
}

int32_t PlayerController::UpdateGroundContact()
{
    // A negative kind means undecided and falls through to the body and state tests below.
    int32_t kind = -1;
    if (state == BoardState::Gliding)
    {
        if (surfaceKind == SurfaceKind::None && terrainHit.heightAbove < kGlideContactHeight && !introRunning)
            kind = ContactKind::Ground;
        else if (surfaceKind == SurfaceKind::InArea)
            kind = ContactKind::InWater;
    }
    else if (state == BoardState::WallRiding)
        kind = ContactKind::WallRide;
    else if (surfaceKind == SurfaceKind::InArea)
        kind = ContactKind::InWater;
    if (kind < 0)
    {
        if (!body->get_isKinematic())
            kind = ContactKind::None;
        else if (surfaceKind == SurfaceKind::OnLine)
            kind = ContactKind::Line;
        else if (surfaceKind == SurfaceKind::OnArea)
            kind = ContactKind::Water;
        else if (state == BoardState::Grinding)
        {
            GrindPoint* point = Live(board) ? board->grindPoint : nullptr;
            kind = Live(point) ? point->materialKind : ContactKind::None;
        }
        else
            kind = state == BoardState::Riding ? ContactKind::Ground : ContactKind::None;
    }
    if (kind != contactKind)
    {
        // Stored before RaiseContactChanged, so whatever that call reaches reads the new kind.
        contactKind = kind;
        rider_sounds::SetSwitch(player_texts::kContactSwitch, ContactKind::NameOf(kind), get_gameObject());
        RaiseContactChanged();
    }
    return kind;
}

// Nothing is played here: the count goes up and the place is kept, so a second splash at the same
// spot still shows as a new count.
void PlayerController::PlaySplash(float x, float height)
{
    ++splashes;
    lastSplash = Vector3(x, height, 0.0f);
}
}
