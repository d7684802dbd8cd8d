/*
 * Swaps an intact model for physics pieces and back. Awake passes each group to BuildGroup, which
 * fills the piece and body arrays and hides the group's root. Shatter hides the intact objects,
 * shows the roots, and pushes every live body before starting particles and effects. Break
 * reverses the swap and brings the pieces to rest at their parent's origin, so the object can be
 * shattered again. Update drives both from keys.
 */
#include "Game/World/BreakableObject.h"

#include <string>

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
// The longest wait, in seconds, between the smash key and the smash.
constexpr float kSmashDelayLimit = 0.8f;
}

// Fills bodies in parallel with pieces, so one index means the same piece in both. Prepared pieces
// are used as they are; with cloneTemplate set, the pieces array is replaced by the template and
// its clones. A cloning group without a live template gets no arrays here, which is why the other
// methods test them for null.
void BreakableObject::BuildGroup(BreakGroup* group)
{
    if (!group->cloneTemplate)
    {
        const int32_t count = group->pieces != nullptr ? group->pieces->GetLength() : 0;
        // A slot stays null where the piece is gone or has no 2D body.
        group->bodies = orrery::ArrayOf<FenraEngine::Rigidbody2D*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            if (FenraEngine::GameObject* piece = (*group->pieces)[i]; Live(piece))
                (*group->bodies)[i] = piece->GetComponent<FenraEngine::Rigidbody2D>();
    }
    else if (Live(group->templatePiece))
    {
        // A negative count becomes an empty group.
        const int32_t count = group->count > 0 ? group->count : 0;
        group->pieces = orrery::ArrayOf<FenraEngine::GameObject*>::New(count);
        group->bodies = orrery::ArrayOf<FenraEngine::Rigidbody2D*>::New(count);
        FenraEngine::GameObject* templatePiece = group->templatePiece;
        const std::string name = templatePiece->get_name()->ToUtf8();
        for (int32_t i = 0; i < count; ++i)
        {
            // The template itself is piece 0, so a count of 3 makes two clones, with " 1" and " 2"
            // added to the template's name.
            FenraEngine::GameObject* piece = templatePiece;
            if (i > 0)
            {
                piece = Object::Instantiate(templatePiece);
                piece->set_name(Text(name + " " + std::to_string(i)));
                piece->get_transform()->set_parent(group->root);
                piece->get_transform()->set_localPosition(FenraEngine::Vector3::get_zero());
            }
            (*group->pieces)[i] = piece;
            (*group->bodies)[i] = piece->GetComponent<FenraEngine::Rigidbody2D>();
        }
    }
    // Hidden last, after the clones have been parented to it; Shatter shows it again.
    if (Live(group->root))
        group->root->get_gameObject()->SetActive(false);
}

void BreakableObject::Awake()
{
    if (groups != nullptr)
        for (BreakGroup* group : *groups)
            if (group != nullptr)
                BuildGroup(group);
}

void BreakableObject::Update()
{
    // Each object draws its own delay, so several objects that see the same key press do not all
    // shatter at once.
    if (FenraEngine::Input::GetKeyDown(Text(world_texts::kSmashKey)))
        Invoke(Text(world_texts::kSmashMethod), FenraEngine::Random::Range(0.0f, kSmashDelayLimit));
    if (FenraEngine::Input::GetKeyDown(Text(world_texts::kReassembleKey)))
        Break();
}

void BreakableObject::Shatter(FenraEngine::Vector2 direction)
{
    // Normalizing leaves the strength to impulseBox alone. Smash passes (1, 1), which becomes
    // about (0.71, 0.71); factors of 4 and 2 then give an impulse of about (2.8, 1.4).
    const FenraEngine::Vector2 unit = direction.get_normalized();
    if (intactObjects != nullptr)
        for (FenraEngine::GameObject* intact : *intactObjects)
            if (Live(intact))
                intact->SetActive(false);
    if (groups != nullptr)
        for (BreakGroup* group : *groups)
        {
            if (group == nullptr)
                continue;
            // The root is activated before the forces are added, because bodies on inactive
            // objects are not simulated.
            if (Live(group->root))
                group->root->get_gameObject()->SetActive(true);
            if (group->bodies == nullptr)
                continue;
            for (FenraEngine::Rigidbody2D* body : *group->bodies)
            {
                if (!Live(body))
                    continue;
                // Drawn anew for each body, as is the torque, so pieces of one group fly apart and
                // not as a block.
                const FenraEngine::Vector3 factors = group->impulseBox.RandomInBox();
                body->AddForce({unit.x * factors.x, unit.y * factors.y}, FenraEngine::ForceMode2D::Impulse);
                body->AddTorque(group->torqueRange.Random(), FenraEngine::ForceMode2D::Force);
            }
        }
    if (particles != nullptr)
        for (FenraEngine::ParticleSystem* system : *particles)
            if (Live(system))
                system->Play();
    if (effects != nullptr)
        for (EffectPlayer* effect : *effects)
            if (Live(effect))
                effect->Play();
}

void BreakableObject::Break()
{
    if (intactObjects != nullptr)
        for (FenraEngine::GameObject* intact : *intactObjects)
            if (Live(intact))
                intact->SetActive(true);
    if (groups != nullptr)
        for (BreakGroup* group : *groups)
        {
            if (group == nullptr)
                continue;
            if (Live(group->root))
                group->root->get_gameObject()->SetActive(false);
            // Pieces drive the loop, and bodies is checked for its own length, so a piece without
            // a body is still put back.
            const int32_t count = group->pieces != nullptr ? group->pieces->GetLength() : 0;
            for (int32_t j = 0; j < count; ++j)
            {
                FenraEngine::Rigidbody2D* body =
                    group->bodies != nullptr && j < group->bodies->GetLength() ? (*group->bodies)[j] : nullptr;
                if (Live(body))
                {
                    // An impulse adds to the velocity a body already has, so leftover motion would
                    // distort the next Shatter.
                    body->set_velocity(FenraEngine::Vector2(0.0f, 0.0f));
                    body->set_angularVelocity(0.0f);
                }
                if (FenraEngine::GameObject* piece = (*group->pieces)[j]; Live(piece))
                {
                    // Prepared pieces go to their parent's origin too, whatever local position
                    // they had at wake-up.
                    piece->get_transform()->set_localPosition(FenraEngine::Vector3::get_zero());
                    piece->get_transform()->set_localRotation(FenraEngine::Quaternion::get_identity());
                }
            }
        }
    if (particles != nullptr)
        for (FenraEngine::ParticleSystem* system : *particles)
            if (Live(system))
            {
                // Stop ends the emission only; Clear removes the particles already in the air.
                system->Stop();
                system->Clear();
            }
    if (effects != nullptr)
        for (EffectPlayer* effect : *effects)
            if (Live(effect))
                effect->PlayOnce();
}
}
