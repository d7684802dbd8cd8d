// The GI data files read back as the solver kit wrote them, their paths and
// fallback folder, the framing faults and their messages, the paged stream,
// the radiosity data store's records and lists, and the output textures.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/GISolver/GeoData.h"
#include "Runtime/Files/File.h"
#include "Runtime/GI/Enlighten/FenraGPUTexture.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/RadiosityDataStore.h"
#include "Runtime/GI/MetaPass.h"
#include "Runtime/Utilities/HexString.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
const Hash128 kHash(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A GI file lies in a sub-folder named after its hash, which a fresh temporary folder does not
    // have yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs one of the kit's stream writers against memory, so that the files on disk hold just what
// the kit writes.
std::vector<uint8_t> Bytes(const std::function<bool(gisolver::IGeoStream&)>& write)
{
    gisolver::GeoMemoryStream stream;
    write(stream);
    return stream.Bytes();
}

// Copies the value as it lies in memory, so its type decides how many bytes are added. That is why
// callers cast to the exact width of a field, such as uint16_t or int32_t.
template<typename T>
void Append(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* at = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), at, at + sizeof(T));
}

// A small system: two facing patches, each gathering half the other's light, over 4 x 2 output texels.
gisolver::RadiosityData TwoPatches()
{
    gisolver::RadiosityData data;
    data.positions = {Vector3f(0, 0, 0), Vector3f(0, 1, 0)};
    data.normals = {Vector3f(0, 1, 0), Vector3f(0, -1, 0)};
    // The entries of patch i run from rowStart[i] up to rowStart[i + 1]: patch 0 has entry 0,
    // which gathers from patch 1, and patch 1 has entry 1, which gathers from patch 0.
    data.rowStart = {0, 1, 2};
    data.sources = {1, 0};
    data.weights = {0.5f, 0.5f};
    data.outputWidth = 4;
    data.outputHeight = 2;
    // Two rows of four texels, each naming its patch; the last texel belongs to none and has -1.
    data.texelPatches = {0, 0, 1, 1, 0, 0, 1, -1};
    return data;
}

// Every file of a system under the hash in the folder; the chart map and RGBX image of the output size.
void WriteSystemFiles(const std::string& folder, const Hash128& hash, const gisolver::RadiosityData& data)
{
    const auto path = [&](const char* extension) {
        return folder + "/" + GetGIDataFileRelativePath(hash, extension).c_str();
    };
    gisolver::InputWorkspace workspace;
    gisolver::EncodeInputWorkspace(kHash, data, workspace);
    WriteFile(path("iws.neo"), Bytes([&](gisolver::IGeoStream& s) { return gisolver::WriteInputWorkspace(s, workspace); }));
    // The encoded block has to live until its bytes are written and is released by hand
    // afterwards, as are the blocks of the core and the materials below.
    workspace.m_InputWorkspacePrecomp.Release();
    const std::vector<uint8_t> visibility = gisolver::EncodeVisibility(data);
    WriteFile(path("vis"), Bytes([&](gisolver::IGeoStream& s) {
                  return gisolver::WriteVisibilityData(s, visibility.data(), int32_t(visibility.size()));
              }));
    gisolver::RadSystemCore core;
    gisolver::EncodeRadSystemCore(kHash, data, core);
    WriteFile(path("rsc.neo"), Bytes([&](gisolver::IGeoStream& s) { return gisolver::WriteRadSystemCore(s, core); }));
    core.m_RadiosityPrecomp.Release();
    gisolver::ClusterAlbedoWorkspaceMaterialData materials;
    gisolver::EncodeClusterAlbedo(kHash, {{0.1f, 0.1f, 0}, {0.6f, 0.1f, 0}}, {kHash}, materials);
    WriteFile(path("caw"), Bytes([&](gisolver::IGeoStream& s) {
                  return gisolver::WriteClusterAlbedoWorkspaceMaterialData(s, materials);
              }));
    materials.m_ClusterMaterials.Release();
    materials.m_MaterialGuids.Release();
    gisolver::GeoRGBXTexture* rgbx = gisolver::GeoRGBXTexture::Create();
    rgbx->SetSize(data.outputWidth, data.outputHeight);
    WriteFile(path("rgb"), Bytes([&](gisolver::IGeoStream& s) { return rgbx->Save(s); }));
    rgbx->Release();
    // Width and height, then one int32 per texel: for 4 x 2 texels that is ten values.
    std::vector<uint8_t> chart;
    Append(chart, data.outputWidth);
    Append(chart, data.outputHeight);
    for (int i = 0; i < data.outputWidth * data.outputHeight; ++i)
        Append(chart, int32_t(0));
    WriteFile(path("ecm"), chart);
}
}  // namespace

