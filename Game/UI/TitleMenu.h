#pragma once

// The game's home screen: one wide panel the player drags sideways between
// the home view (middle), the play view (one side, where a run starts) and a
// second view (the other side). The content's offset gives a scroll amount
// (1 at the play view, -1 at the second view) from which the menu's state,
// the widgets' cross-fades, a sound parameter, the zone lighting blend and
// the title's creatures follow. It also fades itself out while the player is
// idle, shows the store's new-article count, wires controller navigation
// between its buttons and offers two one-time popups.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/ScrollView.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
class MeshSprite;
class PerchingBird;
class PopupData;
class PopupPage;
class ScaleKeeper;
class SmoothedFollower2D;
class UITweenButtonSet;

class TitleMenu : public Singleton<TitleMenu>
{
public:
    enum MenuState : int32_t
    {
        kNoState = 0,
        kHome = 1,
        kLeavingHome = 2,
        kComingBack = 3,
        kPlaySide = 4,
        kLeavingToSecond = 5,
        kBackFromSecond = 6,
        kSecondView = 7,
    };

#define GAME_TITLE_MENU_FIELDS(FIELD)                                                                \
    FIELD(FenraEngine::GameObject*, hideWhileRunningA, nullptr)                                      \
    FIELD(FenraEngine::GameObject*, hideWhileRunningB, nullptr)                                      \
    FIELD(FenraEngine::GameObject*, charactersButton, nullptr)                                       \
    FIELD(FenraEngine::GameObject*, defaultButton, nullptr)                                          \
    FIELD(FenraEngine::GameObject*, extraButton, nullptr)                                            \
    FIELD(ScaleKeeper*, scaleKeeper, nullptr)                                                        \
    FIELD(FenraEngine::GameObject*, newBadge, nullptr)                                               \
    FIELD(FenraUI::Label*, newBadgeLabel, nullptr)                                                   \
    FIELD(FenraEngine::GameObject*, hiddenAtStartA, nullptr)                                         \
    FIELD(FenraEngine::GameObject*, hiddenAtStartB, nullptr)                                         \
    FIELD(FenraEngine::GameObject*, hiddenAtStartC, nullptr)                                         \
    FIELD(bool, characterHintEnabled, false)                                                         \
    FIELD(PopupData*, characterPopup, nullptr)                                                       \
    /* The second button of playTweens is the scroll hint. */                                        \
    FIELD(UITweenButtonSet*, playTweens, nullptr)                                                    \
    FIELD(UITweenButtonSet*, extraTweens, nullptr)                                                   \
    FIELD(FenraUI::Widget*, homeBackdrop, nullptr)                                                   \
    FIELD(FenraUI::Widget*, playBackdrop, nullptr)                                                   \
    FIELD(FenraUI::Widget*, fadeWidgetA, nullptr)                                                    \
    FIELD(FenraUI::Widget*, fadeWidgetB, nullptr)                                                    \
    FIELD(FenraUI::Widget*, secondBackdrop, nullptr)                                                 \
    FIELD(FenraEngine::AnimationCurve*, secondBackdropCurve, nullptr)                                \
    FIELD(FenraEngine::GameObject*, secondViewButton, nullptr)                                       \
    FIELD(FenraUI::Panel*, clipPanel, nullptr)                                                       \
    /* The clip panel's transform, which the scroll view moves: its local x is the scroll offset. */ \
    FIELD(FenraEngine::Transform*, content, nullptr)                                                 \
    FIELD(SmoothedFollower2D*, logoFollower, nullptr)                                                \
    FIELD(FenraUI::Widget*, introWidget, nullptr)                                                    \
    FIELD(UITweenButtonSet*, introTweens, nullptr)                                                   \
    FIELD(FenraEngine::GameObject*, introButton, nullptr)                                            \
    /* Share of the view width that is a scroll amount of 1. */                                      \
    FIELD(float, scrollFraction, 0.5f)                                                               \
    FIELD(float, fadeRate, 2.5f)                                                                     \
    FIELD(float, parallaxDistance, 40.0f)                                                            \
    FIELD(float, sideDistance, 20.0f)                                                                \
    FIELD(float, springStrength, 2.0f)                                                               \
    FIELD(bool, ratePromptEnabled, false)                                                            \
    FIELD(PopupData*, ratePopup, nullptr)                                                            \
    FIELD(bool, idleFadeEnabled, true)                                                               \
    FIELD(float, idleFadeDelay, 15.0f)                                                               \
    FIELD(float, idleTitleDelay, 25.0f)
    GAME_CONTENT_FIELDS(TitleMenu, GAME_TITLE_MENU_FIELDS)

    // Found at start.
    FenraUI::Element* titlePanel;
    FenraEngine::GameObject* titleHint;
    orrery::ArrayOf<PerchingBird*>* birds;
    orrery::ArrayOf<MeshSprite*>* birdSprites;
    UITweenButtonSet* logo;
    FenraEngine::Transform* sideObject;
    FenraUI::ScrollView* scrollView;
    // Runtime state.
    float idleTime;
    bool menuFaded;
    bool titleFaded;
    bool introShown;
    float lastAmount;
    int32_t state;
    bool pastHalf;
    bool menuActive;
    PopupPage* openPopup;
    float titleAlpha;
    int32_t titleTweenId;
    int32_t hintTweenId;

    void Construct();
    void Start();
    void Layout();
    void SetMenuActive(bool active);
    void SetState(int32_t newState);
    void ScrollTo(bool playSide);
    void Play();
    void ShowIntro();
    void ShowHint();
    void HideHint();
    void PlayButtonTweens();
    void SetTitleAlpha(float alpha);
    // The scroll hint's value (the second button of playTweens).
    void SetHintValue(float value);
    void ShowCharacterPopup();
    void ShowRatePopup();
    void OnDragStarted();
    // Once the views stop moving between home and a view, the nearer of the two springs into place.
    void OnStoppedMoving();
    void OnHomeReached();
    void OnFocusReturned(bool focused);
    void OnGameStateChanged();
    void Update();
    void OnDisable();
    // The scroll amount of the content's offset: 0 home, 1 the play view, -1 the second view.
    float GetScrollAmount();
    orrery::Enumerator HomeRoutine();
    // The store badge shows the count of the store's new articles while there are any.
    void ShowNewArticles();

private:
    void FindSceneParts();
    void WireNavigation(bool charactersShown, bool extraShown);
    void UpdateIdleFade();
    void UpdateScroll();
    void ReadControllerScroll();
    void StepState(float amount);
    void CrossHalfWay(float amount);
    void ArmHint();
    void SelectUnderController(FenraEngine::GameObject* button);
    bool HintModeUnlocked();
    bool PopupsAllowed();
};
}
