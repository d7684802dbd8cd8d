/*
 * Maps vertex channel layouts to shared format objects and turns a request for channels into the
 * device declaration that draws them. A draw's request is reduced to a cache key; a miss builds a
 * channel table from the format, an optional additional format and default streams. The manager
 * owns one format per distinct layout. Statically declared layouts link themselves into a list
 * during static initialisation, get their formats in ResolveAll and lose them in ClearAll.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
RuntimeStatic<MeshVertexFormatManager> s_Manager(kMemDefault, "Managers", "MeshVertexFormatManager",
                                                 kRuntimeStaticCreateOnRuntimeInitialize);

// Constant-initialised, so it is null before any static initialiser runs and records can register
// in any order across units.
StaticVertexFormat* s_StaticFormats = nullptr;

bool IsTexCoord(int channel)
{
    return ((kTexCoordChannelsMask >> channel) & 1) != 0;
}

// Where a default stream feeds a channel: kind 0 holds everything as Color x4,
// kind 1 moves the normal and the tangent to a stream of floats.
ChannelInfo DefaultChannelEntry(int channel, int kind, uint8_t stream)
{
    // Kind 1 puts three normal floats (12 bytes) and four tangent floats (16) into 28 bytes. The
    // other entries take 4 bytes each, and channels without a place of their own share offset 12.
    if (kind == kVertexDefaultData28 && channel == kShaderChannelNormal)
        return {stream, 0, kChannelFormatFloat, 3};
    if (kind == kVertexDefaultData28 && channel == kShaderChannelTangent)
        return {stream, 12, kChannelFormatFloat, 4};
    uint8_t offset = 12;
    if (channel == kShaderChannelNormal)
        offset = 0;
    else if (channel == kShaderChannelTangent)
        offset = 4;
    else if (channel == kShaderChannelColor)
        offset = 8;
    return {stream, offset, kChannelFormatColor, 4};
}
} // namespace

MeshVertexFormat::MeshVertexFormat(uint32_t id, const VertexChannelsLayout& channels, bool onRealDevice)
    : m_Id(id), m_Channels(channels), m_OnRealDevice(onRealDevice)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& entry = channels.channels[channel];
        if (entry.dimension == 0)
            continue;
        m_ChannelMask |= 1u << channel;
        // Gaps count: streams 0 and 2 give 3, so an additional format's streams start behind every
        // stream used here.
        if (entry.stream + 1 > m_StreamCount)
            m_StreamCount = entry.stream + 1;
    }
}

VertexChannelsLayout MeshVertexFormat::BuildDeclarationLayout(uint32_t wantedChannels,
                                                              const MeshVertexFormat* additional,
                                                              int defaultDataKind) const
{
    int nextStream = m_StreamCount;
    VertexChannelsLayout extra = {};
    if (additional != nullptr)
    {
        // With two streams in this format, the additional format's stream 0 becomes 2. Its
        // channels win where both formats have one.
        extra = additional->m_Channels;
        for (ChannelInfo& entry : extra.channels)
            if (entry.dimension != 0)
                entry.stream = uint8_t(entry.stream + nextStream);
        nextStream += additional->m_StreamCount;
    }
    auto sourceEntry = [&](int channel) -> const ChannelInfo& {
        return extra.channels[channel].dimension != 0 ? extra.channels[channel] : m_Channels.channels[channel];
    };

    const uint32_t deviceDefaults = GetGraphicsCaps().defaultChannelMask;
    int defaultStream = -1;
    int floatDefaultStream = -1;
    VertexChannelsLayout layout = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!((wantedChannels >> channel) & 1))
            continue;
        const ChannelInfo& source = sourceEntry(channel);
        if (source.dimension != 0)
        {
            layout.channels[channel] = source;
            continue;
        }
        if (IsTexCoord(channel))
        {
            // A missing texture coordinate set reuses the nearest earlier one present: a mesh with
            // set 0 alone feeds a request for set 2 from set 0. Later sets are not tried; without
            // an earlier one the device defaults decide.
            int earlier = channel - 1;
            while (earlier >= kShaderChannelTexCoord0 && sourceEntry(earlier).dimension == 0)
                --earlier;
            if (earlier >= kShaderChannelTexCoord0)
            {
                layout.channels[channel] = sourceEntry(earlier);
                continue;
            }
        }
        if (!((deviceDefaults >> channel) & 1))
            continue;
        const bool floatStream = defaultDataKind == kVertexDefaultData28 &&
                                 (channel == kShaderChannelNormal || channel == kShaderChannelTangent);
        // A default stream gets its number when first needed, so an unused one leaves no gap.
        int& stream = floatStream ? floatDefaultStream : defaultStream;
        if (stream < 0)
            stream = nextStream++;
        layout.channels[channel] = DefaultChannelEntry(channel, defaultDataKind, uint8_t(stream));
    }
    return layout;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* additional,
                                                          int defaultDataKind)
{
    // The additional format's channels count as the layout's own: they are what its streams are for.
    const uint32_t available = m_ChannelMask | (additional != nullptr ? additional->m_ChannelMask : 0);
    // Channels that nothing can supply are dropped, so requests differing only in those share one
    // declaration. Texture coordinates stay because an earlier set may fill them.
    wantedChannels &= available | GetGraphicsCaps().defaultChannelMask | kTexCoordChannelsMask;
    // Bits 0 to 23 hold the channels, 24 to 31 the default kind, and the upper half the additional
    // format's id: channels 0x3, kind 1 and id 5 give 0x0000000501000003. The manager's ids start
    // at 1, so 0 means no additional format.
    const uint64_t key = (wantedChannels & 0xFFFFFF) | uint64_t(uint8_t(defaultDataKind)) << 24 |
                         (additional != nullptr ? uint64_t(additional->m_Id) << 32 : 0);
    return m_Declarations.Get(
        key,
        [&] {
            const VertexChannelsLayout layout = BuildDeclarationLayout(wantedChannels, additional, defaultDataKind);
            GfxDevice& device = m_OnRealDevice ? GetRealGfxDevice() : GetGfxDevice();
            return device.GetVertexDeclaration(layout);
        },
        true);
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        FENRA_DELETE(entry.second, kMemGfxDevice);
}

// Equal layouts get the same pointer, which stays valid until the manager is destroyed.
MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsLayout& channels)
{
    auto found = m_Formats.find(channels);
    if (found != m_Formats.end())
        return found->second;
    MeshVertexFormat* format = FENRA_NEW(MeshVertexFormat, kMemGfxDevice)(++m_IdCounter, channels, false);
    m_Formats.emplace(channels, format);
    return format;
}

void MeshVertexFormatManager::ClearDeclarations()
{
    for (auto& entry : m_Formats)
        entry.second->ClearDeclarations();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    return s_Manager.Get();
}

namespace
{
// The immediate drawing's blit quads, which reach their format through the query installed below.
StaticVertexFormat& BlitQuadFormat()
{
    // Constructed on the first call, so the registration below finds a finished object during
    // static initialisation.
    static StaticVertexFormat format;
    return format;
}

const struct BlitQuadFormatRegistration
{
    BlitQuadFormatRegistration() { StaticVertexFormat::Register(BlitQuadFormat(), kBlitQuadChannels); }
} s_BlitQuadFormatRegistration;

bool BlitQuadDeclaration(uint32_t channels, VertexDeclaration*& declaration)
{
    // Null before ResolveAll and after ClearAll; the caller then gets false and its declaration is
    // left untouched.
    MeshVertexFormat* format = BlitQuadFormat().format;
    if (format == nullptr)
        return false;
    declaration = format->GetVertexDeclaration(channels, nullptr, kVertexDefaultData16);
    return true;
}
}  // namespace

void StaticVertexFormat::Register(StaticVertexFormat& record, uint32_t channelMask)
{
    record.channelMask = channelMask;
    record.format = nullptr;
    StaticVertexFormat** link = &s_StaticFormats;
    // Stops at the record itself if it is already listed, so registering twice neither duplicates
    // it nor forms a loop. It does clear the format until the next ResolveAll.
    while (*link != nullptr && *link != &record)
        link = &(*link)->next;
    if (*link == nullptr)
        *link = &record;
}

void StaticVertexFormat::ResolveAll()
{
    for (StaticVertexFormat* record = s_StaticFormats; record != nullptr; record = record->next)
    {
        VertexChannelsLayout channels;
        BuildSingleStreamChannels(record->channelMask, kDefaultVertexChannelFormats, channels);
        record->format = GetMeshVertexFormatManager().GetMeshVertexFormat(channels);
    }
    SetBlitQuadDeclarationQuery(&BlitQuadDeclaration);
}

// Clears only the records' pointers. The manager still owns the formats, so a later ResolveAll on
// it finds the same ones.
void StaticVertexFormat::ClearAll()
{
    for (StaticVertexFormat* record = s_StaticFormats; record != nullptr; record = record->next)
        record->format = nullptr;
    SetBlitQuadDeclarationQuery(nullptr);
}