TEST(GIDataFiles, PathsAreTheLowerCaseHashInAFolderOfItsFirstTwoDigitsWithTheKindsSolverName)
{
    Hash128 hash;
    // The other fourteen bytes stay zero, which gives the 28 zeros after 3fa2 in the expected
    // path.
    hash.bytes[0] = 0x3F;
    hash.bytes[1] = 0xA2;
    const core::string path = GetGIDataFileRelativePath(hash, "iws.neo");
    EXPECT_EQ(std::string(path.c_str()), "3f/3fa2" + std::string(28, '0') + ".iws.neo");
    // Both -1 and 5 name the solver whose files end in .neo, the ending used throughout these
    // tests; the numbers 2, 4 and 7 stand for the types without a name of their own.
    const struct
    {
        int solverType;
        const char* name;
    } names[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {7, "nil"}};
    for (const auto& row : names)
        EXPECT_STREQ(GetSolverTypeName(row.solverType), row.name) << row.solverType;
}

TEST(GIDataFiles, AMissingFileIsNamedAndAnArchiveFolderIsTriedOnceInItsLightmapsFolder)
{
    File file;
    {
        // Each capture has its own block, so a message of one attempt cannot satisfy the check of
        // the next.
        LogCapture log;
        EXPECT_FALSE(OpenGIDataFile(file, "/nowhere/GI/Level", "3f/x.vis", false));
        EXPECT_TRUE(log.HasMessage("Failed opening GI file at relative path: '3f/x.vis'. Absolute path: "
                                   "'/nowhere/GI/Level/3f/x.vis'.\n"));
    }
    {
        LogCapture log;
        // The last two folders, GI/Level, are replaced by Lightmaps for the second try, and the
        // message names the path of that try.
        EXPECT_FALSE(OpenGIDataFile(file, "archive:/a/b/GI/Level", "3f/x.vis", false));
        EXPECT_TRUE(log.HasMessage("archive:/a/b/Lightmaps/3f/x.vis'.\n"));
    }
    LogCapture quiet;
    // The last argument makes a missing file silent, for callers to whom its absence is no error.
    EXPECT_FALSE(OpenGIDataFile(file, "/nowhere", "3f/x.vis", true));
    EXPECT_TRUE(quiet.GetEntries().empty());
}

