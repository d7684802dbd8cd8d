#pragma once

// The player's tint: game systems each claim a numbered tint layer and write
// its colour and level; every frame the claimed layers blend into one tint
// that eases into the player's materials and a vertex gradient.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class VertexGradient;

class TintLayer : public orrery::Object
{
public:
#define GAME_TINT_LAYER_FIELDS(FIELD)                    \
    /* None while the layer is free. */                  \
    FIELD(FenraEngine::GameObject*, owner, nullptr)      \
    FIELD(FenraEngine::Color, color, FenraEngine::Color::get_black()) \
    FIELD(float, level, 0.0f)
    GAME_CONTENT_FIELDS(TintLayer, GAME_TINT_LAYER_FIELDS)

    void Construct();
    // Owner none, colour black, level 0.
    void Release();
};

class PlayerTint : public Singleton<PlayerTint>
{
public:
    static constexpr int32_t kDefaultLayerCount = 4;

#define GAME_PLAYER_TINT_FIELDS(FIELD)                                                                           \
    /* Scales the level written to the materials and the gradient's colour. */                                   \
    FIELD(float, intensity, 0.0f)                                                                                \
    FIELD(orrery::ArrayOf<TintLayer*>*, layers, orrery::ArrayOf<TintLayer*>::New(kDefaultLayerCount))            \
    FIELD(orrery::List<FenraEngine::Material*>*, materials, orrery::New<orrery::List<FenraEngine::Material*>>()) \
    FIELD(VertexGradient*, gradient, nullptr)                                                                    \
    FIELD(float, gradientFactor, 0.6f)                                                                           \
    FIELD(float, easeRate, 2.0f)
    GAME_CONTENT_FIELDS(PlayerTint, GAME_PLAYER_TINT_FIELDS)
    // The eased tint, and the blend of the claimed layers it eases toward.
    TintLayer* current;
    TintLayer* target;

    void Construct();
    void Awake();
    void Update();
    void OnDisable();
    void OnDestroy();

    // The layer at the slot for the owner: its own layer again as it is, else a free one after the
    // owner's other layers are released; none (with a warning) when the slot is held or out of range.
    TintLayer* ClaimLayer(FenraEngine::GameObject* owner, int32_t slot);
    // The claimed layers in order: each lerps the colour by its level; the level is the highest.
    TintLayer* ComputeTarget();
    void ResetMaterials();
    void Clear();

private:
    void WriteMaterials(FenraEngine::Color color, float level);
};
}
