#pragma once

// Filling the capability record from GL queries, extension tests and the
// GPU's names, with the per-GPU workarounds; the level may drop to what the
// driver offers.

class GLESApi;
struct GraphicsCaps;

void InitGraphicsCapsGLES(GLESApi& api, GraphicsCaps& caps, int& level);
// The per-graphics-format usage words (part of the detection).
void FillFormatUsage(GraphicsCaps& caps, const GLESApi& api, int level, bool clamped);

struct GLESLevelDescription
{
    int major;
    int minor;
    unsigned shaderCaps;
};
// The row of a level 1..12 (level 0 gives zeros).
const GLESLevelDescription& GetLevelDescription(int level);
