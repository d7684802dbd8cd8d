/*
 * Records short command streams through a writer, replays them and checks what each execution
 * leaves behind: shared properties, keywords, the active target, device state, reference counts
 * and logged reports. One fixture owns the buffer, writer, context and node queue, which keep
 * their contents from one execution to the next within a test. A second fixture makes a recording
 * device current and adds a three-pass material and a one-triangle mesh, so that draws, dispatches
 * and fence calls can be compared by argument and order. Clear drops recorded commands, while
 * CleanupAfterExecution returns temporaries and releases fences, so tests that replay a buffer
 * choose between them with care.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ComputeShader.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandRecords.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/GpuFence.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
RenderTextureDescriptor SmallTarget()
{
    RenderTextureDescriptor descriptor;
    descriptor.width = 8;
    descriptor.height = 8;
    descriptor.colorFormat = 0;
    descriptor.depthFormat = 0;
    return descriptor;
}

// Holds one reference of the buffer for the whole test. Commands go in through writer, Execute
// replays them, and the results are read from context, queue, the device or the buffer's
// temporaries.
class RenderingCommandBufferTest : public RenderTextureTest
{
protected:
    // The fixture's device is current from its construction to its destruction,
    // after the fixture's render textures are gone.
    RenderingCommandBufferTest()
    {
        // Temporary targets come from this manager's pool, so it has to exist before a stream with
        // GetTemporaryRT runs.
        InitializeRenderBufferManager();
        // Some reports are logged once and then suppressed, as the repeated run in the unknown id
        // test shows. Forgetting earlier ones lets a test see its own report whatever ran before
        // it.
        ClearLoggedMessages();
    }
    ~RenderingCommandBufferTest() override
    {
        // Gives up the reference the buffer was constructed with. A test that adds references, for
        // example through an event list, has to drop them itself or the buffer outlives the
        // fixture.
        buffer->Release();
        // The base fixture's textures are destroyed after this body, so none of them may still be
        // the active target.
        RenderTexture::SetActive(nullptr);
        CleanupRenderBufferManager();
    }

    // Runs on the graphics queue (3) with the buffer's own temporaries list and no camera target
    // override. Temporaries stay listed afterwards until a release command or
    // CleanupAfterExecution returns them.
    void Execute(uint32_t flags = 0) { ExecuteCommandBuffer(*buffer, context, queue, flags, nullptr, 3, nullptr); }

    // Declared before writer because members are initialised in declaration order and writer binds
    // to *buffer.
    RenderingCommandBuffer* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Test buffer");
    CommandBufferWriter writer{*buffer};
    // Values set by global commands remain here after an execution, which is how tests read them
    // back. They are not reset between two Execute calls, so a test needs a fresh name to prove
    // that something was not set.
    PassApplyContext context;
    RenderNodeQueue queue{kMemTempAlloc};
    const int tempName = FastPropertyName::GetID("_CommandBufferTemp");
};

TEST_F(RenderingCommandBufferTest, AnEmptyStreamTouchesNothing)
{
    // A bias other than zero tells an untouched device from one that was reset.
    device.SetUserDepthBias(1.0f, 2.0f);
    LogCapture log;
    Execute();
    float bias = 0.0f, slope = 0.0f;
    device.GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.0f);
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST_F(RenderingCommandBufferTest, UnknownIdsEndTheLoopWithOneReport)
{
    const int name = FastPropertyName::GetID("_AfterUnknown");
    // 43 is one past kLastRenderingCommand (42) and -1 lies below the first id, so both ends of
    // the range are tried. The 43 in the expected message is also the previous id reported when no
    // command has run yet.
    for (int32_t unknown : {43, -1})
    {
        buffer->Clear();
        writer.Append(unknown, nullptr, 0);
        writer.SetGlobalFloat(name, 5.0f);
        LogCapture log("Unknown RenderingCommandBuffer command");
        Execute();
        // The second run meets the same unknown id but adds no entry, hence the size of 1 below.
        Execute();
        ASSERT_EQ(log.GetEntries().size(), 1u) << unknown;
        EXPECT_EQ(log.GetEntries()[0].message, "Unknown RenderingCommandBuffer command: " + std::to_string(unknown) +
                                                   " (previous command: 43) in Test buffer");
        EXPECT_FALSE((context.properties.FindFloatIndex(name) >= 0)) << "the rest of the stream is ignored";
    }

    // After a known command the previous id is that command's.
    buffer->Clear();
    writer.SetGlobalDepthBias(0.0f, 0.0f);
    writer.Append(50, nullptr, 0);
    LogCapture log("Unknown RenderingCommandBuffer command");
    Execute();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Unknown RenderingCommandBuffer command: 50 (previous command: 32) in Test buffer");
}

TEST_F(RenderingCommandBufferTest, ACountPastTheStreamEndIsRefused)
{
    const int name = FastPropertyName::GetID("_TruncatedArray");
    // The header announces 1000 floats, or 4000 bytes, but no values follow it, only one more
    // small record. The count has to be checked against what is left of the stream before a value
    // is read.
    const int32_t header[2] = {name, 1000};
    writer.Append(kCommandSetGlobalFloatArray, header, sizeof(header));
    // Uses the array's name, so finding no float under it afterwards shows both that the array was
    // not set and that execution stopped before this record.
    writer.SetGlobalFloat(name, 1.0f);
    LogCapture log("runs past the end");
    Execute();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "RenderingCommandBuffer: command 27 runs past the end of the stream of Test buffer");
    EXPECT_FALSE((context.properties.FindFloatIndex(name) >= 0));
}

TEST_F(RenderingCommandBufferTest, TemporariesAreReleasedByNameFirstFoundFirst)
{
    // Two gets of one name do not replace each other: each adds its own pair to the list, in
    // recording order.
    writer.GetTemporaryRT(tempName, SmallTarget(), 0);
    writer.GetTemporaryRT(tempName, SmallTarget(), 0);
    writer.ReleaseTemporaryRT(FastPropertyName::GetID("_NeverGot"));
    Execute();
    ASSERT_EQ(buffer->GetTemporaries().size(), 2u) << "both pairs are listed; an unknown name releases nothing";
    RenderTexture* second = buffer->GetTemporaries()[1].texture;
    EXPECT_NE(buffer->GetTemporaries()[0].texture, second);
    // Getting a temporary also publishes its texture as a shared property under the same name, so
    // shaders can sample it without a separate command.
    EXPECT_GE(context.properties.FindPropertyIndex(tempName, kShaderPropertyTexture), 0);

    // Empties the stream but leaves the temporaries, so the next execution can still find the two
    // pairs by name.
    buffer->Clear();
    writer.ReleaseTemporaryRT(tempName);
    Execute();
    // One release command removes one pair, even though two carry the name: 2 - 1 = 1.
    ASSERT_EQ(buffer->GetTemporaries().size(), 1u);
    EXPECT_EQ(buffer->GetTemporaries()[0].texture, second) << "the first pair went first";

    buffer->CleanupAfterExecution();
    EXPECT_TRUE(buffer->GetTemporaries().empty()) << "clean-up returns the rest to the pool";
}

TEST_F(RenderingCommandBufferTest, ATemporaryUsedBeforeItsGetIsWarnedAndSkipped)
{
    // Names are resolved when the command runs, not when it is recorded, so a get later in the
    // same stream does not help this one.
    writer.SetRenderTarget(CommandBufferWriter::Temporary(tempName));
    writer.GetTemporaryRT(tempName, SmallTarget(), 0);
    LogCapture log("not found");
    Execute();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "CommandBuffer: temporary render texture _CommandBufferTemp not found while "
                                           "executing Test buffer (SetRenderTarget)");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeScriptingWarning);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    // Skipping the failed command does not end the stream, so the get after it still leaves a
    // temporary to return.
    buffer->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, BuiltinTargetsWithoutACamera)
{
    RenderTexture& bound = MakeRenderTexture(16, 16);
    // With a real target bound first, a switch to the back buffer shows up as a change to null.
    RenderTexture::SetActive(&bound);
    writer.SetRenderTarget(CommandBufferWriter::Builtin(kBuiltinTargetCameraTarget));
    // Without the skip flag the restore would rebind the old target, and a command that took
    // effect would look the same as one that was skipped.
    Execute(kCommandBufferSkipStateRestore);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "a null camera target is the back buffer";

    // The first half left the back buffer active, so the target is bound again before the skipped
    // case is tried.
    RenderTexture::SetActive(&bound);
    buffer->Clear();
    // Unlike the camera target, for which null is a valid answer, a depth target that is null
    // counts as not found.
    writer.SetRenderTarget(CommandBufferWriter::Builtin(kBuiltinTargetDepth));
    LogCapture log("built-in render texture");
    Execute(kCommandBufferSkipStateRestore);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "CommandBuffer: built-in render texture type 3 not found while executing Test buffer (SetRenderTarget)");
    EXPECT_EQ(RenderTexture::GetActive(0), &bound) << "the command is skipped";
}

// Separates what an execution undoes from what it leaves. With flags 0 the active target and the
// depth bias return to their earlier values, while keywords and built-in shader values set by
// commands persist.
TEST_F(RenderingCommandBufferTest, TargetsAndDeviceStateAreRestored)
{
    RenderTexture& bound = MakeRenderTexture(16, 16);
    RenderTexture::SetActive(&bound);
    device.SetUserDepthBias(1.0f, 2.0f);
    writer.GetTemporaryRT(tempName, SmallTarget(), 0);
    writer.SetRenderTarget(CommandBufferWriter::Temporary(tempName));
    writer.SetGlobalDepthBias(5.0f, 6.0f);
    const int keyword = 40;
    writer.SetShaderKeyword(keyword, true);
    // A name carrying the built-in tag goes to the device's own vector array, here slot 106,
    // rather than into the property sheet. The z component read back below is the 3 of (1, 2, 3,
    // 4).
    writer.SetGlobalVector(static_cast<int32_t>(kBuiltinVectorTag | 106), Vector4f(1, 2, 3, 4));
    Execute();
    EXPECT_EQ(RenderTexture::GetActive(0), &bound);
    float bias = 0.0f, slope = 0.0f;
    device.GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 1.0f);
    EXPECT_EQ(slope, 2.0f);
    EXPECT_TRUE(context.keywords.IsEnabled(keyword));
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[106].z, 3.0f);
    buffer->CleanupAfterExecution();
}

TEST_F(RenderingCommandBufferTest, EventsRunTheBuffersWhoseMasksMatch)
{
    RenderEventsContext events(kMemRenderer, kCameraEventCount);
    const int name = FastPropertyName::GetID("_EventValue");
    writer.SetGlobalFloat(name, 3.0f);
    // The list takes a reference of its own, raising the count from 1 to 2. The last argument is
    // the mask the buffer is listed under.
    events.AddCommandBuffer(10, *buffer, 2);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    EXPECT_EQ(events.GetCommandBufferCount(), 1);

    // The masks share no bit (1 & 2 = 0), so the buffer is passed over. The -1 below has every bit
    // set and matches.
    events.ExecuteCommandBuffers(10, 1, context, queue);
    EXPECT_FALSE((context.properties.FindFloatIndex(name) >= 0));
    events.ExecuteCommandBuffers(10, -1, context, queue);
    EXPECT_TRUE((context.properties.FindFloatIndex(name) >= 0));

    RenderEventsContext copy(kMemRenderer, events);
    EXPECT_EQ(copy.GetCommandBufferCount(), 1);
    EXPECT_EQ(buffer->GetRefCount(), 2) << "the copy lists a copy of the buffer";
    // Drops only this list's reference. The copied context still holds its own buffer and releases
    // it when it goes out of scope.
    events.RemoveAllCommandBuffers();
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(events.GetCommandBufferCount(), 0);
}

// Counts the draws that reach the device.
class DrawCountingDevice : public TextureTestDevice
{
public:
    void DrawBuffers(GfxBuffer*, uint32_t, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                     VertexDeclaration*, uint32_t) override
    {
        ++draws;
    }
    // The keyword is read at the moment of the draw, because the execution restores the caller's
    // keywords before a test could look.
    void DrawBuffersEx(GfxBuffer*, const VertexStreamSource*, int, VertexDeclaration*, uint32_t, uint32_t,
                       uint32_t argumentsBufferID, uint32_t byteOffset) override
    {
        indirectDraws.push_back({argumentsBufferID, byteOffset, keywords->IsEnabled(proceduralInstancing)});
    }
    // Keeps the address of the last sheet for comparison and takes no reference, so it says
    // nothing about the sheet's lifetime.
    void ApplyShaderPrograms(const ShaderPropertySheet* sheet) override { appliedSheet = sheet; }
    // Compute buffer 7 exists; no other id names one.
    GfxBuffer* GetComputeBufferByID(int id) const override { return id == 7 ? argumentsBuffer : nullptr; }
    void DrawNullGeometryIndirect(int topology, GfxBuffer* arguments, uint32_t offset) override
    {
        calls.push_back("procedural indirect " + std::to_string(topology) + " " + NameOf(arguments) + " " +
                        std::to_string(offset));
    }
    void DispatchComputeProgramIndirect(ComputeProgram*, GfxBuffer* arguments, uint32_t offset) override
    {
        calls.push_back("dispatch indirect " + NameOf(arguments) + " " + std::to_string(offset));
    }
    // Logs the reference count at the time of the call, which shows that the fence was still held
    // when the device received it.
    void PooledObjectOperationA(GfxSharedRecord* fence, int stage) override
    {
        calls.push_back("fence A " + std::to_string(fence->refCount.load()) + " " + std::to_string(stage));
    }
    void PooledObjectOperationB(GfxSharedRecord* fence, int stage) override
    {
        calls.push_back("fence B " + std::to_string(fence->refCount.load()) + " " + std::to_string(stage));
    }
    // Shares the list with draws, dispatches and fences, so tests can check when the mode changes
    // relative to them.
    void SetCommandBufferMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    std::string NameOf(const GfxBuffer* buffer) const { return buffer == argumentsBuffer ? "b7" : "other"; }

    // A made-up address that is compared but never dereferenced. Code that reads through it would
    // crash.
    GfxBuffer* const argumentsBuffer = reinterpret_cast<GfxBuffer*>(uintptr_t(0x70));
    std::vector<std::string> calls;
    int draws = 0;
    const ShaderPropertySheet* appliedSheet = nullptr;
    struct IndirectDraw
    {
        uint32_t buffer;
        uint32_t offset;
        bool keywordOn;
        // Lets whole vectors of draws be compared with a single EXPECT_EQ.
        bool operator==(const IndirectDraw&) const = default;
    };
    std::vector<IndirectDraw> indirectDraws;
    // Has to be set before the first indirect draw, which dereferences it. The fixture points it
    // at the context's keywords.
    const ShaderKeywordSet* keywords = nullptr;
    const int proceduralInstancing = ShaderKeywordRegistry::Register("PROCEDURAL_INSTANCING_ON");
};

// Adds what a draw needs to the base fixture and sends device calls to drawing, where they are
// recorded.
class CommandBufferDrawTest : public RenderingCommandBufferTest
{
protected:
    CommandBufferDrawTest()
    {
        // From here on calls reach drawing and not the base fixture's device, so these tests must
        // check drawing.
        SetGfxDevice(&drawing);
        drawing.keywords = &context.keywords;
        shader = MakeShaderObject("ThreePasses");
        // Three passes in one sub-shader make pass indices 0 to 2 valid, which is the basis of the
        // expected draw counts and of the refused indices 4 and 5.
        shader->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass(), MakeRunnablePass(), MakeRunnablePass()}}));
        material = Material::CreateMaterial(shader, 0);
        mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 3);
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles, 0);
    }
    ~CommandBufferDrawTest() override
    {
        // Destroyed in the body, while drawing still exists and is current. The material goes
        // before the shader it was created from.
        DestroyAndFreeObject(mesh);
        DestroyAndFreeObject(material);
        DestroyAndFreeObject(shader);
    }

    DrawCountingDevice drawing;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
};

TEST_F(CommandBufferDrawTest, AnOutOfRangePassIsReportedAndPassMinusOneDrawsEveryPass)
{
    ASSERT_EQ(material->GetPassCount(), 3);
    // The last argument is the pass. Index 5 is outside 0 to 2, so the command is reported and no
    // draw reaches the device.
    writer.DrawMesh(mesh->GetInstanceID(), Matrix4x4f::identity, material->GetInstanceID(), 0, 5);
    LogCapture log("invalid pass index");
    Execute();
    buffer->CleanupAfterExecution();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "RenderingCommandBuffer: invalid pass index 5 in DrawMesh");
    EXPECT_EQ(drawing.draws, 0);

    buffer->Clear();
    writer.DrawMesh(mesh->GetInstanceID(), Matrix4x4f::identity, material->GetInstanceID(), 0, -1);
    Execute();
    buffer->CleanupAfterExecution();
    EXPECT_EQ(drawing.draws, 3) << "passes 0, 1 and 2";
    // Nodes are counted per draw entry, not per pass. The refused draw added one and the
    // three-pass draw added one, and the queue is not emptied between executions.
    EXPECT_EQ(queue.GetNodes().size(), 2u) << "each execution flattened its entry into the render's queue";
}

TEST_F(RenderingCommandBufferTest, ARandomWriteTargetWithoutRandomWriteIsReportedAndBindsNothing)
{
    // Created without random write, which is what the command refuses. The name is set because the
    // report quotes it.
    RenderTexture& plain = MakeRenderTexture(16, 16);
    plain.SetName("Plain");
    writer.SetRandomWriteTarget(1, writer.Target(plain.GetInstanceID()));
    LogCapture log("SetRandomWriteTarget");
    Execute();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "CommandBuffer: RenderTexture 'Plain' cannot be used with "
                                           "SetRandomWriteTarget because it does not have random write enabled");
    EXPECT_EQ(log.GetEntries()[0].mode, kLogModeError);
}

// At namespace scope because the callback is a plain function pointer, so its lambda cannot
// capture a local.
int s_PluginEvent = 0;

TEST_F(RenderingCommandBufferTest, APluginEventCallsTheEnginesCallbackWithItsId)
{
    s_PluginEvent = 0;
    // A 12-byte record before it: the pointer-sized block is aligned past a gap.
    writer.SetGlobalFloat(FastPropertyName::GetID("_BeforePlugin"), 1.0f);
    // The 77 travels in the stream beside the function pointer and is handed to the callback
    // during Execute, not while recording.
    writer.IssuePluginEvent([](int eventID) { s_PluginEvent = eventID; }, 77);
    Execute();
    EXPECT_EQ(s_PluginEvent, 77);
}

TEST_F(RenderingCommandBufferTest, AGraphicsCommandOnTheComputeQueueIsReportedOnce)
{
    writer.SetGlobalDepthBias(1.0f, 1.0f);
    writer.SetGlobalDepthBias(2.0f, 2.0f);
    LogCapture log("async compute");
    // Calls the function directly because the helper always passes queue 3. On queue 0 both
    // recorded commands are unsuitable, yet a single report results.
    ExecuteCommandBuffer(*buffer, context, queue, 0, nullptr, 0, nullptr);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Command buffer Test buffer contains at least one command (command type: "
                                           "32) that is not suitable to be executed in async compute: (previous "
                                           "command: 43)");
}

TEST_F(CommandBufferDrawTest, ANamedSheetIsAppliedForTheDrawAndHeldByTheBuffer)
{
    auto* sheet = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    // Takes a second reference, and the index returned is what the draw names the sheet by.
    const int32_t index = buffer->AddPropertySheet(*sheet);
    writer.DrawMesh(mesh->GetInstanceID(), Matrix4x4f::identity, material->GetInstanceID(), 0, 0, index);
    Execute();
    buffer->CleanupAfterExecution();
    EXPECT_EQ(drawing.draws, 1);
    EXPECT_EQ(drawing.appliedSheet, sheet);
    // Execution and clean-up leave the buffer's reference in place, so the same stream can run
    // again. Only the Clear below gives it back, taking the count from 2 to 1.
    EXPECT_EQ(sheet->GetRefCount(), 2);
    buffer->Clear();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release();
}

TEST_F(CommandBufferDrawTest, AnInstancedDrawOfAMaterialWithoutInstancingIsReportedAndSkipped)
{
    material->SetName("Plain");
    auto* sheet = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    writer.DrawMeshInstanced(mesh->GetInstanceID(), material->GetInstanceID(), buffer->AddPropertySheet(*sheet));
    // The buffer's reference keeps the sheet alive for the draw, so the local one can go before
    // Execute.
    sheet->Release();
    LogCapture log("DrawMeshInstanced");
    Execute();
    buffer->CleanupAfterExecution();
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "CommandBuffer: material 'Plain' cannot be used with DrawMeshInstanced "
                                           "because it doesn't enable instancing.");
    EXPECT_EQ(drawing.draws, 0);
}

TEST_F(CommandBufferDrawTest, AnIndirectInstancedDrawDrawsEachPassFromItsArgumentsBufferWithTheKeywordOn)
{
    // Uses the same kind of material that DrawMeshInstanced refuses in the test above: the
    // indirect form does not need instancing enabled on it. With no pass given, all three passes
    // draw from buffer 7 at offset 16.
    writer.DrawMeshInstancedIndirect(mesh->GetInstanceID(), material->GetInstanceID(), 7, 16);
    writer.DrawMeshInstancedIndirect(mesh->GetInstanceID(), material->GetInstanceID(), 8, 0, -1, 0, 4);
    LogCapture log("invalid pass index");
    Execute();
    buffer->CleanupAfterExecution();
    using Draw = DrawCountingDevice::IndirectDraw;
    EXPECT_EQ(drawing.indirectDraws, (std::vector<Draw>{{7, 16, true}, {7, 16, true}, {7, 16, true}}))
        << "passes 0, 1 and 2; the pass 4 draw is skipped";
    EXPECT_FALSE(context.keywords.IsEnabled(drawing.proceduralInstancing)) << "the caller's keywords are restored";
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "RenderingCommandBuffer: invalid pass index 4 in DrawMeshInstancedIndirect");
}

TEST_F(RenderingCommandBufferTest, AGlobalBufferIsSetByItsHandleAndAComputeValueOfAMissingShaderIsSteppedOver)
{
    const int bufferName = FastPropertyName::GetID("_Points");
    const int floatName = FastPropertyName::GetID("_AfterCompute");
    // The handle is stored as a plain number, so 42 is read back unchanged.
    writer.SetGlobalBuffer(bufferName, 42);
    const uint8_t value[6] = {1, 2, 3, 4, 5, 6};
    struct
    {
        // Shader id 0 finds no shader. The header's 6 is the byte count of the value, which the
        // reader needs in order to reach the next record even though it sets nothing.
        SetComputeValueParamHeader header;
        uint8_t bytes[6];
    } block{{0, FastPropertyName::GetID("_Value"), 6}, {}};
    std::memcpy(block.bytes, value, sizeof(value));
    // The size is added up from its parts because sizeof(block) may include tail padding: a
    // 12-byte header and 6 value bytes make 18, but the struct would be rounded up to 20.
    writer.Append(kCommandSetComputeValueParam, &block, sizeof(block.header) + sizeof(value));
    writer.SetGlobalFloat(floatName, 2.0f);
    Execute();
    const int index = context.properties.FindPropertyIndex(bufferName, kShaderPropertyBuffer);
    ASSERT_GE(index, 0);
    EXPECT_EQ(context.properties.GetBuffer(index), 42);
    EXPECT_GE(context.properties.FindFloatIndex(floatName), 0) << "the value block's 6 bytes were stepped over";
}
TEST_F(CommandBufferDrawTest, AnIndirectProceduralDrawTakesItsArgumentsBufferByIdForEachPass)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The whole structure is saved because two separate parts of it change. It is global, so it is
    // put back right after the execution.
    const GraphicsCaps saved = caps;
    caps.shaderCaps |= kGfxCapsCompute;
    caps.gles.hasDrawIndirect = true;
    writer.DrawProceduralIndirect(Matrix4x4f::identity, material->GetInstanceID(), 3, 7, 16);
    writer.DrawProceduralIndirect(Matrix4x4f::identity, material->GetInstanceID(), 3, 7, 16, 5);
    writer.DrawProceduralIndirect(Matrix4x4f::identity, material->GetInstanceID(), 3, 9, 0);
    // Material id 0 resolves to nothing, so this command draws nothing and adds no entry to either
    // capture below.
    writer.DrawProceduralIndirect(Matrix4x4f::identity, 0, 3, 7, 0);
    // The two filters split the reports: the missing buffer's message starts with "CommandBuffer:"
    // and so does not contain this longer text.
    LogCapture log("RenderingCommandBuffer");
    LogCapture missing("compute buffer");
    Execute();
    caps = saved;
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"mode 3", "procedural indirect 3 b7 16",
                                                       "procedural indirect 3 b7 16", "procedural indirect 3 b7 16"}))
        << "passes 0 to 2; pass 5, buffer 9 and the missing material draw nothing";
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "RenderingCommandBuffer: invalid pass index 5 in DrawProceduralIndirect");
    ASSERT_EQ(missing.GetEntries().size(), 1u);
    EXPECT_EQ(missing.GetEntries()[0].message,
              "CommandBuffer: compute buffer 9 not found while executing Test buffer (DrawProceduralIndirect)");
}

TEST_F(CommandBufferDrawTest, ComputeBuffersAreBoundAndDispatchedFromByTheirIds)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t savedCaps = caps.shaderCaps;
    caps.shaderCaps |= kGfxCapsCompute;
    // Numbered by hand: the class is not registered, so it cannot be produced.
    ComputeShader computeShader(kMemShader, kCreateObjectDefault);
    // Commands name the shader by instance id, so it needs one before anything is recorded.
    Object::AssignNewInstanceID(computeShader);
    // Hides the fixture's member of the same name, so within this test shader means the compute
    // shader.
    ComputeShader* shader = &computeShader;
    const int points = FastPropertyName::GetID("_CommandPoints");
    // Describes one kernel with a single buffer slot for the name, added before SetUpKernels pairs
    // kernels with programs.
    shader->GetCompatibleVariant(kComputeApiRunningDevice, 0).kernels.emplace_back().buffers.push_back({.nameID = points});
    ComputeProgram* programs[] = {reinterpret_cast<ComputeProgram*>(uintptr_t(16))};
    shader->SetUpKernels(programs, 1);
    // Kept as a reference so that each check below reads the binding as the latest execution left
    // it.
    const ComputeKernelDescription& bindings = shader->GetKernel(0).bindings;

    writer.SetComputeBufferParam(shader->GetInstanceID(), 0, points, 7);
    // The group counts are 0 because they come from the arguments buffer: id 7, read at byte
    // offset 12.
    writer.DispatchCompute(shader->GetInstanceID(), 0, 0, 0, 0, 7, 12);
    Execute();
    EXPECT_EQ(bindings.buffers[0].buffer, drawing.argumentsBuffer);
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"mode 3", "dispatch indirect b7 12"}));

    buffer->Clear();
    drawing.calls.clear();
    writer.SetComputeBufferParam(shader->GetInstanceID(), 0, points, 8);
    writer.DispatchCompute(shader->GetInstanceID(), 0, 0, 0, 0, 8, 0);
    LogCapture missing("compute buffer");
    Execute();
    EXPECT_EQ(bindings.buffers[0].buffer, drawing.argumentsBuffer) << "an unknown id leaves the binding";
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"mode 3"})) << "nor dispatches";
    // The binding and the dispatch each report the missing buffer 8.
    EXPECT_EQ(missing.GetEntries().size(), 2u);

    buffer->Clear();
    // Id 0 means no buffer and clears the slot, unlike the unknown id 8, which leaves the earlier
    // binding alone.
    writer.SetComputeBufferParam(shader->GetInstanceID(), 0, points, 0);
    Execute();
    EXPECT_EQ(bindings.buffers[0].buffer, nullptr) << "id 0 unbinds";
    // Withdrawn before the local object goes out of scope, so its id cannot lead to a destroyed
    // shader.
    Object::ReleaseInstanceID(computeShader);
    caps.shaderCaps = savedCaps;
}

TEST_F(CommandBufferDrawTest, FenceCommandsPassOnlyTheFencesTheBufferHolds)
{
    auto* fence = FENRA_NEW(GpuFence, kMemRenderer)(kMemRenderer);
    // The flag picks the operation: false reaches the device as fence A and true as fence B. The
    // number is the stage passed along.
    writer.FenceOperation(false, *fence, 2);
    writer.FenceOperation(true, *fence, 3);
    // The fence starts with the test's own reference, and recording it twice adds two: 1 + 2 = 3.
    EXPECT_EQ(fence->refCount.load(), 3) << "one reference per recorded command";
    // Fence commands are accepted on the compute queue, where graphics commands are reported.
    ExecuteCommandBuffer(*buffer, context, queue, 0, nullptr, 0, nullptr);
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"mode 0", "fence A 3 2", "fence B 3 3", "mode 3"}))
        << "the compute queue is told first, the graphics queue after";

    RenderingCommandBuffer* copy = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, *buffer);
    // The copy takes its own reference for each entry in the fence list: 3 + 2 = 5. Releasing the
    // copy brings it back to 3, and the clean-up below to 1.
    EXPECT_EQ(fence->refCount.load(), 5);
    copy->Release();
    buffer->CleanupAfterExecution();
    EXPECT_EQ(fence->refCount.load(), 1) << "the clean-up releases the fences";

    drawing.calls.clear();
    LogCapture log("fence command");
    // The stream still holds both fence records, but the list they are checked against is empty,
    // so each is reported and neither reaches the device.
    Execute();
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"mode 3"})) << "the stream's pointers are no longer passed on";
    ASSERT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(log.GetEntries()[0].message, "CommandBuffer: fence command 37 of Test buffer names no fence the buffer holds");
    // The last reference, held throughout so that the count could still be read after the buffer
    // let go.
    fence->Release();
}
} // namespace
