#pragma once

// Tag names and values of sub-shaders and passes ("LIGHTMODE" = "FORWARDBASE")
// as int32 tag ids from one process-wide registry. Names compare without
// regard to ASCII case, so "Vertex" and "VERTEX" share an id; the registry
// keeps the spelling first registered. Id 0 is "<invalid>" and stands for no
// tag or an empty value. Safe to call from any thread.

#include "Runtime/Core/Containers/String.h"

namespace TagNameRegistry
{
// The id of the name, registering it when new; 0 for the empty name.
int Register(const core::string& name);
// A copy of the name of an id: empty for 0, "<unknown tag>" for an id no name has.
core::string GetName(int tagID);

// Run by the shader statics' runtime initializer and cleanup.
void Initialize();
void Cleanup();
}

// The ids of the names registered at start-up (fixed by their order).
extern int gTagLightMode;
extern int gTagShadowCaster;
extern int gTagShadowCollector;
extern int gTagVertex;
extern int gTagVertexLM;
extern int gTagVertexLMRGBM;
extern int gTagTrue;
extern int gTagQueue;
extern int gTagRequireOptions;
extern int gTagForceNoShadowCasting;
extern int gTagIgnoreProjector;
extern int gTagShadowSupport;
extern int gTagPassFlags;
extern int gTagRenderType;
extern int gTagDisableBatching;
extern int gTagLodFading;
extern int gTagRenderPipeline;

// The tag ids of the pass light modes, by light-mode index.
inline constexpr int kPassLightModeCount = 15;
extern int gLightModeTagIDs[kPassLightModeCount];
