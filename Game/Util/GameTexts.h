#pragma once

// The game utilities' fixed texts (log messages and the names of objects they
// make), and the managed string of a text and back.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Platform/Orrery/Object.h"

namespace Game
{
inline orrery::String* Text(const std::string& text)
{
    return orrery::String::New(text.c_str(), text.size());
}
// The managed strings of the texts, in their order.
template<size_t N>
orrery::ArrayOf<orrery::String*>* TextArray(const char* const (&texts)[N])
{
    auto* array = orrery::ArrayOf<orrery::String*>::New(static_cast<int32_t>(N));
    for (size_t i = 0; i < N; ++i)
        (*array)[static_cast<int32_t>(i)] = Text(texts[i]);
    return array;
}
// The composite format ("{0}", "{1:D2}", ...) of the arguments.
inline orrery::String* FormatText(const char* format, std::initializer_list<orrery::Object*> arguments)
{
    auto* array = orrery::ArrayOf<orrery::Object*>::New(static_cast<int32_t>(arguments.size()));
    int32_t i = 0;
    for (orrery::Object* argument : arguments)
        (*array)[i++] = argument;
    return orrery::FormatComposite(format, array);
}
// The UTF-8 text of a managed string; empty for null.
inline std::string Utf8Of(const orrery::String* text)
{
    return text == nullptr ? std::string() : text->ToUtf8();
}

namespace texts
{
// Singleton bases.
inline constexpr const char* kPersistentCarrierName = "PersistentSingleton";
inline constexpr const char* kPersistentDuplicate = "Destroying a duplicate persistent singleton: ";
inline constexpr const char* kLockedQuittingBefore = "Singleton ";
inline constexpr const char* kLockedQuittingAfter = " was destroyed on quit; it is not made again, null is returned.";
inline constexpr const char* kLockedSeveral = "More than one singleton of this type is loaded; the first one found is used.";
inline constexpr const char* kLockedCarrierPrefix = "(singleton) ";
inline constexpr const char* kLockedCreatedBefore = "A singleton ";
inline constexpr const char* kLockedCreatedAfter = " was needed: one was made.";
inline constexpr const char* kLockedFound = "Using the singleton already made: ";

// Object pool.
inline constexpr const char* kPoolExists = "A pool already exists for prefab ";
inline constexpr const char* kPoolContainerSuffix = " pool";
inline constexpr const char* kPoolCopySeparator = " #";
inline constexpr const char* kPoolNoInvoker = "A spawned copy has no action invoker to run its action on; prefab ";

// Inspector actions.
inline constexpr const char* kActionUnsetPlaceholder = "(none)";
inline constexpr const char* kActionNoKinds = "The action request has no argument kinds: ";
inline constexpr const char* kActionNotListed = "The action request names no listed action: ";
inline constexpr const char* kActionUnsupportedKinds = "No action signature takes the argument kinds ";
inline constexpr const char* kActionNoArgumentBefore = "The action request has no argument named ";
inline constexpr const char* kActionNoArgumentAfter = "; its arguments: ";
inline constexpr const char* kActionInstallerNoTarget = "The action installer has no target game object: ";

// The player's tag: followed by the tagged follower, collecting pickups, scaring creatures.
inline constexpr const char* kPlayerTag = "Player";

// Message relays: the messages the child relay broadcasts.
inline constexpr const char* kRelayGamePaused = "OnGamePaused";
inline constexpr const char* kRelayGameResumed = "OnGameResumed";
inline constexpr const char* kRelayRunStarted = "OnRunStarted";
inline constexpr const char* kRelayRunEnded = "OnRunEnded";
inline constexpr const char* kRelayRefresh = "OnRefresh";
inline constexpr const char* kRelayVisibilityChanged = "OnVisibilityChanged";
inline constexpr const char* kRelayControlsEnabled = "OnControlsEnabled";
inline constexpr const char* kPointerDeltaMessage = "OnPointerDelta";

// Child object builder.
inline constexpr const char* kChildExists = "The child object is built already: ";

// Presentation components.
inline constexpr const char* kFadingTextWithoutMaterial = "The fading text has no GUI text material to fade: ";
inline constexpr const char* kAnimatorStateFlag = "InState";

// Fixed-capacity list.
inline constexpr const char* kFixedListFull = "The fixed list is full; the item is dropped.";
inline constexpr const char* kFixedListBadIndex = "The fixed list has no slot to insert at: ";
inline constexpr const char* kFixedListRemoveRefused = "The fixed list cannot remove its first elements: ";

// Value ranges and randomised values: their two ends (or value and length).
inline constexpr const char* kRangeFormat = "[{0}, {1}]";

// Game helpers: the clock text, the label cleaner's inner-capital expression and what it puts there.
inline constexpr const char* kClockLeadingZero = "0";
inline constexpr const char* kClockSeparator = ":";
inline constexpr const char* kClockAfternoon = " PM";
inline constexpr const char* kClockMorning = " AM";
inline constexpr const char* kLabelWordBreak = "([a-z0-9])([A-Z])";
inline constexpr const char* kLabelWordBreakReplacement = "$1 $2";
inline constexpr const char* kXmlFolder = "XmlDumps";
inline constexpr const char* kXmlFileName = "dump.xml";
inline constexpr const char* kGizmoLineNoCamera = "A thick gizmo line needs the current camera; none is rendering.";

// Enumeration flags.
inline constexpr const char* kEnumFlagsBefore = "The value is not a 32-bit flag set of the enumeration ";
inline constexpr const char* kEnumFlagsAfter = ".";
inline constexpr const char* kEnumFlagsUnnamedType = "(unregistered)";
inline constexpr const char* kEnumFlagsOverflow = "Value was either too large or too small for an Int32.";

// Scene data lookup.
inline constexpr const char* kSceneDataNoInstance = "No instance of ";
inline constexpr const char* kSceneDataSearching = " is set; searching the scene's data holders.";
inline constexpr const char* kSceneDataNotFound = "No scene data holder carries a component of type ";
}
}
