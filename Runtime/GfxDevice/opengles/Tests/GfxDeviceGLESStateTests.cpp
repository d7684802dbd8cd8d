// The device's interned state objects, texture units with sampler objects,
// scissor and constant buffers, the pending framebuffer work of plug-in
// events, and what creation makes and destruction deletes, on the fake GL.

#include <cstring>

#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnFakeGL.h"

namespace
{
// Builds a blend descriptor in which factor 1 becomes GL_ONE and 0 becomes GL_ZERO, so source
// replaces destination. The memset gives the bytes outside the loop's reach a defined value; the
// loop then gives each target the same record. The default mask 15 sets four channel bits, and 0
// sets none.
GfxBlendState OpaqueBlend(uint8_t mask = 15)
{
    GfxBlendState desc;
    std::memset(&desc, 0, sizeof(desc));
    for (GfxBlendTargetState& target : desc.targets)
        target = {mask, 1, 0, 1, 0, 0, 0, 0};
    return desc;
}

// Compares whole argument lists, so a call matches only when the number of arguments and each
// value agree. It also returns false when the function was not called at all, so an EXPECT_FALSE
// on it is satisfied by silence as well as by different arguments.
bool AnyCallWith(const FakeGL& gl, const std::string& function, std::vector<double> arguments)
{
    for (const std::vector<double>& call : gl.ArgumentsOf(function))
        if (call == arguments)
            return true;
    return false;
}
} // namespace

using GfxDeviceGLESState = DeviceOnFakeGL;

TEST_F(GfxDeviceGLESState, DepthCompareZeroLeavesTheTestPassing)
{
    // The two descriptors differ only in the compare value. Setting this one first leaves that
    // function as the sole difference, which is why exactly one glDepthFunc call is expected for
    // the switch to the other.
    const DeviceDepthState* less = device->CreateDepthState({1, 2});
    const DeviceDepthState* none = device->CreateDepthState({1, 0});
    EXPECT_EQ(device->CreateDepthState({1, 0}), none) << "equal descriptors share one record";
    EXPECT_EQ(static_cast<const DepthStateGLES*>(none)->glFunc, GLenum(GL_ALWAYS));
    device->SetDepthState(less);
    GL().ClearCalls();
    device->SetDepthState(none);
    EXPECT_EQ(GL().calls, (std::vector<std::string>{"glDepthFunc"}));
    EXPECT_EQ(NthCall(GL(), "glDepthFunc")[0], GL_ALWAYS);
    GL().ClearCalls();
    device->SetDepthState(none);
    EXPECT_TRUE(GL().calls.empty());
}

TEST_F(GfxDeviceGLESState, BlendStatesForDepthOnlyTargetsAndMaskedTargets)
{
    const DeviceBlendState* opaque = device->CreateBlendState(OpaqueBlend());
    // A surface flagged as having no storage stands in for the colour target, which is how a setup
    // says that only depth is rendered. The opaque state is set after the targets, so its colour
    // mask is chosen with the placeholder already current.
    RenderSurfaceBase* placeholder = device->AllocRenderSurface(true);
    placeholder->flags |= kSurfaceNoStorage;
    RenderTargetSetup setup = {};
    setup.color[0] = placeholder;
    setup.colorCount = 1;
    device->SetRenderTargetsImpl(setup);
    device->SetBlendState(opaque);
    EXPECT_TRUE(AnyCallWith(GL(), "glColorMask", {0, 0, 0, 0})) << "depth-only rendering writes no colour";

    // The back buffer becomes the target before the placeholder is released, so that the device
    // does not go on rendering to a freed surface.
    setup.color[0] = device->GetBackBufferColorSurface();
    device->SetRenderTargetsImpl(setup);
    device->DeallocRenderSurface(placeholder);
    // Starts from the opaque state on a real colour target, so the calls counted next come only
    // from the switch to mask 0. There the factors give 0 * source + 1 * destination, which leaves
    // the colour as it was without a zero colour mask.
    device->SetBlendState(opaque);
    GL().ClearCalls();
    device->SetBlendState(device->CreateBlendState(OpaqueBlend(0)));
    EXPECT_FALSE(AnyCallWith(GL(), "glColorMask", {0, 0, 0, 0})) << "the workaround keeps the mask";
    EXPECT_TRUE(AnyCallWith(GL(), "glBlendFuncSeparate", {GL_ZERO, GL_ONE, GL_ZERO, GL_ONE}))
        << "and blends so that the destination stays";
    EXPECT_EQ(GL().CallCount("glEnable"), 1);
}

