#pragma once

// The title menu's fixed names: the objects it finds, its sounds, the sound
// parameter and state group of the scroll, its preference keys.

namespace Game::title_texts
{
inline constexpr const char* kTitleObject = "Title Page";
// The title's "tap to continue" line, under its page.
inline constexpr const char* kTitleHintObject = "Title Hint";
inline constexpr const char* kBirdsObject = "Title Birds";
inline constexpr const char* kLogoObject = "Title Logo";
inline constexpr const char* kSideObject = "Title Side";

inline constexpr const char* kScrollParameter = "TitleScroll";
inline constexpr const char* kScrollStateGroup = "TitleSide";
inline constexpr const char* kPlaySideState = "Play";
inline constexpr const char* kHomeSideState = "Home";
inline constexpr const char* kEventIntro = "Title_Intro";
inline constexpr const char* kEventDrag = "Title_Drag";
inline constexpr const char* kEventStop = "Title_Stop";

inline constexpr const char* kIntroShownKey = "TitleIntroShown";
inline constexpr const char* kRatingShownKey = "RatingPromptShown";
// Sent to the default button's object when the home view is reached.
inline constexpr const char* kHomeReachedMessage = "OnHomeReached";

inline constexpr const char* kLogPastHalf = "Title menu: past half way to the play view";
inline constexpr const char* kLogBackFromHalf = "Title menu: back from half way";
inline constexpr const char* kLogIntro = "Title menu: intro";
inline constexpr const char* kLogDragStarted = "Title menu: drag started";
inline constexpr const char* kLogStoppedMoving = "Title menu: stopped moving";
}
