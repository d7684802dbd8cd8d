/*
 * Turns a scene's "realtimeGI" request into precomputed radiosity data files and the scene records
 * that name them. Renderers are grouped into one system per realtime lightmap index, laid out in
 * an atlas, rasterized into surface patches, and then joined by rays and by light probe weights.
 * PrecomputedSystem carries the state between the steps, and its vectors are tied together by
 * patch, texel, renderer or triangle index. Every system must be laid out and have its patches
 * built before the first ray is cast, because the rays run against the triangles of the whole
 * scene. The document is changed only after the last check that can fail.
 */
#include "Tools/DataBuilder/RealtimeGIPrecompute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Platform/GISolver/FormFactors.h"
#include "Platform/GISolver/GeoData.h"
#include "Platform/GISolver/Occluders.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Tools/DataBuilder/SceneSurfaces.h"

namespace
{
// Pi for the probe weights in WriteProbeSetFiles.
constexpr float kFormFactorPi = 3.14159265f;
constexpr int kDefaultAtlasSize = 32;
// Side of a patch's block of texels: with 2, a patch gathers at most 2 x 2 different texels of one
// renderer.
constexpr int kDefaultPatchTexels = 2;
// Probe weights below this are left out.
constexpr float kSmallestFormFactor = 1e-5f;

// Both halves start from the same seed, and SpookyHash overwrites them with the result, so they
// serve as input and output.
Hash128 HashOf(const void* bytes, size_t size, uint64_t seed)
{
    uint64_t first = seed, second = seed;
    SpookyHash::Hash128(bytes, size, &first, &second);
    return Hash128(first, second);
}

// Gives identifiers made from the scene's path and an index or id. They stay the same from build
// to build as long as that text does, whatever the geometry.
Hash128 HashOfText(const std::string& text)
{
    return HashOf(text.data(), text.size(), 0);
}

// One renderer within a system. The object and mesh are borrowed: both must outlive the system,
// since the mesh is read again for the probes and the object's description is written to at the
// end.
struct SystemRenderer
{
    int64_t id = 0;
    const BakeSceneObject* object = nullptr;
    const Mesh* mesh = nullptr;
    Matrix4x4f world;
    // Where its lightmap UVs lie in the system (x, y scale, z, w offset).
    float scaleOffset[4] = {1, 1, 0, 0};
    // Hash of the scene's path and the renderer's id. It goes into the scene mapping and also
    // serves as the material's guid in the albedo data, so both must come from this one value.
    Hash128 instanceHash;
};

// Running totals for one patch while its texels arrive. BuildPatches divides the point and uv by
// the number of texelPoints and normalizes the normal, but keeps the area as a sum. An entry is
// made only when a texel is at hand, so that divisor is at least 1.
struct PatchSum
{
    Vector3f point{0, 0, 0};
    Vector3f normal{0, 0, 0};
    float u = 0.0f;
    float v = 0.0f;
    float area = 0.0f;
    std::vector<Vector3f> texelPoints;
    // Index of the renderer in its system, which doubles as the material index.
    uint32_t material = 0;
};

rapidjson::Value HashValue(const Hash128& hash, rapidjson::Document::AllocatorType& allocator)
{
    // Static because StringRef stores only a pointer to the name: the names must live as long as
    // the document does.
    static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                           "bytes[6]", "bytes[7]", "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                           "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    rapidjson::Value value(rapidjson::kObjectType);
    for (int i = 0; i < 16; ++i)
        value.AddMember(rapidjson::StringRef(kNames[i]), int(hash.bytes[i]), allocator);
    return value;
}

// Takes scale in x and y and offset in z and w, the order of SystemRenderer::scaleOffset.
rapidjson::Value VectorValue(const float values[4], rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value(rapidjson::kObjectType);
    value.AddMember("x", values[0], allocator);
    value.AddMember("y", values[1], allocator);
    value.AddMember("z", values[2], allocator);
    value.AddMember("w", values[3], allocator);
    return value;
}

// Sets one entry of an object's "fields", making "fields" itself if the description has none and
// replacing an entry of the same name. The value is taken over by move, since RapidJSON values
// cannot be copied implicitly; the name is copied into the allocator.
void SetField(rapidjson::Value& description, const char* name, rapidjson::Value value,
              rapidjson::Document::AllocatorType& allocator)
{
    if (!description.HasMember("fields"))
        description.AddMember("fields", rapidjson::Value(rapidjson::kObjectType), allocator);
    rapidjson::Value& fields = description["fields"];
    if (fields.HasMember(name))
        fields[name] = value;
    else
        fields.AddMember(rapidjson::Value(name, allocator), value, allocator);
}

// Collects what a writer puts out as a byte vector of its own, so the structures the writer read
// from may be released afterwards.
std::vector<uint8_t> StreamBytes(const std::function<bool(gisolver::IGeoStream&)>& write)
{
    gisolver::GeoMemoryStream stream;
    write(stream);
    return stream.Bytes();
}

// The system of one atlas: its renderers laid out in a grid of cells, each inside a one-texel border.
struct PrecomputedSystem
{
    int atlasIndex = 0;
    std::vector<SystemRenderer> renderers;
    gisolver::RadiosityData data;
    // Each patch's surface area.
    std::vector<float> areas;
    // For each patch, its mean uv in the atlas and the index of its renderer; CastHemisphereRays
    // groups the patches by that index.
    std::vector<gisolver::SystemPatchMaterial> materials;
    // For each texel, the index of the renderer whose cell it lies in, border included, or -1
    // outside the used cells.
    std::vector<int32_t> charts;
    // The texel points of each patch, from which its rays leave, and the renderer of each of data.occluders.
    std::vector<std::vector<Vector3f>> rayOrigins;
    std::vector<uint32_t> rendererOfTriangle;
};

// Gives each renderer a square cell, filled row by row. For example, 5 renderers in a 32 texel
// atlas need 3 columns, so a cell is 10 texels wide and the scale is 8 / 32 = 0.25. Renderer 4
// sits in column 1, row 1, with offset 11 / 32: its UVs from 0 to 1 span texels 11 to 18, leaving
// 10 and 19 as its border. Must run before BuildPatches, which reads both scaleOffset and charts.
void LayOut(PrecomputedSystem& system, int atlasSize)
{
    const int count = int(system.renderers.size());
    // The smallest square grid that holds them all; the maximum keeps the division below valid
    // when there are no renderers.
    const int columns = std::max(1, int(std::ceil(std::sqrt(float(count)))));
    const int cell = atlasSize / columns;
    for (int i = 0; i < count; ++i)
    {
        SystemRenderer& renderer = system.renderers[size_t(i)];
        const int column = i % columns, row = i / columns;
        renderer.scaleOffset[0] = renderer.scaleOffset[1] = float(cell - 2) / float(atlasSize);
        renderer.scaleOffset[2] = float(column * cell + 1) / float(atlasSize);
        renderer.scaleOffset[3] = float(row * cell + 1) / float(atlasSize);
    }
    // Each texel belongs to the chart of its cell, so that dilation stays inside one renderer.
    system.charts.assign(size_t(atlasSize) * size_t(atlasSize), -1);
    for (int y = 0; y < atlasSize; ++y)
        for (int x = 0; x < atlasSize; ++x)
        {
            // The maximum avoids dividing by zero when the grid has more columns than the atlas
            // has texels.
            const int index = (y / std::max(1, cell)) * columns + x / std::max(1, cell);
            // The division can leave a strip at the right and top (texels 30 and 31 in a 32 texel
            // atlas with cells of 10), and the last cells may have no renderer. Both keep -1.
            if (x < cell * columns && y < cell * columns && index < count)
                system.charts[size_t(y) * size_t(atlasSize) + size_t(x)] = index;
        }
}

// Form factors and sky by rays from each patch's texels (FormFactors.h) against the triangles of every
// system of the scene, the system's own from firstTriangle on: a hit belongs to the nearest patch of the
// renderer it lands on, and another system's surface only stops the ray.
void CastHemisphereRays(PrecomputedSystem& system, const std::vector<Vector3f>& sceneTriangles, size_t firstTriangle)
{
    gisolver::RadiosityData& data = system.data;
    const uint32_t patches = data.PatchCount();
    // Sorting the patches by renderer first means a hit is compared only with the patches of the
    // renderer it landed on, so it cannot be credited to a closer patch of a neighbouring object.
    std::vector<std::vector<uint32_t>> patchesOfRenderer(system.renderers.size());
    for (uint32_t j = 0; j < patches; ++j)
        patchesOfRenderer[system.materials[j].material].push_back(j);
    // Answers with a patch index, or with the patch count as the sign for no patch. That covers
    // hits on other systems and on a renderer that has no patches.
    const auto patchAt = [&](const gisolver::RayHit& hit) {
        // Below firstTriangle this unsigned difference wraps around, which is why the next
        // condition tests the range before the result is used as an index. With firstTriangle 14
        // and 6 own triangles, hit 15 becomes 1, while hits 3 and 20 belong to other systems.
        const size_t own = size_t(hit.triangle) - firstTriangle;
        if (size_t(hit.triangle) < firstTriangle || own >= system.rendererOfTriangle.size())
            return patches;
        uint32_t nearest = patches;
        float nearestSquared = 0.0f;
        for (uint32_t j : patchesOfRenderer[system.rendererOfTriangle[own]])
        {
            const Vector3f offset = data.positions[j] - hit.point;
            const float squared = Dot(offset, offset);
            if (nearest == patches || squared < nearestSquared)
            {
                nearest = j;
                nearestSquared = squared;
            }
        }
        return nearest;
    };
    gisolver::CastFormFactors(system.rayOrigins, sceneTriangles, patchAt, data);
}

// Rasterizes each renderer into the atlas and merges its texels into patches, then fills
// texelPatches, the arrays indexed by patch, and the system's occluding triangles. It appends to
// those arrays, so it must run once on a fresh system, after LayOut.
void BuildPatches(PrecomputedSystem& system, int atlasSize, int patchTexels)
{
    gisolver::RadiosityData& data = system.data;
    data.outputWidth = atlasSize;
    data.outputHeight = atlasSize;
    // -1 marks a texel without a patch.
    data.texelPatches.assign(size_t(atlasSize) * size_t(atlasSize), -1);
    std::map<std::tuple<size_t, int, int>, size_t> patchOf;
    std::vector<PatchSum> sums;
    std::vector<std::pair<size_t, size_t>> texelToPatch;
    for (size_t r = 0; r < system.renderers.size(); ++r)
    {
        const SystemRenderer& renderer = system.renderers[r];
        RasterizeSurface(*renderer.mesh, renderer.world, renderer.scaleOffset, atlasSize, atlasSize,
                         [&](const SurfaceTexel& texel) {
                             // The renderer is part of the key, so a block of texels that
                             // straddles two cells yields a separate patch for each. With
                             // patchTexels 2, texels 10 and 11 fall in block 5 and texel 12 starts
                             // block 6.
                             const auto key = std::make_tuple(r, texel.x / patchTexels, texel.y / patchTexels);
                             auto found = patchOf.find(key);
                             if (found == patchOf.end())
                             {
                                 // The patch's number is its place in sums, given in order of
                                 // first appearance. The final loop over sums keeps that order,
                                 // which makes the numbers in texelPatches valid for
                                 // data.positions and the other patch arrays.
                                 found = patchOf.emplace(key, sums.size()).first;
                                 sums.push_back(PatchSum());
                                 sums.back().material = uint32_t(r);
                             }
                             PatchSum& sum = sums[found->second];
                             sum.point = sum.point + texel.point;
                             sum.normal = sum.normal + texel.normal;
                             // Half a texel is added to take the texel's centre: texel 11 of 32
                             // counts as 11.5 / 32.
                             sum.u += (float(texel.x) + 0.5f) / float(atlasSize);
                             sum.v += (float(texel.y) + 0.5f) / float(atlasSize);
                             sum.area += texel.area;
                             sum.texelPoints.push_back(texel.point);
                             texelToPatch.emplace_back(size_t(texel.y) * size_t(atlasSize) + size_t(texel.x), found->second);
                         });
    }
    // If a texel was reported more than once, the last report decides whose light it shows, though
    // every report has counted in its patch's sums.
    for (const auto& [texel, patch] : texelToPatch)
        data.texelPatches[texel] = int32_t(patch);
    // Border texels show their neighbour's patch, so that filtering at a chart's edge finds light.
    const std::vector<int32_t> covered = data.texelPatches;
    for (int y = 0; y < atlasSize; ++y)
        for (int x = 0; x < atlasSize; ++x)
        {
            const size_t at = size_t(y) * size_t(atlasSize) + size_t(x);
            // The test on the texel itself skips covered texels and ends both loops at the first
            // neighbour found.
            for (int dy = -1; dy <= 1 && data.texelPatches[at] < 0; ++dy)
                for (int dx = -1; dx <= 1 && data.texelPatches[at] < 0; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= atlasSize || ny >= atlasSize)
                        continue;
                    const size_t neighbour = size_t(ny) * size_t(atlasSize) + size_t(nx);
                    // Only a neighbour in the same cell counts, or light would bleed from one
                    // renderer into the next one's border.
                    if (covered[neighbour] >= 0 && system.charts[neighbour] == system.charts[at])
                        data.texelPatches[at] = covered[neighbour];
                }
        }
    // These five arrays must grow together: position, normal, area, material and ray origins of a
    // patch are found under the same index.
    for (const PatchSum& sum : sums)
    {
        const float count = float(sum.texelPoints.size());
        data.positions.push_back(sum.point / count);
        data.normals.push_back(Normalize(sum.normal));
        system.areas.push_back(sum.area);
        system.materials.push_back({sum.u / count, sum.v / count, sum.material});
        system.rayOrigins.push_back(sum.texelPoints);
    }
    for (size_t r = 0; r < system.renderers.size(); ++r)
    {
        CollectWorldTriangles(*system.renderers[r].mesh, system.renderers[r].world, data.occluders);
        // The triangles are appended as three points each, and resize gives the new entries alone
        // the value r. If the first renderer has 12 triangles and the second 2, entries 0 to 11
        // hold 0 and entries 12 and 13 hold 1. This must follow each collection directly, or
        // triangles would be credited to the wrong renderer.
        system.rendererOfTriangle.resize(data.occluders.size() / 3, uint32_t(r));
    }
}

