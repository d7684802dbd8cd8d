#pragma once

// The data builder's precompute of a scene's realtime GI data. A scene
// whose LightmapSettings carries "realtimeGI": {"atlasSize": N,
// "patchTexels": k} gets one solver system per realtime lightmap (atlas):
// the MeshRenderers whose "m_LightmapIndexDynamic" names that atlas are laid
// out side by side in it, each texel centre of their lightmap UVs is found
// on their surfaces, the texels are clustered into patches of k x k, and the
// form factors between the patches are found by ray casting against the
// triangles of every system (Platform/GISolver/FormFactors.h). The system's GI data files (input workspace,
// visibility, system core, cluster albedo data, RGBX image, chart map) are
// written into the scene's GI data folder, and the scene's descriptions
// are given the scene mapping (renderers, systems, atlases) and each
// renderer its realtime lightmap scale and offset.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

class Mesh;

// A file the build writes beside the serialized ones, at a path relative to the data folder.
struct BuiltDataFile
{
    std::string path;
    std::vector<uint8_t> bytes;
};

// Before the scene's objects are built. buildMesh gives the built mesh of a local identifier (null when
// there is none); scenePath is the scene's path in the build settings (empty when it has none). False
// with the reason; a scene without "realtimeGI" changes nothing.
bool PrecomputeRealtimeGI(rapidjson::Document& document, const std::function<const Mesh*(int64_t)>& buildMesh,
                          const std::string& scenePath, std::vector<BuiltDataFile>& files, std::string& error);
