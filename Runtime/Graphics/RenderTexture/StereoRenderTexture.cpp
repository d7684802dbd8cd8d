/*
 * Takes one or two temporaries from the render buffer pool in Allocate and gives them back in
 * Release, which ends in Clear so that the pair can be allocated again.
 */
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Clear()
{
    m_First = m_Second = nullptr;
    m_Allocated = false;
}

void StereoRenderTexture::Allocate(const RenderTextureDescriptor& description)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    // Set before the pool is asked, so the pair counts as allocated even when no texture was
    // obtained; IsEmpty tells the two cases apart.
    m_Allocated = true;
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return;
    // GetTempBuffer can change the description it is given, so each request works on its own copy.
    RenderTextureDescriptor first = description;
    m_First = pool->GetTempBuffer(first);
    if (description.vrUsage == 1)
    {
        RenderTextureDescriptor second = description;
        m_Second = pool->GetTempBuffer(second);
    }
    else
        m_Second = nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    if (RenderBufferManager* pool = GetRenderBufferManager())
    {
        pool->ReleaseTempBuffer(m_First);
        if (m_Second != nullptr)
            pool->ReleaseTempBuffer(m_Second);
    }
    Clear();
}
