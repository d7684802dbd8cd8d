#pragma once

// A camera's target texture as data stores it ("PPtr<RenderTexture>": the
// stored form of every object reference). Render textures are not built yet:
// the texture subsystem answers the camera's questions through the queries
// below once it exists, and until it installs them no reference resolves, so
// every camera renders to a display.

#include <cstdint>

#include "Runtime/Serialization/NamedClassPPtr.h"

class RenderTexture;

inline constexpr char kRenderTextureClassName[] = "RenderTexture";
using RenderTextureReference = NamedClassPPtr<kRenderTextureClassName>;

// What the camera asks of render textures; installed by the texture subsystem (not owned).
struct RenderTextureQueries
{
    // The live render texture of an instance id, or null.
    RenderTexture* (*resolve)(int32_t instanceID);
    // Its size in pixels; scaled: its render size under dynamic scaling.
    void (*getSize)(const RenderTexture& texture, bool scaled, int32_t& width, int32_t& height);
};
void SetRenderTextureQueries(const RenderTextureQueries* queries);

// Null while no queries are installed.
RenderTexture* ResolveRenderTexture(int32_t instanceID);
void GetRenderTextureSize(const RenderTexture& texture, bool scaled, int32_t& width, int32_t& height);
