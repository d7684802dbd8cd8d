/*
 * Turns calls, pointer movement and a 2D raycast into engine messages, debug drawing and an
 * animation. The child relay's public methods pick a message text and all end in Broadcast, which
 * walks the direct children. The pointer relay is a small state machine: Activate records the
 * current touch, and Update waits one frame, then sends until the press ends. The probe keeps no
 * state between frames.
 */
#include "Game/Util/MessageRelays.h"

#include <algorithm>

#include "Game/Util/GameTexts.h"
#include "Game/World/MeshAnimator.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Unlike set_active, this also takes the pointer record and clears armed, both of which Update
// relies on. A null touch is accepted here and ends the relay at the next Update.
void PointerDeltaRelay::Activate(bool flag)
{
    if (!flag)
        return;
    active = true;
    pointer = FenraUI::EventCamera::get_currentTouch();
    armed = false;
}

void PointerDeltaRelay::Update()
{
    if (!active)
        return;
    if (pointer == nullptr || !pointer->get_isPressed())
    {
        active = false;
        armed = false;
        return;
    }
    // The first Update of a press only arms, so movement from the activation frame is not sent:
    // Update 1 arms, Update 2 sends the first delta.
    if (!armed)
    {
        armed = true;
        return;
    }
    if (targets == nullptr)
        return;
    orrery::String* message = Text(texts::kPointerDeltaMessage);
    // The count is read again on each pass, so a receiver that changes the list changes the loop.
    // A null entry is not skipped but goes to NullCheck.
    for (int32_t i = 0; i < targets->get_Count(); ++i)
        orrery::NullCheck(targets->get_Item(i))
            ->SendMessage(message, orrery::Box(pointer->get_delta()), FenraEngine::SendMessageOptions::RequireReceiver);
}

void ChildMessageRelay::RelayGamePaused()
{
    RelayToChildren(Text(texts::kRelayGamePaused));
}

void ChildMessageRelay::RelayGameResumed()
{
    RelayToChildren(Text(texts::kRelayGameResumed));
}

void ChildMessageRelay::RelayRunStarted()
{
    RelayToChildren(Text(texts::kRelayRunStarted));
}

void ChildMessageRelay::RelayRunEnded()
{
    RelayToChildren(Text(texts::kRelayRunEnded));
}

void ChildMessageRelay::RelayRefresh()
{
    RelayToChildren(Text(texts::kRelayRefresh));
}

void ChildMessageRelay::RelayRefresh(bool value)
{
    RelayToChildren(Text(texts::kRelayRefresh), value);
}

void ChildMessageRelay::RelayVisibilityChanged(bool visible)
{
    RelayToChildren(Text(texts::kRelayVisibilityChanged), visible);
}

void ChildMessageRelay::RelayControlsEnabled(bool enabled)
{
    RelayToChildren(Text(texts::kRelayControlsEnabled), enabled);
}

void ChildMessageRelay::RelayToChildren(orrery::String* message)
{
    Broadcast(message, nullptr);
}

void ChildMessageRelay::RelayToChildren(orrery::String* message, bool value)
{
    // The message argument is an object reference, so the bool has to be boxed.
    Broadcast(message, orrery::Box(value));
}

void ChildMessageRelay::Broadcast(orrery::String* message, orrery::Object* argument)
{
    // The transform's child enumerator holds nothing to release.
    auto* children = static_cast<FenraEngine::Transform::Enumerator*>(
        static_cast<orrery::Object*>(get_transform()->GetEnumerator()));
    // Starting at each child instead of at this transform is what keeps the relay's own object
    // out.
    while (children->MoveNext())
        static_cast<FenraEngine::Transform*>(children->get_Current())
            ->BroadcastMessage(message, argument, FenraEngine::SendMessageOptions::DontRequireReceiver);
}

// With probeUp (0, 1, 0) and scales 2 and 5, down (0, -1, 0) reflects to (0, 1, 0), is scaled to
// (0, 2, 0) and gains a lift of 5/3 on x and y, giving about (1.67, 3.67, 0).
Vector3 RaycastProbe::ReflectedRay(Vector3 probeUp, float reflectScale, float liftScale)
{
    const Vector3 down = -probeUp;
    const Vector3 normal = Vector3::get_up();
    const Vector3 reflected = down - normal * (2.0f * Vector3::Dot(down, normal));
    const Vector3 kept(std::max(reflected.x, 0.0f), std::max(reflected.y, 0.0f), reflected.z);
    return kept * reflectScale + (Vector3::get_up() + Vector3::get_right()) * liftScale / 3.0f;
}

void RaycastProbe::Update()
{
    const Vector3 position = orrery::NullCheck(probe)->get_position();
    const Vector3 up = probe->get_up();
    const FenraEngine::RaycastHit2D hit =
        FenraEngine::Physics2D::Raycast(Vector2(position.x, position.y), Vector2(-up.x, -up.y), rayLength);
    FenraEngine::Transform* hitTransform = hit.get_transform();
    // A ray that hits nothing has no transform; then nothing is drawn and the space key is not
    // read.
    if (hitTransform == nullptr)
        return;
    const Vector3 point(hit.get_point().x, hit.get_point().y, 0.0f);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    FenraEngine::Debug::DrawLine(position, point, white, 0.0f, true);
    FenraEngine::Debug::DrawRay(point, point + ReflectedRay(up, reflectScale, liftScale), white, 0.0f, true);
    if (!FenraEngine::Input::GetKeyDown(FenraEngine::KeyCode::Space))
        return;
    if (MeshAnimator* animator = hitTransform->GetComponent<MeshAnimator>())
        animator->Play(point.x, point.y, 0.0f, 1250.0f);
}

void RaycastProbe::OnDrawGizmos()
{
    // The sphere is drawn around the local origin with radius 1, so this matrix is what places,
    // turns and scales it with the probe.
    FenraEngine::Gizmos::set_matrix(orrery::NullCheck(probe)->get_localToWorldMatrix());
    FenraEngine::Gizmos::DrawWireSphere(Vector3::get_zero(), 1.0f);
}

void RaycastProbe::Construct()
{
    SetContentDefaults();
}
}
