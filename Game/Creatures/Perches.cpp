/*
 * Hands out perches and reports flying birds to the sound engine. Each BirdPerch registers itself
 * in Awake; FindFreePerch and its by-kind variant walk that list and claim the first match at once
 * by setting occupant. A claim ends when the occupant is cleared or found inactive. Start resets
 * the static flying count and begins the repeating UpdateFlockSound, which compares it with the
 * count of the previous tick.
 */
#include "Game/Creatures/Perches.h"

#include <string>

#include "Game/Creatures/BirdFlight.h"
#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/SurfaceHit.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"

namespace Game
{
using FenraEngine::Vector3;

void RideRailOfHit(SurfaceHit& hit, RailItem* item)
{
    if (!hit.IsOnRail() || !Live(hit.gameObject))
        return;
    if (FenraEngine::Transform* parent = hit.gameObject->get_transform()->get_parent())
        if (GrindRailAnchor* anchor = parent->GetComponent<GrindRailAnchor>(); Live(anchor))
            anchor->AddItem(item, false);
}

void BirdPerch::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    if (PerchRegistry* registry = PerchRegistry::get_Instance())
        registry->Register(this);
}

FenraEngine::Bounds BirdPerch::GetBounds()
{
    PerchRegistry* registry = PerchRegistry::get_Instance();
    // Without a registry the box has no size, so at most the perch's own position lies in it.
    const Vector3 size = Live(registry) ? registry->perchSize : Vector3(0.0f, 0.0f, 0.0f);
    return FenraEngine::Bounds(GetPosition(), size);
}

bool BirdPerch::IsOccupied()
{
    // Checked lazily: a perch whose holder was destroyed or switched off frees itself the next
    // time somebody asks.
    if (occupant != nullptr && !(Live(occupant) && occupant->get_activeInHierarchy()))
        occupant = nullptr;
    return occupant != nullptr;
}

bool BirdPerch::CanHold(Vector3 point)
{
    return cachedObject->get_activeInHierarchy() && !IsOccupied() && GetBounds().Contains(point);
}

void PerchRegistry::Register(BirdPerch* perch)
{
    if (!perches->Contains(perch))
        perches->Add(perch);
}

void PerchRegistry::RegisterBird(BirdFlight* bird)
{
    if (!birds->Contains(bird))
        birds->Add(bird);
}

BirdPerch* PerchRegistry::FindFreePerch(FenraEngine::GameObject* gameObject, Vector3 point)
{
    // The list is walked in order of registration, not of distance, and the claim is made before
    // returning so that the next caller cannot get the same perch.
    for (BirdPerch* perch : *perches)
        if (Live(perch) && perch->CanHold(point))
        {
            perch->occupant = gameObject;
            return perch;
        }
    return nullptr;
}

BirdPerch* PerchRegistry::FindFreePerchOfKind(FenraEngine::GameObject* gameObject, int32_t kind, Vector3 point)
{
    for (BirdPerch* perch : *perches)
        if (Live(perch) && perch->CanHoldKind(kind, point))
        {
            perch->occupant = gameObject;
            return perch;
        }
    return nullptr;
}

void PerchRegistry::Start()
{
    // The static count is not tied to one registry object, so a new one clears what the last one
    // left.
    GetStatics().flyingCount = 0;
    InvokeRepeating(orrery::String::New("UpdateFlockSound"), 1.0f, 1.0f);
}

void PerchRegistry::UpdateFlockSound()
{
    const int32_t flying = GetStatics().flyingCount;
    if (lastFlyingCount != flying)
    {
        // The counts differ here, so a last count of 0 means birds took off: 0 to 3 starts the
        // sound, 3 to 5 posts nothing, 5 to 0 stops it.
        const char* event = lastFlyingCount == 0 ? creature_texts::kFlockStartEvent
                            : flying == 0        ? creature_texts::kFlockStopEvent
                                                 : nullptr;
        if (event != nullptr)
        {
            if (DebugSettings::IsLogging())
                FenraEngine::Debug::Log(Text(std::string(creature_texts::kPostingSound) + event),
                                        get_gameObject());
            FenraSound::SoundEngine::PostEvent(orrery::String::New(event), get_gameObject());
        }
    }
    lastFlyingCount = flying;
    FenraSound::SoundEngine::SetGlobalParameter(orrery::String::New(creature_texts::kFlyingCountParameter),
                                                static_cast<float>(flying));
}

void PerchRegistry::Construct()
{
    SetContentDefaults();
    birds = orrery::List<BirdFlight*>::New();
    perches = orrery::List<BirdPerch*>::New();
    Singleton::Construct();
}
}
