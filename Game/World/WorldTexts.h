/*
 * Holds the world code's fixed strings as inline constants, so every source that includes them
 * shares one definition. Some are whole messages, some end in a space so that a value can be
 * appended, and some are formats with numbered placeholders. Others are names of objects, tags,
 * layers, shader properties or sounds, where spelling and case matter. Changing a trailing space
 * or a placeholder number therefore changes what the calling code has to supply.
 */
#pragma once

// The generated world's fixed texts: log messages, status-text pieces and the
// names of the objects it makes.

namespace Game::world_texts
{
// Segment list.
inline constexpr const char* kSegmentIndexTooLarge = "Terrain segment index beyond the list's 50 slots: ";
inline constexpr const char* kNoTemplates = "The current terrain zone has no segment templates; nothing was generated.";
// The first three pieces bring their own spaces. With "> ", "segment", " gap", 12.34, -3, 4 and 17
// the line reads "> segment gap end (12.3, -3.0) slot 4 serial 17", then a line break.
inline constexpr const char* kSegmentLine = "{0}{1}{2} end ({3:F1}, {4:F1}) slot {5} serial {6}\n";
// Uses the same seven placeholders as the long form, so one argument list fits both. F0 drops the
// decimals: 12.34 and -3 give "12,-3".
inline constexpr const char* kSegmentLineShort = "{0}{1}{2} {3:F0},{4:F0} [{5}] #{6}\n";
// All four markers are two characters wide, which keeps the text after them aligned; the blank one
// is two spaces for that reason.
inline constexpr const char* kMarkerUnderPlayer = "> ";
inline constexpr const char* kMarkerUnderPlayerShort = "* ";
inline constexpr const char* kMarkerBuilt = "= ";
inline constexpr const char* kMarkerAhead = "  ";
inline constexpr const char* kSegmentWord = "segment";
// The leading space belongs to the piece, so leaving it out leaves no stray space before the rest
// of the line.
inline constexpr const char* kGapWord = " gap";

// Terrain manager.
inline constexpr const char* kNoCameraController = "The terrain manager found no camera controller: no terrain is generated ahead.";
inline constexpr const char* kNoBiomeForSequence = "No biome with custom sequences covers the generated end; no sequence is placed.";

// Seeded sequence.
inline constexpr const char* kEmptySequence = "The automated sequence has no entries; nothing is placed.";
// Ends in a space because the missing name is appended.
inline constexpr const char* kTemplateNotFound = "No segment template is named ";
inline constexpr const char* kZoneSettingsTypeName = "ZoneSettings";
inline constexpr const char* kTerrainZoneTypeName = "TerrainZone";

// Strip meshes.
inline constexpr const char* kFrontStripPrefix = "TerrainStrip";
inline constexpr const char* kBackStripPrefix = "TerrainBackStrip";
// The ground's tag and layer (the strips' colliders).
inline constexpr const char* kTerrainTag = "Terrain";
inline constexpr const char* kNoBiomeList = "No biome list: the back strip is built without a background offset.";

// Surface probes: a second ground tag and layer for platforms, and the grind rails' layer.
inline constexpr const char* kWalkableSurfaceName = "Walkable";
// A layer name has to match the project's layer settings exactly.
inline constexpr const char* kRailLayerName = "Rail";
inline constexpr const char* kHitListTooSmall = "The surface hit list is smaller than the ray hits; hits kept: ";

// String objects: markup opening, colour opening, prefix, text, suffix, colour closing, markup closing.
inline constexpr const char* kStringEntryFormat = "{0}{1}{2}{3}{4}{5}{6}";
// Fills the first place of the seven-part format, with kMarkupClosing in the last. An opening
// without its closing would leave the link running on.
inline constexpr const char* kMarkupOpening = "<link=\"{0}\">";
inline constexpr const char* kMarkupClosing = "</link>";
// The number sign is already in the text, so the argument is bare hex digits, such as FF8000.
inline constexpr const char* kColorOpening = "<color=#{0}>";
inline constexpr const char* kColorClosing = "</color>";
// Joins two parts with nothing between them; a separator has to come from one of the parts.
inline constexpr const char* kCompoundFormat = "{0}{1}";
inline constexpr const char* kDefaultSeparator = " ";

// Power-ups.
inline constexpr const char* kPowerUpDisplayName = "Power-up";
inline constexpr const char* kPowerUpWithoutSlot = "The power-up has no effect slot; its colour is not shown: ";
inline constexpr const char* kMagnetEffectObjectName = "MagnetEffect";
inline constexpr const char* kMagnetExpired = "The magnet power-up ended.";
inline constexpr const char* kMagnetEndSound = "Play_MagnetEnd";
// Biomes.
inline constexpr const char* kNoTransitionTile = "Biome area {1} has no transition tile after {0}; the scenery switch waits.";
inline constexpr const char* kNoArea = "(none)";
inline constexpr const char* kStartAreaDisabled = "No biome area is unlocked: the run starts in the configured area although it is disabled.";
inline constexpr const char* kFadeTargetName = "BiomeFadeTarget";
// Shader properties are looked up by exact name, including the underscore.
inline constexpr const char* kFadeColorProperty = "_Color";
// The index matches the digit in the name: entry 2 is "BiomeWeight2". Valid indices are 0 to 2.
inline constexpr const char* kBiomeSoundParameters[] = {"BiomeWeight0", "BiomeWeight1", "BiomeWeight2"};

// Bezier paths.
inline constexpr const char* kPathSampleOverflow = "The path's sample array is smaller than its curves need.";
// Puts one space between its two parts, so "Handle" and 3 give "Handle 3".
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
// The node count follows, as in "it has 1".
inline constexpr const char* kTooFewStripNodes = "The curve strip needs two nodes or more; it has ";
inline constexpr const char* kStripWithoutFilter = "The curve strip has no mesh filter; the object's is taken.";
inline constexpr const char* kStripNoFilterFound = "The curve strip's object has no mesh filter; no strip is built.";

// Course objects: polygon meshes, conforming meshes, breakables.
inline constexpr const char* kPolygonMeshMissingParts = "PolygonMeshObject: a mesh filter and a polygon collider are needed: ";
// Appended to an existing name, hence the leading space: "Rock" becomes "Rock (conformed)".
inline constexpr const char* kConformedMeshSuffix = " (conformed)";
inline constexpr const char* kSmashKey = "f5";
inline constexpr const char* kReassembleKey = "f6";
// A method name kept as text, which the compiler does not check against the method; rename both
// together.
inline constexpr const char* kSmashMethod = "Smash";
inline constexpr const char* kObstacleNeverWoke = "BreakableObstacle: broken before it woke: ";
inline constexpr const char* kObstacleHitWithoutContact = "BreakableObstacle: a hard hit without a contact point from ";
inline constexpr const char* kObstacleLandSwitch = "Obstacle";
inline constexpr const char* kObstacleLandSound = "Obstacle_Land";
// The sound's name follows, for example "posting Obstacle_Land".
inline constexpr const char* kPostingObstacleSound = "BreakableObstacle: posting ";

// Pickups.
inline constexpr const char* kBurstWithoutPickup = "RandomTrigger: the burst prefab has no pickup to launch: ";
inline constexpr const char* kNoPooledEffect = "The effect table has no pooled effect named ";

// Water.
inline constexpr const char* kNoSegmentAheadOfStream = "No terrain segment ends beyond the stream's start; no water at x ";
inline constexpr const char* kNoFreeStreamLine = "Every stream line is in use; the stream is not drawn.";
inline constexpr const char* kNoFreeFallLine = "Every fall line is in use; the falling water is not drawn.";
inline constexpr const char* kMissingProximityReceiver = "PlayerProximityTrigger: no proximity receiver at target ";
inline constexpr const char* kNoFreePoolArea = "Every pool area is in use; the dip gets no pool.";
// Reports a delay and not a failure: the pool is tried again once its rim exists.
inline constexpr const char* kPoolRimMissing = "The pool's right rim is not generated yet; the pool waits a frame.";
}
