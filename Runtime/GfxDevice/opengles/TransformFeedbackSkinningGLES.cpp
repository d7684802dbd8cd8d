/*
 * Skins vertices on the GPU with OpenGL transform feedback: a vertex shader blends bone matrices
 * and its outputs are captured into the destination buffer. Update packs poses into a TFMethod,
 * which hands them over as plain uniforms, a uniform buffer or a texture.
 * SkinOnGPUWithTransformFeedback then checks a request, finds or builds the matching program and
 * queues the request; the one marked lastOfBatch runs the queue. Programs, the fragment shader and
 * the queue sit in one module-wide state, freed by ReleaseSkinningResources. A pose buffer needs
 * an Update with at least one bone before a request can use it.
 */
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/TextBuilder.h"

namespace
{
// The upper three rows of a bone matrix, four floats each. The fourth row is not stored; the
// shader supplies it as (0, 0, 0, 1).
constexpr int kFloatsPerBone = 12;
// Capacities are rounded up to this step so that pose buffers with similar bone counts share a
// program, since the capacity is compiled into the shader.
constexpr int kCapacityStep = 8;
// RGBA, 32-bit float per channel.
constexpr GfxFormat kBoneTextureFormat = 52;
constexpr int kBoneTextureCount = 3;
constexpr uint8_t kVertexFormatFloat = 0;
constexpr uint8_t kVertexFormatUInt32 = 11;
// The channels that carry the skin stream's bone indices and weights.
constexpr int kSkinChannelBoneIndices = 4;
constexpr int kSkinChannelBoneWeights = 5;

// The largest capacity a plain uniform array holds, exclusive.
int UniformArrayCapacityLimit()
{
    // A bone takes three vec4 uniforms, and ten vectors are held back from the budget. With 1024
    // uniform components: 1024 / 4 = 256, less 10 is 246, and 246 / 3 = 82, so 80 is the largest
    // multiple of eight that fits.
    return (GetGraphicsCaps().maxVertexUniforms / 4 - 10) / 3;
}

bool UniformBufferHolds(int capacity)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A bone takes 48 bytes of the block. A block limit of 16384 bytes gives 341, so a capacity of
    // 336 fits and 344 does not.
    return caps.gles.hasUniformBuffers && caps.maxUniformBlockSize / (kFloatsPerBone * 4) >= capacity;
}

// Keeps the matrices in CPU memory and sends them at each Bind. Uniform values belong to a
// program, so another program using the same poses needs them sent again; that is why Commit has
// nothing to do.
class UniformTFMethod final : public TFMethod
{
public:
    explicit UniformTFMethod(GLESApi& api) : TFMethod(kTFMethodUniform), m_Api(api) {}

    float* MapForWrite(int floatCount) override
    {
        // The size must match exactly, not just suffice, because Bind derives the vector count
        // from it. A capacity of 16 gives 192 floats and so 48 vectors.
        if (m_Floats.size() != size_t(floatCount))
            m_Floats.resize_uninitialized(size_t(floatCount));
        return m_Floats.data();
    }
    void Commit() override {}
    void Bind(int location) override
    {
        // glUniform4fv writes into the current program, so the program must be made current before
        // Bind is called.
        m_Api.gl.glUniform4fv(location, GLsizei(m_Floats.size() / 4), m_Floats.data());
    }
    void Unbind() override {}
    bool CanHandle(int capacity, int) const override { return capacity < UniformArrayCapacityLimit(); }

private:
    GLESApi& m_Api;
    dynamic_array<float> m_Floats{kMemGfxDevice};
};

// Holds the matrices in a uniform buffer borrowed from the buffer manager's pool. The calls must
// come as MapForWrite, the writes, Commit, and then Bind and Unbind around the draw.
class UniformBufferTFMethod final : public TFMethod
{
public:
    explicit UniformBufferTFMethod(GLESApi& api) : TFMethod(kTFMethodUniformBuffer), m_Api(api) {}
    ~UniformBufferTFMethod() override
    {
        // The manager can be gone before the last pose buffer is; the buffer is then not handed
        // back here.
        if (m_Buffer != nullptr && BufferManagerGLES::Exists())
            BufferManagerGLES::Get().ReleaseBuffer(m_Buffer);
    }

