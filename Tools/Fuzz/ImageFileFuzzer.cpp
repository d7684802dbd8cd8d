// Feeds arbitrary bytes to LoadImageIntoTexture, as the image-loading script
// call does: PNG, JPEG or anything else must end in a decoded image or the
// placeholder, uploaded to a fake device, and never crash.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
    // A device that takes every upload; it lives as long as the process.
    new FakeGfxDevice();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = FENRA_NEW(Texture2D, kMemTexture)(kMemTexture, kCreateObjectDefault);
    texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMaps, 1, -1, 0, 2);
    LoadImageIntoTexture(*texture, data, size, false);
    texture->CleanupBeforeDestroy();
    FENRA_DELETE(texture, kMemTexture);
    return 0;
}
