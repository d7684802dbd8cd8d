#pragma once

// What one speech-bubble popup shows and how it behaves; a popup page shows
// one record at a time (PopupPage, PopupManager).

#include <cstdint>

#include "Game/UI/LocalizationTexts.h"
#include "Kits/UIKit/Events.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PopupData : public orrery::Object
{
public:
    enum Kind : int32_t
    {
        kPlain = 0,
        kModal = 1,
        kTimed = 2,
        kWithButton = 3,
    };
    enum AnchorMode : int32_t
    {
        kScreenAnchor = 0,
        kWorldAnchor = 1,
    };

    orrery::String* titleKey;
    int32_t kind;
    orrery::String* bodyKey;
    float autoCloseSeconds;
    FenraUI::EventCallback* firstButtonAction;
    FenraUI::EventCallback* secondButtonAction;
    int32_t anchorMode;
    int32_t screenAnchor;
    bool followPlayer;
    bool findTargetByName;
    orrery::String* targetName;
    FenraEngine::Transform* target;
    int32_t tailSide;
    FenraEngine::Vector3 screenOffset;
    FenraEngine::Vector3 worldOffset;
    float tailOffset;
    int32_t maxWidth;
    FenraEngine::Vector2 extraInset;
    FenraEngine::Vector2 extraMargin;
    bool followTarget;
    bool roundToPixels;
    bool fadeAtViewEdge;
    float openDelay;
    float minDisplayTime;
    bool showIcon;
    bool slowMotion;
    orrery::ArrayOf<FenraUI::EventCallback*>* openActions;
    orrery::ArrayOf<FenraUI::EventCallback*>* closeActions;
    bool playSounds;
    bool hapticOnOpen;

    // Whether the popup has a text to show: a record a game mode leaves unset has none, and is not shown.
    bool HasContent() const { return !IsNullOrEmpty(titleKey) || !IsNullOrEmpty(bodyKey); }

    void Construct()
    {
        maxWidth = 200;
        followTarget = true;
        roundToPixels = true;
        fadeAtViewEdge = true;
        minDisplayTime = 0.5f;
    }
};
}
