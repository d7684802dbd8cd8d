#pragma once

// What each camera keeps for its render loops: the loop context of the frame
// being rendered, its two image-effect lists and its shadow map cache. Made
// with the camera and freed with it.

#include <cstdint>

#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Object;
class RenderTexture;
struct RenderLoopContext;

enum ImageEffectKind : int32_t
{
    kImageEffectOpaque = 0,
    kImageEffectDefault = 1,
    kImageEffectAfterScale = 2,
};

// One script effect: the callback is called with (target, source, destination).
struct ImageEffectEntry
{
    // Source and destination are render textures, null for the back buffer.
    using Callback = void (*)(Object* target, Object* source, Object* destination);

    Object* target;
    Callback callback;
    uint8_t transformsToLDR;
    int32_t kind;
};

// The camera's effects: those that run after opaque geometry (kind 0) and the
// others (kinds 1 and 2), each sorted by kind, then by the effect
// component's place on its game object.
struct ImageEffectList
{
    explicit ImageEffectList(MemLabelId label) : opaqueEffects(label), effects(label) {}

    dynamic_array<ImageEffectEntry> opaqueEffects;
    dynamic_array<ImageEffectEntry> effects;
};

struct RenderLoopHolder
{
    explicit RenderLoopHolder(MemLabelId label) : imageEffects(label) {}

    // The loop context of the render in progress; null between renders.
    RenderLoopContext* context = nullptr;
    ImageEffectList imageEffects;
    // Emptied at the end of each of the camera's frames.
    ShadowMapCache shadowMaps;
};
