#pragma once

// The statistics' and scoring's texts: sound event and parameter names (the
// game's bank knows them), log lines and the save manager's key literals.

namespace Game::score_texts
{
inline constexpr const char* kEventScoreDirect = "Play_ScoreDirect";
inline constexpr const char* kEventComboStep = "Play_ComboStep";
inline constexpr const char* kEventComboSmall = "Play_ComboSmall";
inline constexpr const char* kEventComboBig = "Play_ComboBig";
inline constexpr const char* kParameterComboStep = "ComboStep";
inline constexpr const char* kSettingParameter = "Sound parameter ";

inline constexpr const char* kNullScoreEvent = "ScoreManager: a null score event was ignored";
inline constexpr const char* kMissingScoreEvent = "ScoreManager: no score event named ";
inline constexpr const char* kScoreEventSeparator = "----";
}
