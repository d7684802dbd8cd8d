#pragma once

// A GL layer at ES 3.0 on the fake GL with its cache on; the tests adjust the
// capability record (restored afterwards) and rebuild the tables.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

class GLESApiOnFakeGL : public testing::Test
{
protected:
    void SetUp() override
    {
        gl.extensions = {"GL_EXT_sparse_texture"};
        InitOnFakeGL(api, kGfxLevelES3);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.hasMaxLevelControl = false;
        caps.gles.hasTextureStorage = true;
        caps.gles.hasReadDrawFramebuffer = true;
        caps.maxTextureUnits = 8;
        Rebuild();
        api.ResetState();
        gl.ClearCalls();
    }
    void Rebuild() { GLESTranslation::Build(*api.translation, GetGraphicsCaps(), GetGraphicsCaps().gles.glesLevel); }
    GraphicsCaps& Caps() { return GetGraphicsCaps(); }

    ScopedGraphicsCaps savedCaps;
    FakeGL gl;
    GLESApi api;
};
