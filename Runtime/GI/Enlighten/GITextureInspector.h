#pragma once

// An inspection aid: after a camera rendered, the realtime GI texture of one
// renderer's system is drawn in the corner of the screen with the renderer's
// UV layout and world bounds; it can step by itself through the renderers of
// the scene mapping, one per interval. The state is made at run-time start
// with no renderer chosen and stepping off, and nothing in the engine sets
// those fields, so as made it draws nothing; tests and debug code set them.
// Main thread.

#include <cstdint>

#include "Runtime/Utilities/Hash128.h"

class Texture2D;

struct GITextureInspector
{
    // The inspected renderer's instance id (0: none).
    int32_t renderer = 0;
    // The GI texture kind shown (3: irradiance).
    int32_t textureKind = 3;
    // The inspected renderer's system (its input system hash).
    Hash128 systemGuid;
    // The version of the texture last made, and that texture (owned) with its instance id: the engine's
    // shutdown may destroy it before the state goes.
    Hash128 textureVersion;
    Texture2D* texture = nullptr;
    int32_t textureID = 0;
    int32_t filterMode = 0;
    uint8_t stepping = 0;
    uint8_t hold = 0;
    int32_t index = 0;
    float interval = 2.0f;
    double nextStepTime = 0.0;
};

bool HasGITextureInspector();
GITextureInspector& GetGITextureInspector();

// After a camera rendered: steps when due, refreshes the texture and draws it.
void StepGITextureInspector(GITextureInspector& state);
// Moves the index by step through the scene mapping's renderers (wrapping) and takes that renderer.
void AdvanceGITextureInspector(GITextureInspector& state, int step);
// A new texture when the system's texture version changed (the old one destroyed first).
void RefreshGITextureInspectorTexture(GITextureInspector& state);
// Destroys the held texture (a texture already gone is only forgotten); the GI module's clean-up calls it.
void ReleaseHeldTexture(GITextureInspector& state);
