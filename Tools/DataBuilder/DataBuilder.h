#pragma once

// Builds the player's data folder from the JSON sources of a content folder:
// one document per output file, at the same relative path without ".json".
// "boot.config.json" is an object of keys to text values (null for a flag);
// every other document is a serialized file:
//
//     {"externals": ["sharedassets0.assets"],
//      "objects": [{"class": "BuildSettings", "id": 11, "fields": {"scenes": ["Assets/Scenes/Start.fenra"]}}]}
//
// Each object is made through the class registry with its defaults, its
// fields are encoded by its type tree (ContentEncoder.h), read into it, and
// the file is written with type trees. A document has no other top-level
// keys, and a reference's "fileID" is 0 or names one of its externals.
//
// A script behaviour (class "ScriptBehaviour" or a subclass) names its script
// in "m_Script": a ScriptAsset of its own document or of one built before it
// (the player resolves a scene's scripts only once they are loaded, so they
// belong in "globalgamemanagers.assets"). The script class is looked up in
// the running managed runtime's script domain, and the behaviour's fields
// then include the class's serialized fields by name, encoded by the type
// tree the class gives; a new element of an array or list of a serializable
// class starts from a new instance of the class (ManagedElementDefaults.h):
//
//     globalgamemanagers.assets: {"class": "ScriptAsset", "id": 5, "fields": {"m_ClassName": "Walker",
//                                 "m_Namespace": "Game", "m_AssemblyName": "Game.dll"}}
//     level0 (externals ["globalgamemanagers.assets"]): {"class": "ScriptBehaviour", "id": 6,
//                                 "fields": {"m_Script": {"fileID": 1, "pathID": 5}, "speed": 2.5}}
//
// A mesh may be generated first, by name (PrimitiveMeshes.h); its fields then apply on top:
//
//     {"class": "Mesh", "id": 10202, "generate": "Cube.fbx"}
//
// or given its positions, colours, texture coordinates and triangles
// (MeshGeometry.h), its fields again on top:
//
//     {"class": "Mesh", "id": 7, "geometry": {"positions": [...], "triangles": [...]}}
//
// A sprite's mesh may be generated after its fields, from its rectangle,
// pivot and pixels per unit:
//
//     {"class": "Sprite", "id": 5, "generate": "rectangle", "fields": {"m_Rect": ..., "m_PixelsToUnits": 8}}
//
// A sprite of an atlas takes its rectangle from where the atlas packed its
// picture (InterfaceSources.h); the texture built from the same source holds it:
//
//     {"class": "Sprite", "id": 6, "atlas": "UI/GameSprites.json", "sprite": "rider", "generate": "rectangle",
//      "fields": {"m_PixelsToUnits": 16, "m_RD": {"texture": {"fileID": 0, "pathID": 5}}}}
//
// A text asset may take its text from a file of the content folder:
//
//     {"class": "TextAsset", "id": 4, "text": "Game/Localization/Main.csv", "fields": {"m_Name": "Localization"}}
//
// A reference names an object of its own file or of one of its externals,
// which are files of the same folder ("Library/fenra default resources" is
// "fenra default resources"), and that object is of the class its field
// holds. No Transform is its own ancestor, no sprite's rectangle has a
// negative corner or size, no texture a side past kMaxTextureSide, no float a
// value it cannot hold, and text is UTF-8. BuildSerializedFileFromJson checks
// the references into its own file; BuildDataFolder checks every reference.
//
// Errors are logged naming the source, the object and the field; the build
// then fails. The build's classes are registered on first use.

#include <cstdint>
#include <vector>
#include <initializer_list>
#include <span>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// The archive that packs a data folder, beside its loose files.
inline constexpr const char* kPlayerDataArchiveName = "data.fenra3d";

class ScriptDomainManager;

// A script domain of the assemblies, opened as the player opens its own, so
// that the build finds script classes; the managed runtime must be running.
// It is the domain until it is destroyed (DestroyAndFreeObject).
ScriptDomainManager* OpenBuildScriptDomain(std::span<const char* const> assemblyFileNames);
inline ScriptDomainManager* OpenBuildScriptDomain(std::initializer_list<const char*> assemblyFileNames)
{
    return OpenBuildScriptDomain(std::span<const char* const>(assemblyFileNames.begin(), assemblyFileNames.size()));
}

// A shader object ({"class": "Shader", "id": N, "shader": "Shaders/<Name>.json"},
// ShaderWriter.h) is built from its source in the content folder; without
// one a document holds no shaders. The variants of all the shaders a build
// writes are checked together at its end: a failing one fails the build.
// The files a document writes beside itself (a scene's realtime GI data,
// RealtimeGIPrecompute.h) go below dataFolder; without one such a document fails.
bool BuildSerializedFileFromJson(const char* sourceName, const char* json, dynamic_array<uint8_t>& file,
                                 const char* contentFolder = nullptr, const char* dataFolder = nullptr);
bool BuildBootConfigFromJson(const char* sourceName, const char* json, core::string& text);
// An atlas or a bitmap font of the UI kit is built from its source under "UI/"
// (InterfaceSources.h): {"class": "Texture2D", "id": N, "font": "UI/DefaultFont.json"}.
// The scene folders of the content folder: each holds the scenes of one data
// folder with their documents ("level0.json", "sharedassets0.assets.json",
// the script assets of "globalgamemanagers.assets.json"), written at the data
// root in place of the root's documents of the same name. A build takes one:
// the game's, or the renderer's default scene that the engine's tests play.
// Their subfolders (sound banks, art, tables) are built in both.
inline constexpr const char* kGameSceneFolder = "Game";
inline constexpr const char* kDefaultSceneFolder = "DefaultScene";
// Every source of the content folder (but the shader sources under "Shaders/", the UI kit's under "UI/" and the
// other scene folder's documents) into the output folder; with packArchive the written files are also packed
// into "data.fenra3d" there. A non-empty renderer list (renderer ids, 16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2)
// takes the place of the build settings' list of graphics APIs, so that one content builds a player that
// chooses another device.
bool BuildDataFolder(const char* contentFolder, const char* outputFolder, bool packArchive,
                     const char* sceneFolder = kGameSceneFolder, const std::vector<int32_t>& graphicsAPIs = {});
// Packs the files of a built data folder (but its boot configuration) into "data.fenra3d" there, beside them.
bool PackDataFolder(const char* folder);
