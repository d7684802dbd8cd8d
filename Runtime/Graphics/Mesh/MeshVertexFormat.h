#pragma once

// One shared record per distinct channel layout, caching per wanted channel
// set the device vertex declaration that draws it. Declarations are looked up
// on every draw from any thread without locking; a miss builds one under the
// cache's mutex.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/VertexChannels.h"

struct VertexDeclaration;

// Default-data kinds: where channels a layout lacks come from.
enum VertexDefaultDataKind
{
    // One 16-byte stream of Color x4 values: normal, tangent, colour, any other channel.
    kVertexDefaultData16 = 0,
    // As kind 0, with normal (Float x3) and tangent (Float x4) in a second 28-byte stream.
    kVertexDefaultData28 = 1,
};

class MeshVertexFormat
{
public:
    // With onRealDevice the declarations come from the render thread's device.
    MeshVertexFormat(uint32_t id, const VertexChannelsLayout& channels, bool onRealDevice);
    MeshVertexFormat(const MeshVertexFormat&) = delete;
    MeshVertexFormat& operator=(const MeshVertexFormat&) = delete;

    // The declaration drawing the wanted channels, with an additional format's streams after this one's.
    VertexDeclaration* GetVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* additional,
                                            int defaultDataKind);

    // Forgets the declarations, which belong to a device that is going away.
    void ClearDeclarations() { m_Declarations.Clear(false); }

    uint32_t GetId() const { return m_Id; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const VertexChannelsLayout& GetChannels() const { return m_Channels; }
    // The highest stream a present channel uses, plus one.
    int GetStreamCount() const { return m_StreamCount; }
    size_t GetDeclarationBucketCount() const { return m_Declarations.GetBucketCount(); }

    // The channel table handed to the device: wanted channels taken from this
    // format, the additional one, an earlier texture-coordinate set or the default streams.
    VertexChannelsLayout BuildDeclarationLayout(uint32_t wantedChannels, const MeshVertexFormat* additional,
                                                int defaultDataKind) const;

private:
    using DeclarationCache = GfxDoubleCache<uint64_t, VertexDeclaration*, GfxGenericHash<uint64_t>,
                                            GfxDoubleCacheByteMarkers<uint64_t>>;

    uint32_t m_Id;
    uint32_t m_ChannelMask = 0;
    int m_StreamCount = 0;
    VertexChannelsLayout m_Channels;
    DeclarationCache m_Declarations;
    bool m_OnRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The shared format of the layout, made (with the next id) on first request.
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsLayout& channels);
    size_t GetFormatCount() const { return m_Formats.size(); }
    // At graphics shutdown: the formats outlive the device, their declarations do not.
    void ClearDeclarations();

private:
    using FormatMap = std::map<VertexChannelsLayout, MeshVertexFormat*, ChannelLayoutLess,
                               stl_allocator<std::pair<const VertexChannelsLayout, MeshVertexFormat*>, kMemGeometryId>>;
    FormatMap m_Formats;
    uint32_t m_IdCounter = 0;
};

// The run's manager, from the runtime initialisation to the clean-up.
MeshVertexFormatManager& GetMeshVertexFormatManager();

// A fixed layout that a unit declares statically and uses once graphics are up.
struct StaticVertexFormat
{
    uint32_t channelMask = 0;
    MeshVertexFormat* format = nullptr;
    // The registry is a list through the records themselves, so registering allocates nothing.
    StaticVertexFormat* next = nullptr;

    // Called by static initialisers: stores the mask and lists the record.
    static void Register(StaticVertexFormat& record, uint32_t channelMask);
    // At graphics start: every record gets the shared format of its mask in the default formats.
    static void ResolveAll();
    // At graphics shutdown.
    static void ClearAll();
};
