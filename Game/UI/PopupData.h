/*
 * Holds the settings of a single popup as plain data, with no behavior beyond a test for text. A
 * record is filled by game content or by PopupManager::CreatePopup, handed to PopupManager::Show,
 * and then read by the page from Open until the page resets. The page also writes to it: the text
 * keys and the world target can change while it is shown, so a record shared between popups
 * carries those changes along.
 */
#pragma once

// What one speech-bubble popup shows and how it behaves; a popup page shows
// one record at a time (PopupPage, PopupManager).

#include <cstdint>

#include "Game/UI/LocalizationTexts.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Events.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PopupData : public orrery::Object
{
public:
    // Chooses the closing rule and the input handling. A modal popup cannot close until
    // minDisplayTime has run out, a timed one closes itself after autoCloseSeconds, and only
    // kWithButton turns the page's button on.
    enum Kind : int32_t
    {
        kPlain = 0,
        kModal = 1,
        kTimed = 2,
        kWithButton = 3,
    };
    // With kWorldAnchor, Open picks the target: followPlayer wins over findTargetByName, and with
    // neither set the given target stays.
    enum AnchorMode : int32_t
    {
        kScreenAnchor = 0,
        kWorldAnchor = 1,
    };

// Each entry is type, name, default. Enum-like fields are stored as int32_t, so a value outside
// the enum is possible; for such a kind, Open leaves the button and the hit box as they were.
#define GAME_POPUP_DATA_FIELDS(FIELD)                                       \
    FIELD(orrery::String*, titleKey, nullptr)                               \
    FIELD(int32_t, kind, 0)                                                 \
    FIELD(orrery::String*, bodyKey, nullptr)                                \
    FIELD(float, autoCloseSeconds, 0.0f)                                    \
    FIELD(FenraUI::EventCallback*, firstButtonAction, nullptr)              \
    FIELD(FenraUI::EventCallback*, secondButtonAction, nullptr)             \
    FIELD(int32_t, anchorMode, 0)                                           \
    FIELD(int32_t, screenAnchor, 0)                                         \
    FIELD(bool, followPlayer, false)                                        \
    FIELD(bool, findTargetByName, false)                                    \
    FIELD(orrery::String*, targetName, nullptr)                             \
    FIELD(FenraEngine::Transform*, target, nullptr)                         \
    FIELD(int32_t, tailSide, 0)                                             \
    FIELD(FenraEngine::Vector3, screenOffset, {})                           \
    FIELD(FenraEngine::Vector3, worldOffset, {})                            \
    FIELD(float, tailOffset, 0.0f)                                          \
    FIELD(int32_t, maxWidth, 200)                                           \
    FIELD(FenraEngine::Vector2, extraInset, {})                             \
    FIELD(FenraEngine::Vector2, extraMargin, {})                            \
    FIELD(bool, followTarget, true)                                         \
    FIELD(bool, roundToPixels, true)                                        \
    FIELD(bool, fadeAtViewEdge, true)                                       \
    FIELD(float, openDelay, 0.0f)                                           \
    FIELD(float, minDisplayTime, 0.5f)                                      \
    FIELD(bool, showIcon, false)                                            \
    FIELD(bool, slowMotion, false)                                          \
    FIELD(orrery::ArrayOf<FenraUI::EventCallback*>*, openActions, nullptr)  \
    FIELD(orrery::ArrayOf<FenraUI::EventCallback*>*, closeActions, nullptr) \
    FIELD(bool, playSounds, false)                                          \
    FIELD(bool, hapticOnOpen, false)
    GAME_CONTENT_FIELDS(PopupData, GAME_POPUP_DATA_FIELDS)

    // Whether the popup has a text to show: a record a game mode leaves unset has none, and is not shown.
    bool HasContent() const { return !IsNullOrEmpty(titleKey) || !IsNullOrEmpty(bodyKey); }

    // Call this before filling in fields, as CreatePopup does, because it puts the defaults back.
    void Construct()
    {
        SetContentDefaults();
    }
};
}
