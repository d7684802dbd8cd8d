#pragma once

// The score texts beside the HUD's combo counter. A chain text joins the
// running combo's column under the combo display (which shows the combo's
// points); when the combo ends the column flies off (banked) or falls and
// tilts away (lost). A direct text slides in and rises away on its own. The
// texts come from a pool made at start; the score manager drives it.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// One pooled text object.
class ScorePopupItem : public FenraEngine::ScriptBehaviour
{
public:
    enum Kind : int32_t
    {
        kChain = 0,
        kDirect = 1,
    };

    int32_t kind;
    FenraUI::Label* label;
    FenraEngine::Transform* itemTransform;
    FenraEngine::GameObject* itemObject;

    void Start() { CacheParts(); }
    void CacheParts();
    // The direct text's fade, shaped by its curve.
    void SetLabelAlpha(float alpha);
};

class ScorePopups : public Singleton<ScorePopups>
{
public:
#define GAME_SCORE_POPUPS_FIELDS(FIELD)                       \
    FIELD(float, popupAlpha, 0.5f)                            \
    FIELD(float, comboLabelAlpha, 0.8f)                       \
    FIELD(float, comboResultDuration, 3.0f)                   \
    FIELD(float, dismissDuration, 1.0f)                       \
    FIELD(float, chainMoveDuration, 0.4f)                     \
    FIELD(float, directDuration, 1.5f)                        \
    FIELD(FenraEngine::AnimationCurve*, alphaCurve, nullptr)  \
    FIELD(int32_t, fontSize, 30)                              \
    FIELD(int32_t, lineHeight, 27)                            \
    FIELD(int32_t, poolSize, 20)                              \
    FIELD(FenraEngine::GameObject*, popupPrefab, nullptr)     \
    FIELD(FenraEngine::GameObject*, comboColumn, nullptr)     \
    FIELD(FenraEngine::GameObject*, secondaryColumn, nullptr) \
    FIELD(FenraEngine::GameObject*, comboDisplay, nullptr)    \
    FIELD(FenraUI::Widget*, comboBackground, nullptr)         \
    FIELD(FenraUI::Label*, comboLabel, nullptr)               \
    FIELD(FenraEngine::GameObject*, comboLabelA, nullptr)     \
    FIELD(FenraEngine::GameObject*, comboLabelB, nullptr)
    GAME_CONTENT_FIELDS(ScorePopups, GAME_SCORE_POPUPS_FIELDS)
    orrery::List<ScorePopupItem*>* items;
    int32_t createdCount;
    int32_t chainCount;
    FenraEngine::Transform* lastDirectItem;

    void Construct();
    void Awake();
    void FillPool();
    void ShowScorePopup(orrery::String* text, int32_t points, bool direct);
    void UpdateComboTotal(bool animate);
    void EndCombo(bool banked);
    void ShowComboResult(bool banked);
    void DismissChain(bool banked);
    void HideAll();
    void Recycle(orrery::Object* object);
    void SetComboWidth(float width);
    static void FadeAlpha(FenraEngine::GameObject* object, float duration, float alpha, float delay);

private:
    void CreateItem();
    void ShowChainItem(ScorePopupItem* item);
    void ShowDirectItem(ScorePopupItem* item);
};
}
