#pragma once

// Fixed texts of the feedback form: the endpoint, the form's field names,
// the category and status texts, the preference keys and the log line.

namespace Game::feedback_texts
{
inline constexpr const char* kEndpoint = "https://feedback.example.com/report";
inline constexpr const char* kFormFieldNames[] = {"contact",   "message",  "rating",    "recommend", "liked",
                                                   "improve",   "category", "context",   "device",    "processor",
                                                   "memory",    "graphics", "architecture"};
inline constexpr const char* kMemoryUnit = " MB";
inline constexpr const char* kNarrowPointers = "32-bit";
inline constexpr const char* kWidePointers = "64-bit";
inline constexpr const char* kCategoryOptions[] = {"General", "Problem", "Idea", "Praise"};
inline constexpr const char* kStatusTexts[] = {"Sending.", "Sending..", "Sending..."};
inline constexpr const char* kRememberedInputKey = "FeedbackContact";
inline constexpr const char* kUnlockKey = "FeedbackUnlocked";
inline constexpr const char* kSendFailed = "FeedbackPanel: the report was not sent: ";
inline constexpr const char* kNotWebAddress = "FeedbackPanel: the endpoint is not an http or https address";
}