TEST(GIDataFiles, ASystemsFilesReadBackIntoTheStoreAndDecodeIntoItsSolverData)
{
    TemporaryFolder folder;
    const gisolver::RadiosityData written = TwoPatches();
    WriteSystemFiles(folder.Path(), kHash, written);
    RadiosityDataStore store;
    EXPECT_TRUE(store.LoadInputWorkspace(folder.Path().c_str(), kHash));
    EXPECT_TRUE(store.LoadVisibility(folder.Path().c_str(), kHash));
    EXPECT_TRUE(store.LoadSystemCore(folder.Path().c_str(), kHash));
    EXPECT_TRUE(store.LoadClusterAlbedo(folder.Path().c_str(), kHash));
    EXPECT_TRUE(store.GetNewlyLoadedSystems().Contains(kHash));
    RadiosityData* data = store.FindSystem(kHash);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->chartMap, nullptr);
    EXPECT_EQ(data->chartMap->width, 4);
    EXPECT_EQ(data->systemCore->GetGuid(), kHash);
    gisolver::RadiosityData read;
    // Decoding takes three of the loaded parts together: the input workspace, the visibility data
    // and the system core. Comparing the result with what was encoded covers both the framing and
    // the payloads.
    ASSERT_TRUE(gisolver::DecodeRadiosityData(*data->inputWorkspace, data->visibilityData, *data->systemCore, read));
    EXPECT_EQ(read.texelPatches, written.texelPatches);
    EXPECT_EQ(read.weights, written.weights);
    EXPECT_EQ(read.positions[1].y, 1.0f);
    // Buffers at half the output size: 2 x 1 texels.
    EXPECT_NE(data->GetAlbedoBuffer(), nullptr);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(data->GetTextureDataSize(width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    // The commit moves the hash from the newly loaded list to the loaded one, so it is found in
    // only one of them afterwards.
    store.CommitNewlyLoaded();
    EXPECT_TRUE(store.GetLoadedSystems().Contains(kHash));
    EXPECT_EQ(store.GetNewlyLoadedSystems().Size(), 0u);
    store.UnloadSystem(kHash);
    EXPECT_EQ(store.FindSystem(kHash), nullptr);
    EXPECT_FALSE(store.GetLoadedSystems().Contains(kHash));
}

TEST(GIDataFiles, ASystemCoreWithoutItsImageTakesTheWholeRecordAndALaterKindStartsANewOne)
{
    TemporaryFolder folder;
    WriteSystemFiles(folder.Path(), kHash, TwoPatches());
    // All files are written first and just the image is removed, so the core file itself is sound
    // and the load fails on the image alone.
    std::filesystem::remove(folder.Path() + "/" + GetGIDataFileRelativePath(kHash, "rgb").c_str());
    RadiosityDataStore store;
    LogCapture log;
    EXPECT_TRUE(store.LoadInputWorkspace(folder.Path().c_str(), kHash));
    EXPECT_FALSE(store.LoadSystemCore(folder.Path().c_str(), kHash));
    EXPECT_TRUE(log.HasMessage(std::string("Failed opening GI file at relative path: '") +
                               GetGIDataFileRelativePath(kHash, "rgb").c_str() + "'"));
    // The failed core load takes the input workspace with it, though that had loaded well.
    EXPECT_EQ(store.FindSystem(kHash), nullptr);
    // The new record holds the material data only; the input workspace does not come back unless
    // it is loaded again.
    EXPECT_TRUE(store.LoadClusterAlbedo(folder.Path().c_str(), kHash));
    RadiosityData* data = store.FindSystem(kHash);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->materialData, nullptr);
    EXPECT_EQ(data->inputWorkspace, nullptr);
    // Material data alone does not list the system as newly loaded.
    EXPECT_FALSE(store.GetNewlyLoadedSystems().Contains(kHash));
    // Without a core, material data alone makes no buffers.
    EXPECT_EQ(data->GetAlbedoBuffer(), nullptr);
    EXPECT_EQ(data->albedoTextureData, nullptr);
    EXPECT_EQ(data->dynamicMaterialWorkspace, nullptr);
}

