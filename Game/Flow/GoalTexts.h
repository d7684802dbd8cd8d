#pragma once

// The goals' texts: the default title key, the log lines and the prompt that
// offers the normal goal list.

namespace Game::goal_texts
{
inline constexpr const char* kDefaultTitleKey = "Goal_Title";
inline constexpr const char* kDoneShareFormat = "%.2f";
inline constexpr const char* kMissingGoal = "Goal: missing goal at index ";
inline constexpr const char* kNoTriggerGoal = "GoalManager: no open trigger goal named ";
inline constexpr const char* kOfferTitle = "Goal_OfferTitle";
inline constexpr const char* kOfferText = "Goal_OfferText";
inline constexpr const char* kOfferAccept = "Goal_OfferAccept";
inline constexpr const char* kOfferDecline = "Goal_OfferDecline";
}