    // A fresh pool buffer every time, so that the GPU may still read the last one.
    float* MapForWrite(int floatCount) override
    {
        BufferManagerGLES& pool = BufferManagerGLES::Get();
        if (m_Buffer != nullptr)
            pool.ReleaseBuffer(m_Buffer);
        const size_t size = size_t(floatCount) * sizeof(float);
        m_Buffer = pool.AcquireBuffer(size, kDataBufferUniform, false);
        // Invalidating drops the buffer's former contents, so whatever the caller leaves unwritten
        // is undefined. Update writes boneCount bones only, and vertices must not index the
        // padding up to the capacity.
        m_Mapped = static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (m_Mapped != nullptr)
            return m_Mapped;
        // GL refused the mapping: write into a copy uploaded at the commit.
        m_Staging.resize_uninitialized(size_t(floatCount));
        return m_Staging.data();
    }
    void Commit() override
    {
        if (m_Buffer == nullptr)
            return;
        // m_Mapped tells which way MapForWrite went: set means the floats are already in the
        // buffer, null means they wait in m_Staging.
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(0, m_Staging.size() * sizeof(float), m_Staging.data());
        // The pointer is dead once the buffer is unmapped. Clearing it also keeps a second Commit
        // from unmapping again.
        m_Mapped = nullptr;
    }
    // Binding point 0 is the one BuildSkinningProgram gives MtxBlock, so the block index passed in
    // is not needed.
    void Bind(int) override { m_Api.BindUniformBuffer(0, m_Buffer != nullptr ? m_Buffer->GetName() : 0); }
    void Unbind() override
    {
        // Called after the draw, so that the recorded use covers it. The binding itself stays
        // until RunSkinningQueue clears it after the last request.
        if (m_Buffer != nullptr)
            m_Buffer->RecordUse();
    }
    bool CanHandle(int capacity, int) const override { return UniformBufferHolds(capacity); }

private:
    GLESApi& m_Api;
    DataBufferGLES* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
    dynamic_array<float> m_Staging{kMemGfxDevice};
};

// Three textures used in turn, so that the next batch's upload never touches
// a texture the GPU may still read. Row k holds bone k as three RGBA texels.
class TextureTFMethod final : public TFMethod
{
public:
    explicit TextureTFMethod(GLESApi& api) : TFMethod(kTFMethodTexture), m_Api(api)
    {
        for (int i = 0; i < kBoneTextureCount; ++i)
            m_Textures[i] = api.GenTexture();
    }
    ~TextureTFMethod() override
    {
        for (uint32_t& texture : m_Textures)
            m_Api.DeleteTexture(texture);
    }

    float* MapForWrite(int floatCount) override
    {
        m_BoneCount = floatCount / kFloatsPerBone;
        // The array only grows here, because Commit takes the upload size from m_BoneCount and not
        // from the array. 192 floats give 16 bones, uploaded as 16 * 48 = 768 bytes.
        if (m_Floats.size() < size_t(floatCount))
            m_Floats.resize_uninitialized(size_t(floatCount));
        return m_Floats.data();
    }
    void Commit() override
    {
        uint32_t& texture = m_Textures[m_Current];
        if (m_AllocatedHeight[m_Current] < m_BoneCount)
        {
            m_Api.DeleteTexture(texture);
            texture = m_Api.CreateTexture(GL_TEXTURE_2D, kBoneTextureFormat, 1, 1, 3, m_BoneCount, 1);
        }
        m_Api.UploadTextureLevel(texture, GL_TEXTURE_2D, 0, kBoneTextureFormat, 0, 3, m_BoneCount, 1,
                                 int(size_t(m_BoneCount) * kFloatsPerBone * sizeof(float)), m_Floats.data());
        m_AllocatedHeight[m_Current] = std::max(m_AllocatedHeight[m_Current], m_BoneCount);
    }
    // Unit 0 lends itself to the bones; what the device had bound there goes
    // back afterwards, so that the device's texture-unit records stay true.
    void Bind(int) override
    {
        // These four values must be read before the binds below change the device's records of
        // unit 0.
        m_SavedUnit = m_Api.activeTextureUnit;
        m_SavedTexture = m_Api.textureName[0];
        // A recorded target of 0 names no target, so a 2D one stands in to keep the later restore
        // valid.
        m_SavedTarget = m_Api.textureTarget[0] != 0 ? m_Api.textureTarget[0] : GL_TEXTURE_2D;
        m_SavedSampler = m_Api.samplerBinding[0];
        // A sampler object left on unit 0 would filter between the bone texels.
        if (GetGraphicsCaps().gles.hasSamplerObjects)
            m_Api.BindSampler(0, 0);
        m_Api.BindTexture(0, m_Textures[m_Current], GL_TEXTURE_2D);
    }
    void Unbind() override
    {
        // The saved texture may belong to another target. Binding it would not displace the bones
        // from the 2D target, so that one is emptied first.
        m_Api.BindTexture(0, 0, GL_TEXTURE_2D);
        if (m_SavedTexture != 0 && m_SavedTexture != kGLESNoName)
            m_Api.BindTexture(0, m_SavedTexture, m_SavedTarget);
        // A binding the cache did not know stays unbound, as the cache now says.
        if (GetGraphicsCaps().gles.hasSamplerObjects && m_SavedSampler != kGLESNoName)
            m_Api.BindSampler(0, m_SavedSampler);
        // A negative unit means that none was recorded. The active unit comes last because the
        // binds above work on unit 0.
        if (m_SavedUnit >= 0)
            m_Api.SetActiveTextureUnit(m_SavedUnit);
        m_Current = (m_Current + 1) % kBoneTextureCount;
    }
    // Each bone takes one texture row, so the capacity is held against the largest texture height.
    // Update does not ask this when it first picks the texture method, which is its last resort.
    bool CanHandle(int capacity, int) const override { return GetGraphicsCaps().maxTextureSize >= capacity; }

private:
    GLESApi& m_Api;
    dynamic_array<float> m_Floats{kMemGfxDevice};
    uint32_t m_Textures[kBoneTextureCount] = {};
    int m_AllocatedHeight[kBoneTextureCount] = {};
    int m_Current = 0;
    int m_BoneCount = 0;
    int m_SavedUnit = -1;
    uint32_t m_SavedTexture = 0;
    uint32_t m_SavedTarget = GL_TEXTURE_2D;
    uint32_t m_SavedSampler = 0;
};