TEST_F(GfxDeviceGLESState, RasterBiasAndForcedCulling)
{
    device->SetUserDepthBias(1, 0);
    // The descriptor carries cull mode 2, a bias of 2 and a slope of 0. glPolygonOffset takes the
    // slope factor first and the units second, so the expected pair is 0 and 2 + 1 = 3.
    device->SetRasterState(device->CreateRasterState({2, 2, 0.0f, 1, {}}));
    EXPECT_EQ(NthCall(GL(), "glPolygonOffset"), (std::vector<double>{0, 3})) << "user bias 1 on a bias of 2";
    device->SetUserDepthBias(0, 0);

    device->SetRasterState(device->CreateRasterState({2, 0, 0.0f, 1, {}}));
    // A forced mode of 0 overrides the raster state's own cull mode 2 and turns culling off. The
    // value -1 lifts the override, so the state's mode has to be remembered while the force is
    // active.
    device->SetForceCullMode(0);
    EXPECT_TRUE(AnyCallWith(GL(), "glDisable", {GL_CULL_FACE}));
    GL().ClearCalls();
    device->SetForceCullMode(-1);
    EXPECT_TRUE(AnyCallWith(GL(), "glCullFace", {GL_BACK})) << "the requested cull mode comes back";
    EXPECT_TRUE(AnyCallWith(GL(), "glEnable", {GL_CULL_FACE}));
}

TEST_F(GfxDeviceGLESState, ReselectingCurrentStatesCostsNoCalls)
{
    GfxBlendState alpha = OpaqueBlend();
    alpha.targets[0].srcColor = 5;
    alpha.targets[0].dstColor = 10;
    const DeviceBlendState* blend = device->CreateBlendState(alpha);
    const DeviceDepthState* depth = device->CreateDepthState({1, 4});
    // Both faces carry the same operations, yet each is set with its own glStencilFuncSeparate
    // call. That is why a change of the reference from 3 to 4 below is expected to cost two calls.
    const DeviceStencilState* stencil = device->CreateStencilState({1, 255, 255, 0, {8, 2, 0, 0}, {8, 2, 0, 0}});
    const DeviceRasterState* raster = device->CreateRasterState({1, 0, 0.0f, 1, {}});
    device->SetBlendState(blend);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 3);
    device->SetRasterState(raster);
    // The first round of setters brings GL to these states and may issue calls; the log is emptied
    // so that only the repeated round counts. The same pointers and the same reference 3 must then
    // produce nothing.
    GL().ClearCalls();
    device->SetBlendState(blend);
    device->SetDepthState(depth);
    device->SetStencilState(stencil, 3);
    device->SetRasterState(raster);
    EXPECT_TRUE(GL().calls.empty());
    device->SetStencilState(stencil, 4);
    EXPECT_EQ(GL().CallCount("glStencilFuncSeparate"), 2) << "a new reference re-applies the stencil";
}

