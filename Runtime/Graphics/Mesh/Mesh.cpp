/*
 * Holds a mesh's vertices, indices, sub-meshes, skin and blend shapes, with the edits and queries
 * on them. Geometry sits in a reference-counted SharedMeshData that several meshes may share, so a
 * writer must call UnshareMeshData first and fetch its references into the data again afterwards.
 * Channel setters go through SetVertexCountAndChannels and CopyIntoChannel, index setters through
 * ReplaceSubMeshIndexRange, which keeps the sub-meshes back to back in one buffer. Edits then set
 * change flags, drop derived data such as bone boxes and cooked meshes when positions or indices
 * change, and notify the mesh's users.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/VersionedIDAllocator.h"

constinit ClassTypeRecord Mesh::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                  .factory = &ObjectFactory<Mesh>,
                                                  .className = "Mesh",
                                                  .persistentTypeID = 43,
                                                  .size = sizeof(Mesh)};

RegisteredEngineMessage kDidModifyMeshDelete("OnDidModifyMeshDelete", kMessageOptionNone, &Mesh::s_ClassTypeRecord);
RegisteredEngineMessage kDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageOptionNone, nullptr);
RegisteredEngineMessage kDidModifyMesh("OnDidModifyMesh", kMessageOptionNone, nullptr);

namespace
{
RuntimeStatic<VersionedIDAllocator> gMeshIDGenerator(kMemResource, "Mesh", "MeshIDGenerator",
                                                     kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);

// Indexed by shader channel, so the order must follow the channel numbers. SetUV puts these names
// into its error messages.
constexpr const char* kChannelNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv",
                                                            "uv2",      "uv3",     "uv4",    "tangents"};
constexpr uint32_t kPositionBit = 1u << kShaderChannelVertex;

// A sub-mesh of lines or points asked for its triangles.
constexpr const char* kNoTrianglesMessage = "Failed getting triangles. Submesh topology is lines or points.";

// Writes the indices at the stored width. Equal types are copied as one block; otherwise each
// value is cast, and going from 32 to 16 bits keeps the low half, so 70000 becomes 4464. The
// destination is a plain byte pointer, hence memcpy instead of a typed store.
template<typename Stored, typename Source>
void StoreMeshIndicesAs(uint8_t* destination, const Source* source, uint32_t count)
{
    if constexpr (std::is_same_v<Stored, Source>)
    {
        std::memcpy(destination, source, size_t(count) * sizeof(Stored));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const Stored value = Stored(source[i]);
        std::memcpy(destination + size_t(i) * sizeof(Stored), &value, sizeof(Stored));
    }
}

// Calls visit(source, Stored{}) with the caller's indices typed by their width
// and a value of the stored index type (16-bit storage narrows).
template<typename Visit>
decltype(auto) VisitSourceIndices(const void* indices, bool source16Bit, int indexSize, Visit&& visit)
{
    // Callers read only the type of the second argument, by decltype; its value is of no use. Both
    // branches must return the same type for the same reason that any function must.
    if (source16Bit)
    {
        const auto* source = static_cast<const uint16_t*>(indices);
        return indexSize == 4 ? visit(source, uint32_t{}) : visit(source, uint16_t{});
    }
    const auto* source = static_cast<const uint32_t*>(indices);
    return indexSize == 4 ? visit(source, uint32_t{}) : visit(source, uint16_t{});
}

// One byte per vertex, 1 where reached: plain stores, where bits of one word
// would make each mark wait for the previous one.
using VertexMarks = dynamic_array<uint8_t>;

void ClearMarks(VertexMarks& marks, uint32_t vertexCount)
{
    // The resize leaves the bytes unset, so the memset is what makes an unmarked vertex read as 0.
    marks.resize_uninitialized(vertexCount);
    std::memset(marks.data(), 0, vertexCount);
}

// What one read of the caller's indices learns before anything is stored:
// whether each (plus the base vertex) names a vertex, the lowest and highest
// index as stored, and, when marks are given, the vertices the stored
// indices plus the base vertex reach below the vertex count.
struct SourceIndexScan
{
    bool inRange = true;
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
};

// Marks what the stored index reaches and not what the source said, so a value cut to 16 bits
// marks the vertex it will really use. The bound test is needed even after the range check,
// because callers can switch that check off. Null marks mean that nobody wants a box.
template<typename Stored, typename Source>
void MarkReachedVertices(const Source* source, uint32_t count, uint32_t baseVertex, uint32_t vertexCount,
                         VertexMarks* marks)
{
    if (marks == nullptr)
        return;
    for (uint32_t k = 0; k < count; ++k)
    {
        const uint32_t stored = Stored(source[k]);
        if (stored + baseVertex < vertexCount)
            (*marks)[stored + baseVertex] = 1;
    }
}

#if defined(__SSE2__)
struct SixteenBitRange
{
    uint32_t lowest = UINT32_MAX;
    uint32_t highest = 0;
};

// The lowest and highest of 16-bit indices, eight at a time: SSE2 compares
// signed 16-bit lanes, so each index has its top bit flipped on the way in
// and back on the way out.
SixteenBitRange RangeOfSixteenBitIndices(const uint16_t* source, uint32_t count)
{
    // Starts as an empty range, with lowest above highest, and stays so when count is 0.
    SixteenBitRange range;
    uint32_t i = 0;
    if (count >= 8)
    {
        // Flipping the top bit maps 0 to -32768 and 65535 to 32767, so a signed comparison gives
        // the unsigned order.
        const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
        // The largest and smallest signed values, so the first block of indices takes their place.
        __m128i lowest = _mm_set1_epi16(0x7FFF), highest = _mm_set1_epi16(int16_t(0x8000));
        for (; i + 8 <= count; i += 8)
        {
            const __m128i lanes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), flip);
            lowest = _mm_min_epi16(lowest, lanes);
            highest = _mm_max_epi16(highest, lanes);
        }
        alignas(16) uint16_t low[8], high[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(low), _mm_xor_si128(lowest, flip));
        _mm_store_si128(reinterpret_cast<__m128i*>(high), _mm_xor_si128(highest, flip));
        for (int lane = 0; lane < 8; ++lane)
        {
            range.lowest = std::min<uint32_t>(range.lowest, low[lane]);
            range.highest = std::max<uint32_t>(range.highest, high[lane]);
        }
    }
    // Takes what is left after the blocks of eight, or everything when there are fewer than eight:
    // 19 indices give two blocks and three left for here.
    for (; i < count; ++i)
    {
        range.lowest = std::min<uint32_t>(range.lowest, source[i]);
        range.highest = std::max<uint32_t>(range.highest, source[i]);
    }
    return range;
}
#endif

// Checks and measures the source before the mesh changes. When an index is out of range, inRange
// is false and the other fields keep their starting values, so they must not be used.
template<typename Stored, typename Source>
SourceIndexScan ScanSourceIndices(const Source* source, uint32_t count, uint32_t baseVertex, uint64_t indexLimit,
                                  uint32_t vertexCount, VertexMarks* marks)
{
    SourceIndexScan scan;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Source, uint16_t> && std::is_same_v<Stored, uint16_t>)
    {
        const SixteenBitRange range = RangeOfSixteenBitIndices(source, count);
        // The sum is 64 bits wide, so a large base vertex cannot wrap round to a small number.
        // With base 10 and limit 12, a highest index of 2 gives 12 and fails.
        if (count != 0 && uint64_t(range.highest) + baseVertex >= indexLimit)
        {
            scan.inRange = false;
            return scan;
        }
        MarkReachedVertices<Stored>(source, count, baseVertex, vertexCount, marks);
        scan.lowest = range.lowest;
        scan.highest = range.highest;
        return scan;
    }
#endif
    // One loop without branches over the source, in two runs so that no
    // comparison waits on the one before: every index is in range when the
    // largest is; the lowest and highest as stored (a narrower store may
    // reorder them).
    Source largestA = 0, largestB = 0;
    uint32_t lowestA = UINT32_MAX, lowestB = UINT32_MAX, highestA = 0, highestB = 0;
    uint32_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const Source a = source[i], b = source[i + 1];
        largestA = std::max(largestA, a);
        largestB = std::max(largestB, b);
        lowestA = std::min(lowestA, uint32_t(Stored(a)));
        lowestB = std::min(lowestB, uint32_t(Stored(b)));
        highestA = std::max(highestA, uint32_t(Stored(a)));
        highestB = std::max(highestB, uint32_t(Stored(b)));
    }
    // An odd count leaves one index over, which goes to the first run.
    if (i < count)
    {
        largestA = std::max(largestA, source[i]);
        lowestA = std::min(lowestA, uint32_t(Stored(source[i])));
        highestA = std::max(highestA, uint32_t(Stored(source[i])));
    }
    // The largest source value serves the range test, while lowest and highest describe the values
    // as stored. The two can differ: of 5 and 65537 stored as 16 bits, the largest source is 65537
    // but the highest stored is 5, since 65537 becomes 1.
    const Source largest = std::max(largestA, largestB);
    const uint32_t lowest = std::min(lowestA, lowestB), highest = std::max(highestA, highestB);
    if (count != 0 && uint64_t(largest) + baseVertex >= indexLimit)
    {
        scan.inRange = false;
        return scan;
    }
    // Marking waits until the range test has passed, so a rejected call leaves the marks clear.
    MarkReachedVertices<Stored>(source, count, baseVertex, vertexCount, marks);
    scan.lowest = lowest;
    scan.highest = highest;
    return scan;
}

// The box of the marked vertices, taken in vertex order (as min and max are
// not order-free for signed zeros and NaN); zero when none is marked.
template<typename Positions>
AABB BoxOfMarkedVertices(const VertexMarks& marks, const Positions& positions)
{
    MinMaxAABB box;
    for (size_t vertex = 0; vertex < marks.size(); ++vertex)
        if (marks[vertex] != 0)
            box.Encapsulate(positions[vertex]);
    return box.IsValid() ? box.ToAABB() : AABB::zero;
}

// A mesh's positions as Float x3: read in place when stored so, else
// converted once into a scratch copy.
class Float3Positions
{
public:
    // An in-place view points into the mesh's own vertex storage, so it must not be kept across a
    // call that resizes or unshares the data. The scratch copy has no such limit, but it does not
    // follow later edits.
    explicit Float3Positions(const Mesh& mesh) : m_Scratch(kMemTempAlloc)
    {
        const VertexData& vertices = mesh.GetVertexData();
        const ChannelInfo& channel = vertices.GetChannel(kShaderChannelVertex);
        int stride = 0;
        const uint8_t* stored = vertices.GetChannelPointer(kShaderChannelVertex, 0, stride);
        // Both the format and the component count must match, because operator[] reads three raw
        // floats.
        if (stored != nullptr && channel.format == kChannelFormatFloat && channel.dimension == 3)
        {
            m_Base = stored;
            m_Stride = size_t(stride);
            return;
        }
        m_Scratch.resize_uninitialized(vertices.GetVertexCount());
        mesh.GetPositionsAsFloat3(m_Scratch.data());
        m_Base = reinterpret_cast<const uint8_t*>(m_Scratch.data());
        m_Stride = sizeof(Vector3f);
    }
    __attribute__((always_inline)) Vector3f operator[](size_t vertex) const
    {
        // Read by memcpy, so that a vertex need not be aligned for Vector3f.
        Vector3f position;
        std::memcpy(&position, m_Base + vertex * m_Stride, sizeof(position));
        return position;
    }

private:
    dynamic_array<Vector3f> m_Scratch;
    const uint8_t* m_Base = nullptr;
    size_t m_Stride = 0;
};
}

// An unknown channel gives an empty string and not null, so the result can go straight into a
// message.
const char* GetMeshChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : "";
}

VersionedIDAllocator& GetMeshIDGenerator()
{
    return gMeshIDGenerator.Get();
}

namespace
{
// The shader variant warm-up's format: position, normal, colour, two texture
// coordinates and tangent, 60-byte vertices.
StaticVertexFormat kWarmupVertexFormat;

// Null as long as the format is not set, so whoever asks for the declaration must cope with null.
VertexDeclaration* GetWarmUpDeclaration(uint32_t channelMask)
{
    return kWarmupVertexFormat.format != nullptr
               ? kWarmupVertexFormat.format->GetVertexDeclaration(channelMask, nullptr, 0)
               : nullptr;
}
}  // namespace

void RegisterClass_Mesh(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Mesh::s_ClassTypeRecord});
    // The format is registered before the function that reads it is handed out.
    StaticVertexFormat::Register(kWarmupVertexFormat, 0x9F);
    SetWarmUpDeclarationFunction(&GetWarmUpDeclaration);
}

void MeshUserNode::Unlink()
{
    // A node without a previous one is in no list, so a second Unlink does nothing. A linked node
    // has both neighbours, because the list is a ring around the mesh's m_Users.
    if (previous == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(FENRA_NEW(SharedMeshData, label)(label)),
      m_Buffers(FENRA_NEW(MeshBuffers, label)(label)), m_Shapes(label), m_BoneNameHashes(label), m_BonesBounds(label),
      m_Listeners(label)
{
    // A new mesh has one empty sub-mesh, so index 0 is valid for SetIndices straight away.
    m_SharedData->subMeshes.resize_fill(1);
    // The list head points to itself: an empty ring, in which nodes can be linked and unlinked
    // without null tests.
    m_Users.previous = m_Users.next = &m_Users;
}

Mesh::~Mesh()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_Buffers != nullptr)
    {
        // Device buffers are released only when this mesh holds the last reference and the device
        // still exists; another holder from AcquireMeshBuffers keeps them. The count must be read
        // before Release, which may destroy the object.
        if (m_Buffers->refCount.load() == 1 && IsGfxDeviceCreated())
            m_Buffers->ReleaseAll();
        m_Buffers->Release();
    }
}

// Copy on write and sharing.

void Mesh::UnshareMeshData()
{
    // A count of 1 means that nobody else can see the write, so the data is edited in place. The
    // acquire order lets this thread see what a former holder did before letting go.
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy is made before the old reference is given back, since the source might otherwise be
    // freed first. References and pointers into the old data must not be used after this.
    SharedMeshData* copy = FENRA_NEW(SharedMeshData, GetMemoryLabel())(GetMemoryLabel(), *m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// Hands out a counted reference that the caller must release. While it is held, an edit that
// unshares works on a copy, so the holder keeps the vertices and indices it was given.
SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

MeshBuffers* Mesh::AcquireMeshBuffers() const
{
    m_Buffers->AddRef();
    return m_Buffers;
}

// Queries.

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t count = 0;
    // The leading :: picks the free function that counts for one topology; without it the name
    // would find this member.
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
        count += uint32_t(::GetPrimitiveCount(subMesh.topology, subMesh.indexCount));
    return count;
}

const void* Mesh::GetSubMeshIndexPointer(uint32_t subMesh) const
{
    const SharedMeshData& data = *m_SharedData;
    // An empty index buffer ends here too, as no offset is below a size of 0. The pointer says
    // nothing about how many indices follow it; GetAvailableIndexCount answers that.
    if (subMesh >= data.subMeshes.size() || data.subMeshes[subMesh].firstByte >= data.indexBuffer.size())
        return nullptr;
    return data.indexBuffer.data() + data.subMeshes[subMesh].firstByte;
}

bool Mesh::HasChannel(int channel) const
{
    return channel >= 0 && channel < kShaderChannelCount && m_SharedData->vertexData.HasChannel(channel);
}

// Describes the caller's memory as a vertex channel of three floats and lets CopyChannels convert
// into it. The caller must provide room for the full vertex count.
void Mesh::GetPositionsAsFloat3(Vector3f* out) const
{
    const VertexData& source = m_SharedData->vertexData;
    VertexData view;
    view.MakeChannelView(out, source.GetVertexCount(), kShaderChannelVertex, {kChannelFormatFloat, 3});
    VertexData::CopyChannels(source.GetVertexCount(), kPositionBit, source, view);
}

// Works like GetPositionsAsFloat3, but needs room for vertex count times dimension floats: 100
// vertices with dimension 2 take 200.
void Mesh::ExtractChannelAsFloats(int channel, int dimension, float* out) const
{
    const VertexData& source = m_SharedData->vertexData;
    VertexData view;
    view.MakeChannelView(out, source.GetVertexCount(), channel, {kChannelFormatFloat, uint8_t(dimension)});
    VertexData::CopyChannels(source.GetVertexCount(), 1u << channel, source, view);
}

// Float colours, as SetColors stores them, are converted on the way. The caller needs room for one
// colour per vertex.
void Mesh::GetColors32(ColorRGBA32* out) const
{
    const VertexData& source = m_SharedData->vertexData;
    VertexData view;
    view.MakeChannelView(out, source.GetVertexCount(), kShaderChannelColor, {kChannelFormatColor, 4});
    VertexData::CopyChannels(source.GetVertexCount(), 1u << kShaderChannelColor, source, view);
}

// Returns the skin with four, two or one influence per vertex, and null without a skin or for
// another number. The smaller forms are built on first use, and a matching array size is the sign
// that they are ready. Changing weights at the same vertex count must therefore go through
// ResetSkinCaches.
const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    SharedMeshData& data = *m_SharedData;
    if (data.skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return data.skin.data();
    if (bonesPerVertex == 2)
    {
        if (data.skin2.size() != data.skin.size())
        {
            data.skin2.resize_uninitialized(data.skin.size());
            for (size_t i = 0; i < data.skin.size(); ++i)
            {
                const BoneWeights4& source = data.skin[i];
                // The two kept weights are scaled to sum to 1: 0.6 and 0.2 sum to 0.8, are
                // multiplied by 1.25 and become 0.75 and 0.25. A sum of 0 gives weights of 0
                // instead of a division by zero.
                const float sum = source.weight[0] + source.weight[1];
                const float scale = sum > 0.0f ? 1.0f / sum : 0.0f;
                data.skin2[i] = {{source.weight[0] * scale, source.weight[1] * scale},
                                 {source.boneIndex[0], source.boneIndex[1]}};
            }
        }
        return data.skin2.data();
    }
    if (bonesPerVertex == 1)
    {
        // The single form keeps the bone in the first slot without looking at the weights, so the
        // order of the influences decides which bone is used.
        if (data.skin1.size() != data.skin.size())
        {
            data.skin1.resize_uninitialized(data.skin.size());
            for (size_t i = 0; i < data.skin.size(); ++i)
                data.skin1[i] = data.skin[i].boneIndex[0];
        }
        return data.skin1.data();
    }
    return nullptr;
}

// Scans the skin once and caches the highest bone index. All four slots count, even those with
// weight 0. A mesh without a skin yields 0, so the answer is then true for any count above 0.
bool Mesh::BoneIndicesBelow(uint32_t count)
{
    // -1: not computed yet; -2: a negative index.
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        // A negative index turns largest into -2, and the test on largest keeps it there, so later
        // valid indices cannot hide it: 3, -1, 7 ends as -2.
        for (const BoneWeights4& weights : m_SharedData->skin)
            for (int32_t bone : weights.boneIndex)
                largest = bone < 0 || largest < 0 ? -2 : (bone > largest ? bone : largest);
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex >= 0 && uint32_t(m_MaxBoneIndex) < count;
}

// Gives each bone a box, in the bone's own space, around the vertices that it influences; the bind
// pose takes a position from mesh space into that space. The result is reused while there are as
// many boxes as bind poses, and edits clear it to force a new computation.
const dynamic_array<MinMaxAABB>& Mesh::GetBonesBounds()
{
    const SharedMeshData& data = *m_SharedData;
    const size_t boneCount = data.bindPose.size();
    // A mesh without bind poses returns here with an empty array and no error.
    if (m_BonesBounds.size() == boneCount)
        return m_BonesBounds;
    // Tested up front, because the loop below indexes the boxes and bind poses by bone without a
    // check.
    if (!BoneIndicesBelow(uint32_t(boneCount)))
    {
        ErrorStringWithInstanceID("Bone index is not within the number of bones.", GetInstanceID());
        m_BonesBounds.clear_dealloc();
        return m_BonesBounds;
    }
    // Bones that influence no vertex keep the empty box they start with.
    m_BonesBounds.resize_fill(boneCount, MinMaxAABB());
    const uint32_t vertexCount = GetVertexCount();
    dynamic_array<Vector3f> lowest(kMemTempAlloc);
    lowest.resize_uninitialized(vertexCount);
    GetPositionsAsFloat3(lowest.data());
    // With blend shapes each vertex spans its base and every shape's moved
    // position: both corners of that span go into its bones' boxes.
    dynamic_array<Vector3f> highest(kMemTempAlloc);
    if (!m_Shapes.vertices.empty())
    {
        // Moves are relative to the base shape, so an unchanged copy is kept while lowest is being
        // updated. A base x of 1 with moves of +2 and -3 gives a span from -2 to 3.
        const dynamic_array<Vector3f> base = lowest;
        highest = lowest;
        for (const BlendShapeVertex& moved : m_Shapes.vertices)
        {
            if (moved.index >= vertexCount)
                continue;
            const Vector3f position = base[moved.index] + moved.vertex;
            lowest[moved.index] = Min(lowest[moved.index], position);
            highest[moved.index] = Max(highest[moved.index], position);
        }
    }
    // Stops at the shorter of the two, so a skin with fewer entries than vertices is not read past
    // its end.
    for (uint32_t vertex = 0; vertex < vertexCount && vertex < data.skin.size(); ++vertex)
    {
        const BoneWeights4& weights = data.skin[vertex];
        for (int influence = 0; influence < 4; ++influence)
        {
            // An unused slot still names a bone, whose box would grow around a vertex that it does
            // not move.
            if (weights.weight[influence] <= 0.0f)
                continue;
            const int32_t bone = weights.boneIndex[influence];
            m_BonesBounds[bone].Encapsulate(data.bindPose[bone].MultiplyPoint3(lowest[vertex]));
            if (!highest.empty())
                m_BonesBounds[bone].Encapsulate(data.bindPose[bone].MultiplyPoint3(highest[vertex]));
        }
    }
    return m_BonesBounds;
}

// Reverses the bytes inside each index: two-byte indices swap bytes 0 and 1, four-byte ones swap 0
// with 3 and 1 with 2. Leftover bytes too few for an index stay as they are.
void Mesh::SwapIndexByteOrder()
{
    dynamic_array<uint8_t>& bytes = m_SharedData->indexBuffer;
    const size_t size = size_t(m_SharedData->GetIndexSize());
    for (size_t i = 0; i + size <= bytes.size(); i += size)
        for (size_t a = 0, b = size - 1; a < b; ++a, --b)
            std::swap(bytes[i + a], bytes[i + b]);
}

// Editing.

VertexStreamsLayout Mesh::GetStreamAssignment() const
{
    // Skinned and blend-shaped meshes take the split layout whatever their streams look like now;
    // other meshes keep their present streams.
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
        return kVertexStreamsSplit;
    const VertexData& vertices = m_SharedData->vertexData;
    VertexStreamsLayout layout = {};
    uint32_t claimed = 0;
    for (int stream = 1; stream < kMaxVertexStreams; ++stream)
    {
        layout.channelMasks[stream] = vertices.GetStream(stream).channelMask;
        claimed |= layout.channelMasks[stream];
    }
    // Stream 0 takes all channels that no other stream holds, even those the mesh does not have
    // yet, so a newly added channel lands there. If stream 1 holds mask 0x04, stream 0 gets every
    // channel bit except 0x04.
    layout.channelMasks[0] = kAllShaderChannelsMask & ~claimed;
    return layout;
}

// Common path for changing the vertex count, the channel set and the formats. Channels that are
// newly wanted or listed for reformat are laid out afresh, those no longer wanted are dropped:
// going from mask 0x3 to 0x5 adds 0x4 and removes 0x2.
void Mesh::SetVertexCountAndChannels(uint32_t vertexCount, uint32_t wantedChannels, uint32_t reformatChannels,
                                     const VertexChannelFormats& formats, bool zeroNewVertices)
{
    VertexData& vertices = m_SharedData->vertexData;
    const uint32_t current = vertices.GetChannelMask();
    // With nothing to change, the data also stays shared.
    if (vertexCount == vertices.GetVertexCount() && wantedChannels == current && reformatChannels == 0)
        return;
    UnshareMeshData();
    // Goes through m_SharedData again, since the reference taken at the top may belong to the data
    // that the unshare let go of.
    m_SharedData->vertexData.Resize(vertexCount, reformatChannels | (wantedChannels & ~current),
                                    current & ~wantedChannels, GetStreamAssignment(), formats, zeroNewVertices);
    // Keeps the skin at one entry per vertex; added vertices get entries without weight.
    if (!m_SharedData->skin.empty())
        m_SharedData->skin.resize_fill(vertexCount, BoneWeights4{});
    m_ChangeFlags |= kVerticesChanged;
}

// Passes the channels as both wanted and reformat, so each gets the given format even if it is
// already there. Channels that are not listed are removed.
void Mesh::ResizeVerticesWithFormats(uint32_t vertexCount, uint32_t channels, const VertexChannelFormats& formats,
                                     bool zeroNewVertices)
{
    SetVertexCountAndChannels(vertexCount, channels, channels, formats, zeroNewVertices);
}

void Mesh::AddChannelWithFormat(int channel, int format, int dimension)
{
    VertexChannelFormats formats = m_SharedData->vertexData.GetChannelFormats();
    formats.channels[channel] = {uint8_t(format), uint8_t(dimension)};
    const ChannelInfo& info = m_SharedData->vertexData.GetChannel(channel);
    const bool present = HasChannel(channel);
    // An absent channel is added through the wanted mask; the reformat bit is for one that is
    // present in another format. If the format already matches, the call below finds nothing to
    // do.
    const bool reformat = present && (info.format != format || info.dimension != dimension);
    SetVertexCountAndChannels(GetVertexCount(), GetChannelMask() | (1u << channel), reformat ? 1u << channel : 0,
                              formats);
}

void Mesh::AddChannel(int channel)
{
    const ChannelFormat format = kDefaultVertexChannelFormats.channels[channel];
    AddChannelWithFormat(channel, format.format, format.dimension);
}

void Mesh::RemoveChannel(int channel)
{
    if (!HasChannel(channel))
        return;
    SetVertexCountAndChannels(GetVertexCount(), GetChannelMask() & ~(1u << channel), 0,
                              m_SharedData->vertexData.GetChannelFormats());
}

// Replaces the positions and, if the count differs, resizes the mesh. Bounds are recomputed only
// when the count changes, so a caller that moves vertices at the same count must call
// RecalculateBounds itself.
void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    const SharedMeshData& data = *m_SharedData;
    const uint32_t oldCount = GetVertexCount();
    // Shrinking is refused, before anything changes, if an index would lose its vertex. With a
    // count of 3, a triangle 0, 1, 3 fails, because index 3 plus base vertex 0 is not below 3.
    if (count < oldCount)
    {
        for (const SubMesh& subMesh : data.subMeshes)
        {
            const uint32_t available = data.GetAvailableIndexCount(subMesh);
            for (uint32_t i = 0; i < available; ++i)
                if (data.GetIndex(subMesh, i) + subMesh.baseVertex >= count)
                {
                    ErrorStringWithInstanceID("Mesh.vertices is too small. The supplied vertex array has less "
                                              "vertices than are referenced by the triangles array.",
                                              GetInstanceID());
                    return;
                }
        }
    }
    UnshareMeshData();
    if (count != oldCount)
    {
        SetVertexCountAndChannels(count, GetChannelMask() | kPositionBit, 0,
                                  m_SharedData->vertexData.GetChannelFormats());
        const uint32_t others = GetChannelMask() & ~kPositionBit;
        // The positions are overwritten in full below, so only the other channels need their added
        // vertices cleared.
        if (count > oldCount && oldCount != 0 && others != 0)
            m_SharedData->vertexData.ClearNewVertices(oldCount, count - oldCount, others);
    }
    // Makes sure that the channel exists in its default format even when the count did not change,
    // as the copy below writes into it.
    AddChannel(kShaderChannelVertex);
    CopyIntoChannel(kShaderChannelVertex, positions, count, {kChannelFormatFloat, 3});
    m_ChangeFlags |= kVerticesChanged;
    // Cooked meshes and bone boxes were derived from the old positions.
    m_CookedMeshes.MarkStale();
    m_BonesBounds.clear_dealloc();
    NotifyUsers(kDidModifyMesh);
    if (count != oldCount)
        RecalculateBounds(true);
}

void Mesh::CopyIntoChannel(int channel, const void* values, uint32_t count, ChannelFormat format)
{
    if (count == 0)
        return;
    VertexData view;
    // The view serves as the source of the copy and is not written to, so const may be cast away
    // here.
    view.MakeChannelView(const_cast<void*>(values), count, channel, format);
    VertexData::CopyChannels(count, 1u << channel, view, m_SharedData->vertexData);
}

void Mesh::ReportChannelSizeMismatch(const char* channelName) const
{
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array.",
                             channelName));
}

// The per-vertex channel setters: no values remove the channel, a count other
// than the vertex count is reported and changes nothing.
void Mesh::SetChannelValues(int channel, const void* values, uint32_t count, ChannelFormat format,
                            const char* channelName)
{
    UnshareMeshData();
    if (values == nullptr || count == 0)
    {
        RemoveChannel(channel);
        return;
    }
    if (count != GetVertexCount())
    {
        ReportChannelSizeMismatch(channelName);
        return;
    }
    // The channel takes the format of the incoming values, so they are stored in the form in which
    // they were given.
    AddChannelWithFormat(channel, format.format, format.dimension);
    CopyIntoChannel(channel, values, count, format);
}

// Positions are not touched, so cooked meshes and bone boxes remain valid and only the vertices
// are flagged.
void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannelValues(kShaderChannelNormal, normals, count, {kChannelFormatFloat, 3}, "normals");
    m_ChangeFlags |= kVerticesChanged;
    NotifyUsers(kDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetChannelValues(kShaderChannelTangent, tangents, count, {kChannelFormatFloat, 4}, "tangents");
    m_ChangeFlags |= kVerticesChanged;
    NotifyUsers(kDidModifyMesh);
}

// Stores four-component colours in the colour format, while SetColors stores four floats;
// switching between the two changes the channel's format.
void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    SetChannelValues(kShaderChannelColor, colors, count, {kChannelFormatColor, 4}, "colors");
    m_ChangeFlags |= kVerticesChanged;
    NotifyUsers(kDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    SetChannelValues(kShaderChannelColor, colors, count, {kChannelFormatFloat, 4}, "colors");
    m_ChangeFlags |= kVerticesChanged;
    NotifyUsers(kDidModifyMesh);
}

void Mesh::SetUV(int uvSet, const float* uvs, int dimension, uint32_t count)
{
    // Arguments outside the ranges are ignored without a message, which also keeps the channel
    // number within the four texture coordinate sets.
    if (uvSet < 0 || uvSet > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kShaderChannelTexCoord0 + uvSet;
    SetChannelValues(channel, uvs, count, {kChannelFormatFloat, uint8_t(dimension)}, kChannelNames[channel]);
    SetChanged(1u << channel, false);
}

// Resizes one sub-mesh's range in the common index buffer and shifts those behind it. It needs
// unshared data, a valid sub-mesh index and sub-meshes stored in order without gaps. With 2-byte
// indices, cutting a first sub-mesh from 6 to 3 indices erases bytes 6 to 11, and the next
// sub-mesh then starts at byte 6.
void Mesh::ReplaceSubMeshIndexRange(uint32_t subMeshIndex, uint32_t count, bool zeroNewIndices)
{
    SharedMeshData& data = *m_SharedData;
    const uint32_t indexSize = uint32_t(data.GetIndexSize());
    SubMesh& subMesh = data.subMeshes[subMeshIndex];
    dynamic_array<uint8_t>& bytes = data.indexBuffer;
    // A stored range that passes the buffer's end counts only up to it.
    const size_t start = subMesh.firstByte < bytes.size() ? subMesh.firstByte : bytes.size();
    const size_t oldSize = size_t(data.GetAvailableIndexCount(subMesh)) * indexSize;
    const size_t newSize = size_t(count) * indexSize;
    if (newSize < oldSize)
        bytes.erase(bytes.begin() + start + newSize, bytes.begin() + start + oldSize);
    else if (newSize > oldSize && start + oldSize == bytes.size())
    {
        // A range at the buffer's end can simply grow. The new bytes may stay unset when the
        // caller fills them at once.
        if (zeroNewIndices)
            bytes.resize_fill(start + newSize, 0);
        else
            bytes.resize_uninitialized(start + newSize);
    }
    else if (newSize > oldSize)
    {
        // Growth in the middle needs an insert, which pushes the later sub-meshes' bytes back. The
        // gap is zeroed whatever zeroNewIndices says.
        dynamic_array<uint8_t> zeros(newSize - oldSize, 0, kMemTempAlloc);
        bytes.insert(bytes.begin() + start + oldSize, zeros.begin(), zeros.end());
    }
    subMesh.firstByte = uint32_t(start);
    subMesh.indexCount = count;
    // Each start is derived from the sub-mesh before it, so the loop must run in ascending order.
    for (size_t i = subMeshIndex + 1; i < data.subMeshes.size(); ++i)
        data.subMeshes[i].firstByte = data.subMeshes[i - 1].firstByte + data.subMeshes[i - 1].indexCount * indexSize;
}

// Sets the span of vertices that the indices cover, without the base vertex: indices 4, 7, 5 give
// first 4 and count 4. An empty sub-mesh gets 0 and 0, as there is no lowest index to start from.
void Mesh::UpdateSubMeshVertexRange(SubMesh& subMesh) const
{
    const uint32_t count = m_SharedData->GetAvailableIndexCount(subMesh);
    if (count == 0)
    {
        subMesh.firstVertex = subMesh.vertexCount = 0;
        return;
    }
    uint32_t lowest = UINT32_MAX, highest = 0;
    VisitMeshIndices(*m_SharedData, subMesh, [&](auto indexAt) {
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = indexAt(i);
            lowest = index < lowest ? index : lowest;
            highest = index > highest ? index : highest;
        }
    });
    subMesh.firstVertex = lowest;
    subMesh.vertexCount = highest - lowest + 1;
}

// Claims all vertices and the mesh's current box without reading the indices. The box is a copy,
// so a later change of m_LocalAABB does not reach it.
void Mesh::CoverWholeMesh(SubMesh& subMesh) const
{
    subMesh.firstVertex = 0;
    subMesh.vertexCount = GetVertexCount();
    subMesh.localAABB = m_LocalAABB;
}

// Reads the source to validate and measure it, then replaces the stored range and copies. On
// failure it returns false with the sub-mesh unchanged. It expects SetIndices to have unshared the
// data and checked the arguments.
bool Mesh::StoreCheckedIndices(const void* indices, uint32_t count, uint32_t subMeshIndex, int topology, uint32_t flags,
                               uint32_t baseVertex)
{
    const bool wholeMesh = (flags & kMeshIndicesWholeMesh) != 0;
    const uint32_t vertexCount = GetVertexCount();
    const bool hasPositions = vertexCount != 0 && HasChannel(kShaderChannelVertex);
    const bool recalculateBounds = !wholeMesh && (flags & kMeshIndicesDontRecalculateBounds) == 0;
    // The range, the vertex range and the vertices reached in one read, before anything changes.
    const uint64_t indexLimit = (flags & kMeshIndicesDontCheckRange) == 0 ? uint64_t(vertexCount) : UINT64_MAX;
    VertexMarks marks(kMemTempAlloc);
    if (recalculateBounds && hasPositions)
        ClearMarks(marks, vertexCount);
    // An empty array becomes null, which makes the scan skip the marking and the box further down
    // come out as zero.
    VertexMarks* const marking = marks.empty() ? nullptr : &marks;
    // With the range check off the limit is UINT64_MAX, which a 32-bit index plus a 32-bit base
    // vertex cannot reach.
    const SourceIndexScan scan =
        VisitSourceIndices(indices, (flags & kMeshIndicesSource16Bit) != 0, m_SharedData->GetIndexSize(),
                           [&](const auto* source, auto stored) {
                               return ScanSourceIndices<decltype(stored)>(source, count, baseVertex, indexLimit,
                                                                          vertexCount, marking);
                           });
    if (!scan.inRange)
    {
        ErrorStringWithInstanceID(FormatString("Failed setting triangles. Some indices are referencing out "
                                               "of bounds vertices. IndexCount: %u, VertexCount: %u",
                                               count, vertexCount),
                                  GetInstanceID());
        return false;
    }
    // New bytes may stay unset because the copy below fills the whole range.
    ReplaceSubMeshIndexRange(subMeshIndex, count, false);
    SharedMeshData& data = *m_SharedData;
    SubMesh& subMesh = data.subMeshes[subMeshIndex];
    subMesh.topology = topology;
    // Taken after the resize, which may have moved the buffer.
    uint8_t* const destination = data.indexBuffer.data() + subMesh.firstByte;
    VisitSourceIndices(indices, (flags & kMeshIndicesSource16Bit) != 0, data.GetIndexSize(),
                       [&](const auto* source, auto stored) {
                           StoreMeshIndicesAs<decltype(stored)>(destination, source, count);
                       });
    subMesh.baseVertex = baseVertex;
    if (wholeMesh)
    {
        CoverWholeMesh(subMesh);
        return true;
    }
    // Without indices the scan still holds its starting values, so the range is set to zero
    // instead of being derived from them.
    subMesh.firstVertex = count != 0 ? scan.lowest : 0;
    subMesh.vertexCount = count != 0 ? scan.highest - scan.lowest + 1 : 0;
    if (recalculateBounds)
    {
        // The marks already name the vertices reached, so the stored indices need no second pass.
        subMesh.localAABB = marking != nullptr ? BoxOfMarkedVertices(marks, Float3Positions(*this)) : AABB::zero;
        NotifyBoundsChanged();
    }
    return true;
}

// Sets one sub-mesh's indices. Null is accepted with a count of 0, which empties the sub-mesh, and
// with the reserve flag, which makes room without data. A failed check returns before the change
// flag is set and the users are told.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMeshIndex, int topology, uint32_t flags,
                      uint32_t baseVertex)
{
    UnshareMeshData();
    const bool reserveOnly = (flags & kMeshIndicesReserveOnly) != 0;
    if (indices == nullptr && count > 0 && !reserveOnly)
    {
        ErrorStringWithInstanceID("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringWithInstanceID("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    // Only plain triangle lists have their count checked; other topologies accept any number.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringWithInstanceID("Failed setting triangles. The number of supplied triangle indices must be a "
                                  "multiple of 3.",
                                  GetInstanceID());
        return false;
    }
    const bool wholeMesh = (flags & kMeshIndicesWholeMesh) != 0;
    const bool recalculateBounds = !wholeMesh && (flags & kMeshIndicesDontRecalculateBounds) == 0;
    if (reserveOnly)
    {
        // Added indices are zeroed, so the vertex range and box below read defined values; indices
        // that were already there and still fit are kept.
        ReplaceSubMeshIndexRange(subMeshIndex, count, true);
        SubMesh& subMesh = m_SharedData->subMeshes[subMeshIndex];
        subMesh.topology = topology;
        subMesh.baseVertex = baseVertex;
        if (wholeMesh)
            CoverWholeMesh(subMesh);
        else
        {
            UpdateSubMeshVertexRange(subMesh);
            if (recalculateBounds)
                RecalculateSubMeshBounds(subMeshIndex, true);
        }
    }
    else if (!StoreCheckedIndices(indices, count, subMeshIndex, topology, flags, baseVertex))
        return false;
    m_ChangeFlags |= kIndicesChanged;
    m_CookedMeshes.MarkStale();
    m_BonesBounds.clear_dealloc();
    NotifyUsers(kDidModifyMesh);
    return true;
}

// Returns how many indices can be read without passing the buffer's end, and reports a sub-mesh
// that claims more. A claim of 12 with room for 9 gives 9 and an error.
uint32_t Mesh::GetCheckedIndexCount(const SubMesh& subMesh) const
{
    const uint32_t available = m_SharedData->GetAvailableIndexCount(subMesh);
    if (available < subMesh.indexCount)
        ErrorStringWithInstanceID(FormatString("Mesh '%s': a sub-mesh's indices reach past the index buffer; "
                                               "only the %u indices inside it are used.",
                                               GetName(), available),
                                  GetInstanceID());
    return available;
}

// Appends three indices per triangle to out without clearing it first. Strips are expanded into
// separate triangles.
void Mesh::GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMeshIndex, bool applyBaseVertex) const
{
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringWithInstanceID("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SharedMeshData& data = *m_SharedData;
    const SubMesh& subMesh = data.subMeshes[subMeshIndex];
    const uint32_t count = GetCheckedIndexCount(subMesh);
    const uint32_t base = applyBaseVertex ? subMesh.baseVertex : 0;
    if (subMesh.topology == kPrimitiveTriangleStrip)
    {
        // Remembers where this sub-mesh's output begins, so the base vertex is not added to what
        // the caller already had in the array.
        const size_t first = out.size();
        const uint8_t* strip = data.indexBuffer.data() + subMesh.firstByte;
        if (count == 0)
            return;
        if (data.GetIndexSize() == 4)
            ConvertStripToTriangles(reinterpret_cast<const uint32_t*>(strip), count, out);
        else
            ConvertStripToTriangles(reinterpret_cast<const uint16_t*>(strip), count, out);
        for (size_t i = first; i < out.size(); ++i)
            out[i] += base;
        return;
    }
    const bool triangles = ForEachTriangle(data, subMesh, count, [&](uint32_t a, uint32_t b, uint32_t c) {
        out.push_back(a + base);
        out.push_back(b + base);
        out.push_back(c + base);
    });
    if (!triangles)
        ErrorStringWithInstanceID(kNoTrianglesMessage, GetInstanceID());
}

void Mesh::GetAllTriangles(dynamic_array<uint32_t>& out) const
{
    // Base vertices are applied, so that indices from different sub-meshes mean the same vertices
    // in one list.
    for (uint32_t subMesh = 0; subMesh < GetSubMeshCount(); ++subMesh)
        GetTriangles(out, subMesh, true);
}

// Appends the indices in their stored order whatever the topology, so a strip stays a strip,
// unlike in GetTriangles.
void Mesh::GetIndices(dynamic_array<uint32_t>& out, uint32_t subMeshIndex, bool applyBaseVertex) const
{
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringWithInstanceID("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SharedMeshData& data = *m_SharedData;
    const SubMesh& subMesh = data.subMeshes[subMeshIndex];
    const uint32_t count = GetCheckedIndexCount(subMesh);
    const uint32_t base = applyBaseVertex ? subMesh.baseVertex : 0;
    const size_t first = out.size();
    // Grown once to the final size; the loop below then writes by position and fills all of the
    // new part.
    out.resize_uninitialized(first + count);
    VisitMeshIndices(data, subMesh, [&](auto index) {
        for (uint32_t i = 0; i < count; ++i)
            out[first + i] = index(i) + base;
    });
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    const uint32_t current = GetSubMeshCount();
    // No sub-meshes means no indices either, so both arrays are freed.
    if (count == 0)
    {
        data.indexBuffer.clear_dealloc();
        data.subMeshes.clear_dealloc();
        return;
    }
    if (count < current)
    {
        // Sub-meshes lie in order, so the first one dropped marks where the kept indices end.
        // Going from 3 to 2 with the third starting at byte 24 leaves 24 bytes.
        const uint32_t cut = data.subMeshes[count].firstByte;
        // A start beyond the buffer must not be used, because the resize would then enlarge it.
        if (cut < data.indexBuffer.size())
            data.indexBuffer.resize_uninitialized(cut);
        data.subMeshes.resize_uninitialized(count);
        return;
    }
    if (count > current)
    {
        SubMesh added;
        // New sub-meshes start at the buffer's end, so indices set on them are added behind the
        // existing ones.
        added.firstByte = uint32_t(data.indexBuffer.size());
        data.subMeshes.resize_fill(count, added);
        if (recalculateBounds)
            RecalculateBounds(true);
    }
}

void Mesh::SetIndexFormat(int format)
{
    if (format == m_SharedData->indexFormat)
        return;
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    // Any value other than the 32-bit one is taken as 16-bit.
    data.indexFormat = format == kMeshIndexFormat32 ? kMeshIndexFormat32 : kMeshIndexFormat16;
    // Indices are not converted: the buffer is emptied and the caller must set them again. The
    // sub-meshes themselves remain, with their ranges zeroed because the old byte offsets no
    // longer lead anywhere.
    data.indexBuffer.clear_dealloc();
    for (SubMesh& subMesh : data.subMeshes)
    {
        subMesh.firstByte = subMesh.indexCount = 0;
        subMesh.firstVertex = subMesh.vertexCount = 0;
        subMesh.convertedFirstByte = subMesh.convertedIndexCount = 0;
    }
    SetChanged(0, true);
}

// Must follow a change to the skin or the bind poses. The caches are judged by their size, or by
// -1 for the bone index, so stale values of the right size would otherwise be used again.
void Mesh::ResetSkinCaches()
{
    m_SharedData->skin2.clear_dealloc();
    m_SharedData->skin1.clear_dealloc();
    m_BonesBounds.clear_dealloc();
    m_MaxBoneIndex = -1;
    ReleaseSkinBuffers();
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    // Read before the channels go, so that the final SetChanged can still tell which ones were
    // affected.
    const uint32_t previousChannels = GetChannelMask();
    data.subMeshes.clear_dealloc();
    // Leaves one empty sub-mesh, as in a new mesh.
    data.subMeshes.resize_fill(1);
    data.indexBuffer.clear_dealloc();
    m_Shapes.Clear();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout means zero vertices with the streams and formats intact. Otherwise an
        // empty VertexData is swapped in, and the old storage goes away with the local variable.
        if (keepVertexLayout)
            data.vertexData.Resize(0, 0, 0, data.vertexData.GetStreamChannelMasks(), data.vertexData.GetChannelFormats());
        else
        {
            VertexData empty;
            data.vertexData.Swap(empty);
        }
        m_ChangeFlags |= kVerticesChanged;
    }
    data.skin.clear_dealloc();
    ResetSkinCaches();
    SetChanged(previousChannels, true);
}

namespace
{
void ComputeSubMeshBounds(const SharedMeshData& data, SubMesh& subMesh, const Float3Positions& positions)
{
    const uint32_t count = data.GetAvailableIndexCount(subMesh);
    if (count == 0)
    {
        subMesh.localAABB = AABB::zero;
        return;
    }
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    // Each referenced vertex once, however many triangles share it.
    VertexMarks marks(kMemTempAlloc);
    ClearMarks(marks, vertexCount);
    VisitMeshIndices(data, subMesh, [&](auto index) {
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t vertex = index(i) + subMesh.baseVertex;
            // An index that passes the vertex count is left out of the box, as there is no mark or
            // position for it.
            if (vertex < vertexCount)
                marks[vertex] = 1;
        }
    });
    subMesh.localAABB = BoxOfMarkedVertices(marks, positions);
}
} // namespace

// Takes the mesh's box from all vertices, used by a triangle or not, while a sub-mesh's box covers
// only the vertices that its indices reach. Without positions all boxes become zero.
void Mesh::RecalculateBounds(bool notify)
{
    UnshareMeshData();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0 && HasChannel(kShaderChannelVertex))
    {
        // Created after the unshare, since it may point into the vertex storage.
        const Float3Positions positions(*this);
        MinMaxAABB box;
        for (uint32_t i = 0; i < vertexCount; ++i)
            box.Encapsulate(positions[i]);
        // Shapes may move vertices outside: their moved positions count too.
        for (const BlendShapeVertex& moved : m_Shapes.vertices)
            if (moved.index < vertexCount)
                box.Encapsulate(positions[moved.index] + moved.vertex);
        m_LocalAABB = box.ToAABB();
        for (SubMesh& subMesh : m_SharedData->subMeshes)
            ComputeSubMeshBounds(*m_SharedData, subMesh, positions);
    }
    else
    {
        m_LocalAABB = AABB::zero;
        for (SubMesh& subMesh : m_SharedData->subMeshes)
            subMesh.localAABB = AABB::zero;
    }
    if (notify)
        NotifyBoundsChanged();
}

// Updates one sub-mesh's box and leaves m_LocalAABB as it is. An index out of range is ignored
// without a message.
void Mesh::RecalculateSubMeshBounds(uint32_t subMesh, bool notify)
{
    if (subMesh >= GetSubMeshCount())
        return;
    UnshareMeshData();
    if (GetVertexCount() != 0 && HasChannel(kShaderChannelVertex))
        ComputeSubMeshBounds(*m_SharedData, m_SharedData->subMeshes[subMesh], Float3Positions(*this));
    else
        m_SharedData->subMeshes[subMesh].localAABB = AABB::zero;
    if (notify)
        NotifyBoundsChanged();
}

void Mesh::NotifyBoundsChanged()
{
    NotifyUsers(kDidModifyMeshBounds);
    // Goes by index and reads the size at each step, so the loop stays valid if a listener adds
    // another during the call.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->OnMeshBoundsChanged(*this);
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0)
    {
        // Both channels are brought to three floats, because the last loop writes raw Vector3f
        // values into the normals.
        AddChannelWithFormat(kShaderChannelVertex, kChannelFormatFloat, 3);
        AddChannelWithFormat(kShaderChannelNormal, kChannelFormatFloat, 3);
        // Must come after the two calls above, which may move the storage that this reads from.
        const Float3Positions positions(*this);
        // One lane per component (the fourth stays 0): each vertex's sum is one
        // load, add and store, component by component as a Vector3f would add.
        dynamic_array<Float4, 16> sums(vertexCount, Float4{}, kMemTempAlloc);
        // Every sub-mesh's triangles (as GetAllTriangles gives them), read in place.
        for (const SubMesh& subMesh : m_SharedData->subMeshes)
        {
            const uint32_t base = subMesh.baseVertex;
            const uint32_t count = GetCheckedIndexCount(subMesh);
            const bool triangles = ForEachTriangle(*m_SharedData, subMesh, count,
                                                   [&](uint32_t a, uint32_t b, uint32_t c) __attribute__((always_inline)) {
                a += base;
                b += base;
                c += base;
                // A triangle with an index out of range is skipped as a whole, since sums has one
                // entry per vertex.
                if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                    return;
                const Vector3f first = positions[a];
                // The cross product is not normalised: its length is twice the triangle's area, so
                // larger faces count for more at a shared vertex. Corners (0, 0, 0), (2, 0, 0) and
                // (0, 1, 0) give (0, 0, 2).
                const Vector3f face = Cross(positions[b] - first, positions[c] - first);
                const Float4 lanes = {face.x, face.y, face.z, 0.0f};
                sums[a] += lanes;
                sums[b] += lanes;
                sums[c] += lanes;
            });
            if (!triangles)
                ErrorStringWithInstanceID(kNoTrianglesMessage, GetInstanceID());
        }
        int stride = 0;
        uint8_t* out = m_SharedData->vertexData.GetChannelPointer(kShaderChannelNormal, 0, stride);
        for (uint32_t i = 0; out != nullptr && i < vertexCount; ++i, out += stride)
        {
            Vector3f normal(sums[i][0], sums[i][1], sums[i][2]);
            const float length = Magnitude(normal);
            // A vertex without triangles, or one whose faces cancel out, keeps a zero normal
            // instead of being divided by zero.
            if (length > 0.0f)
                normal = normal / length;
            std::memcpy(out, &normal, sizeof(normal));
        }
    }
    m_ChangeFlags |= kVerticesChanged;
    NotifyUsers(kDidModifyMesh);
}

void Mesh::MarkDynamic()
{
    // Only the first call has an effect. It reports vertices and indices as changed although their
    // values are the same, so the new mark reaches the users like an edit.
    if (m_ChangeFlags & kMarkedDynamic)
        return;
    m_ChangeFlags |= kMarkedDynamic;
    SetChanged(GetChannelMask(), true);
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_SharedData->bindPose.assign(poses, poses + count);
    // Bone boxes depend on the poses, and a new set of the same size would otherwise pass as
    // already computed.
    ResetSkinCaches();
}

void Mesh::SetBoneWeights(const BoneWeights4* weights, uint32_t count)
{
    UnshareMeshData();
    // A count of 0 removes the skin; any other count must equal the vertex count.
    if (count != 0 && count != GetVertexCount())
    {
        ReportChannelSizeMismatch("boneWeights");
        return;
    }
    m_SharedData->skin.assign(weights, weights + count);
    ResetSkinCaches();
    SetChanged(GetChannelMask(), false);
}

// Takes over the source's vertices, indices, sub-meshes and skin, then transforms positions,
// normals and tangents in place, so the source itself is not altered.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const SharedMeshData& from = *source.m_SharedData;
    SharedMeshData& to = *m_SharedData;
    const uint32_t vertexCount = source.GetVertexCount();
    const uint32_t channels = source.GetChannelMask();
    {
        // The copy is swapped in, and the former vertex data is destroyed with it at the end of
        // this block.
        VertexData copy(from.vertexData, channels);
        to.vertexData.Swap(copy);
    }
    to.indexBuffer = from.indexBuffer;
    to.subMeshes = from.subMeshes;
    to.skin = from.skin;
    to.indexFormat = from.indexFormat;
    m_LocalAABB = source.m_LocalAABB;

    Matrix3x3f linear;
    linear.FromMatrix4x4f(matrix);
    Matrix3x3f normalMatrix = linear;
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. With scale
    // (2, 1, 1), the surface direction (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0)
    // becomes (0.5, 1, 0), whose dot product is still 0.
    normalMatrix.InvertTranspose();
    // Vectors of length 0.00001 or less become zero, so a collapsed direction is not blown up to
    // unit length.
    auto normalizeOrZero = [](const Vector3f& v) {
        const float length = Magnitude(v);
        return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
    };
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        int stride = 0;
        // The format test is needed because the bytes are read and written as raw floats.
        if (uint8_t* p = to.vertexData.GetChannelPointer(kShaderChannelVertex, vertex, stride);
            p && to.vertexData.GetChannel(kShaderChannelVertex).format == kChannelFormatFloat)
        {
            Vector3f v;
            std::memcpy(&v, p, sizeof(v));
            v = matrix.MultiplyPoint3(v);
            std::memcpy(p, &v, sizeof(v));
        }
        if (uint8_t* p = to.vertexData.GetChannelPointer(kShaderChannelNormal, vertex, stride);
            p && to.vertexData.GetChannel(kShaderChannelNormal).format == kChannelFormatFloat)
        {
            Vector3f n;
            std::memcpy(&n, p, sizeof(n));
            n = normalizeOrZero(normalMatrix.MultiplyVector3(n));
            std::memcpy(p, &n, sizeof(n));
        }
        if (uint8_t* p = to.vertexData.GetChannelPointer(kShaderChannelTangent, vertex, stride);
            p && to.vertexData.GetChannel(kShaderChannelTangent).format == kChannelFormatFloat)
        {
            Vector3f t;
            std::memcpy(&t, p, sizeof(t));
            // Tangents lie in the surface, so they use the plain linear part. Only the first three
            // floats are written back, and a fourth component passes through unchanged.
            t = normalizeOrZero(linear.MultiplyVector3(t));
            std::memcpy(p, &t, sizeof(t));
        }
    }
    m_CookedMeshes.MarkStale();
    SetChanged(channels, true);
    ResetSkinCaches();
}

// Looks for channels whose format the device does not support and switches them to float, all in
// one resize at the end.
void Mesh::DropUnsupportedFormats()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& vertices = m_SharedData->vertexData;
    VertexChannelFormats formats = vertices.GetChannelFormats();
    uint32_t reformat = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!vertices.HasChannel(channel))
            continue;
        ChannelFormat& format = formats.channels[channel];
        // The caps keep one bit per component count: a channel with four components tests bit
        // value 8.
        const uint32_t dimensionBit = 1u << (format.dimension - 1);
        const bool supported = format.format == kChannelFormatFloat ||
                               (format.format < kChannelFormatCount &&
                                (caps.vertexFormatComponents[format.format] & dimensionBit) != 0);
        // A normal that is float, or is about to become float, must have three components. One in
        // another supported format may keep its own count.
        const bool normalNotFloat3 = channel == kShaderChannelNormal && format.dimension != 3 &&
                                     (!supported || format.format == kChannelFormatFloat);
        if (supported && !normalNotFloat3)
            continue;
        format.format = kChannelFormatFloat;
        if (channel == kShaderChannelNormal)
            format.dimension = 3;
        reformat |= 1u << channel;
    }
    if (reformat != 0)
        SetVertexCountAndChannels(GetVertexCount(), GetChannelMask(), reformat, formats);
}

// Flags what has changed and tells the users. Cooked meshes and bone boxes are dropped only for
// positions or indices, so new colours or texture coordinates keep them.
void Mesh::SetChanged(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_ChangeFlags |= kVerticesChanged;
    if (indicesChanged)
        m_ChangeFlags |= kIndicesChanged;
    if (indicesChanged || (channels & kPositionBit) != 0)
    {
        m_CookedMeshes.MarkStale();
        m_BonesBounds.clear_dealloc();
    }
    NotifyUsers(kDidModifyMesh);
}

// Gives the owner a mesh of its own. A mesh it already owns is returned as it is, and one with
// vertices is copied. Null leads to a new mesh, while a mesh without vertices is itself reset,
// renamed and taken over.
Mesh* Mesh::InstantiateForOwner(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->m_OwnerInstanceID == owner.GetInstanceID())
        return mesh;
    if (mesh != nullptr && mesh->GetVertexCount() != 0)
    {
        Mesh* instance = static_cast<Mesh*>(
            Object::ProduceObject(s_ClassTypeRecord, &s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // The copy shares the geometry at first, so vertices are duplicated only when one side is
        // edited.
        instance->CopyFrom(*mesh);
        instance->SetName(FormatString("%s Instance", mesh->GetName()).c_str());
        instance->m_OwnerInstanceID = owner.GetInstanceID();
        instance->AwakeAfterLoad(kAwakeAfterCreation);
        return instance;
    }
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(
            Object::ProduceObject(s_ClassTypeRecord, &s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    mesh->SetName(owner.GetName());
    mesh->m_OwnerInstanceID = owner.GetInstanceID();
    mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return mesh;
}

void Mesh::CopyFrom(const Mesh& source)
{
    // The geometry is shared until either side edits it.
    source.m_SharedData->AddRef();
    // Released after the AddRef above, so copying a mesh onto itself cannot free the data in
    // between.
    m_SharedData->Release();
    m_SharedData = source.m_SharedData;
    m_MeshCompression = source.m_MeshCompression;
    m_IsReadable = source.m_IsReadable;
    m_KeepVertices = source.m_KeepVertices;
    m_KeepIndices = source.m_KeepIndices;
    // Only the two lasting marks are taken from the source. Both change flags are set, because the
    // device buffers are not copied and this mesh's own do not match the new data.
    m_ChangeFlags = uint8_t((source.m_ChangeFlags & (kMarkedDynamic | kFrequentRebuild)) | kVerticesChanged |
                            kIndicesChanged);
    m_LocalAABB = source.m_LocalAABB;
    m_Shapes.vertices = source.m_Shapes.vertices;
    m_Shapes.shapes = source.m_Shapes.shapes;
    m_Shapes.channels = source.m_Shapes.channels;
    m_Shapes.fullWeights = source.m_Shapes.fullWeights;
    m_BoneNameHashes = source.m_BoneNameHashes;
    m_RootBoneNameHash = source.m_RootBoneNameHash;
    m_MeshUsageFlags = source.m_MeshUsageFlags;
}
