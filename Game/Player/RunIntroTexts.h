#pragma once

// Fixed texts and sizes of the rescue, the run intro, the path recorder and the distance marker.

namespace Game::run_intro_texts
{
inline constexpr const char* kPathFileName = "RecordedPaths.json";
inline constexpr const char* kPathFileKeptSuffix = ".unreadable";
inline constexpr const char* kPathFileUnreadable = "Recorded paths not loaded from ";
inline constexpr const char* kPathFileNotWritten = "Recorded paths not written: ";
inline constexpr const char* kRecordRoutine = "RecordPath";
inline constexpr float kSampleGizmoRadius = 0.2f;

inline constexpr const char* kNoSegmentBelow = "Rescue: no terrain segment under the rider";
inline constexpr const char* kRescueLine = "Rescue from the gap toward ";
inline constexpr const char* kRescueEvent = "Play_Rescue";
}