using DataFileContents = std::vector<std::pair<const char*, std::vector<uint8_t>>>;

// The data's hash names its files (by extension): the hash of all of them together.
void AddDataFiles(DataFileContents& contents, const std::string& folder, Hash128& dataHash,
                  std::vector<BuiltDataFile>& files)
{
    std::vector<uint8_t> all;
    // The bytes are joined in the order of the list, so reordering the contents changes the hash
    // and every file name. This pass must come before the one below, which moves the bytes out.
    for (const auto& [extension, bytes] : contents)
        all.insert(all.end(), bytes.begin(), bytes.end());
    dataHash = HashOf(all.data(), all.size(), 0);
    for (auto& [extension, bytes] : contents)
        files.push_back({folder + "/" + GetGIDataFileRelativePath(dataHash, extension).c_str(), std::move(bytes)});
}

// Encodes one system into its set of files and returns their common hash in dataHash. Needs the
// finished result of CastHemisphereRays, since the encoders read the system's data.
void WriteSystemFiles(const PrecomputedSystem& system, const Hash128& guid, const std::string& folder,
                      Hash128& dataHash, std::vector<BuiltDataFile>& files)
{
    gisolver::InputWorkspace workspace;
    gisolver::EncodeInputWorkspace(guid, system.data, workspace);
    gisolver::RadSystemCore core;
    gisolver::EncodeRadSystemCore(guid, system.data, core);
    gisolver::ClusterAlbedoWorkspaceMaterialData materials;
    std::vector<Hash128> materialGuids;
    // Same order as system.renderers, because a patch's material number is an index into this
    // list.
    for (const SystemRenderer& renderer : system.renderers)
        materialGuids.push_back(renderer.instanceHash);
    gisolver::EncodeClusterAlbedo(guid, system.materials, materialGuids, materials);
    const std::vector<uint8_t> visibility = gisolver::EncodeVisibility(system.data);
    // Reference counted, hence the Release below once the image has been saved to bytes.
    gisolver::GeoRGBXTexture* rgbx = gisolver::GeoRGBXTexture::Create();
    rgbx->SetSize(system.data.outputWidth, system.data.outputHeight);
    // The precomputed image: each texel in its chart's colour.
    for (size_t texel = 0; texel < system.charts.size(); ++texel)
        rgbx->Texels()[texel] =
            system.charts[texel] < 0 ? 0xFF000000u : 0xFF000000u | (uint32_t(system.charts[texel] + 1) * 0x9E3779u & 0xFFFFFFu);

    DataFileContents contents = {
        {"iws.neo", StreamBytes([&](gisolver::IGeoStream& s) { return gisolver::WriteInputWorkspace(s, workspace); })},
        {"vis", StreamBytes([&](gisolver::IGeoStream& s) {
             return gisolver::WriteVisibilityData(s, visibility.data(), int32_t(visibility.size()));
         })},
        {"rsc.neo", StreamBytes([&](gisolver::IGeoStream& s) { return gisolver::WriteRadSystemCore(s, core); })},
        {"caw", StreamBytes([&](gisolver::IGeoStream& s) {
             return gisolver::WriteClusterAlbedoWorkspaceMaterialData(s, materials);
         })},
        {"rgb", StreamBytes([&](gisolver::IGeoStream& s) { return rgbx->Save(s); })},
        {"ecm", StreamBytes([&](gisolver::IGeoStream& s) {
             // Width and height come first, then one 32-bit chart index per texel, with -1 where
             // there is none.
             const int32_t size[2] = {system.data.outputWidth, system.data.outputHeight};
             return s.Write(size, 4, 2) == 2 && s.Write(system.charts.data(), 4, system.charts.size()) == system.charts.size();
         })},
    };
    // Everything has been written to the byte vectors in contents by now, so the encoded blocks
    // can go.
    rgbx->Release();
    workspace.m_InputWorkspacePrecomp.Release();
    workspace.m_LightingData.Release();
    workspace.m_ClusterData.Release();
    core.m_RadiosityPrecomp.Release();
    materials.m_ClusterMaterials.Release();
    materials.m_MaterialGuids.Release();
    AddDataFiles(contents, folder, dataHash, files);
}
// One probe set over every light probe: each probe gathers from every patch of every system that faces it and
// that it sees, with the patch's solid angle as its weight and the way to it as the light's direction.
void WriteProbeSetFiles(const std::vector<Vector3f>& probes, const std::vector<const PrecomputedSystem*>& systems,
                        const std::vector<Hash128>& systemGuids, const Hash128& guid, const std::string& folder,
                        Hash128& dataHash, std::vector<BuiltDataFile>& files)
{
    // Triangles of all systems together, so that a wall in one system hides another system's
    // patches from a probe.
    std::vector<Vector3f> triangles;
    for (const PrecomputedSystem* system : systems)
        for (const SystemRenderer& renderer : system->renderers)
            CollectWorldTriangles(*renderer.mesh, renderer.world, triangles);
    gisolver::ProbeSet set;
    set.guid = guid;
    set.systems = systemGuids;
    // Probe p owns the samples from rowStart[p] up to, but not including, rowStart[p + 1]. The
    // leading 0 makes one entry more than there are probes, and a probe that sees nothing repeats
    // the previous value.
    set.rowStart.push_back(0);
    for (const Vector3f& probe : probes)
    {
        for (size_t s = 0; s < systems.size(); ++s)
        {
            const gisolver::RadiosityData& data = systems[s]->data;
            for (uint32_t j = 0; j < data.PatchCount(); ++j)
            {
                const Vector3f toPatch = data.positions[j] - probe;
                const float squared = Dot(toPatch, toPatch);
                // A patch practically at the probe has no usable direction, and the divisions by
                // distance below would fail.
                if (squared < 1e-10f)
                    continue;
                const float distance = std::sqrt(squared);
                // Positive when the patch's normal points towards the probe; the minus is there
                // because toPatch runs the other way.
                const float cosine = -Dot(data.normals[j], toPatch) / distance;
                const float area = systems[s]->areas[j];
                // The patch's area in the divisor keeps the weight below 1 however close the probe
                // comes, where area over squared distance alone would grow without bound. A patch
                // of area 1 facing the probe weighs 1 / (3.14 + 1) = 0.24 at distance 1 and 1 /
                // (12.57 + 1) = 0.07 at distance 2.
                const float weight = cosine * area / (kFormFactorPi * squared + area);
                // The cheap tests come first, so that the search through all triangles runs only
                // for patches that would count. The segment starts slightly off the surface, or
                // the patch's own triangle could block it.
                if (cosine <= 0.0f || weight < kSmallestFormFactor ||
                    gisolver::SegmentBlocked(data.positions[j] + data.normals[j] * 1e-3f, probe, triangles))
                    continue;
                // The system number is a place in systems, so systemGuids must list the same
                // systems in the same order.
                set.samples.push_back({uint32_t(s), j, weight, toPatch / distance});
            }
        }
        set.rowStart.push_back(uint32_t(set.samples.size()));
    }
    gisolver::RadProbeSetCore core;
    gisolver::EncodeRadProbeSetCore(set, core);
    DataFileContents contents = {
        {"rpc.neo", StreamBytes([&](gisolver::IGeoStream& s) { return gisolver::WriteRadProbeSetCore(s, core); })},
        {"pos", StreamBytes([&](gisolver::IGeoStream& s) {
             // The probe count, then four floats for each probe, the fourth being zero: 4 + 16 x
             // count bytes.
             const uint32_t count = uint32_t(probes.size());
             bool written = s.Write(&count, 4, 1) == 1;
             for (const Vector3f& probe : probes)
             {
                 const float record[4] = {probe.x, probe.y, probe.z, 0.0f};
                 written = written && s.Write(record, 4, 4) == 4;
             }
             return written;
         })},
    };
    core.m_ProbeSetPrecomp.Release();
    core.m_EntireProbeSetPrecomp.Release();
    AddDataFiles(contents, folder, dataHash, files);
}

