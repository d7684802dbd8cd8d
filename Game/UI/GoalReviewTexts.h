#pragma once

// The goal review's sequence names, sound events and the name of the goal
// items' tick-off buttons.

namespace Game::goal_review_texts
{
inline constexpr const char* kTickButton = "Tick";
inline constexpr const char* kLevelUpSequence = "LevelUp";
inline constexpr const char* kCharacterUnlockSequence = "CharacterUnlock";
inline constexpr const char* kCharacterCloseSequence = "CharacterClose";
inline constexpr const char* kFeatureUnlockSequence = "FeatureUnlock";
inline constexpr const char* kFeatureCloseSequence = "FeatureClose";
// The level's closing sequence while goal levels are left, and after the last one.
inline constexpr const char* kNextLevelSequence = "NextLevel";
inline constexpr const char* kAllLevelsSequence = "AllLevelsDone";

inline constexpr const char* kReviewStartSound = "Play_GoalReview";
inline constexpr const char* kContinueSound = "Play_UiClick";
inline constexpr const char* kAllGoalsSound = "Play_AllGoalsDone";
inline constexpr const char* kUnlockSound = "Play_Unlock";
inline constexpr const char* kLevelCloseSound = "Play_LevelClose";

inline constexpr const char* kContinueLog = "GoalReviewPage: continue";
}
