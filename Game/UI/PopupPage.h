#pragma once

// One speech-bubble popup on screen: a box with a title, an optional body,
// icon and button, and a tail pointing at what the popup is about. It shows
// one PopupData at a time: opens and closes with a scale tween on real time,
// follows a world target, closes itself after a time (timed), or holds the
// game's input for a minimum time (modal). Its layout (box size, anchor,
// clamping to the screen, tail) is in PopupPageLayout.cpp.

#include <cstdint>

#include "Game/UI/PopupData.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PopupSequence;
class TimeScaleRequest;

class PopupPage : public FenraEngine::ScriptBehaviour
{
public:
    enum CloseAction : int32_t
    {
        kNoAction = 0,
        kSimulatePress = 1,
        kContinueSequence = 2,
    };
    enum TailSide : int32_t
    {
        kTailLeft = 0,
        kTailRight = 1,
        kTailTop = 2,
        kTailBottom = 3,
    };
    static constexpr int32_t kUILayer = 20;

#define GAME_POPUP_PAGE_FIELDS(FIELD)                                                     \
    FIELD(FenraEngine::GameObject*, root, nullptr)                                        \
    FIELD(bool, hideAtViewEdge, true)                                                     \
    FIELD(FenraEngine::Vector2, inset, (FenraEngine::Vector2{20.0f, 20.0f}))              \
    FIELD(FenraEngine::Vector2, margin, (FenraEngine::Vector2{30.0f, 30.0f}))             \
    FIELD(float, tweenDuration, 0.2f)                                                     \
    FIELD(int32_t, openEase, 27)                                                          \
    FIELD(int32_t, closeEase, 26)                                                         \
    FIELD(float, slowMotionScale, 0.003f)                                                 \
    FIELD(FenraUI::Widget*, background, nullptr)                                          \
    FIELD(FenraUI::Label*, title, nullptr)                                                \
    FIELD(FenraUI::Widget*, tail, nullptr)                                                \
    FIELD(FenraUI::Label*, body, nullptr)                                                 \
    FIELD(FenraUI::Widget*, icon, nullptr)                                                \
    FIELD(FenraEngine::Transform*, iconTransform, nullptr)                                \
    FIELD(FenraEngine::GameObject*, button, nullptr)                                      \
    FIELD(float, backgroundOpacity, 0.9f)                                                 \
    /* Progress pages: the bar widget, its value and whether the page hides by itself. */ \
    FIELD(FenraUI::Widget*, bar, nullptr)                                                 \
    FIELD(uint8_t, autoHide, 0)
    GAME_CONTENT_FIELDS(PopupPage, GAME_POPUP_PAGE_FIELDS)

    bool isOpen;
    PopupData* data;
    TimeScaleRequest* timeRequest;
    PopupSequence* sequence;
    int32_t sequenceIndex;
    int32_t closeAction;
    bool layoutDirty;
    bool positionDirty;
    float alpha;
    float edgeFade;
    bool isAnimating;
    float autoCloseTimer;
    float minDisplayTimer;
    FenraEngine::Vector2 halfScreen;
    FenraEngine::Vector2 availableHalf;
    FenraEngine::Vector3 lastAnchorKey;
    FenraEngine::Camera* targetCamera;
    int32_t tailWidth;
    FenraEngine::Transform* pageTransform;
    FenraEngine::Transform* backgroundTransform;
    FenraEngine::Transform* titleTransform;
    FenraEngine::Transform* tailTransform;
    FenraEngine::Transform* bodyTransform;
    FenraEngine::GameObject* bodyObject;
    FenraEngine::GameObject* iconObject;
    // The kit's hit box on the background: a modal's full-screen touch catcher.
    FenraUI::HitBox* backgroundCollider;
    float progress;

    void Construct();
    void Awake();
    void Update();

    void Open();
    void Close(bool animate);
    void CloseAnimated() { Close(true); }
    void OnFirstButton();
    void OnSecondButton();
    void SetLocalizedText(orrery::String* key);
    void SetLocalizedBody(orrery::String* key);
    void SetOpacity(float value);
    float get_Opacity() { return alpha; }
    void set_EdgeFade(float value);
    // 1 inside the camera's near view, falling to 0 one terrain zone length outside it.
    void UpdateEdgeFade(float targetX);
    float get_EdgeFade() { return edgeFade; }
    bool IsOpen();
    float get_Progress() { return progress; }
    void SetProgress(float value) { progress = value; }
    // True dismisses the page (animated), false opens it.
    void SetVisible(bool dismiss)
    {
        if (dismiss)
            Close(true);
        else
            Open();
    }
    FenraEngine::Vector2 GetInset();
    FenraEngine::Vector2 GetMargin();
    FenraEngine::Camera* GetCamera();
    void OnTweenComplete(bool hide);
    void ResetState();

    // Layout (PopupPageLayout.cpp).
    void ResizeBox();
    FenraEngine::Vector3 GetAnchorPoint();
    void Place(FenraEngine::Vector3 anchor);
    void UpdateCollider();

    // The tween kit's completion handlers.
    void OnOpenTweenComplete() { OnTweenComplete(false); }
    void OnCloseTweenComplete() { OnTweenComplete(true); }

private:
    void ApplyOpacity();
    static void RunCallbacks(orrery::ArrayOf<FenraUI::EventCallback*>* callbacks);
};
}