// Owned by skinProgramMap. Queued requests point at the entries, which works because a std::map
// never moves its nodes when others are inserted.
struct SkinningProgram
{
    uint32_t program;
    uint32_t vertexShader;
    // The bones' uniform location, or the block index with the uniform buffer.
    int32_t locationOrBlockIndex;
};

// The request is a copy, but the buffers and the pose buffer it points to must live until the
// batch runs. Poses are bound only then, so an Update after queueing changes what the queued draw
// reads.
struct QueuedSkinning
{
    GPUSkinningRequest request;
    const SkinningProgram* program;
};

// A program's combination and the layout of its source stream.
using SkinningProgramKey = std::pair<uint64_t, uint32_t>;

// Module-wide: programs per combination, the shared fragment shader and the
// requests of the open batch, in program order (equal programs keep their order).
struct SkinningState
{
    std::map<SkinningProgramKey, SkinningProgram, std::less<SkinningProgramKey>,
             stl_allocator<std::pair<const SkinningProgramKey, SkinningProgram>, kMemGfxDeviceId>>
        skinProgramMap;
    // Keyed by the GL program name, so requests that share a program run one after another and the
    // batch switches programs less often.
    std::multimap<uint32_t, QueuedSkinning, std::less<uint32_t>,
                  stl_allocator<std::pair<const uint32_t, QueuedSkinning>, kMemGfxDeviceId>>
        queue;
    // Zero means not compiled yet. One shader serves all skinning programs, so it is deleted only
    // in ReleaseSkinningResources.
    uint32_t fragmentShader = 0;
};

RuntimeStatic<SkinningState> s_Skinning(kMemGfxDevice, "GfxDevice", "TransformFeedbackSkinning",
                                        kRuntimeStaticCreateOnFirstUse);

void Append(TextBuilder& builder, const char* text)
{
    AppendBytes(builder, text, std::strlen(text));
}

// The shader name is handed out even when the check fails, and the caller then has to delete it.
bool CompileChecked(GLESApi& api, int stage, const char* source, uint32_t& shader)
{
    shader = api.CompileShader(stage, source);
    return api.CheckShader(shader);
}

// OpenGL ES links a program only with a fragment shader present, though this one shades nothing
// while rasterization is discarded. It is compiled once; after a failure the state stays zero and
// the next program build tries again.
bool EnsureFragmentShader(GLESApi& api, bool es)
{
    SkinningState& state = s_Skinning.Get();
    if (state.fragmentShader != 0)
        return true;
    core::string source = "#version ";
    source += es ? "300 es" : "150";
    source += "\n\n";
    // ES fragment shaders have no default precision for floats, so the output would not compile
    // without this line.
    if (es)
        source += "precision lowp float;\n";
    source += "out vec4 outcol;\n";
    source += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    uint32_t shader = 0;
    if (!CompileChecked(api, kGLESStageFragment, source.c_str(), shader))
    {
        api.DeleteShader(shader);
        ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
        return false;
    }
    state.fragmentShader = shader;
    return true;
}

// The captured outputs in the order of their offsets in the vertex.
int CapturedVaryings(uint32_t channelMask, const SkinStreamLayout& layout, const char* (&names)[3 + kMaxSkinPassThroughRuns])
{
    // Interleaved capture writes the outputs back to back in the order they are named. Sorting by
    // source offset therefore rebuilds the source vertex: with the normal at 0 and the position at
    // 12 the list is out_normal, out_pos. This relies on a valid layout leaving no word of the
    // stride uncovered.
    struct Varying
    {
        uint32_t offset;
        const char* name;
    };
    static const char* const kPassThroughNames[kMaxSkinPassThroughRuns] = {"out_copy0", "out_copy1", "out_copy2"};
    Varying varyings[3 + kMaxSkinPassThroughRuns];
    int count = 0;
    if (channelMask & kGPUSkinningPosition)
        varyings[count++] = {layout.positionOffset, "out_pos"};
    if (channelMask & kGPUSkinningNormal)
        varyings[count++] = {layout.normalOffset, "out_normal"};
    if (channelMask & kGPUSkinningTangent)
        varyings[count++] = {layout.tangentOffset, "out_tangent"};
    for (int run = 0; run < layout.passThroughCount; ++run)
        varyings[count++] = {layout.passThroughOffset[run], kPassThroughNames[run]};
    std::stable_sort(varyings, varyings + count, [](const Varying& a, const Varying& b) { return a.offset < b.offset; });
    for (int i = 0; i < count; ++i)
        names[i] = varyings[i].name;
    return count;
}

