// Feeds arbitrary bytes to the readers of a scene's GI data files: the first
// byte picks the kind, the rest is written as that kind's file of one system
// in a folder and read back by its reader as the realtime GI manager reads
// it. Every input must be read or refused with a logged reason, never crash,
// hang or allocate past the limit.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Platform/GISolver/GeoData.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/MetaPass.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/GIDataFileKinds.h"

namespace
{
const Hash128 kHash(0x0123456789abcdefull, 0xfedcba9876543210ull);

// What the reader makes of the file is released again.
template<typename Made, typename Read, typename Release>
void ReadThenRelease(Read read, Release release)
{
    Made* made = nullptr;
    if (read(made))
        release(made);
}

void ReadKind(size_t kind, const core::string& folder)
{
    using namespace gisolver;
    switch (kind)
    {
        case 0:
            return ReadThenRelease<InputWorkspace>(
                [&](auto*& out) { return ReadInputWorkspaceFile(out, folder, kHash, -1, false); }, ReleaseInputWorkspace);
        case 1:
            return ReadThenRelease<RadSystemCore>(
                [&](auto*& out) { return ReadRadSystemCoreFile(out, folder, kHash, -1, false); }, ReleaseRadSystemCore);
        case 2:
            return ReadThenRelease<RadProbeSetCore>(
                [&](auto*& out) { return ReadRadProbeSetCoreFile(out, folder, kHash, -1, false); },
                ReleaseRadProbeSetCore);
        case 3:
            return ReadThenRelease<void>([&](void*& out) { return ReadVisibilityDataFile(out, folder, kHash, false); },
                                         [](void* data) { GeoFree(data, "VisibilityData"); });
        case 4:
            return ReadThenRelease<ClusterAlbedoWorkspaceMaterialData>(
                [&](auto*& out) { return ReadClusterAlbedoFile(out, folder, kHash, false); },
                ReleaseClusterAlbedoWorkspaceMaterialData);
        case 5:
            return ReadThenRelease<GeoRGBXTexture>([&](auto*& out) { return ReadRGBXTextureFile(out, folder, kHash, false); },
                                                   [](GeoRGBXTexture* texture) { texture->Release(); });
        case 6:
            return ReadThenRelease<GIChartMap>([&](auto*& out) { return ReadChartMapFile(out, folder, kHash, false); },
                                               DestroyChartMap);
        default:
            return ReadThenRelease<ProbeSetPositions>(
                [&](auto*& out) { return ReadProbeSetPositionsFile(out, folder, kHash, false); }, DestroyProbeSetPositions);
    }
}
}

void FuzzTargetInitialize()
{
    gisolver::SetLogHandler(&LogGeoMessage);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t kind = data[0] % kGIDataFileKindCount;
    const std::string relative = GetGIDataFileRelativePath(kHash, kGIDataFileExtensions[kind]).c_str();
    std::filesystem::create_directories(std::filesystem::path(FuzzInputFolder() + "/" + relative).parent_path());
    WriteFuzzInput(relative, data + 1, size - 1);
    ReadKind(kind, FuzzInputFolder().c_str());
    return 0;
}