TEST_F(GfxDeviceGLESState, StateObjectsSetAgainFollowWhatChangedSince)
{
    GfxBlendState alpha = OpaqueBlend();
    alpha.targets[0].srcColor = 5;
    alpha.targets[0].dstColor = 10;
    const DeviceBlendState* blend = device->CreateBlendState(alpha);
    const DeviceDepthState* depth = device->CreateDepthState({1, 4});
    const DeviceStencilState* stencil = device->CreateStencilState({1, 255, 255, 0, {8, 2, 0, 0}, {8, 2, 0, 0}});
    const DeviceRasterState* raster = device->CreateRasterState({1, 0, 0.0f, 1, {}});
    // The arguments are the same on each call, so whatever GL calls a repeat makes must come from
    // something changed in between. The last argument is true here, which applies the stencil
    // state as well as recording its reference.
    auto setAll = [&] { device->SetStateObjects(blend, depth, raster, stencil, 3, true); };
    setAll();
    GL().ClearCalls();
    setAll();
    EXPECT_TRUE(GL().calls.empty());

    // This goes through the single setter and not through SetStateObjects. The combined call must
    // therefore compare with what is current now, not with the arguments it was last given.
    device->SetBlendState(device->CreateBlendState(OpaqueBlend()));
    GL().ClearCalls();
    setAll();
    EXPECT_TRUE(AnyCallWith(GL(), "glBlendFuncSeparate", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO}))
        << "a blend state set in between is replaced";

    // The raster object stays the same and has a bias of 0, but the effective offset is now 0 + 1
    // = 1. An unchanged pointer alone is not enough reason to skip the raster state.
    device->SetUserDepthBias(1, 0);
    GL().ClearCalls();
    setAll();
    EXPECT_EQ(NthCall(GL(), "glPolygonOffset"), (std::vector<double>{0, 1})) << "a new user bias applies";
    device->SetUserDepthBias(0, 0);

    // The blend object also stays the same while the target changes to one without colour storage.
    // Its colour mask depends on the target, so it has to be applied again.
    RenderSurfaceBase* placeholder = device->AllocRenderSurface(true);
    placeholder->flags |= kSurfaceNoStorage;
    RenderTargetSetup setup = {};
    setup.color[0] = placeholder;
    setup.colorCount = 1;
    device->SetRenderTargetsImpl(setup);
    GL().ClearCalls();
    setAll();
    EXPECT_TRUE(AnyCallWith(GL(), "glColorMask", {0, 0, 0, 0})) << "a depth-only target masks colour";
    setup.color[0] = device->GetBackBufferColorSurface();
    device->SetRenderTargetsImpl(setup);
    device->DeallocRenderSurface(placeholder);

    device->InvalidateState();
    GL().ClearCalls();
    // After the invalidation the depth state is sent again although the pointer is the old one.
    // Passing false skips the stencil calls, but the new reference 7 must still be stored for a
    // later use.
    device->SetStateObjects(blend, depth, raster, stencil, 7, false);
    EXPECT_TRUE(AnyCallWith(GL(), "glDepthFunc", {GL_LEQUAL})) << "an invalidated state is set again";
    EXPECT_EQ(GL().CallCount("glStencilFuncSeparate"), 0) << "without the stencil only its reference is kept";
    EXPECT_EQ(device->GetStencilRefValue(), 7);
}