// Compiles, links and stores the program for one key. A failure returns null and stores nothing,
// so the next request with that key tries again.
const SkinningProgram* BuildSkinningProgram(GLESApi& api, const SkinningProgramKey& key, int bonesPerVertex,
                                            uint32_t channelMask, int kind, int capacity, bool es,
                                            const SkinStreamLayout& layout)
{
    if (!EnsureFragmentShader(api, es))
        return nullptr;
    const core::string source = BuildSkinningVertexShader(bonesPerVertex, channelMask, kind, capacity, es, layout);
    uint32_t vertexShader = 0;
    if (!CompileChecked(api, kGLESStageVertex, source.c_str(), vertexShader))
    {
        api.DeleteShader(vertexShader);
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    SkinningState& state = s_Skinning.Get();
    uint32_t program = api.CreateProgram(vertexShader, 0, 0, 0, state.fragmentShader);
    const char* varyings[3 + kMaxSkinPassThroughRuns];
    const int varyingCount = CapturedVaryings(channelMask, layout, varyings);
    // The list of captured outputs takes effect at link time, so it has to be set before
    // LinkProgram.
    api.gl.glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        // The shared fragment shader is left alone here, since other programs use it too.
        if (program != 0)
            api.DeleteProgram(program);
        api.DeleteShader(vertexShader);
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        return nullptr;
    }
    int32_t locationOrBlockIndex;
    if (kind == kTFMethodUniformBuffer)
    {
        // The shader text declares no binding for the block, so it is tied here to point 0, where
        // UniformBufferTFMethod binds its buffer.
        locationOrBlockIndex = int32_t(api.gl.glGetUniformBlockIndex(program, "MtxBlock"));
        api.gl.glUniformBlockBinding(program, GLuint(locationOrBlockIndex), 0);
    }
    else
    {
        locationOrBlockIndex = api.gl.glGetUniformLocation(program, "bones");
        if (kind == kTFMethodTexture)
        {
            // glUniform1i writes into the current program, so this one is made current for a
            // moment and the former one put back. The sampler keeps its value of unit 0 in the
            // program, so setting it once is enough.
            const uint32_t previous = api.currentProgram;
            const bool previousUsesPatches = api.currentProgramUsesPatches != 0;
            api.UseProgram(program, false);
            api.gl.glUniform1i(locationOrBlockIndex, 0);
            api.UseProgram(previous, previousUsesPatches);
        }
    }
    // The vertex shader stays attached and goes with the program.
    return &state.skinProgramMap.emplace(key, SkinningProgram{program, vertexShader, locationOrBlockIndex}).first->second;
}

// Channels of the skinning input that carry a layout's copied words.
constexpr int kPassThroughChannels[kMaxSkinPassThroughRuns] = {2, 3, 6};

// The two streams of a request: the source vertices by their layout, then the
// skin stream (weights before indices).
VertexDeclarationGLES DescribeSkinningInput(const GPUSkinningRequest& request, const SkinStreamLayout& input)
{
    // Offsets fit in a byte because GetSkinStreamLayout accepts strides of at most 32 words, or
    // 128 bytes.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, uint8_t(input.positionOffset), kVertexFormatFloat, 3};
    if (request.channelMask & kGPUSkinningNormal)
        layout.channels[kShaderChannelNormal] = {0, uint8_t(input.normalOffset), kVertexFormatFloat, 3};
    if (request.channelMask & kGPUSkinningTangent)
        layout.channels[kShaderChannelTangent] = {0, uint8_t(input.tangentOffset), kVertexFormatFloat, 4};
    for (int run = 0; run < input.passThroughCount; ++run)
        layout.channels[kPassThroughChannels[run]] = {0, uint8_t(input.passThroughOffset[run]), kVertexFormatUInt32,
                                                      uint8_t(input.passThroughWords[run])};
    const uint8_t bones = uint8_t(request.bonesPerVertex);
    // With one bone the stream holds just the index and no weight. With four, the weights fill
    // bytes 0 to 15 and the indices bytes 16 to 31.
    if (bones == 1)
        layout.channels[kSkinChannelBoneIndices] = {1, 0, kVertexFormatUInt32, 1};
    else
    {
        layout.channels[kSkinChannelBoneIndices] = {1, uint8_t(bones * 4), kVertexFormatUInt32, bones};
        layout.channels[kSkinChannelBoneWeights] = {1, 0, kVertexFormatFloat, bones};
    }
    return VertexDeclarationGLES(layout);
}

// The input channels of a program: the skinned ones, the bones and the copied runs.
uint32_t SkinningInputChannels(uint32_t channelMask, int bonesPerVertex, const SkinStreamLayout& layout)
{
    // The normal and tangent bits of the mask serve directly as channel bits. 0x11 adds channels 0
    // and 4 (position, indices) and 0x31 also channel 5 (weights), in step with
    // DescribeSkinningInput.
    uint32_t channels = (channelMask & (kGPUSkinningNormal | kGPUSkinningTangent)) | (bonesPerVertex == 1 ? 0x11u : 0x31u);
    for (int run = 0; run < layout.passThroughCount; ++run)
        channels |= 1u << kPassThroughChannels[run];
    return channels;
}

// Attribute locations follow the channel order of the enabled channels.
int InputLocation(uint32_t channels, int channel)
{
    // Counts the enabled channels below this one. Position, normal, indices and weights give 0x33,
    // which puts the indices at location 2; a copied run on channel 2 makes it 0x37 and moves them
    // to 3.
    return std::popcount(channels & ((1u << channel) - 1u));
}

