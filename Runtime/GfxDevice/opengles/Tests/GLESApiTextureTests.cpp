// The GL layer's texture operations on the fake GL: allocation with block
// formats, binding restores, sampling parameters, sparse textures, deletion
// and the target query of foreign textures.

#include "Runtime/GfxDevice/opengles/Tests/GLESApiOnFakeGL.h"

using GLESTextures = GLESApiOnFakeGL;

TEST_F(GLESTextures, BlockFormatsLoseTheLevelsBelowOneBlock)
{
    const uint32_t name = api.GenTexture();
    gl.ClearCalls();
    // Level n is 1024 >> n wide: level 7 is 8x8, level 8 is 4x4 and level 9 is 2x2. The layer
    // keeps levels 0 to 7 of the ten asked for, so callers must go by the returned 8, not by the
    // count they passed.
    EXPECT_EQ(api.AllocateTexture(name, GL_TEXTURE_2D, kGfxFormatASTC4x4UNorm, 10, 1, 1024, 1024, 1), 8);
    ASSERT_EQ(gl.CallCount("glTexStorage2D"), 1);
    EXPECT_EQ(NthCall(gl, "glTexStorage2D")[1], 8) << "without max-level control the storage has 8 levels";
    EXPECT_EQ(api.textureName[api.activeTextureUnit], 0u) << "the previous binding is back";

    // With max-level control the storage keeps the ten levels asked for, and GL_TEXTURE_MAX_LEVEL
    // 7 stops sampling at the last usable one. The returned count is the same either way.
    Caps().gles.hasMaxLevelControl = true;
    gl.ClearCalls();
    EXPECT_EQ(api.AllocateTexture(api.GenTexture(), GL_TEXTURE_2D, kGfxFormatASTC4x4UNorm, 10, 1, 1024, 1024, 1), 8);
    EXPECT_EQ(NthCall(gl, "glTexStorage2D")[1], 10);
    bool maxLevelSeven = false;
    for (const std::vector<double>& call : gl.ArgumentsOf("glTexParameteri"))
        maxLevelSeven = maxLevelSeven || (call[1] == GL_TEXTURE_MAX_LEVEL && call[2] == 7);
    EXPECT_TRUE(maxLevelSeven);

    gl.ClearCalls();
    EXPECT_EQ(api.AllocateTexture(api.GenTexture(), GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 3, 1, 64, 64, 1), 3);
    EXPECT_EQ(NthCall(gl, "glTexStorage2D")[1], 3) << "uncompressed formats keep every level";
}

TEST_F(GLESTextures, AllocationPathsByDimensionAndStorage)
{
    // glTexStorage2D on a texture that already has immutable storage is an error, so the layer
    // asks first. The fake's answer is cleared afterwards, since it would otherwise make the
    // following allocations do nothing too.
    gl.textureParameters[GL_TEXTURE_IMMUTABLE_FORMAT] = 1;
    api.AllocateTexture(api.GenTexture(), GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 1, 1, 4, 4, 1);
    EXPECT_EQ(gl.CallCount("glTexStorage2D"), 0) << "a texture with storage is left alone";
    gl.textureParameters.clear();

    gl.ClearCalls();
    api.AllocateTexture(api.GenTexture(), GL_TEXTURE_2D_ARRAY, kGfxFormatRGBA8UNorm, 1, 1, 4, 4, 3);
    EXPECT_EQ(NthCall(gl, "glTexStorage3D")[5], 3);

    Caps().gles.hasTextureStorage = false;
    Rebuild();
    gl.ClearCalls();
    // Two levels are asked for but only six images are specified, one level for each face; the
    // single glGenerateMipmap call creates the second.
    api.AllocateTexture(api.GenTexture(), GL_TEXTURE_CUBE_MAP, kGfxFormatRGBA8UNorm, 2, 1, 8, 8, 1);
    EXPECT_EQ(gl.CallCount("glTexImage2D"), 6) << "one image per face";
    EXPECT_EQ(NthCall(gl, "glTexImage2D", 5)[0], GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5);
    EXPECT_EQ(NthCall(gl, "glTexImage2D")[2], GL_RGBA8);
    EXPECT_EQ(gl.CallCount("glGenerateMipmap"), 1);
}