TEST_F(GfxDeviceGLESState, ScissorFlagAndTextureTargets)
{
    // Records the scissor test as enabled without a GL call, so the rectangle set next has no
    // reason to enable it again. The rectangle itself is held until ApplyPending runs.
    device->MarkScissorEnabled();
    device->SetScissorRect({1, 2, 3, 4});
    EXPECT_EQ(GL().CallCount("glEnable"), 0) << "the flag says the test is on already";
    EXPECT_EQ(GL().CallCount("glScissor"), 0) << "the rectangle waits for the target to be applied";
    device->GetContextState().ApplyPending();
    EXPECT_EQ(GL().CallCount("glScissor"), 1);
    GL().ClearCalls();
    // Only the last component differs from the previous rectangle, 5 instead of 4, which is enough
    // to make it new. Nothing is pending now, so the call goes out without another ApplyPending.
    device->SetScissorRect({1, 2, 3, 5});
    EXPECT_EQ(GL().CallCount("glScissor"), 1) << "an applied target takes a new rectangle at once";

    device->BindTextureUnit(0, 77, GL_TEXTURE_2D, -1);
    GL().ClearCalls();
    device->BindTextureUnit(0, 77, GL_TEXTURE_3D, -1);
    EXPECT_EQ(GL().CallCount("glBindTexture"), 0) << "another target with the same name does not rebind";

    // The first field picks the unit and the second the texture id, here one that has no record.
    // The unit is still written, and the count becomes 3, one past the highest unit used, although
    // this test binds nothing to unit 1.
    const GfxTextureBinding missing = {2, 999};
    device->SetTextures(0, 1, &missing);
    EXPECT_EQ(device->GetDeviceState().textureUnits[2].name, 0u) << "an unknown id binds name 0";
    EXPECT_EQ(device->GetDeviceState().textureUnits[2].target, GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(device->GetDeviceState().textureUnitCount, 3);
}

TEST_F(GfxDeviceGLESState, SamplerKeysOutsideTheCacheBindNoSampler)
{
    // The caps are shared state, so the compute bit set here is taken away again at the end of the
    // test.
    GetGraphicsCaps().shaderCaps |= kGfxCapsCompute;
    struct Case
    {
        int key;
        int samplersMade;
        bool boundNone;
    };
    // The order of the cases matters: key 3 makes a sampler the first time and finds it again the
    // second time. Keys 0 to 511 are cached, so 511 and 512 test the upper edge and -1 the lower
    // one.
    const Case cases[] = {{3, 1, false}, {-1, 0, true}, {511, 1, false}, {512, 0, true}, {3, 0, false}, {70000, 0, true}};
    for (const Case& c : cases)
    {
        GL().ClearCalls();
        device->BindTextureUnit(1, 5, GL_TEXTURE_2D, c.key);
        EXPECT_EQ(GL().CallCount("glGenSamplers"), c.samplersMade) << c.key;
        // A glBindSampler call is required even for keys that select no sampler, because the unit
        // could otherwise keep an earlier one. The size is asserted before the second argument,
        // the sampler name, is read.
        const std::vector<double> bind = NthCall(GL(), "glBindSampler");
        ASSERT_EQ(bind.size(), 2u) << c.key;
        EXPECT_EQ(bind[1] == 0, c.boundNone) << c.key;
    }
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kGfxCapsCompute);
}

TEST_F(GfxDeviceGLESState, ConstantBuffersUploadWhenDirtyAndRenameInFlight)
{
    uint8_t data[64] = {1, 2, 3};
    const uint64_t key = MakeConstantBufferKey(40, sizeof(data));
    device->UpdateConstantBuffer(key, data, sizeof(data));
    DeviceStateGLES& state = device->GetDeviceState();
    // A buffer with an unknown key is appended, so its index is that of the last element. The
    // record pointer is taken out of the list and stays usable when the list grows later in the
    // test.
    const int index = int(state.constantBuffers.size()) - 1;
    ConstantBufferGLES* buffer = state.constantBuffers[index].second;
    EXPECT_TRUE(buffer->dirty);
    EXPECT_EQ(buffer->data[2], 3);
    device->SetConstantBufferBindIndex(index, 2);

    // A resized buffer keeps its name id: only the size half of the key differs.
    const uint64_t oldKeys[] = {key}, newKeys[] = {MakeConstantBufferKey(40, 128)};
    // The call pairs old and new keys by position and passes 7 as the layout. The missing buffer
    // is created behind the old one, at index + 1, and takes over bind index 2, which leaves the
    // old one at -1.
    device->SetConstantBuffers(oldKeys, newKeys, 1, 7);
    EXPECT_EQ(buffer->bindIndex, -1) << "the binding moves to the new buffer";
    EXPECT_EQ(state.constantBufferLayout, 7);
    ASSERT_EQ(device->FindConstantBuffer(newKeys[0]), index + 1);
    ConstantBufferGLES* resized = state.constantBuffers[index + 1].second;
    EXPECT_EQ(resized->bindIndex, 2);
    EXPECT_EQ(resized->size, 128u);
    // A block of the first instances fills the start of the larger buffer.
    device->UpdateConstantBuffer(newKeys[0], data, sizeof(data));
    EXPECT_EQ(resized->data[2], 3);
    // Only 64 of the 128 bytes were supplied, so byte 64 is the first one past the copied block
    // and must be zero.
    EXPECT_EQ(resized->data[64], 0);
    // Bind index 2 is handed back to the first buffer, and the resized one is released from it
    // first, so that one buffer alone claims the binding point when the draw starts.
    device->SetConstantBufferBindIndex(index + 1, -1);
    device->SetConstantBufferBindIndex(index, 2);

    // The start of a mono draw uploads and binds buffers that have no eye variants.
    device->StereoSetEyeIndex(2, false);
    EXPECT_FALSE(buffer->dirty);
    // The GL name is remembered because the last upload must choose a different one.
    const uint32_t first = buffer->buffer->GetName();
    EXPECT_TRUE(AnyCallWith(GL(), "glBindBufferBase", {GL_UNIFORM_BUFFER, 2, double(first)}));

    GL().ClearCalls();
    // The bytes written are 1, 2, 3 and 0, exactly what the buffer already starts with, so no new
    // upload is needed.
    device->WriteConstantBufferBytes(index, 0, data, 4);
    EXPECT_FALSE(buffer->dirty) << "equal bytes are not written";
    device->WriteConstantBufferBytes(int(state.constantBuffers.size()) + 3, 0, data, 4);
    // Marks the buffers as used by a draw, so the GPU may still be reading the current GL buffer
    // when new contents arrive. This is what makes the final upload switch to another GL name.
    device->RecordConstantBufferUse();
    const uint8_t changed[4] = {9, 9, 9, 9};
    // Offset 60 plus 4 bytes ends at 64, the exact size of the buffer, so this is the last
    // position where the write fits.
    device->WriteConstantBufferBytes(index, 60, changed, 4);
    EXPECT_TRUE(buffer->dirty);
    device->WriteConstantBufferBytes(index, 62, changed, 4);
    EXPECT_EQ(buffer->data[63], 9) << "a write past the end is refused";
    device->UploadAndBindConstantBuffers(2, false);
    EXPECT_NE(buffer->buffer->GetName(), first) << "a buffer still in flight is replaced";
    buffer->bindIndex = -1;
}

