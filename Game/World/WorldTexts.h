#pragma once

// The generated world's fixed texts: log messages, status-text pieces and the
// names of the objects it makes.

namespace Game::world_texts
{
// Segment list.
inline constexpr const char* kSegmentIndexTooLarge = "Terrain segment index beyond the list's 50 slots: ";
inline constexpr const char* kNoTemplates = "The current terrain zone has no segment templates; nothing was generated.";
inline constexpr const char* kSegmentLine = "{0}{1}{2} end ({3:F1}, {4:F1}) slot {5} serial {6}\n";
inline constexpr const char* kSegmentLineShort = "{0}{1}{2} {3:F0},{4:F0} [{5}] #{6}\n";
inline constexpr const char* kMarkerUnderPlayer = "> ";
inline constexpr const char* kMarkerUnderPlayerShort = "* ";
inline constexpr const char* kMarkerBuilt = "= ";
inline constexpr const char* kMarkerAhead = "  ";
inline constexpr const char* kSegmentWord = "segment";
inline constexpr const char* kGapWord = " gap";

// Terrain manager.
inline constexpr const char* kNoCameraController = "The terrain manager found no camera controller: no terrain is generated ahead.";
inline constexpr const char* kNoBiomeForSequence = "No biome with custom sequences covers the generated end; no sequence is placed.";

// Seeded sequence.
inline constexpr const char* kEmptySequence = "The automated sequence has no entries; nothing is placed.";
inline constexpr const char* kTemplateNotFound = "No segment template is named ";
inline constexpr const char* kZoneSettingsTypeName = "ZoneSettings";
inline constexpr const char* kTerrainZoneTypeName = "TerrainZone";

// Strip meshes.
inline constexpr const char* kFrontStripPrefix = "TerrainStrip";
inline constexpr const char* kBackStripPrefix = "TerrainBackStrip";
inline constexpr const char* kTerrainTag = "Terrain";
inline constexpr const char* kNoBiomeList = "No biome list: the back strip is built without a background offset.";

// Bezier paths.
inline constexpr const char* kPathSampleOverflow = "The path's sample array is smaller than its curves need.";
inline constexpr const char* kHandleNameFormat = "{0} {1}";

// Sprite batches and mesh sprites.
inline constexpr const char* kSpriteTextureProperty = "_MainTex";
inline constexpr const char* kRequestBoundsUpdate = "RequestBoundsUpdate";
inline constexpr const char* kSpriteBatchWithoutQuads = "The sprite batch has no free quad (its block size is below 1); no sprite is added.";
inline constexpr const char* kPlaneXY = "XY";
inline constexpr const char* kPlaneXZ = "XZ";
inline constexpr const char* kPlaneYZ = "YZ";

// Silhouettes: the suffix of a silhouette copy's object name (the player's silhouette uses it too).
inline constexpr const char* kSilhouetteSuffix = "_Silhouette";

// Procedural meshes.
inline constexpr const char* kPolygonMeshName = "Polygon";
inline constexpr const char* kTooFewStripNodes = "The curve strip needs two nodes or more; it has ";
inline constexpr const char* kStripWithoutFilter = "The curve strip has no mesh filter; the object's is taken.";
inline constexpr const char* kStripNoFilterFound = "The curve strip's object has no mesh filter; no strip is built.";
}