// The positions of the light probes the lightmap settings refer to (none without them).
rapidjson::Value* SceneLightProbes(const BakeSceneObject& settings, const SceneIndex& scene,
                                   std::vector<Vector3f>& positions)
{
    const BakeSceneObject* probes = scene.Find(LocalReference(SceneField(settings, "m_LightProbes")));
    if (probes == nullptr || std::strcmp(SceneClassName(*probes), "LightProbes") != 0)
        return nullptr;
    if (const rapidjson::Value* list = SceneField(*probes, "m_Positions"); list != nullptr && list->IsArray())
        for (const rapidjson::Value& position : list->GetArray())
        {
            const rapidjson::Value* x = JsonMember(position, "x");
            const rapidjson::Value* y = JsonMember(position, "y");
            const rapidjson::Value* z = JsonMember(position, "z");
            // A coordinate that is missing or not a number becomes 0; the probe is kept, so later
            // probes keep their indices.
            positions.emplace_back(x != nullptr && x->IsNumber() ? x->GetFloat() : 0.0f,
                                   y != nullptr && y->IsNumber() ? y->GetFloat() : 0.0f,
                                   z != nullptr && z->IsNumber() ? z->GetFloat() : 0.0f);
        }
    // The index holds its descriptions as const, but they lie in the document that
    // PrecomputeRealtimeGI was given to change.
    return const_cast<rapidjson::Value*>(probes->description);
}
}  // namespace

