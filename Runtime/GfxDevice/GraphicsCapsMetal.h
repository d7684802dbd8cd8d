#pragma once

// The Metal block of the capability record: what the Metal device found of
// its GPU family and of the optional encoder and texture methods.

struct GraphicsCapsMetal
{
    // A multisampled pass stores and resolves in one action (GPU family 3 v2).
    bool storeAndResolve = false;
    bool deferredStoreActions = false;
    // Neither GPU family 3 nor 3 v2.
    bool belowFamily3 = false;
    bool depthResolve = false;
    bool indirectDraw = false;
    // The stencil faces are swapped under an inverted projection (older systems).
    bool swapStencilFaces = false;
    // The encoder can move a bound buffer's offset; textures can have views.
    bool bufferOffsetRebind = false;
    bool textureViews = false;
    bool isAMD = false;
    bool isApple = false;
    bool isIntel = false;
    bool isNVIDIA = false;
    bool gpuFamily2 = false;
};
