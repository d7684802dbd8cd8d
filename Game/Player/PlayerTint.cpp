/*
 * Blends the claimed layers into one target tint, eases the current tint toward it and writes the
 * result out. Claimants fill in the colour and level of the layer ClaimLayer hands them; Update
 * then runs ComputeTarget, moves the current tint and passes it to WriteMaterials and the
 * gradient. The target object is shared scratch, overwritten by each ComputeTarget call. Construct
 * or Awake must have filled the layer array first, because ComputeTarget walks it without a null
 * check.
 */
#include "Game/Player/PlayerTint.h"

#include <string>

#include "Game/Player/PlayerTexts.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Mathf;

void TintLayer::Construct()
{
    SetContentDefaults();
}

void TintLayer::Release()
{
    owner = nullptr;
    color = Color::get_black();
    level = 0.0f;
}

void PlayerTint::Construct()
{
    SetContentDefaults();
    for (TintLayer*& layer : *layers)
        (layer = orrery::New<TintLayer>())->Construct();
    (current = orrery::New<TintLayer>())->Construct();
    (target = orrery::New<TintLayer>())->Construct();
    Singleton::Construct();
}

void PlayerTint::Awake()
{
    if (layers == nullptr)
        layers = orrery::ArrayOf<TintLayer*>::New(0);
    for (TintLayer*& layer : *layers)
        if (layer == nullptr)
            (layer = orrery::New<TintLayer>())->Construct();
}

TintLayer* PlayerTint::ClaimLayer(FenraEngine::GameObject* owner, int32_t slot)
{
    const int32_t count = layers != nullptr ? layers->GetLength() : 0;
    TintLayer* layer = slot >= 0 && slot < count ? (*layers)[slot] : nullptr;
    // Claiming again keeps the colour and level already written.
    if (layer != nullptr && Live(owner) && layer->owner == owner)
        return layer;
    // This runs before the slot is checked, so an owner whose claim is refused also loses the
    // layers it held.
    for (int32_t i = 0; i < count; ++i)
        if (TintLayer* held = (*layers)[i]; held != nullptr && held->owner == owner)
            held->Release();
    // An owner that is no longer live counts as gone. Colour and level stay until the new owner
    // writes them.
    if (layer != nullptr && !Live(layer->owner))
    {
        layer->owner = owner;
        return layer;
    }
    const std::string holder =
        layer != nullptr ? layer->owner->get_name()->ToUtf8() : std::string(player_texts::kNoHolder);
    const std::string name = Live(owner) ? owner->get_name()->ToUtf8() : std::string();
    FenraEngine::Debug::LogWarning(Text(player_texts::kSlotRefusedBefore + name + player_texts::kSlotRefusedHolder + holder));
    return nullptr;
}

TintLayer* PlayerTint::ComputeTarget()
{
    Color color = Color::get_black();
    float level = 0.0f;
    // Order matters: red at level 0.5, then blue at 0.5, gives (0.5, 0, 0) and then (0.25, 0,
    // 0.5), with level 0.5. A later layer at level 1 hides the colours before it.
    for (TintLayer* layer : *layers)
        if (layer != nullptr && Live(layer->owner))
        {
            color = Color::Lerp(color, layer->color, layer->level);
            level = Mathf::Max(level, layer->level);
        }
    target->color = color;
    target->level = level;
    return target;
}

void PlayerTint::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f)
        return;
    if (FenraEngine::Application::get_isPlaying())
    {
        // A 0.02 second frame at easeRate 2 gives 0.04, so 4 percent of the remaining gap closes.
        const float step = FenraEngine::Time::get_deltaTime() * easeRate;
        current->color = Color::Lerp(current->color, ComputeTarget()->color, step);
        current->level = Mathf::Lerp(current->level, ComputeTarget()->level, step);
    }
    else
    {
        // Outside play mode the tint jumps straight to the target.
        ComputeTarget();
        current->color = target->color;
        current->level = target->level;
    }
    WriteMaterials(current->color, current->level * intensity);
    if (Live(gradient))
    {
        const Color shade = current->color * gradientFactor * intensity;
        gradient->SetColors(shade.r, shade.g, shade.b, shade.a);
    }
}

// Only the materials are reset here; the gradient is left to Clear.
void PlayerTint::OnDisable()
{
    ResetMaterials();
}

void PlayerTint::OnDestroy()
{
    Clear();
}

void PlayerTint::WriteMaterials(Color color, float level)
{
    if (materials == nullptr)
        return;
    for (FenraEngine::Material* material : *materials)
        if (Live(material))
        {
            material->SetColor(Text(player_texts::kTintColorProperty), color);
            material->SetFloat(Text(player_texts::kTintLevelProperty), level);
        }
}

void PlayerTint::ResetMaterials()
{
    WriteMaterials(Color::get_black(), 0.0f);
}

void PlayerTint::Clear()
{
    ResetMaterials();
    if (Live(gradient))
        gradient->SetColors(0.0f, 0.0f, 0.0f, 1.0f);
}
}
