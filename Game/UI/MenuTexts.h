#pragma once

// The main menu's fixed texts.

namespace Game::menu_texts
{
// The child of the strip content that holds the sections.
inline constexpr const char* kSectionsChild = "Sections";
inline constexpr const char* kSectionChangeEvent = "Menu_PageChange";
inline constexpr const char* kNotASection = "MenuPages: a child of the sections is not a section: ";
inline constexpr const char* kNoDragArea = "MenuSection: no drag area in section ";
inline constexpr const char* kNoHeader = "MenuSection: no header under the header row for section ";
inline constexpr const char* kNoHeaderCollider = "MenuSection: no collider on the header of section ";
inline constexpr const char* kSectionChanged = "MenuPages: section ";
inline constexpr const char* kNoStatMember = "MenuPages: the progress record has no member ";
// The goal row of a missing goal, the suffix of a completed level and the two row formats.
inline constexpr const char* kNoGoalText = "-";
inline constexpr const char* kLevelCompleteSuffix = " \u2713";
inline constexpr const char* kGoalLevelKey = "Menu_GoalLevel";
inline constexpr const char* kStatValueFormat = "{0}{1}";
inline constexpr const char* kLeaderboardRowFormat = "{0}. {1}";
inline constexpr const char* kNumberFormat = "{0:D}";
}
