#pragma once

// Filling the capability record from GL queries, extension tests and the
// GPU's names, with the per-GPU workarounds; the level may drop to what the
// driver offers.

class GLESApi;
struct GraphicsCaps;

void InitGraphicsCapsGLES(GLESApi& api, GraphicsCaps& caps, int& level);
// The per-graphics-format usage words (part of the detection).
void FillFormatUsage(GraphicsCaps& caps, const GLESApi& api, int level, bool clamped);
// The graphics format of a render-texture format 0..27 (its sRGB variant when asked and there is one); 0 outside.
int GetRenderTextureGfxFormatGLES(int format, bool srgb);

struct GLESLevelDescription
{
    int major;
    int minor;
    unsigned shaderCaps;
};
// The row of a level 1..12 (level 0 gives zeros).
const GLESLevelDescription& GetLevelDescription(int level);