TEST(GIDataFiles, FramingFaultsGiveTheKitsMessageThenTheReadersAndAShortPayloadIsCorrupt)
{
    TemporaryFolder folder;
    const std::string core = folder.Path() + "/" + GetGIDataFileRelativePath(kHash, "rsc.neo").c_str();
    const std::string relative = GetGIDataFileRelativePath(kHash, "rsc.neo").c_str();
    // Sends the kit's messages to the engine's log, where LogCapture can see them. The handler is
    // global to the kit, so it is taken off again at the end of the test.
    gisolver::SetLogHandler(&LogGeoMessage);
    struct Case
    {
        const char* name;
        uint32_t magic;
        uint32_t version;
        int32_t blockLength;
        const char* kitMessage;
    } cases[] = {
        {"wrong magic", 0x12345678u, gisolver::kRadSystemCoreVersion, 0, "ReadRadSystemCore failed : invalid data format"},
        {"other version", gisolver::kGeoMagic, 36, 0, nullptr},
        {"payload past the end", gisolver::kGeoMagic, gisolver::kRadSystemCoreVersion, 64,
         "ReadRadSystemCore failed : corrupt data"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bytes;
        Append(bytes, row.magic);
        Append(bytes, row.version);
        // The 48 bytes between the version and the first block are zero; the cases fail on the
        // magic, the version or the block length, not on these.
        bytes.resize(bytes.size() + 48, 0);
        Append(bytes, uint16_t(1));
        Append(bytes, uint16_t(5));
        // The length promises a payload but the file ends right here, so 64 bytes can't be read.
        // The first two cases fail before they get this far.
        Append(bytes, row.blockLength);
        WriteFile(core, bytes);
        LogCapture log;
        gisolver::RadSystemCore* read = nullptr;
        EXPECT_FALSE(ReadRadSystemCoreFile(read, folder.Path().c_str(), kHash, -1, false));
        EXPECT_EQ(read, nullptr);
        EXPECT_TRUE(log.HasMessage("Failed reading from: '" + relative + "'.\n"));
        // For a case without a kit message both sides are false and this line proves nothing, so
        // the next one checks that the kit did not complain about the format.
        EXPECT_EQ(row.kitMessage != nullptr && log.HasMessage(row.kitMessage), row.kitMessage != nullptr);
        EXPECT_FALSE(log.HasMessage("invalid data format") && row.kitMessage == nullptr);
    }
    gisolver::SetLogHandler(nullptr);
}

TEST(GIDataFiles, TheSystemCoreKeepsSectionFourAndPassesOverTheOtherOptionalBlocks)
{
    std::vector<uint8_t> bytes;
    Append(bytes, gisolver::kGeoMagic);
    Append(bytes, gisolver::kRadSystemCoreVersion);
    bytes.resize(bytes.size() + 48, 0);
    // Each block is two 16-bit words, a 32-bit length and that many bytes. Block 0 is empty, and
    // blocks 1 to 3 carry 8 bytes filled with their own number.
    for (int block = 0; block < 4; ++block)
    {
        Append(bytes, uint16_t(block));
        Append(bytes, uint16_t(5));
        Append(bytes, int32_t(block == 0 ? 0 : 8));
        if (block != 0)
            bytes.resize(bytes.size() + 8, uint8_t(block));
    }
    gisolver::GeoMemoryStream stream(bytes);
    // Only section 4 is asked for, so the reader has to use the lengths of the other optional
    // blocks to step over their payloads.
    gisolver::RadSystemCore* core = gisolver::ReadRadSystemCore(stream, gisolver::kSection4);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->m_RadiosityPrecomp.m_DataStart, nullptr) << "a block of length 0 has no payload";
    EXPECT_EQ(core->m_ClusterPrecomp.m_DataStart, nullptr) << "section 8 passed over";
    ASSERT_NE(core->m_OutputPrecomp.m_DataStart, nullptr);
    // The 2 is the fill of the third block. Stepping over the second one by a wrong length would
    // give another value here.
    EXPECT_EQ(static_cast<uint8_t*>(core->m_OutputPrecomp.m_DataStart)[0], 2);
    EXPECT_EQ(core->m_DebugData.m_DataStart, nullptr) << "section 1 passed over";
    gisolver::ReleaseRadSystemCore(core);
}

TEST(GIDataFiles, ThePagedStreamServesSmallReadsFromItsPageAndReadsAcrossPagesDirectly)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/pages";
    std::vector<uint8_t> bytes(8192);
    // Neighbouring bytes differ, so a read that is off by a few bytes shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    WriteFile(path, bytes);
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    FenraGeoStream stream(file);
    uint8_t got[4] = {};
    // Elements of size 0 give a count of 0 and leave the position alone.
    EXPECT_EQ(stream.Read(got, 0, 4), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.Read(got, 2, 1), 1u);
    EXPECT_FALSE(stream.IsEof()) << "from the page";
    // Bytes 4094 to 4097 lie on both sides of the 4096 boundary. The checks of the first and the
    // last byte below take one from each side.
    stream.SetPosition(4094);
    EXPECT_EQ(stream.Read(got, 4, 1), 1u);
    EXPECT_TRUE(stream.IsEof()) << "across two pages: straight from the file";
    EXPECT_EQ(got[0], uint8_t(4094 * 7));
    EXPECT_EQ(got[3], uint8_t(4097 * 7));
    // Only 2 of the 4 bytes exist. The result counts whole elements, so it is 0 and not a partial
    // read.
    stream.SetPosition(8190);
    EXPECT_EQ(stream.Read(got, 4, 1), 0u);
    EXPECT_FALSE(stream.IsOk()) << "past the end";
    file.Close();
}

