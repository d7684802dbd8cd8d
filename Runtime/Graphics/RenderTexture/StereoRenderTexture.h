#pragma once

// A pair of temporary render textures for stereo targets: one per eye, or
// one that both eyes share, taken from the temporary pool and given back
// together.

#include "Runtime/GfxDevice/RenderTextureDescriptor.h"

class RenderTexture;

class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    // Releases the pair when it is allocated.
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    void Clear();
    // vrUsage 1 takes a texture per eye, anything else one for both.
    void Allocate(const RenderTextureDescriptor& description);
    void Release();
    bool IsEmpty() const { return m_First == nullptr; }
    bool IsAllocated() const { return m_Allocated; }
    RenderTexture* Get(int eye) const { return m_Second != nullptr && eye == 1 ? m_Second : m_First; }

private:
    RenderTexture* m_First = nullptr;
    RenderTexture* m_Second = nullptr;
    bool m_Allocated = false;
};