TEST_F(GLESTextures, SamplingParameters)
{
    Caps().gles.hasShadowSamplers = true;
    Caps().hasMirrorOnce = false;
    GfxTextureSamplingParams params = {kTexFilterTrilinear, kTexWrapMirrorOnce, kTexWrapClamp, kTexWrapRepeat, 0, 0,
                                       false, 0, kTexDim2D};
    // The last value set for the parameter wins, as it would in GL, and -1 means it was not set.
    // GL_NONE is 0, so a default of 0 would let the compare mode check below pass without a call.
    auto parameter = [&](GLenum name) {
        double value = -1;
        for (const std::vector<double>& call : gl.ArgumentsOf("glTexParameteri"))
            if (call[1] == name)
                value = call[2];
        return value;
    };
    api.SetSamplerParams(GL_TEXTURE_2D, params, 1);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << "trilinear without mipmaps";
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT) << "mirror once without support";
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);

    gl.ClearCalls();
    params.hasMipmaps = true;
    params.compareMode = 1;
    api.SetSamplerParams(GL_TEXTURE_2D, params, 1);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);

    gl.ClearCalls();
    api.SetSamplerParams(GL_TEXTURE_2D_MULTISAMPLE, params, 1);
    EXPECT_TRUE(gl.calls.empty()) << "multisample textures take no sampling parameters";
}

TEST_F(GLESTextures, SparseTexturesMustFitTheirPages)
{
    gl.internalFormatAnswers = {{GL_VIRTUAL_PAGE_SIZE_X_EXT, 256}, {GL_VIRTUAL_PAGE_SIZE_Y_EXT, 256}};
    GLESSparseInfo info = {};
    {
        LogCapture log;
        // 1000 leaves a remainder of 232 over pages 256 wide, so the size is refused before
        // storage is allocated; 1024 is four whole pages.
        EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 11, 1000, 1024, info));
        EXPECT_TRUE(log.HasMessage("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
                                   "is 256x256; trying to create texture of size 1000x1024"));
    }
    EXPECT_EQ(gl.CallCount("glTexStorage2D"), 0);

    // Levels 0 to 2 are the sparse ones. Level 3 is 1024 >> 3 = 128 wide, smaller than one page of
    // 256, and starts the tail.
    gl.textureParameters[GL_NUM_SPARSE_LEVELS_EXT] = 3;
    gl.ClearCalls();
    EXPECT_TRUE(api.CreateSparseTexture(GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 11, 1024, 1024, info));
    EXPECT_EQ(info.firstNonSparseLevel, 3);
    const std::vector<double> commit = NthCall(gl, "glTexPageCommitment");
    ASSERT_FALSE(commit.empty()) << "the mip tail is committed at once";
    EXPECT_EQ(commit[1], 3);
    EXPECT_EQ(commit[5], 128);
    EXPECT_EQ(commit[6], 128);

    // A remainder by 0 is undefined in C++, so a zero page side has to be ruled out before the fit
    // is computed.
    gl.internalFormatAnswers = {{GL_VIRTUAL_PAGE_SIZE_X_EXT, -1}, {GL_VIRTUAL_PAGE_SIZE_Y_EXT, 0}};
    LogCapture quiet;
    EXPECT_FALSE(api.CreateSparseTexture(GL_TEXTURE_2D, kGfxFormatRGBA8UNorm, 1, 1000, 16, info))
        << "a page side of 0 fits no size";
}