TEST(GIDataFiles, ThePagedStreamRefusesPositionsAndSizesWhoseSumsWouldWrap)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/pages";
    WriteFile(path, std::vector<uint8_t>(16, 3));
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    uint8_t got[4] = {};
    // Adding the 4 bytes wraps these positions round to 3 and 1, which lie inside the 16-byte file
    // and the page already held. A plain check of the sum against the end would let them through.
    for (const uint64_t position : {UINT64_MAX, UINT64_MAX - 2})
    {
        // A new stream for each position, so that the failure of one round does not carry over to
        // the next.
        FenraGeoStream stream(file);
        EXPECT_EQ(stream.Read(got, 1, 1), 1u) << "the first page is held";
        stream.SetPosition(position);
        EXPECT_EQ(stream.Read(got, 4, 1), 0u) << position;
        EXPECT_FALSE(stream.IsOk());
    }
    FenraGeoStream stream(file);
    // 2^62 x 8 is 2^65, which wraps to 0 in 64 bits and would look like a read of nothing.
    EXPECT_EQ(stream.Read(got, size_t(1) << 62, 8), 0u) << "a size times a count past 64 bits";
    EXPECT_FALSE(stream.IsOk());
    file.Close();
}

TEST(GIDataFiles, AProbePositionsFileShortOfItsCountFails)
{
    TemporaryFolder folder;
    std::vector<uint8_t> bytes;
    // The count says ten positions, but only nine of 16 bytes each follow.
    Append(bytes, uint32_t(10));
    bytes.resize(bytes.size() + 9 * 16, 0);
    WriteFile(folder.Path() + "/" + GetGIDataFileRelativePath(kHash, "pos").c_str(), bytes);
    ProbeSetPositions* positions = nullptr;
    LogCapture log;
    EXPECT_FALSE(ReadProbeSetPositionsFile(positions, folder.Path().c_str(), kHash, false));
    EXPECT_EQ(positions, nullptr);
    EXPECT_TRUE(log.HasMessage("Failed reading from:"));
}

TEST(HashList, DiffsIgnoreOrderErasingKeepsTheRestAndTheContentHashFollowsTheSortedHashes)
{
    const Hash128 a(1, 0), b(2, 0), c(3, 0);
    HashList first, second;
    // Another order and a second a, yet the two lists count as the same set.
    for (const Hash128& hash : {c, a, b, a})
        first.Add(hash);
    for (const Hash128& hash : {a, b, c})
        second.Add(hash);
    dynamic_array<Hash128> added(kMemTempAlloc), removed(kMemTempAlloc);
    EXPECT_EQ(DiffHashLists(first, second, added, removed), 0);
    EXPECT_EQ(first.Size(), 3u) << "duplicates dropped";
    second.Erase(b);
    second.Add(Hash128(4, 0));
    // The result is the number of added and removed hashes together. Added means present in the
    // second list only, here 4, and removed means present in the first only, here b.
    EXPECT_EQ(DiffHashLists(first, second, added, removed), 2);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], Hash128(4, 0));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], b);
    HashList one;
    one.Add(a);
    const Hash128 before = one.GetContentHash();
    one.Erase(b);
    EXPECT_EQ(one.GetContentHash(), before) << "erasing an absent hash changes nothing";
    one.Erase(a);
    EXPECT_EQ(one.Size(), 0u);
    // An empty list hashes to the zero hash, whatever it held before.
    EXPECT_EQ(one.GetContentHash(), Hash128());
}