TEST_F(GfxDeviceGLESState, AnAliasKeepsTheSharedTextureAlive)
{
    // Two ids lead to one GL texture. Destroying the first surface removes only its id from the
    // map; the GL texture is deleted when the second and last holder goes.
    const TextureID own = device->AllocateTextureID(), alias = device->AllocateTextureID();
    RenderSurfaceHandle surface =
        device->CreateRenderColorSurface(own, 64, 32, 1, 1, kTexDim2D, kGfxFormatRGBA8UNorm, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->flags & kSurfaceNoStorage, 0u);
    // The map stores the address of the texture record as an integer, so it has to be cast back
    // before the fields can be read.
    const TextureGLES* texture = reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(own));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->levels, 1);
    RenderSurfaceHandle second = device->AliasRenderSurface(alias, surface);
    GL().ClearCalls();
    device->DestroyRenderSurface(surface);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(own), 0) << "the surface's own id goes";
    EXPECT_NE(TextureIdMap::QueryNativeTexture(alias), 0);
    EXPECT_EQ(GL().CallCount("glDeleteTextures"), 0) << "the alias still holds the GL texture";
    device->DestroyRenderSurface(second);
    EXPECT_EQ(GL().CallCount("glDeleteTextures"), 1);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(alias), 0);
}

TEST_F(GfxDeviceGLESState, TextureParametersGoToTheirOwnTexture)
{
    const TextureID id = device->AllocateTextureID();
    GfxTextureSamplingParams params = {kTexFilterPoint, kTexWrapRepeat, kTexWrapRepeat, kTexWrapRepeat, 0, 0, false,
                                       2, kTexDim2D};
    device->SetTextureParams(id, params);
    const TextureGLES* texture = reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(id));
    ASSERT_NE(texture, nullptr) << "a record is made for an id without one";
    // Binding to unit 3 makes that unit active. Parameters act on the texture of the active unit,
    // so without a switch back to unit 0 they would land on texture 55.
    device->BindTextureUnit(3, 55, GL_TEXTURE_2D, -1);
    GL().ClearCalls();
    device->SetTextureParams(id, params);
    EXPECT_EQ(Api().activeTextureUnit, 0) << "unit 0, which holds the texture, is active for its parameters";
    EXPECT_EQ(NthCall(GL(), "glActiveTexture")[0], GL_TEXTURE0);
    GL().ClearCalls();
    params.dimension = 7;
    device->SetTextureParams(id, params);
    EXPECT_TRUE(GL().calls.empty()) << "dimensions outside 2 to 6 are ignored";
    device->DeleteTexture(id);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(id), 0);
}

