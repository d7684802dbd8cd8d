#pragma once

// The device calls that travel as commands of their own, written once. From
// each line come the command's id and payload (threaded/GfxCommandIds.h,
// threaded/GfxCommands.h), the worker's decoding and dispatch (the payload's
// Transfer and Run), the threaded client's override and the recording test
// device's (Tests/Support). Every call here returns nothing, and the client
// never waits for the worker to run it.
//
// X(Command, Id, Flags, Client, Recording, Call, (Type, name)...)
//   Command       the stream command: GfxCmd<Command>, id kGfxCmd_<Command>
//   Id            its fixed id in the stream
//   Flags         its GfxCommandFlags (publish, release)
//   Client        the threaded client's override (threaded/GfxDeviceClient.h):
//                   Plain  records the call, or makes it on the real device when not recording
//                   Base   runs the base device's step first, which the client's getters answer from
//                   Hand   written by hand: it keeps state of its own, skips repeats or opens a frame
//   Recording     the recording device's override (Tests/Support/RecordingGfxDevice.h):
//                   Plain  logs the call with its arguments
//                   Base   logs it, then runs the fake device's own step
//                   Hand   written by hand
//   Call          the GfxDevice call the worker makes
//   (Type, name)  each argument as the call declares it, in stream order
//
// A GfxBuffer* argument is a client proxy: the worker passes the real buffer
// behind it, as it passes the real state object behind a state record.
// Calls with results, arrays, owned memory or data blocks keep commands of
// their own in threaded/Gfx*Commands.h.

#define FENRA_GFX_RECORDED_CALLS(X)                                                                                   \
    X(InvalidateState, 10001, 0, Hand, Base, InvalidateState)                                                         \
    X(SetDeviceField, 10002, 0, Base, Base, SetDeviceField, (int32_t, value))                                         \
    X(SetInvertCulling, 10004, 0, Hand, Plain, SetInvertCulling, (bool, invert))                                      \
    X(SetForceCullMode, 10005, 0, Hand, Plain, SetForceCullMode, (int, cullMode))                                     \
    X(SetInvertProjectionMatrix, 10006, 0, Hand, Plain, SetInvertProjectionMatrix, (bool, enable))                    \
    X(BlendBarrier, 10007, 0, Plain, Plain, InvokeOptionalGLCall, (uint32_t, argument))                               \
    X(SetBlendState, 10012, 0, Plain, Plain, SetBlendState, (const DeviceBlendState*, state))                         \
    X(SetDepthState, 10013, 0, Plain, Plain, SetDepthState, (const DeviceDepthState*, state))                         \
    X(SetStencilState, 10014, 0, Plain, Plain, SetStencilState, (const DeviceStencilState*, state),                   \
      (int, stencilRef))                                                                                              \
    X(SetRasterState, 10015, 0, Plain, Plain, SetRasterState, (const DeviceRasterState*, state))                      \
    X(SetSRGBWrite, 10016, 0, Hand, Plain, SetSRGBWrite, (bool, enable))                                              \
    X(SetWorldMatrix, 10017, 0, Base, Plain, SetWorldMatrix, (const Matrix4x4f&, matrix))                             \
    X(SetViewMatrix, 10018, 0, Base, Plain, SetViewMatrix, (const Matrix4x4f&, matrix))                               \
    X(SetProjectionMatrix, 10019, 0, Base, Plain, SetProjectionMatrix, (const Matrix4x4f&, matrix))                   \
    X(UpdateViewProjectionMatrix, 10020, 0, Base, Plain, UpdateViewProjectionMatrix)                                  \
    X(SetStereoMatrix, 10021, 0, Base, Plain, SetStereoMatrix, (int, eye), (int, kind), (const Matrix4x4f&, matrix))  \
    X(UpdateStereoViewProjection, 10022, 0, Base, Base, SetStereoMatrixRaw, (int, eye), (int, kind),                  \
      (const Matrix4x4f&, matrix))                                                                                    \
    X(SetStereoActiveEyes, 10023, 0, Hand, Plain, SetStereoActiveEyes, (int, eyeMask))                                \
    X(SaveStereoMatrices, 10024, 0, Plain, Base, StereoUpdate)                                                        \
    X(RestoreStereoMatrices, 10025, 0, Plain, Base, StereoSetup)                                                      \
    X(SetFrontFaceFlip, 10026, 0, Plain, Plain, SetFrontFaceFlip, (bool, flip))                                       \
    X(SetViewport, 10027, 0, Hand, Plain, SetViewport, (const RectInt&, rect))                                        \
    X(SetStereoViewport, 10028, 0, Base, Plain, SetStereoViewport, (int, eye), (const RectInt&, rect))                \
    X(SetScissorRect, 10030, 0, Hand, Plain, SetScissorRect, (const RectInt&, rect))                                  \
    X(DisableScissor, 10031, 0, Hand, Plain, DisableScissor)                                                          \
    X(SetTextureParams, 10034, kGfxCmdPublish, Hand, Plain, SetTextureParams, (TextureID, texture),                   \
      (const GfxTextureSamplingParams&, params))                                                                      \
    X(DestroyGpuProgramParameters, 10038, kGfxCmdPublish, Plain, Base, DestroyGpuProgramParameters,                   \
      (GpuProgramParamTable*, parameters))                                                                            \
    X(BeginFrame, 10091, 0, Hand, Hand, BeginFrame)                                                                   \
    X(EndFrame, 10092, 0, Hand, Base, EndFrame)                                                                       \
    X(FlushCommands, 10095, kGfxCmdPublish | kGfxCmdRelease, Plain, Plain, FlushCommands)                             \
    X(SetUserDepthBias, 10115, 0, Base, Plain, SetUserDepthBias, (float, bias), (float, slopeBias))                   \
    X(SetWireframe, 10116, 0, Hand, Plain, SetWireframe, (bool, wireframe))                                           \
    X(DynamicVBOFrameStep, 10127, 0, Plain, Plain, DynamicVBOFrameStep, (uint32_t, frameNumber))                      \
    X(SendEventToPlugins, 10152, 0, Plain, Plain, NotifyRenderPlugins, (int, eventID))                                \
    X(SetComputeBufferCounter, 10159, 0, Plain, Plain, SetComputeBufferCounter, (GfxBuffer*, buffer),                 \
      (uint32_t, value))                                                                                              \
    X(CopyComputeBufferCount, 10160, 0, Plain, Plain, CopyComputeBufferCount, (GfxBuffer*, source),                   \
      (GfxBuffer*, destination), (uint32_t, destinationOffset))                                                       \
    X(SetRandomWriteTargetTexture, 10161, 0, Hand, Plain, SetRandomWriteTargetTexture, (int, index),                  \
      (TextureID, texture))                                                                                           \
    X(SetRandomWriteTargetBuffer, 10162, 0, Hand, Plain, SetRandomWriteTargetBuffer, (int, index),                    \
      (GfxBuffer*, buffer))                                                                                           \
    X(ClearRandomWriteTargets, 10163, 0, Hand, Plain, ClearRandomWriteTargets)                                        \
    X(DrawNullGeometry, 10174, kGfxCmdPublish, Plain, Plain, DrawNullGeometry, (int, topology), (int, vertexCount),   \
      (int, instanceCount))                                                                                           \
    X(DrawNullGeometryIndirect, 10175, kGfxCmdPublish, Plain, Plain, DrawNullGeometryIndirect, (int, topology),       \
      (GfxBuffer*, arguments), (uint32_t, offset))                                                                    \
    X(DrawIndexedNullGeometry, 10176, kGfxCmdPublish, Plain, Plain, DrawIndexedNullGeometry, (int, topology),         \
      (GfxBuffer*, indexBuffer), (int, indexCount), (int, instanceCount), (int, baseVertex))                          \
    X(DrawIndexedNullGeometryIndirect, 10177, kGfxCmdPublish, Plain, Plain, DrawIndexedNullGeometryIndirect,          \
      (int, topology), (GfxBuffer*, indexBuffer), (GfxBuffer*, arguments), (uint32_t, offset))                        \
    X(DestroyGpuProgram, 10179, kGfxCmdPublish, Plain, Base, DestroyGpuProgram, (GpuProgram*, program))               \
    X(SetBackBufferStereoEye, 10180, 0, Plain, Plain, SetBackBufferStereoEye, (int, eye))                             \
    X(InvalidateDepthStencil, 10181, 0, Plain, Plain, InvalidateDepthStencil, (int, value))                           \
    X(SetSinglePassStereo, 10182, 0, Hand, Plain, SetSinglePassStereo, (int, mode))                                   \
    X(AsyncUploadStep, 10196, kGfxCmdPublish, Plain, Plain, AsyncUploadStep, (int, timeSliceMs), (int, bufferSizeMB), \
      (int32_t, stopAtTexture))                                                                                       \
    X(SetCommandBufferMode, 10198, 0, Plain, Plain, SetCommandBufferMode, (int, mode))

