/*
 * Joins anchors into chains and keeps the rails between them up to date. Enabling an anchor
 * registers it and connects it to an earlier one, which switches its rails on, spawns their items
 * and marks both ends; updates then watch both anchors for movement and tick the active rails. The
 * order matters: setup caches the transform and builds the rail lines before registration, and
 * registration gives the index from which the connection search starts. The registry list is
 * shared by the whole class, so disabling an anchor renumbers the others and drops their pointers
 * to it.
 */
#include "Game/World/GrindRailAnchor.h"

#include <algorithm>
#include <string>

#include "Game/Flow/StatCounter.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/Services/PluginBridges.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Game/World/GrindTexts.h"
#include "Game/World/RailPiece.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::Vector3;

GrindRailAnchor::Statics& GrindRailAnchor::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<GrindRailAnchor>());
}

orrery::List<GrindRailAnchor*>* GrindRailAnchor::Registry()
{
    orrery::List<GrindRailAnchor*>*& registry = GetStatics().registry;
    if (registry == nullptr)
        registry = orrery::List<GrindRailAnchor*>::New();
    return registry;
}

void GrindRailAnchor::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}

GrindRail* GrindRailAnchor::GetRail(int32_t i)
{
    // An entry within range can itself be null, so a valid index does not promise a rail.
    return i >= 0 && i < RailCount() ? (*rails)[i] : nullptr;
}

void GrindRailAnchor::Init()
{
    initialized = true;
    ownTransform = get_transform();
    FenraEngine::Transform* parent = ownTransform->get_parent();
    // Hiding acts on the parent when there is one, so whatever else hangs under that parent goes
    // with it.
    hideTarget = Live(parent) ? parent->get_gameObject() : get_gameObject();
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i))
            rail->BuildLine(ownTransform, i);
    // The view test reads the main camera's controller; scenes whose controller sits elsewhere use that one.
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    if (Live(camera))
        cameraController = camera->get_gameObject()->GetComponent<CameraController>();
    if (!Live(cameraController))
        cameraController = CameraController::get_Instance();
    cameraTransform = Live(cameraController) ? cameraController->get_transform() : nullptr;
}

void GrindRailAnchor::Awake()
{
    if (!initialized)
        Init();
}

void GrindRailAnchor::Start()
{
    SaveOriginalRailId();
}

void GrindRailAnchor::SaveOriginalRailId()
{
    if (originalIdSaved)
        return;
    originalRailId = railId;
    originalIdSaved = true;
}

void GrindRailAnchor::SetRailId(int32_t value)
{
    // Saving first keeps the original id, since only the first save counts until OnDisable
    // restores it. The new id takes part in matching when Connect next runs; nothing reconnects
    // here.
    SaveOriginalRailId();
    railId = value;
}

void GrindRailAnchor::OnEnable()
{
    if (!initialized)
        Init();
    ownTransform->set_localRotation(FenraEngine::Quaternion::get_identity());
    Register();
    Connect();
}

void GrindRailAnchor::Register()
{
    orrery::List<GrindRailAnchor*>* registry = Registry();
    if (registry->Contains(this))
        return;
    registryIndex = registry->get_Count();
    registry->Add(this);
}

// Closes the gap in the numbering: removing index 1 of three anchors moves the last one from index
// 2 to 1, and Connect relies on the index being the anchor's place in the list. An anchor that
// pointed to this one keeps its rail and falls back on its stored previousPosition in Update.
void GrindRailAnchor::Unregister()
{
    orrery::List<GrindRailAnchor*>* registry = Registry();
    registry->Remove(this);
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        GrindRailAnchor* anchor = registry->get_Item(i);
        anchor->registryIndex = i;
        if (anchor->previousAnchor == this)
            anchor->previousAnchor = nullptr;
    }
}

// Only the nearest earlier live anchor with the same id is considered; if it is too far away, the
// search does not go further back. With maxRailLength 60, anchors at x 100 and 140 give a length
// of 40 and connect, while 100 and 170 give 70 and leave the rails off.
void GrindRailAnchor::Connect()
{
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i))
            rail->SetActive(false);
    previousAnchor = nullptr;
    orrery::List<GrindRailAnchor*>* registry = Registry();
    for (int32_t i = std::min(registryIndex, registry->get_Count()) - 1; i >= 0; --i)
        if (GrindRailAnchor* anchor = registry->get_Item(i); Live(anchor) && anchor->railId == railId)
        {
            previousAnchor = anchor;
            break;
        }
    if (previousAnchor == nullptr)
        return;
    position = ownTransform->get_position();
    previousPosition = previousAnchor->get_transform()->get_position();
    // Length is measured along x alone, so height differences do not count, and a negative one
    // means the earlier anchor lies at a larger x.
    railLength = position.x - previousPosition.x;
    if (railLength < 0.0f || railLength > maxRailLength)
        return;
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i))
        {
            rail->SetActive(true);
            rail->UpdatePoints();
            rail->SpawnItemsAlong();
        }
    // Both flags are set before either call, because each anchor's origin items and hanging item
    // depend on them.
    hasPreviousRail = true;
    previousAnchor->hasNextRail = true;
    previousAnchor->PlaceOriginItems();
    PlaceOriginItems();
}

