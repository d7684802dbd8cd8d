#pragma once

// What the render-texture tests share: the texture test device and
// capabilities, a device that renders to every format up to 4096 pixels
// with mipmapped and multisampled targets, and render textures made as the
// engine makes them (woken up, on the global list).

#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

class RenderTextureTest : public TextureTest
{
protected:
    RenderTextureTest()
    {
        GraphicsCaps& caps = Caps();
        caps.maxRenderTextureSize = 4096;
        caps.npotSupportRT = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.hasMipmappedRenderTargets = true;
        caps.hasMSAA = true;
        caps.hasRenderToCubemap = true;
        caps.hasRenderToCubemapDepth = true;
        caps.hasDepthTextures = true;
        caps.hasSampleableDepthBuffer = false;
    }

    // The textures go with the test; none stays bound.
    ~RenderTextureTest() override { RenderTexture::SetActive(nullptr); }

    RenderTexture& MakeRenderTexture(int width = 256, int height = 256)
    {
        RenderTexture& texture = Make<RenderTexture>();
        texture.AwakeAfterLoad(kAwakeAfterScriptCreation);
        texture.SetWidth(width);
        texture.SetHeight(height);
        return texture;
    }
};
