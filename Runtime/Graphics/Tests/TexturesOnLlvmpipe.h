#pragma once

// Texture objects on the OpenGL ES device on llvmpipe: the device is the
// engine's device for each test, and a texture's level 0 (one face or layer)
// is read back through a framebuffer of its own.

#include <vector>

#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

class TextureObjectsOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        m_Objects.clear();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        DeviceOnLlvmpipe::TearDown();
    }
    template<typename T>
    T& Make()
    {
        T& texture = NewTestTexture<T>();
        m_Objects.push_back(&texture);
        return texture;
    }
    // RGBA8 texels of level 0 of the texture's native name: a 2D target when
    // face is -1 and layer -1, a cube face 0-5, else the layer of an array or volume.
    std::vector<uint8_t> Read(void* nativeTexture, int width, int height, int face, int layer)
    {
        GLESApi& api = device->GetApi();
        const GLuint name = GLuint(uintptr_t(nativeTexture));
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, GLESContextName{framebuffer, api.GetContextHandle()});
        if (layer >= 0)
            api.gl.glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, layer);
        else
            api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          face >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D,
                                          name, 0);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        api.BindFramebuffer(1, saved);
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

private:
    std::vector<Object*> m_Objects;
};
