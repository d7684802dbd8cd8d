#pragma once

// Renderer type ids, the per-type render-node callback table that renderer
// modules fill at start-up, and the per-type culling-finished callback lists
// of GlobalCallbacks (lists 43 to 54).

#include <cstdint>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

struct RenderNodeQueuePrepareThreadContext;

// The type id lives in the low six bits of a renderer's flag word.
enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 3,
    kRendererTilemap = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererSpriteMask = 10,
    kRendererIntermediate = 11,
};

// Rows of the render-node callback table: ids 0 to 15.
inline constexpr int kRendererTypeCount = 16;
// The named ids 0 to 11, which also number the culling-finished lists.
inline constexpr int kNamedRendererTypeCount = 12;
static_assert(sizeof(GlobalCallbacks::rendererCullingFinished) / sizeof(RendererCullingCallbacks) ==
              kNamedRendererTypeCount);
// Types up to this one are Renderer components; higher ones are not.
inline constexpr int kLastRendererComponentType = kRendererSpriteMask;

// The type's name (its transform-change system's name); "Unknown" for ids without one.
const char* GetRendererTypeName(int type);

// The culling-finished list of a named type (GlobalCallbacks list 43 + type); null for other ids.
RendererCullingCallbacks* GetRendererCullingCallbacks(int type);

// A flatten function flattens the run of consecutive visible entries of its
// own type that starts at the context's position.
using RendererFlattenFunction = void (*)(RenderNodeQueuePrepareThreadContext& context);
using RendererCreateUserDataFunction = void* (*)();
using RendererDestroyUserDataFunction = void (*)(void* userData);

struct RendererTypeCallbacks
{
    RendererCreateUserDataFunction createUserData = nullptr;
    RendererDestroyUserDataFunction destroyUserData = nullptr;
    RendererFlattenFunction mainThreadFlatten = nullptr;
    RendererFlattenFunction jobFlatten = nullptr;
};

// Fills the type's row; false (logged) for a type outside 0 to 15.
bool RegisterRendererTypeCallbacks(int type, RendererFlattenFunction mainThreadFlatten,
                                   RendererFlattenFunction jobFlatten,
                                   RendererCreateUserDataFunction createUserData = nullptr,
                                   RendererDestroyUserDataFunction destroyUserData = nullptr);
// The row of the type (an empty row for a type outside the table).
const RendererTypeCallbacks& GetRendererTypeCallbacks(int type);
