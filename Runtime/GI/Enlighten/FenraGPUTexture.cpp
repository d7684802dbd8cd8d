/*
 * Builds and tears down the updater and texture objects inside memory taken from the kit's
 * allocator. The updater is made first and handed to the texture, whose Release then frees both.
 */
#include "Runtime/GI/Enlighten/FenraGPUTexture.h"

#include <new>

#include "Platform/GISolver/GeoData.h"

void FenraGPUTextureUpdater::Release()
{
    // The object was built in place in GeoAllocate memory, so its destructor is run by hand before
    // the block goes back; no member may be touched afterwards.
    this->~FenraGPUTextureUpdater();
    gisolver::GeoFree(this, "FenraGPUTextureUpdater this");
}

void FenraGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~FenraGPUTexture();
    gisolver::GeoFree(this, "FenraGPUTexture this");
}

FenraGPUTextureUpdater* CreateFenraGPUTextureUpdater(int32_t textureFormat, int32_t rowPitch, void* texels,
                                                     int32_t width, int32_t height, int32_t colorSpace,
                                                     int32_t outputKind)
{
    void* memory = gisolver::GeoAllocate(sizeof(FenraGPUTextureUpdater), 8, "FenraGPUTextureUpdater");
    return memory != nullptr ? new (memory) FenraGPUTextureUpdater(textureFormat, rowPitch, texels, width, height,
                                                                   colorSpace, outputKind)
                             : nullptr;
}

FenraGPUTexture* CreateFenraGPUTexture(FenraGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = gisolver::GeoAllocate(sizeof(FenraGPUTexture), 8, "FenraGPUTexture");
    if (memory == nullptr)
    {
        // The updater is taken over even on failure, so a caller must not release it after this
        // call.
        updater->Release();
        return nullptr;
    }
    return new (memory) FenraGPUTexture(updater);
}
