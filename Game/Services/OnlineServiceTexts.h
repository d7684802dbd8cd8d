/*
 * Holds the texts as inline constexpr pointers to string literals, so the translation units that
 * include the header share one definition of each and nothing is built at start-up. Texts that end
 * in a space take a value appended straight after them. Texts with numbered slots such as {0} are
 * patterns filled by position, so the slot numbers fix the order in which a caller must pass its
 * arguments. Wording can change here alone; renumbering or adding a slot has to be matched where
 * the pattern is filled.
 */
#pragma once

// The fixed texts of the dormant online services: the dispatcher's object
// name, log lines of the remote profile, the stub clients and the service
// logger, the records' text forms and the connection client's answers.

namespace Game::online_texts
{
// Main-thread dispatcher and remote profile.
inline constexpr const char* kDispatcherObject = "MainThreadDispatcher";
inline constexpr const char* kListenerFailed = "A main-thread dispatcher listener failed: ";
inline constexpr const char* kProfileCreated = "RemoteUserProfile created.";
inline constexpr const char* kProfileReinitialized = "RemoteUserProfile reinitialized.";
inline constexpr const char* kImageLoading = "Loading the profile image from ";
inline constexpr const char* kImageNoUrl = "The profile has no avatar URL.";
inline constexpr const char* kImageBlackStandIn = "The black texture stands in for the profile image.";
inline constexpr const char* kImageFailed = "The profile image did not load: ";
inline constexpr const char* kImageDone = "The profile image download ended: ";
inline constexpr const char* kProfileFormat = "[Player: '{0}' (id {1})]";

// Advertising stub client: one line per call.
inline constexpr const char* kAdStubCreated = "Ads: the stub client was made; no ad library is linked.";
inline constexpr const char* kAdStubCreateBanner = "Ads (stub): create banner";
inline constexpr const char* kAdStubLoadBanner = "Ads (stub): load banner";
inline constexpr const char* kAdStubShowBanner = "Ads (stub): show banner";
inline constexpr const char* kAdStubHideBanner = "Ads (stub): hide banner";
inline constexpr const char* kAdStubDestroyBanner = "Ads (stub): destroy banner";
inline constexpr const char* kAdStubCreateFullScreen = "Ads (stub): create full-screen ad";
inline constexpr const char* kAdStubLoadFullScreen = "Ads (stub): load full-screen ad";
inline constexpr const char* kAdStubShowFullScreen = "Ads (stub): show full-screen ad";
inline constexpr const char* kAdStubDestroyFullScreen = "Ads (stub): destroy full-screen ad";
inline constexpr const char* kAdStubSetAdapter = "Ads (stub): set full-screen ad adapter";

// Online-play records' text forms.
inline constexpr const char* kAchievementFormat =
    "[OnlineAchievement] id={0}, name={1}, description={2}, revealed={3}, unlocked={4}, incremental={5}, steps={6}/{7}";
inline constexpr const char* kInvitationFormat = "[OnlineInvitation: kind={0}, id={1}, inviter={2}, value={3}]";
// Prefix, entries and suffix are joined without a separator, because each kCounterFormat entry
// ends in its own space. Counters a (1, 2) and b (3, 4) give "[NamedCounters: a=(1, 2) b=(3, 4)
// ]", with a space left before the bracket.
inline constexpr const char* kCountersPrefix = "[NamedCounters: ";
inline constexpr const char* kCounterFormat = "{0}=({1}, {2}) ";
inline constexpr const char* kCountersSuffix = "]";
inline constexpr const char* kParticipantFormat = "[OnlineParticipant: '{0}' (id {1}), status={2}, player={3}, connected={4}]";
inline constexpr const char* kNoPlayer = "(anonymous)";
inline constexpr const char* kMatchFormat =
    "[OnlineMatch: id={0}, data={1}, flag={2}, value={3}, self={4}, participants=[{5}], pending={6}, "
    "status={7}, kind={8}, variant={9}]";
// kParticipantFormat, unlike the counter entries, has no trailing space, so the text put between
// two participants has to carry the comma and the space.
inline constexpr const char* kParticipantSeparator = ", ";
inline constexpr const char* kNoParticipant = "No participant of the match has the id ";
inline constexpr const char* kFourPartValueMade = "FourPartValue made.";
inline constexpr const char* kSpanTooLong = "The time span is too long to be carried.";

// Stub connection client.
inline constexpr const char* kConnectionStubCall = "The online-play client is a stub: this call does nothing.";
inline constexpr const char* kConnectionName = "stub";
inline constexpr const char* kConnectionVersion = "0.0";
inline constexpr const char* kConnectionLocale = "en";

// Configuration: the placeholder is the pattern filled with the name; the empty texts are never configured.
inline constexpr const char* kConfigurationName = "APP_ID";
// With "APP_ID" in slot {0} this gives "__APP_ID__", character for character the text of
// kApplicationId and kClientId. A change to the name or the pattern must be repeated in both, or
// they no longer compare equal to the filled pattern.
inline constexpr const char* kConfigurationPlaceholderFormat = "__{0}__";
inline constexpr const char* kApplicationId = "__APP_ID__";
inline constexpr const char* kClientId = "__APP_ID__";
inline constexpr const char* kWebClientId = "";
inline constexpr const char* kNearbyServiceId = "";

// Service logger: tag, local time, level and message.
inline constexpr const char* kLogLineFormat = "{0}[{1}] {2}: {3}";
// The tag brings its own spaces, since the pattern sets slot {0} directly against the bracket.
// With the time 12:30, kLevelError and the message "lost", the line reads " !!! [12:30] ERROR:
// lost".
inline constexpr const char* kLogTag = " !!! ";
inline constexpr const char* kLevelDebug = "DEBUG";
inline constexpr const char* kLevelWarning = "WARNING";
inline constexpr const char* kLevelError = "ERROR";

// Byte helpers.
inline constexpr const char* kNoBytes = "(null)";
// Set around the text 4, prefix and suffix give "byte[4]". kNoBytes is a whole text in itself and
// takes neither.
inline constexpr const char* kBytesPrefix = "byte[";
inline constexpr const char* kBytesSuffix = "]";
inline constexpr const char* kSubsetOffset = "offset";
inline constexpr const char* kSubsetLength = "length";
}
