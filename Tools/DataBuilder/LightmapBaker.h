#pragma once

// The data builder's bake of direct light into a scene's lightmaps. A
// Texture2D of the scene described with "bake": {"width": W, "height": H}
// that the scene's LightmapSettings lists as lightmap i receives, in each
// texel, the light of the scene's baked lights (m_Lightmapping 2) on the
// surface of every MeshRenderer with lightmap index i: each texel centre is
// found in the mesh's lightmap UVs (its second UV set, moved by the
// renderer's m_LightmapTilingOffset), and lit by Lambert's law with the
// lights' falloff. Texels no surface covers take their covered neighbours'
// mean. The texels are RGBM-encoded (range 5); the baked lights are marked
// baked before the scene is built, so that the player leaves them out of
// realtime lighting.

#include <cstdint>
#include <map>

#include <rapidjson/document.h>

#include "Runtime/Core/Containers/String.h"

#include "Tools/DataBuilder/SceneSurfaces.h"

class Texture2D;

// The "bake" member of a texture's description made into its texture: the
// size, RGBM usage, no mip maps, black texels. False with the reason.
bool PrepareBakedLightmap(const rapidjson::Value& bake, Texture2D& texture, core::string& error);

// Before the scene's objects are built: when the scene bakes a lightmap, its
// fully baked lights are given their baking output (baked, "isBaked").
void MarkBakedLights(rapidjson::Value& descriptions, rapidjson::Document::AllocatorType& allocator);

// Bakes every lightmap of the scene (objects by local identifier); the
// identifiers of the objects whose stored form changed are added to changed.
bool BakeSceneLightmaps(const std::map<int64_t, BakeSceneObject>& objects, std::map<int64_t, bool>& changed,
                        core::string& error);