// Returns true without touching anything if no LightmapSettings holds a request. On false, error
// is set, and neither the document nor files has been changed here. The meshes that buildMesh
// returns are kept until the end, so each must stay valid through later calls of it.
bool PrecomputeRealtimeGI(rapidjson::Document& document, const std::function<const Mesh*(int64_t)>& buildMesh,
                          const std::string& scenePath, std::vector<BuiltDataFile>& files, std::string& error)
{
    rapidjson::Value& descriptions = document["objects"];
    rapidjson::Value* settings = nullptr;
    for (rapidjson::Value& description : descriptions.GetArray())
        if (description.IsObject() && description.HasMember("class") && description["class"].IsString() &&
            std::strcmp(description["class"].GetString(), "LightmapSettings") == 0 && description.HasMember("realtimeGI"))
            settings = &description;
    if (settings == nullptr)
        return true;
    const rapidjson::Value& request = (*settings)["realtimeGI"];
    const rapidjson::Value* atlasValue = JsonMember(request, "atlasSize");
    const rapidjson::Value* patchValue = JsonMember(request, "patchTexels");
    // A missing value, or one that is not an integer, gives the default; an integer out of range
    // is an error below.
    const int atlasSize = atlasValue != nullptr && atlasValue->IsInt() ? atlasValue->GetInt() : kDefaultAtlasSize;
    const int patchTexels = patchValue != nullptr && patchValue->IsInt() ? patchValue->GetInt() : kDefaultPatchTexels;
    if (!request.IsObject() || atlasSize < 4 || atlasSize > 1024 || patchTexels < 1 || patchTexels > atlasSize)
    {
        error = "\"realtimeGI\" gives the atlases' \"atlasSize\" (4 to 1024 texels) and the patches' \"patchTexels\"";
        return false;
    }
    if (scenePath.empty())
    {
        error = "realtime GI needs the scene's path in the build settings (its GI data folder follows it)";
        return false;
    }
    const std::string folder = GetGIDataFolder(scenePath.c_str()).c_str();

    // Ordered by id, so a system's renderers take their cells in the order of their ids, whatever
    // their order in the document. The entries point at elements of the "objects" array, which
    // therefore must not grow or be reordered while they are in use.
    std::map<int64_t, BakeSceneObject> objects;
    for (rapidjson::Value& description : descriptions.GetArray())
        if (description.IsObject() && description.HasMember("id") && description["id"].IsInt64())
            objects[description["id"].GetInt64()] = BakeSceneObject{&description, nullptr};
    const SceneIndex scene(objects);
    std::map<int, PrecomputedSystem> systems;
    for (const auto& [id, object] : objects)
    {
        if (std::strcmp(SceneClassName(object), "MeshRenderer") != 0)
            continue;
        const rapidjson::Value* index = SceneField(object, "m_LightmapIndexDynamic");
        // Renderers without a usable index take no part: they get no patches and do not block rays
        // either.
        if (index == nullptr || !index->IsInt() || index->GetInt() < 0 || index->GetInt() >= 0xFFFE)
            continue;
        const BakeSceneObject* filter = scene.Component(LocalReference(SceneField(object, "m_GameObject")), "MeshFilter");
        const Mesh* mesh = filter != nullptr ? buildMesh(LocalReference(SceneField(*filter, "m_Mesh"))) : nullptr;
        if (mesh == nullptr || !mesh->HasChannel(kShaderChannelTexCoord1))
        {
            error = "MeshRenderer " + std::to_string(id) + ": a realtime lightmapped renderer needs a mesh of its own "
                    "file with lightmap UVs (\"lightmapUVs\")";
            return false;
        }
        // Renderers with the same index share one system; the first of them creates it.
        PrecomputedSystem& system = systems[index->GetInt()];
        system.atlasIndex = index->GetInt();
        SystemRenderer renderer;
        renderer.id = id;
        renderer.object = &object;
        renderer.mesh = mesh;
        renderer.world = scene.WorldMatrix(object);
        renderer.instanceHash = HashOfText(scenePath + "#renderer " + std::to_string(id));
        system.renderers.push_back(renderer);
    }

    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    rapidjson::Value rendererEntries(rapidjson::kArrayType), systemEntries(rapidjson::kArrayType),
        atlasEntries(rapidjson::kArrayType);
    int expectedAtlas = 0;
    for (auto& [atlasIndex, system] : systems)
    {
        // The map runs in ascending order, so indices 0 and 2 fail at 2, where 1 was expected.
        // This also makes each system's place in the mapping equal to its atlas index.
        if (atlasIndex != expectedAtlas++)
        {
            error = "the realtime lightmap indices of the MeshRenderers are not 0, 1, ... in turn";
            return false;
        }
        LayOut(system, atlasSize);
        BuildPatches(system, atlasSize, patchTexels);
    }
    // Every system's surfaces stop the rays of every other system's patches.
    std::vector<Vector3f> sceneTriangles;
    std::map<int, size_t> firstTriangle;
    for (const auto& [atlasIndex, system] : systems)
    {
        // Counted in triangles, not points, to match the triangle number of a ray's hit. It has to
        // be noted before this system's own points are appended.
        firstTriangle[atlasIndex] = sceneTriangles.size() / 3;
        sceneTriangles.insert(sceneTriangles.end(), system.data.occluders.begin(), system.data.occluders.end());
    }
    for (auto& [atlasIndex, system] : systems)
    {
        CastHemisphereRays(system, sceneTriangles, firstTriangle[atlasIndex]);
        // Names the system by path and index, while dataHash depends on the contents of its files.
        // The probe set refers to the system by this same text further down, so the two must stay
        // alike.
        const Hash128 guid = HashOfText(scenePath + "#system " + std::to_string(atlasIndex));
        Hash128 dataHash;
        WriteSystemFiles(system, guid, folder, dataHash, files);
        const int systemIndex = int(systemEntries.Size());
        rapidjson::Value entry(rapidjson::kObjectType);
        // Taken before this system's renderers are appended below, so index and size describe one
        // unbroken run. If system 0 has 3 renderers and system 1 has 2, system 1 gets index 3 and
        // size 2.
        entry.AddMember("rendererIndex", int(rendererEntries.Size()), allocator);
        entry.AddMember("rendererSize", int(system.renderers.size()), allocator);
        entry.AddMember("atlasIndex", atlasIndex, allocator);
        entry.AddMember("atlasOffsetX", 0, allocator);
        entry.AddMember("atlasOffsetY", 0, allocator);
        entry.AddMember("inputSystemHash", HashValue(guid, allocator), allocator);
        entry.AddMember("radiositySystemHash", HashValue(dataHash, allocator), allocator);
        // PushBack and AddMember move their value and leave the source null, so an entry must be
        // complete before it is handed over.
        systemEntries.PushBack(entry, allocator);
        rapidjson::Value atlas(rapidjson::kObjectType);
        atlas.AddMember("atlasSize", atlasSize, allocator);
        atlas.AddMember("atlasHash", HashValue(HashOfText(scenePath + "#atlas " + std::to_string(atlasIndex)), allocator),
                        allocator);
        atlas.AddMember("firstSystemId", systemIndex, allocator);
        atlasEntries.PushBack(atlas, allocator);
        for (const SystemRenderer& renderer : system.renderers)
        {
            rapidjson::Value reference(rapidjson::kObjectType);
            reference.AddMember("fileID", 0, allocator);
            reference.AddMember("pathID", renderer.id, allocator);
            rapidjson::Value information(rapidjson::kObjectType);
            information.AddMember("renderer", reference, allocator);
            information.AddMember("dynamicLightmapSTInSystem", VectorValue(renderer.scaleOffset, allocator), allocator);
            information.AddMember("systemId", systemIndex, allocator);
            information.AddMember("instanceHash", HashValue(renderer.instanceHash, allocator), allocator);
            rendererEntries.PushBack(information, allocator);
            // The system fills its whole atlas, so the renderer's place in the atlas is its place in the system.
            SetField(*const_cast<rapidjson::Value*>(renderer.object->description), "m_LightmapTilingOffsetDynamic",
                     VectorValue(renderer.scaleOffset, allocator), allocator);
        }
    }
    rapidjson::Value probeSetEntries(rapidjson::kArrayType);
    std::vector<Vector3f> probePositions;
    rapidjson::Value* lightProbes = SceneLightProbes(BakeSceneObject{settings, nullptr}, scene, probePositions);
    // Without probes or systems no probe set is written, and "m_Probesets" stays an empty array.
    if (lightProbes != nullptr && !probePositions.empty() && !systems.empty())
    {
        std::vector<const PrecomputedSystem*> probeSystems;
        std::vector<Hash128> systemGuids;
        for (const auto& [atlasIndex, system] : systems)
        {
            probeSystems.push_back(&system);
            systemGuids.push_back(HashOfText(scenePath + "#system " + std::to_string(atlasIndex)));
        }
        Hash128 probeSetHash;
        WriteProbeSetFiles(probePositions, probeSystems, systemGuids, HashOfText(scenePath + "#probes"), folder,
                           probeSetHash, files);
        probeSetEntries.PushBack(HashValue(probeSetHash, allocator), allocator);
        rapidjson::Value record(rapidjson::kObjectType);
        // Ties the LightProbes object to its probe set by the same hash as in the mapping; the
        // single record covers all probes, from offset 0.
        record.AddMember("m_Hash", HashValue(probeSetHash, allocator), allocator);
        record.AddMember("m_Offset", 0, allocator);
        record.AddMember("m_Size", int(probePositions.size()), allocator);
        rapidjson::Value records(rapidjson::kArrayType);
        records.PushBack(record, allocator);
        SetField(*lightProbes, "m_ProbeSets", std::move(records), allocator);
    }
    rapidjson::Value mapping(rapidjson::kObjectType);
    mapping.AddMember("m_Renderers", rendererEntries, allocator);
    mapping.AddMember("m_Systems", systemEntries, allocator);
    mapping.AddMember("m_Probesets", probeSetEntries, allocator);
    mapping.AddMember("m_SystemAtlases", atlasEntries, allocator);
    mapping.AddMember("m_TerrainChunks", rapidjson::Value(rapidjson::kArrayType), allocator);
    // Written even when no renderer takes part, in which case its lists are empty.
    SetField(*settings, "m_EnlightenSceneMapping", std::move(mapping), allocator);
    // The request has been carried out. The reference to it from the start of the function must
    // not be used after this point, and a second run over the same document finds nothing to do.
    settings->RemoveMember("realtimeGI");
    return true;
}
