/*
 * Gathers the text constants in one header; being inline, each is a single object however many
 * sources include it. The section titles are char arrays rather than pointers because kHeader
 * takes them as template arguments, which may not point at a string literal.
 */
#pragma once

// The grind rails' and grind surfaces' fixed texts: object names and log lines.

namespace Game::grind_texts
{
inline constexpr const char* kDefaultRailName = "GrindRail";
inline constexpr const char* kStartPieceSuffix = "_StartPiece";
inline constexpr const char* kEndPieceSuffix = "_EndPiece";
inline constexpr const char* kRailSoundLog = "Grind rail sound: ";
// GrindRailAnchor appends the item's index, kOfRailAnchor and the object's name, so index 2 on an
// object named Ramp ends in "item 2 of rail anchor Ramp". The trailing space is part of the text.
inline constexpr const char* kMissingOriginItem = "A missing origin item is not placed: item ";
// Needs its spaces on both sides, as the index and the name are joined to it directly.
inline constexpr const char* kOfRailAnchor = " of rail anchor ";
inline constexpr const char* kItemOffTheLine = "A rail item lies beyond its line's points and is switched off.";
inline constexpr const char* kMissingRailItem = "No rail item to put on the rail";
inline constexpr const char* kInvalidItemGroup = "An item group without prefabs or spacing spawns nothing on rail ";
// Spelled exactly like GrindRailAnchor::BreakRoutine; a rename there would part the two.
inline constexpr const char* kBreakRoutine = "BreakRoutine";
// The message a spawned rail item gets before it is hung on a rail.
inline constexpr const char* kResetDroppedPiece = "ResetTrigger";
inline constexpr const char* kBreakFinished = "A grind rail's break animation has finished.";
inline constexpr const char* kBreakAllRailsAction = "Break All Rails";
inline constexpr const char* kEmptySurfaceCollider = "The grind surface's collider has no points; its extents are kept.";

// Inspector sections and actions.
inline constexpr char kRailsSection[] = "Rails", kHangingItemSection[] = "Hanging Item",
                      kOriginItemsSection[] = "Grind Rail Origin Item", kStatsSection[] = "Stats",
                      kAlignmentSection[] = "Alignment From GrindPoint", kVisualSection[] = "Visual",
                      kOriginItemSection[] = "Origin Item", kWeightSection[] = "Player Weight",
                      kWindSection[] = "Affected by Wind", kItemsSection[] = "Items Along Rail",
                      kGrindableSection[] = "Grindable", kBreakSection[] = "Break Properties",
                      kBreakAnimationSection[] = "Break Animation", kMaterialSection[] = "Material",
                      kColliderSection[] = "Collider", kMergingSection[] = "Merging", kTrickPointsSection[] = "Trick Points";
inline constexpr const char* kChangeRailIdAction = "Change Rail ID";
inline constexpr const char* kRailIdArgument = "Rail ID";
}