void GrindRailAnchor::OnDisable()
{
    if (originalIdSaved)
    {
        // Cleared together with the restore, so that a later SetRailId saves the id afresh.
        originalIdSaved = false;
        railId = originalRailId;
    }
    hasNextRail = false;
    previousAnchor = nullptr;
    Unregister();
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i))
            rail->SetActive(false);
}

void GrindRailAnchor::Update()
{
    const Vector3 own = ownTransform->get_position();
    // Hides an anchor with no rail on either side when it is at or left of the view's right edge:
    // with the camera at x 50 and a width of 40, that is x 70 or less.
    if (Live(cameraController) && Live(cameraTransform) &&
        own.x <= cameraTransform->get_position().x + 0.5f * cameraController->viewWidth && !hasNextRail &&
        !hasPreviousRail)
        hideTarget->SetActive(false);
    bool moved = false;
    if (hasPreviousRail)
    {
        const Vector3 previous =
            Live(previousAnchor) ? previousAnchor->get_transform()->get_position() : previousPosition;
        if (own != position || previous != previousPosition)
        {
            position = own;
            previousPosition = previous;
            railLength = own.x - previous.x;
            moved = true;
        }
    }
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i); rail != nullptr && rail->active)
            rail->Tick(moved);
}

void GrindRailAnchor::PlaceOriginItems()
{
    if (Live(hangingItem))
        hangingItem->SetActive(!(hideHangingItemBetweenRails && hasPreviousRail && hasNextRail));
    const int32_t itemCount = originItems == nullptr ? 0 : originItems->GetLength();
    // Item i belongs to rail i, so no origin item is placed when there are fewer rails than items.
    if (RailCount() < itemCount)
        return;
    for (int32_t i = 0; i < itemCount; ++i)
    {
        FenraEngine::GameObject* item = (*originItems)[i];
        if (!Live(item))
        {
            FenraEngine::Debug::LogWarning(Text(grind_texts::kMissingOriginItem + std::to_string(i) +
                                                grind_texts::kOfRailAnchor + Utf8Of(get_gameObject()->get_name())),
                                           get_gameObject());
            continue;
        }
        GrindRail* rail = GetRail(i);
        item->get_transform()->set_position(ownTransform->get_position() + rail->endOffset + rail->originItemOffset);
        item->SetActive(hasPreviousRail || hasNextRail);
    }
}

void GrindRailAnchor::AddItem(RailItem* item, bool align)
{
    if (GrindRail* rail = GetRail(0))
        rail->AddItem(item, align);
}

void GrindRailAnchor::BreakAllRails()
{
    // Uses the stored positions, so anchors at x 100 and 140 give 120.
    const float x = Vector3::Lerp(previousPosition, position, 0.5f).x;
    for (int32_t i = 0; i < RailCount(); ++i)
        if (GrindRail* rail = GetRail(i); rail != nullptr && rail->breakable)
            rail->Break(x);
}

orrery::Enumerator GrindRailAnchor::BreakRoutine(orrery::Object* railObject)
{
    auto* rail = static_cast<GrindRail*>(railObject);
    if (railsBrokenStat != nullptr)
        railsBrokenStat->Add(1);
    const float delayEnd = FenraEngine::Time::get_time() + rail->breakDelay.Random();
    while (FenraEngine::Time::get_time() < delayEnd)
        co_yield nullptr;
    HapticPluginBridge::Play(6);
    // Asked only after the delay, so a player who left the rail meanwhile gets no board reaction.
    if (rail->IsRiddenByPlayer())
    {
        PlayerController::get_Instance()->board->StartTimedAction(3, 9, Vector3(1.0f, 3.0f, 0.0f));
        co_yield orrery::New<FenraEngine::WaitForFixedUpdate>();
    }
    if (Live(rail->breakEffect))
        rail->breakEffect->Play();
    if (Live(rail->breakParticles))
        rail->breakParticles->Play();
    rail->HideLine();
    float progress = 0.0f;
    // Each pass adds the frame's share of the duration: with 0.5 seconds and frames of 0.1,
    // progress grows by 0.2. The first pass animates at 0.
    do
    {
        rail->startPiece->Animate(progress);
        rail->endPiece->Animate(progress);
        rail->UpdateRiders();
        progress += FenraEngine::Time::get_deltaTime() / rail->breakDuration;
        co_yield nullptr;
    } while (progress < 1.0f);
    FenraEngine::Debug::Log(Text(grind_texts::kBreakFinished));
}
}