TEST_F(GLESTextures, BindingSkipsAndDeletionUnbindsEveryUnit)
{
    uint32_t name = api.GenTexture();
    api.BindTexture(0, name, GL_TEXTURE_2D);
    api.BindTexture(3, name, GL_TEXTURE_2D);
    api.BindTexture(2, 7, GL_TEXTURE_2D);
    gl.ClearCalls();
    api.BindTexture(2, 7, GL_TEXTURE_3D);
    EXPECT_TRUE(gl.calls.empty()) << "the same name on the active unit binds nothing, whatever the target";

    // Units 0 and 3 hold the deleted name and unit 2 holds 7. GL may hand out a deleted name
    // again, so a record left on unit 0 or 3 could make the bind of a new texture look done.
    // Clearing them means switching units, which is why the active one has to be put back.
    api.DeleteTexture(name);
    EXPECT_EQ(name, kGLESNoName);
    EXPECT_EQ(api.textureName[0], 0u);
    EXPECT_EQ(api.textureName[3], 0u);
    EXPECT_EQ(api.textureName[2], 7u);
    EXPECT_EQ(api.activeTextureUnit, 2) << "the active unit is restored";
    EXPECT_EQ(gl.CallCount("glDeleteTextures"), 1);
    gl.ClearCalls();
    api.DeleteTexture(name);
    EXPECT_TRUE(gl.calls.empty()) << "deleted names are ignored";
}

TEST_F(GLESTextures, TargetQueryProbesOnceAndKeepsItsChoice)
{
    api.translation->AddExtraTarget(kTexDim2D, GL_TEXTURE_EXTERNAL_OES);
    EXPECT_EQ(api.GetTextureTarget(kTexDim2D, 42), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(gl.CallCount("glGenTextures"), 2) << "one probe per candidate target";
    EXPECT_EQ(gl.CallCount("glDeleteTextures"), 2);
    gl.ClearCalls();
    // The choice is kept for the dimension, not for the texture: 43 has not been asked about
    // before and still costs no probe.
    EXPECT_EQ(api.GetTextureTarget(kTexDim2D, 43), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(gl.CallCount("glGenTextures"), 0);

    gl.ClearCalls();
    EXPECT_EQ(api.GetTextureTarget(kTexDim3D, 44), GLenum(GL_TEXTURE_3D));
    EXPECT_TRUE(gl.calls.empty()) << "a dimension with one target needs no probe";
}

TEST_F(GLESTextures, RegionCopiesShrinkPerLevelAndBufferTexturesRestoreTheUnit)
{
    Caps().copyTextureSupport = 0;
    api.CopyTextureRegion(1, 2, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 1, 8, 8, 2, 64, 30, 1, 2, 2);
    EXPECT_EQ(gl.CallCount("glCopyImageSubData"), 0) << "nothing without copy support";
    Caps().copyTextureSupport = 1;
    api.CopyTextureRegion(1, 2, GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, 1, 8, 8, 2, 64, 30, 1, 2, 2);
    const auto copies = gl.ArgumentsOf("glCopyImageSubData");
    ASSERT_EQ(copies.size(), 4u) << "every slice, every level";
    // The 64x30 region becomes 32x15 one level down, from source level 1 into destination level 2,
    // while the offsets 8 and 8 are passed unchanged. Levels run inside slices: copy 1 is the
    // first slice's second level, and copy 3 belongs to the second slice.
    EXPECT_EQ(copies[1], (std::vector<double>{1, GL_TEXTURE_2D_ARRAY, 1, 0, 0, 0, 2, GL_TEXTURE_2D_ARRAY, 2, 8, 8, 2,
                                              32, 15, 1}));
    EXPECT_EQ(copies[3][5], 1) << "the second source slice";
    EXPECT_EQ(copies[3][11], 3) << "into the second destination slice";

    gl.extensions = {"GL_EXT_texture_buffer"};
    // The entry points are loaded again because the fixture's own load ran before
    // GL_EXT_texture_buffer was listed.
    api.LoadEntryPoints(kGfxLevelES31);
    api.BindTextureOnActiveUnit(9, GL_TEXTURE_2D);
    gl.ClearCalls();
    api.SetTextureBuffer(12, kGfxFormatRGBA8UNorm, 30);
    EXPECT_EQ(NthCall(gl, "glTexBuffer"), (std::vector<double>{GL_TEXTURE_BUFFER, GL_RGBA8, 30}));
    EXPECT_EQ(api.textureName[api.activeTextureUnit], 9u) << "the unit's texture is back";
}