TEST(RadiosityDataStore, TextureDataIsHalfTheOutputWithFourAndEightBytesPerTexel)
{
    TemporaryFolder folder;
    gisolver::RadiosityData data = TwoPatches();
    // An odd width shows the rounding: 129 halves down to 64, and 64 x 32 texels give 8192 bytes
    // of albedo at four bytes each and 16384 of emissive at eight.
    data.outputWidth = 129;
    data.outputHeight = 64;
    data.texelPatches.assign(129 * 64, 0);
    WriteSystemFiles(folder.Path(), kHash, data);
    RadiosityDataStore store;
    // The visibility file is not loaded here, as the texture data does not need it.
    ASSERT_TRUE(store.LoadInputWorkspace(folder.Path().c_str(), kHash));
    ASSERT_TRUE(store.LoadSystemCore(folder.Path().c_str(), kHash));
    ASSERT_TRUE(store.LoadClusterAlbedo(folder.Path().c_str(), kHash));
    RadiosityData* record = store.FindSystem(kHash);
    ASSERT_NE(record->GetAlbedoTextureData(), nullptr);
    int32_t width = 0, height = 0;
    record->GetTextureDataSize(width, height);
    EXPECT_EQ(width * height * 4, 8192);
    EXPECT_EQ(width * height * 8, 16384);
    // Index 16383 is the last byte of the emissive data, so the buffer has its full size and
    // starts out black to the end.
    EXPECT_EQ(record->PeekEmissiveTextureData()[16383], 0);
}

TEST(FenraGPUTexture, TheTextureOwnsItsUpdaterWhichAnswersItsFormatAndPlace)
{
    EXPECT_EQ(CreateFenraGPUTexture(nullptr), nullptr);
    uint8_t image[64 * 16 * 4] = {};
    // A system at (16, 8) in a 64-texel-wide RGBA atlas.
    uint8_t* texels = image + 8 * 256 + 16 * 4;
    FenraGPUTexture* texture =
        CreateFenraGPUTexture(CreateFenraGPUTextureUpdater(gisolver::kTextureFormatRGB9E5, 256, texels, 8, 4, 1, 0));
    ASSERT_NE(texture, nullptr);
    gisolver::IGpuTextureUpdater* updater = texture->GetUpdater();
    // The updater hands back the pointer it was given and makes no copy, so the image stays the
    // caller's and has to outlive the texture.
    EXPECT_EQ(updater->GetTexels(), texels);
    EXPECT_EQ(updater->GetRowPitch(), 256);
    EXPECT_FALSE(updater->HasTextureFormat(gisolver::kTextureFormatRGBA8));
    EXPECT_TRUE(updater->HasTextureFormat(gisolver::kTextureFormatRGB9E5));
    EXPECT_EQ(updater->GetSliceIndex(), 0);
    EXPECT_TRUE(updater->IsReady());
    // Frees the updater along with the texture, so the pointer taken above must not be used after
    // this.
    texture->Release();
}

TEST(LightSet, TwoEntriesOfOneLightHashKeepOneAndHashAsThatHashAlone)
{
    const Hash128 light(7, 7), other(9, 9);
    LightSet twice, once;
    twice.Add(light, 11);
    twice.Add(other, 12);
    twice.Add(light, 13);
    // The other order and other instance IDs are deliberate: the equal content hash below shows
    // that neither counts, nor does the dropped duplicate.
    once.Add(other, 20);
    once.Add(light, 21);
    EXPECT_EQ(twice.Get().size(), 2u);
    ASSERT_NE(twice.Find(light), nullptr);
    EXPECT_EQ(twice.Find(light)->instanceID, 11) << "the first entry of the hash stays";
    EXPECT_EQ(twice.Find(Hash128(1, 1)), nullptr);
    EXPECT_EQ(twice.GetContentHash(), once.GetContentHash()) << "instance ids do not enter";
    LightSet empty;
    EXPECT_EQ(empty.GetContentHash(), Hash128());
}
