#pragma once

// The floating score labels and the combo label of the HUD: a pool of label
// entries, each shown for one scoring moment, and the combo label with its
// background and glow widgets. The score manager drives it.

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class ScoreManager;

// One pooled label: its display object and the label's text, size and display option.
class ScorePopupEntry : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* display;
    orrery::String* text;
    int32_t fontSize;
    int32_t displayOption;
    bool shown;
    int32_t drifts;

    void SetFontSize(int32_t size);
};

class ScorePopups : public Singleton<ScorePopups>
{
public:
    orrery::ArrayOf<ScorePopupEntry*>* entries;
    FenraEngine::GameObject* comboLabel;
    orrery::String* comboText;
    FenraEngine::GameObject* comboBackground;
    FenraEngine::GameObject* comboGlow;
    int32_t normalFontSize;
    float fadeTime;
    float moveTime;
    float labelSpacing;
    int32_t comboPopupCount;
    int32_t widgetFades;
    int32_t comboShows;
    int32_t comboResults;

    void ShowScorePopup(orrery::String* text, int32_t points, bool direct);
    void UpdateComboLabel(bool animate);
    void EndCombo(bool committed);
    void Clear();
    void FadeWidget(FenraEngine::GameObject* widget, float duration, float delay, float alpha);
    void ShowCombo(bool) { ++comboShows; }
    void ShowComboResult(bool) { ++comboResults; }

    void Construct();
};
}
