#pragma once

// Transforms hung one behind another from their object, each kept at its
// link's length from the one before and drooping by the sag.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class ChainLink : public orrery::Object
{
public:
#define GAME_CHAIN_LINK_FIELDS(FIELD)                     \
    FIELD(FenraEngine::Transform*, transform, nullptr)    \
    /* The simulated position. */                         \
    FIELD(FenraEngine::Vector3, position, {})             \
    /* Distance to the previous link. */                  \
    FIELD(float, length, 1.0f)                            \
    /* Euler angles applied after the facing rotation. */ \
    FIELD(FenraEngine::Vector3, rotationOffset, {})
    GAME_CONTENT_FIELDS(ChainLink, GAME_CHAIN_LINK_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class HangingChain : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_HANGING_CHAIN_FIELDS(FIELD)                \
    FIELD(orrery::ArrayOf<ChainLink*>*, links, nullptr) \
    /* Downward drift per second. */                    \
    FIELD(float, sag, 8.0f)
    GAME_CONTENT_FIELDS(HangingChain, GAME_HANGING_CHAIN_FIELDS)
    FenraEngine::Transform* cachedTransform;

    void Start();
    void Update();
    void Construct() { SetContentDefaults(); }
};
}
