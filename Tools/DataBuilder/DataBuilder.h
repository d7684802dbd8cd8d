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
// the file is written with type trees. Errors are logged naming the source,
// the object and the field; the build then fails. The build's classes are
// registered on first use.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// The archive that packs a data folder, beside its loose files.
inline constexpr const char* kPlayerDataArchiveName = "data.fenra3d";

bool BuildSerializedFileFromJson(const char* sourceName, const char* json, dynamic_array<uint8_t>& file);
bool BuildBootConfigFromJson(const char* sourceName, const char* json, core::string& text);
// Every source of the content folder into the output folder; with packArchive
// the written files are also packed into "data.fenra3d" there.
bool BuildDataFolder(const char* contentFolder, const char* outputFolder, bool packArchive);
