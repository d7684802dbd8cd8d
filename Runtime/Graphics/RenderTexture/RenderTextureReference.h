#pragma once

// A camera's target texture as data stores it ("PPtr<RenderTexture>": the
// stored form of every object reference). The cameras resolve it through
// RenderTextureQueryService (RenderTextureQueryService.h).

#include "Runtime/Serialization/NamedClassPPtr.h"

inline constexpr char kRenderTextureClassName[] = "RenderTexture";
using RenderTextureReference = NamedClassPPtr<kRenderTextureClassName>;
