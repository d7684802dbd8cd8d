/*
 * Tests the player's position against a shape every few frames and turns changes into enter, stay
 * and exit calls on a list of receivers. Awake filters the configured targets into that list, and
 * OnEnable caches the transforms that Update needs. The entered and stayed flags remember what has
 * been sent, so they decide which event comes next. Handlers are found by name at run time.
 */
#include "Game/World/ProximityTrigger.h"

#include <cmath>
#include <string>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldTexts.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void PlayerProximityTrigger::Construct()
{
    SetContentDefaults();
    receivers = orrery::List<FenraEngine::Component*>::New();
}

// The index counts in targets when Awake calls this and in receivers when Send does.
void PlayerProximityTrigger::WarnMissing(int32_t index)
{
    FenraEngine::Debug::LogWarning(Text(std::string(world_texts::kMissingProximityReceiver) + std::to_string(index) + " of " +
                                        get_gameObject()->get_name()->ToUtf8()),
                                   this);
}

void PlayerProximityTrigger::Awake()
{
    if (targets == nullptr)
        return;
    for (int32_t i = 0; i < targets->GetLength(); ++i)
    {
        FenraEngine::Component* target = (*targets)[i];
        // A target must be alive and implement ProximityReceiver. One that fails is reported and
        // left out, and the others still work.
        if (!Live(target) ||
            !orrery::ClassDerivesFrom(target->GetClass(), orrery::ClassOf<ProximityReceiver>(), true))
            WarnMissing(i);
        else
            receivers->Add(target);
    }
}

void PlayerProximityTrigger::OnEnable()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    PlayerController* player = PlayerController::get_Instance();
    // The player is looked up once per enable. If there is none at that moment, Update sends
    // nothing until the trigger is enabled again.
    playerTransform = Live(player) ? player->get_transform() : nullptr;
    active = true;
}

// Clears the flags without sending an exit, so a player still inside after the next enable counts
// as newly arrived.
void PlayerProximityTrigger::OnDisable()
{
    active = false;
    entered = false;
    stayed = false;
}

// Works in x and y only. The box test is strict: with halfSize 1 around x = 0, a player at 0.9 is
// inside and one at 1 is not. The vertical line counts everything to its right, at any height.
bool PlayerProximityTrigger::PlayerInside()
{
    const Vector3 c = cachedTransform->get_position() + offset;
    const Vector3 p = playerTransform->get_position();
    switch (shape)
    {
    case kCircle: return GeometryUtil::WithinDistance(radius, FenraEngine::Vector2(c.x, c.y), FenraEngine::Vector2(p.x, p.y));
    case kBox: return std::fabs(p.x - c.x) < halfSize.x && std::fabs(p.y - c.y) < halfSize.y;
    case kVerticalLine: return p.x > c.x;
    default: return false;
    }
}

void PlayerProximityTrigger::Update()
{
    if (!active)
        return;
    // With checkInterval 3 the test runs on every third frame; 1 or less tests on each frame.
    if (++frameCounter < checkInterval)
        return;
    frameCounter = 0;
    if (!Live(playerTransform))
        return;
    if (PlayerInside())
    {
        // The first test inside sends enter and later ones send stay. With enterEvents off, stay
        // begins at the first test. An exit needs an earlier enter or stay.
        if (enterEvents && !entered)
            SendEnter();
        else if (stayEvents)
            SendStay();
    }
    else if ((entered || stayed) && exitEvents)
        SendExit();
}

void PlayerProximityTrigger::Send(const char* method)
{
    using Handler = FenraEngine::Events::FenraAction<FenraEngine::GameObject*>;
    for (int32_t i = 0; i < receivers->get_Count(); ++i)
    {
        FenraEngine::Component* receiver = receivers->get_Item(i);
        // Looks for a handler with one parameter, inherited ones included. The lookup is repeated
        // on each send, so a receiver destroyed since Awake is reported and skipped.
        const orrery::Method* handler = Live(receiver) ? orrery::FindMethodInHierarchy(receiver->GetClass(), method, 1) : nullptr;
        if (handler == nullptr)
        {
            WarnMissing(i);
            continue;
        }
        static_cast<Handler*>(orrery::Delegate::Create(orrery::ClassOf<Handler>(), receiver, handler))
            ->Invoke(passSelf ? cachedGameObject : nullptr);
    }
}

void PlayerProximityTrigger::SendEnter()
{
    Send("OnProximityEnter");
    entered = true;
}

void PlayerProximityTrigger::SendStay()
{
    Send("OnProximityStay");
    stayed = true;
}

// Clearing both flags lets the next visit start with an enter again.
void PlayerProximityTrigger::SendExit()
{
    Send("OnProximityExit");
    entered = false;
    stayed = false;
}

// Draws the tested shape, green while active and grey otherwise. The box doubles halfSize to get
// full sides, and the 2000 unit line stands for one without ends.
void PlayerProximityTrigger::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    const Vector3 c = get_transform()->get_position() + offset;
    Gizmos::set_color(active ? FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f) : FenraEngine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    if (shape == kVerticalLine)
        Gizmos::DrawLine(c - Vector3(0.0f, 1000.0f, 0.0f), c + Vector3(0.0f, 1000.0f, 0.0f));
    else if (shape == kBox)
        Gizmos::DrawWireCube(c, Vector3(halfSize.x * 2.0f, halfSize.y * 2.0f, 0.0f));
    else
        Gizmos::DrawWireSphere(c, radius);
}
}
