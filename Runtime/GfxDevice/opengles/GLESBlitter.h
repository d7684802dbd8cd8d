#pragma once

// The device's own blit program: one full-screen triangle sampling one
// texture, optionally forcing alpha to 1 and converting linear colour to sRGB.
// Its source is one GLSL text made valid for ES 2.0, ES 3.x and desktop GL
// by a version line and a block of defines.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceLevelGL.h"

class GfxDeviceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

class GLESBlitter
{
public:
    enum ColorExpression
    {
        kForceAlphaOne = 0,
        kKeepAlpha = 1,
    };

    // The program's two stages for a context level.
    static void BuildSources(GfxDeviceLevelGL level, int colorExpression, bool convertToSRGB, char* vertex,
                             size_t vertexSize, char* fragment, size_t fragmentSize);

    // True when the program exists; a failed link is logged and answers false.
    bool Create(GfxDeviceGLES& device, int colorExpression, int srgbConversion);
    void Destroy(GfxDeviceGLES& device);
    void Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);
    void DrawFull(GfxDeviceGLES& device, TextureID texture);
    void DrawRect(GfxDeviceGLES& device, int textureWidth, int textureHeight, TextureID texture, int sourceX,
                  int sourceY, int sourceWidth, int sourceHeight, int destinationX, int destinationY,
                  int destinationWidth, int destinationHeight);

    uint32_t GetProgram() const { return m_Program; }

private:
    uint32_t m_Program = 0;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int32_t m_TexLocation = -1;
    int32_t m_UVLocation = -1;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
};