TEST_F(GfxDeviceGLESState, TheProjectionIsNeverInvertedAndAPluginEventAppliesThePendingFramebuffer)
{
    Matrix4x4f projection;
    projection.SetIdentity();
    // Gives the projection a value away from the diagonal, so the comparison works on more than a
    // plain identity matrix.
    projection.Get(1, 3) = 0.25f;
    device->SetProjectionMatrix(projection);
    // Copies are taken before the inversion is requested, since the device's own values are what
    // the request might change. The comparison below is then byte for byte.
    const Matrix4x4f before = device->GetBuiltinParamValues().matrices[kShaderMatProj];
    const float projectionSign = device->GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x;
    device->SetInvertProjectionMatrix(true);
    EXPECT_FALSE(device->GetInvertProjectionMatrix());
    EXPECT_EQ(std::memcmp(&before, &device->GetBuiltinParamValues().matrices[kShaderMatProj], sizeof(before)), 0);
    EXPECT_EQ(device->GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x, projectionSign);

    // The invalidation of the fixture's SetUp left the framebuffer record pending.
    device->SetViewport({0, 0, 64, 32});
    // Makes the viewport pending again, whatever SetViewport already sent. The log is emptied
    // afterwards, and the whole list of glViewport calls is compared, so the event must send it
    // exactly once.
    device->InvalidateState();
    GL().ClearCalls();
    device->BeforePluginEvent();
    EXPECT_EQ(GL().ArgumentsOf("glViewport"), (std::vector<std::vector<double>>{{0, 0, 64, 32}}));
    GL().ClearCalls();
    device->BeforePluginEvent();
    EXPECT_EQ(GL().CallCount("glViewport"), 0) << "nothing is pending any more";
}

// A device of its own: what its creation makes and its destruction deletes.
TEST(GfxDeviceGLESLifetime, InitMakesTheDefaultBuffersAndTheDestructorDeletesTheCachedSamplers)
{
    ScopedGraphicsCaps savedCaps;
    FakeGL gl;
    // The texture id map is global and may already be in use by others. Only a test that
    // initialised it shuts it down, and it does so after the device is gone.
    const bool ownsTextureIdMap = !TextureIdMap::IsInitialized();
    if (ownsTextureIdMap)
        TextureIdMap::Initialize();
    LogCapture quiet;
    auto* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    // The caps are raised after creation, so that nothing creation writes to them can undo the
    // change. ScopedGraphicsCaps puts the earlier values back at the end of the test.
    GetGraphicsCaps().shaderCaps |= kGfxCapsCompute;
    GetGraphicsCaps().gles.hasSamplerObjects = true;
    gl.ClearCalls();
    int stride = -1;
    EXPECT_NE(device->GetDefaultVertexBuffer(0, 1, &stride), nullptr);
    EXPECT_NE(device->GetDefaultVertexBuffer(1, 1, &stride), nullptr);
    // Neither count can be negative, so a sum of zero proves that fetching the two buffers neither
    // generated nor filled one.
    EXPECT_EQ(gl.CallCount("glGenBuffers") + gl.CallCount("glBufferData"), 0) << "made by Init";

    device->BindTextureUnit(0, 5, GL_TEXTURE_2D, 3);
    device->BindTextureUnit(1, 6, GL_TEXTURE_2D, 7);
    // Key 511 is the last one the cache accepts, so the destructor has to go through the whole
    // cache to reach three deletions.
    device->BindTextureUnit(2, 7, GL_TEXTURE_2D, 511);
    EXPECT_EQ(gl.CallCount("glGenSamplers"), 3);
    gl.ClearCalls();
    FENRA_DELETE(device, kMemGfxDevice);
    EXPECT_EQ(gl.CallCount("glDeleteSamplers"), 3);
    if (ownsTextureIdMap)
        TextureIdMap::Uninitialize();
}
