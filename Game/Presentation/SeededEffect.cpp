/*
 * Shows a random group of elements, or a particle system, when the player enters a box around the
 * effect. Awake makes the private fade material and hides everything; Update tests the box, calls
 * Play, then advances fade and drift until the duration has passed and Hide resets the state.
 * played blocks a second trigger during a showing, while active lets Update go on. The elements
 * share one material, so a single value fades the whole group.
 */
#include "Game/Presentation/SeededEffect.h"

#include <cmath>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/MotionTexts.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

void SeededEffectElement::Awake()
{
    animator = GetComponent<FenraEngine::Animator>();
    elementRenderer = GetComponent<FenraEngine::Renderer>();
    cachedTransform = get_transform();
    cachedGameObject = get_gameObject();
}

void SeededEffectElement::Start()
{
    // Starts each animator at a random point of its state, so that elements with the same
    // animation do not move in step.
    if (Live(animator))
        animator->Play(FenraEngine::Animator::StringToHash(Text(motion_texts::kElementState)), -1,
                       FenraEngine::Random::Range(0.0f, 1.0f));
}

void SeededEffect::Construct()
{
    SetContentDefaults();
}

void SeededEffect::Awake()
{
    cachedTransform = get_transform();
    // Fading writes to the material, so a copy keeps the change away from the source material and
    // from other effects using it. The copy must exist before Hide, which already sets its fade.
    if (Live(fadeMaterial))
    {
        auto* copy = orrery::New<FenraEngine::Material>();
        copy->Construct(fadeMaterial);
        fadeMaterial = copy;
    }
    Hide();
}

void SeededEffect::SetFade(float value)
{
    if (Live(fadeMaterial))
        fadeMaterial->SetFloat(Text(motion_texts::kFadeProperty), value);
}

void SeededEffect::Play(Vector3 position)
{
    played = true;
    if (Live(particles))
    {
        particles->Play();
        active = true;
        return;
    }
    // Seeding changes the global generator. The saved state is put back after the last draw, so
    // other random users continue as if nothing had been drawn here.
    const FenraEngine::Random::State saved = FenraEngine::Random::get_state();
    if (useSeed)
        FenraEngine::Random::InitState(seed);
    shownCount = countRange.Random();
    for (int32_t i = 0; i < shownCount; ++i)
    {
        // A list shorter than the draw fails at the first missing element.
        SeededEffectElement* element = orrery::NullCheck(elements)->get_Item(i);
        orrery::NullCheck(element)->get_gameObject()->SetActive(true);
        // Under a root still switched off the element has not woken yet.
        if (element->cachedTransform == nullptr)
            element->Awake();
        element->cachedTransform->set_localScale(Vector3(1.0f, 1.0f, 1.0f) * baseScale * scaleRange.Random());
        // Drawn even when there is no animator, so the draws that follow stay the same for a given
        // seed. Changing the order of the draws in this loop changes the look of every seeded
        // effect.
        const float animSpeed = animSpeedRange.Random();
        if (Live(element->animator))
            element->animator->set_speed(animSpeed);
        const FenraEngine::Vector2 offset = offsetArea.Random();
        element->cachedTransform->set_position(position + Vector3(offset.x, offset.y, 0.0f));
        element->driftSpeed = driftSpeedRange.Random();
        if (Live(element->elementRenderer))
            element->elementRenderer->set_material(fadeMaterial);
        SetFade(0.0f);
    }
    if (useSeed)
        FenraEngine::Random::set_state(saved);
    // Switched on last, when the elements already have their size, place and material.
    if (Live(root))
        root->SetActive(true);
    active = true;
}

void SeededEffect::Hide()
{
    played = false;
    active = false;
    // For a particle system just the two flags are reset, which arms the trigger again; the system
    // itself is not stopped here.
    if (Live(particles))
        return;
    if (Live(root))
        root->SetActive(false);
    SetFade(0.0f);
    shownCount = 0;
    elapsed = 0.0f;
    if (elements == nullptr)
        return;
    // Goes through the whole list rather than the first shownCount, so the call from Awake also
    // switches off elements that were left on in the scene.
    for (SeededEffectElement* element : *elements)
        if (Live(element))
            element->get_gameObject()->SetActive(false);
}

void SeededEffect::Update()
{
    const Vector3 here = cachedTransform->get_position();
    if (!played)
    {
        PlayerController* player = PlayerController::get_Instance();
        if (Live(player))
        {
            const Vector3 rider = player->get_transform()->get_position();
            // The comparison is strict: with a half width of 10 and the effect at x = 100, a
            // player at 109 triggers it and one at 110 does not. Play sets active, so fade and
            // drift start in this same frame.
            if (std::fabs(rider.x - here.x) < triggerHalfSize.x && std::fabs(rider.y - here.y) < triggerHalfSize.y)
                Play(here);
        }
    }
    if (!active)
        return;
    // Tested before the time advances, so the last fade can lie just past the end: with a duration
    // of 40, a step from 39.99 to 40.01 is still drawn and the next update hides.
    if (elapsed > duration)
    {
        Hide();
        return;
    }
    if (Live(particles))
        return;
    const float frameTime = FenraEngine::Time::get_deltaTime();
    elapsed += frameTime;
    SetFade(EvaluateOr(fadeCurve, elapsed / duration, 0.0f));
    const Vector3 drift(driftDirection.x, driftDirection.y, 0.0f);
    for (int32_t i = 0; i < shownCount; ++i)
    {
        SeededEffectElement* element = elements->get_Item(i);
        // A direction of (-1, 0), a drift speed of 40 and a frame of 0.02 s move the element 0.8
        // units to the left.
        if (Live(element))
            element->cachedTransform->set_position(element->cachedTransform->get_position() + drift * element->driftSpeed * frameTime);
    }
}

void SeededEffect::OnDrawGizmos()
{
    // DrawWireCube takes full sizes, so the maximum offset is doubled: (5, 3) gives a box of 10 by
    // 6. It shows where elements may appear, not the trigger box.
    FenraEngine::Gizmos::DrawWireCube(get_transform()->get_position(),
                                      Vector3(offsetArea.max.x, offsetArea.max.y, 0.0f) * 2.0f);
}
}
