#pragma once

// Texture objects on the OpenGL ES device on llvmpipe, directly or from the
// render thread: the textures a test makes are freed after it, and their
// level 0 is read back with ReadTexture.

#include <vector>

#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"

class TextureObjectsThroughTheDevice : public GfxDeviceOnLlvmpipe
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        m_Objects.clear();
        GfxDeviceOnLlvmpipe::TearDown();
    }
    template<typename T>
    T& Make()
    {
        T& texture = NewTestTexture<T>();
        m_Objects.push_back(&texture);
        return texture;
    }

private:
    std::vector<Object*> m_Objects;
};