uint32_t SkinStreamStride(uint32_t bonesPerVertex)
{
    // An index takes four bytes and a weight four more, so the strides are 4, 16 and 32 bytes for
    // one, two and four bones.
    return bonesPerVertex == 1 ? 4 : bonesPerVertex * 8;
}

// Draws the queued requests grouped by program, then empties the queue and undoes the bindings it
// made. Each request binds its poses, runs its source vertices through the program and captures
// the result in its destination.
void RunSkinningQueue(GfxDeviceGLES& device)
{
    GLESApi& api = device.GetApi();
    SkinningState& state = s_Skinning.Get();
    // The device's program goes back in place afterwards.
    const uint32_t savedProgram = api.currentProgram;
    const bool savedUsesPatches = api.currentProgramUsesPatches != 0;
    // Only the captured outputs matter, so primitives are dropped before rasterization and nothing
    // reaches the framebuffer.
    api.Enable(kGLESCapRasterizerDiscard);
    for (auto& [name, queued] : state.queue)
    {
        const GPUSkinningRequest& request = queued.request;
        BufferGLES* destination = static_cast<BufferGLES*>(request.destination);
        destination->EnsureDataBuffer(destination->GetDesc().size);
        api.BindTransformFeedbackBuffer(0, destination->GetGLName());
        // Has to come before the method's Bind, which for plain uniforms writes into whichever
        // program is current.
        device.SetCurrentProgram(name, false, 0, 0);
        TFMethod* method = static_cast<TransformFeedbackSkinPoseBuffer*>(request.poseBuffer)->GetMethod();
        method->Bind(queued.program->locationOrBlockIndex);

        // Worked out again from the queued copy of the request, which gives the same layout the
        // program was built for.
        const SkinStreamLayout layout = GetSkinStreamLayout(request);
        const VertexDeclarationGLES declaration = DescribeSkinningInput(request, layout);
        const VertexStreamSource streams[2] = {request.source,
                                               {request.skinStream, SkinStreamStride(request.bonesPerVertex)}};
        const uint32_t channels = SkinningInputChannels(request.channelMask, int(request.bonesPerVertex), layout);
        SetupVertexAttributes(api, device, channels, declaration, streams, 0, 2, 0);
        // Points run and capture each vertex once, in order, so vertex i of the source becomes
        // vertex i of the destination. Triangles would be captured corner by corner.
        api.DrawCapturedArrays(kPrimitivePoints, int(request.vertexCount));

        method->Unbind();
        destination->GetDataBuffer()->RecordUpdate();
    }
    state.queue.clear();
    api.Disable(kGLESCapRasterizerDiscard);
    if (GetGraphicsCaps().gles.hasUniformBuffers)
        api.BindUniformBuffer(0, 0);
    api.BindTransformFeedbackBuffer(0, 0);
    api.UseProgram(savedProgram, savedUsesPatches);
}
} // namespace

// Pose buffers ----------------------------------------------------------------------------------

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    FENRA_DELETE(m_Method, kMemGfxDevice);
}