// Expanding a line's arguments: FENRA_GFX_EACH(M, Separator, (Type, name)...)
// applies M(Type, name) to each, Separator() between two.
#define FENRA_GFX_COMMA() ,
#define FENRA_GFX_NOTHING()
#define FENRA_GFX_COUNT(...) FENRA_GFX_COUNT_I(__VA_ARGS__ __VA_OPT__(, ) 6, 5, 4, 3, 2, 1, 0)
#define FENRA_GFX_COUNT_I(_1, _2, _3, _4, _5, _6, count, ...) count
#define FENRA_GFX_JOIN(a, b) FENRA_GFX_JOIN_I(a, b)
#define FENRA_GFX_JOIN_I(a, b) a##b
#define FENRA_GFX_EACH(M, Separator, ...) \
    FENRA_GFX_JOIN(FENRA_GFX_EACH_, FENRA_GFX_COUNT(__VA_ARGS__))(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_0(M, Separator, ...)
#define FENRA_GFX_EACH_1(M, Separator, a) M a
#define FENRA_GFX_EACH_2(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_1(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_3(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_2(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_4(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_3(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_5(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_4(M, Separator, __VA_ARGS__)
#define FENRA_GFX_EACH_6(M, Separator, a, ...) M a Separator() FENRA_GFX_EACH_5(M, Separator, __VA_ARGS__)

#define FENRA_GFX_PARAMETER(Type, name) Type name
#define FENRA_GFX_ARGUMENT(Type, name) name
// The call's parameter list and the names that pass them on.
#define FENRA_GFX_PARAMETERS(...) FENRA_GFX_EACH(FENRA_GFX_PARAMETER, FENRA_GFX_COMMA, __VA_ARGS__)
#define FENRA_GFX_ARGUMENTS(...) FENRA_GFX_EACH(FENRA_GFX_ARGUMENT, FENRA_GFX_COMMA, __VA_ARGS__)