// Packs the poses and commits them to the method, choosing or replacing that method when the
// capacity asks for it.
void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* poses, int boneCount)
{
    // Empty input leaves the former poses in place. A buffer that has never had a real update has
    // no method, and SkinOnGPUWithTransformFeedback refuses it.
    if (poses == nullptr || boneCount <= 0)
        return;
    // Rounds up to the next multiple of eight: 1 and 8 give 8, 9 gives 16.
    const int capacity = (boneCount + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    // The method is replaced only when it cannot hold the new capacity. A buffer that has moved on
    // to a uniform buffer therefore does not return to plain uniforms when its bone count shrinks.
    if (m_Method != nullptr && capacity != m_BoneCapacity && !m_Method->CanHandle(capacity, boneCount))
    {
        FENRA_DELETE(m_Method, kMemGfxDevice);
        m_Method = nullptr;
    }
    m_BoneCapacity = capacity;
    if (m_Method == nullptr)
    {
        // Plain uniforms come first, then the uniform buffer, then the texture. The chosen kind is
        // part of the program key, so a change of method also means another program.
        if (capacity < UniformArrayCapacityLimit())
            m_Method = FENRA_NEW(UniformTFMethod, kMemGfxDevice)(m_Api);
        else if (UniformBufferHolds(capacity))
            m_Method = FENRA_NEW(UniformBufferTFMethod, kMemGfxDevice)(m_Api);
        else
            m_Method = FENRA_NEW(TextureTFMethod, kMemGfxDevice)(m_Api);
    }
    // Room is asked for the whole capacity, not the bone count, because the shader is built for
    // arrays of that size.
    float* out = m_Method->MapForWrite(capacity * kFloatsPerBone);
    const int written = std::min(capacity, boneCount);
    // Each matrix goes out row by row without its fourth row. The shader takes these rows as the
    // columns of a mat4 and makes up for it by multiplying from the left.
    for (int bone = 0; bone < written; ++bone)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                *out++ = poses[bone].Get(row, column);
    m_Method->Commit();
}

// Programs -----------------------------------------------------------------------------------------

uint64_t GetSkinningProgramKey(int bonesPerVertex, uint32_t channelMask, int methodKind, int boneCapacity)
{
    // Packs the parts into bit ranges: the mask from bit 0, bones from 16, the method kind from
    // 19, the capacity from 25. Four bones, mask 3, a kind of value 1 and capacity 16 give 262144
    // + 3 + 524288 + 536870912 = 537657347. The ranges stay apart only while the mask is below
    // 65536 and the bones below 8.
    return uint64_t(uint16_t(bonesPerVertex)) * 65536u + uint64_t(int64_t(int32_t(channelMask))) +
           uint64_t(methodKind) * 524288u + uint64_t(boneCapacity) * 33554432u;
}

// Lays the channels out without gaps in the order position, normal, tangent. Both extras give
// offsets 12 and 24 and a stride of 40; a tangent alone sits at 12 with a stride of 28. Offsets of
// channels missing from the mask carry no meaning.
SkinStreamLayout PackedSkinStreamLayout(uint32_t channelMask)
{
    SkinStreamLayout layout;
    const bool normal = (channelMask & kGPUSkinningNormal) != 0;
    const bool tangent = (channelMask & kGPUSkinningTangent) != 0;
    layout.normalOffset = 12;
    layout.tangentOffset = normal ? 24 : 12;
    layout.stride = 12 + (normal ? 12 : 0) + (tangent ? 16 : 0);
    layout.valid = true;
    return layout;
}

// Starts from the packed layout, applies the request's own offsets and sorts each word of the
// vertex into skinned or copied. The early returns leave valid false, and callers must check it
// before using the rest.
SkinStreamLayout GetSkinStreamLayout(const GPUSkinningRequest& request)
{
    SkinStreamLayout layout = PackedSkinStreamLayout(request.channelMask);
    layout.valid = false;
    if (request.positionOffset != kGPUSkinningPackedOffset)
        layout.positionOffset = request.positionOffset;
    if (request.normalOffset != kGPUSkinningPackedOffset)
        layout.normalOffset = request.normalOffset;
    if (request.tangentOffset != kGPUSkinningPackedOffset)
        layout.tangentOffset = request.tangentOffset;
    layout.stride = request.source.stride;
    // The words are tracked in a 32-bit mask, one bit each, so the stride must be whole words and
    // at most 128 bytes.
    if (layout.stride % 4 != 0 || layout.stride / 4 > 32)
        return layout;
    // Mark the words of the skinned channels; the others are copied.
    uint32_t skinnedWords = 0;
    // Marks a channel's words and fails on a misaligned offset, an end past the stride or a word
    // already taken. A normal at offset 12 claims bits 3 to 5, or 0x38.
    auto claim = [&](uint32_t offset, uint32_t words) {
        if (offset % 4 != 0 || offset + words * 4 > layout.stride)
            return false;
        const uint32_t bits = ((1u << words) - 1u) << (offset / 4);
        if (skinnedWords & bits)
            return false;
        skinnedWords |= bits;
        return true;
    };
    if (!claim(layout.positionOffset, 3) ||
        ((request.channelMask & kGPUSkinningNormal) && !claim(layout.normalOffset, 3)) ||
        ((request.channelMask & kGPUSkinningTangent) && !claim(layout.tangentOffset, 4)))
        return layout;
    // Gathers the unclaimed words into runs of up to four, the most one vertex attribute carries.
    // With a stride of 48 and position and normal in the first 24 bytes, words 6 to 11 become a
    // run of four at offset 24 and one of two at offset 40.
    for (uint32_t word = 0; word < layout.stride / 4;)
    {
        if (skinnedWords & (1u << word))
        {
            ++word;
            continue;
        }
        // A further run would have no input channel left, so the layout stays invalid.
        if (layout.passThroughCount == kMaxSkinPassThroughRuns)
            return layout;
        uint32_t words = 0;
        while (word + words < layout.stride / 4 && words < 4 && !(skinnedWords & (1u << (word + words))))
            ++words;
        layout.passThroughOffset[layout.passThroughCount] = word * 4;
        layout.passThroughWords[layout.passThroughCount] = words;
        ++layout.passThroughCount;
        word += words;
    }
    layout.valid = true;
    return layout;
}

// Writes the GLSL source for one combination. The inputs follow the location numbering of
// InputLocation, and the output names must match those in CapturedVaryings. bonesPerVertex must be
// 1, 2 or 4, as the request check ensures.
core::string BuildSkinningVertexShader(int bonesPerVertex, uint32_t channelMask, int methodKind, int boneCapacity,
                                       bool es, const SkinStreamLayout& layout)
{
    const bool normal = (channelMask & kGPUSkinningNormal) != 0;
    const bool tangent = (channelMask & kGPUSkinningTangent) != 0;
    const uint32_t channels = SkinningInputChannels(channelMask, bonesPerVertex, layout);
    // The spaces belong to the string, so the words around it stay apart with or without the
    // qualifier.
    const char* highp = es ? " highp " : " ";
    TextBuilder text(kMemTempAlloc, 1024);
    auto location = [&](int value, const char* rest) {
        Append(text, "layout(location=");
        AppendInt(text, value);
        Append(text, rest);
    };

    Append(text, "#version ");
    Append(text, es ? "300 es\n" : "150\n");
    Append(text, "\n");
    // GLSL 1.50 knows explicit input locations only through this extension, while ES 3.00 has them
    // built in. The directive must stand before the first declaration.
    if (!es)
        Append(text, "#extension GL_ARB_explicit_attrib_location : enable\n");
    Append(text, "const int max_bone_count = ");
    AppendInt(text, boneCapacity);
    Append(text, ";\nconst");
    Append(text, highp);
    Append(text, "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst");
    Append(text, highp);
    Append(text, "float half_texel = 0.5 * max_bone_count_inv; \n");
    location(0, ") in vec3 in_vertex;\n");
    if (normal)
        location(1, ") in vec3 in_normal;\n");
    const int bonesLocation = InputLocation(channels, kSkinChannelBoneIndices);
    // Bone indices arrive as 32-bit unsigned integers, which only integer inputs read.
    if (bonesPerVertex == 1)
    {
        location(bonesLocation, ") in ");
        Append(text, es ? "highp uint" : "uint");
        Append(text, " in_boneIndices;\n");
    }
    else
    {
        const bool four = bonesPerVertex == 4;
        location(bonesLocation, ") in ");
        Append(text, four ? "uvec4" : "uvec2");
        Append(text, " in_boneIndices;\n");
        // Weights use channel 5, directly above the indices' channel 4, so their location is
        // always the next one.
        location(bonesLocation + 1, four ? ") in vec4 in_boneWeights;\n" : ") in vec2 in_boneWeights;\n");
    }
    if (tangent)
        location(InputLocation(channels, kShaderChannelTangent), ") in vec4 in_tangent;\n");
    // The copied words, as unsigned integers so that every bit stays.
    static const char* const kWordTypes[] = {"", "uint", "uvec2", "uvec3", "uvec4"};
    for (int run = 0; run < layout.passThroughCount; ++run)
    {
        location(InputLocation(channels, kPassThroughChannels[run]), ") in ");
        Append(text, kWordTypes[layout.passThroughWords[run]]);
        Append(text, " in_copy");
        AppendInt(text, run);
        Append(text, ";\n");
    }
    Append(text, "out vec3 out_pos;\n");
    if (normal)
        Append(text, "out vec3 out_normal;\n");
    if (tangent)
        Append(text, "out vec4 out_tangent;\n");
    for (int run = 0; run < layout.passThroughCount; ++run)
    {
        // GLSL ES accepts integer outputs of a vertex shader only when they are flat.
        Append(text, "flat out ");
        Append(text, kWordTypes[layout.passThroughWords[run]]);
        Append(text, " out_copy");
        AppendInt(text, run);
        Append(text, ";\n");
    }
    Append(text, "\n");

    switch (methodKind)
    {
        case kTFMethodUniform:
            Append(text, "uniform vec4 bones[max_bone_count*3];\n");
            break;
        case kTFMethodUniformBuffer:
            // BuildSkinningProgram looks the block up by the name MtxBlock, so the two must change
            // together.
            Append(text, "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n");
            break;
        default:
            // A vertex shader's samplers default to low precision on ES, too coarse for matrices.
            Append(text, es ? "uniform highp sampler2D bones;\n" : "uniform sampler2D bones;\n");
            break;
    }
    // Each variant below leaves the mat4 constructor open after three vectors; the text appended
    // after the switch adds the constant fourth one and closes it.
    Append(text, "#define GET_MATRIX(idx) ");
    switch (methodKind)
    {
        case kTFMethodUniform:
            Append(text, "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]");
            break;
        case kTFMethodUniformBuffer:
            Append(text, "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
                         "Matrices.bones[int(idx)*3 + 2]");
            break;
        default:
            Append(text, "mat4(");
            // Samples at texel centres: 0.166, 0.5 and 0.833 are the middles of three columns.
            // Bone 3 at capacity 8 gives 3 / 8 + 0.5 / 8 = 0.4375, the middle of row 3 in a
            // texture eight rows high. The level is explicit because a vertex shader has no
            // derivatives to pick one.
            Append(text, "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ");
            Append(text, "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ");
            Append(text, "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ");
            break;
    }
    Append(text, ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n");

    if (bonesPerVertex == 1)
        Append(text, "\tmat4 skin = GET_MATRIX(in_boneIndices);\n");
    else
    {
        // The first bone counts without a test; the later ones are fetched only when their weight
        // is above zero. Weights are used as they come, so they have to sum to one for the result
        // to keep its scale.
        Append(text, "\tmat4 skin = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n");
        static const char* const kGuards[] = {"", "\tif(in_boneWeights[1] > 0.0)\n", "\tif(in_boneWeights[2] > 0.0)\n",
                                              "\tif(in_boneWeights[3] > 0.0)\n"};
        static const char* const kAdds[] = {"", "\t\tskin += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1];\n",
                                            "\t\tskin += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2];\n",
                                            "\t\tskin += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3];\n"};
        for (int bone = 1; bone < bonesPerVertex; ++bone)
        {
            Append(text, kGuards[bone]);
            Append(text, kAdds[bone]);
        }
    }
    // The vector stands on the left because the matrix holds the bone's rows as columns: each
    // result component is the dot product of the position with one row.
    Append(text, "\tout_pos = (inpos * skin).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n");
    // A w of zero leaves the bone's translation out. The result is not normalized, so scale in the
    // bones shows in the normals.
    if (normal)
        Append(text, "\tout_normal = (vec4(in_normal.xyz, 0.0) * skin).xyz;\n");
    // The tangent's w is no part of its direction and goes through unchanged.
    if (tangent)
        Append(text, "\tout_tangent = vec4((vec4(in_tangent.xyz, 0.0) * skin).xyz, in_tangent.w);\n");
    for (int run = 0; run < layout.passThroughCount; ++run)
    {
        Append(text, "\tout_copy");
        AppendInt(text, run);
        Append(text, " = in_copy");
        AppendInt(text, run);
        Append(text, ";\n");
    }
    Append(text, "}\n");
    return text.ToString(kMemGfxDevice);
}

// Requests -----------------------------------------------------------------------------------------

void SkinOnGPUWithTransformFeedback(GfxDeviceGLES& device, const GPUSkinningRequest& request)
{
    // Checks and queues one request. A rejected request, or one whose program fails to build, is
    // only left out, and the rest of the batch is unaffected.
    auto* poseBuffer = static_cast<TransformFeedbackSkinPoseBuffer*>(request.poseBuffer);
    const bool valid = poseBuffer != nullptr && poseBuffer->GetMethod() != nullptr && request.source.buffer != nullptr &&
                       request.skinStream != nullptr && request.destination != nullptr &&
                       (request.bonesPerVertex == 1 || request.bonesPerVertex == 2 || request.bonesPerVertex == 4);
    SkinningState& state = s_Skinning.Get();
    if (!valid)
    {
        ErrorString("GPU skinning request without an updated pose buffer, its buffers or 1, 2 or 4 bones per vertex");
    }
    else if (const SkinStreamLayout layout = GetSkinStreamLayout(request); !layout.valid)
    {
        ErrorString(FormatString("GPU skinning request whose source stream of stride %u does not hold its channels "
                                 "at word offsets with at most %d runs of other words between them",
                                 request.source.stride, kMaxSkinPassThroughRuns));
    }
    else
    {
        const int capacity = poseBuffer->GetBoneCapacity();
        const int kind = poseBuffer->GetMethod()->GetKind();
        // The layout's signature is part of the key because offsets and copied runs shape both the
        // shader's inputs and the order of the captured outputs.
        const SkinningProgramKey key{
            GetSkinningProgramKey(int(request.bonesPerVertex), request.channelMask, kind, capacity),
            layout.GetSignature()};
        auto found = state.skinProgramMap.find(key);
        const SkinningProgram* program =
            found != state.skinProgramMap.end()
                ? &found->second
                : BuildSkinningProgram(device.GetApi(), key, int(request.bonesPerVertex), request.channelMask, kind,
                                       capacity, IsGfxLevelES(device.GetContextLevel()), layout);
        if (program != nullptr)
            state.queue.emplace(program->program, QueuedSkinning{request, program});
    }
    // Stands outside the branches on purpose of the batch: even when the last request is rejected,
    // those queued before it still run.
    if (request.lastOfBatch && !state.queue.empty())
        RunSkinningQueue(device);
}

void ReleaseSkinningResources(GLESApi& api)
{
    // GetIfExists does not create the state, so releasing before skinning was ever used does
    // nothing.
    SkinningState* state = s_Skinning.GetIfExists();
    if (state == nullptr)
        return;
    for (auto& [key, entry] : state->skinProgramMap)
    {
        api.DeleteProgram(entry.program);
        api.DeleteShader(entry.vertexShader);
    }
    state->skinProgramMap.clear();
    if (state->fragmentShader != 0)
        api.DeleteShader(state->fragmentShader);
    // Back to zero, so that a later request compiles the shader anew instead of using a deleted
    // name.
    state->fragmentShader = 0;
    // Requests still waiting are dropped without being drawn, since they point at map entries that
    // are gone by now.
    state->queue.clear();
}

size_t GetSkinningProgramCount()
{
    SkinningState* state = s_Skinning.GetIfExists();
    return state != nullptr ? state->skinProgramMap.size() : 0;
}

size_t GetQueuedSkinningRequestCount()
{
    SkinningState* state = s_Skinning.GetIfExists();
    return state != nullptr ? state->queue.size() : 0;
}

// Device operations ----------------------------------------------------------------------------

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinningPoseBuffer()
{
    // Callers must expect null here when the device lacks GPU skinning.
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    return FENRA_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)(m_Api);
}

void GfxDeviceGLES::DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    // No queued request may still name this buffer, because RunSkinningQueue reads its method when
    // the batch runs.
    FENRA_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    if (buffer != nullptr)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(poses, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const GPUSkinningRequest& request)
{
    // The destination is not written until a request with lastOfBatch set arrives, so each batch
    // has to end with one.
    SkinOnGPUWithTransformFeedback(*this, request);
}
