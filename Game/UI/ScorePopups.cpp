#include "Game/UI/ScorePopups.h"

#include <algorithm>
#include <string>

#include "Game/Flow/GameController.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Platform/Tween/Tweens.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
constexpr int32_t kPopupDisplayOption = 3;
constexpr int32_t kLargestFontSize = 256;
constexpr float kComboLabelTop = 15.0f;
constexpr const char* kContinuationPrefix = "+ ";
constexpr const char* kMultiplierSign = " x";
}

void ScorePopupEntry::SetFontSize(int32_t size)
{
    fontSize = std::clamp(size, 0, kLargestFontSize);
}

void ScorePopups::Construct()
{
    normalFontSize = 32;
    fadeTime = 1.0f;
    moveTime = 0.5f;
    labelSpacing = 10.0f;
    Singleton::Construct();
}

void ScorePopups::ShowScorePopup(orrery::String* text, int32_t points, bool direct)
{
    if (!get_gameObject()->get_activeInHierarchy() || entries == nullptr)
        return;
    for (ScorePopupEntry* entry : *entries)
    {
        if (!Object::op_Implicit(entry) || entry->get_gameObject()->get_activeSelf())
            continue;
        entry->get_transform()->set_localRotation(FenraEngine::Quaternion::get_identity());
        if (Object::op_Implicit(entry->display))
            entry->display->SetActive(true);
        entry->shown = direct;
        entry->SetFontSize(normalFontSize);
        entry->displayOption = kPopupDisplayOption;
        ++entry->drifts;
        if (direct)
            entry->text = Text(Utf8Of(text) + " " + std::to_string(points));
        else
        {
            entry->text = Text((comboPopupCount > 0 ? kContinuationPrefix : "") + Utf8Of(text));
            ++comboPopupCount;
            UpdateComboLabel(true);
        }
        return;
    }
}

void ScorePopups::UpdateComboLabel(bool animate)
{
    FadeWidget(comboBackground, 0.0f, fadeTime, 0.0f);
    FadeWidget(comboGlow, 0.0f, fadeTime * 0.5f, 0.0f);
    ScoreManager* scores = ScoreManager::get_Instance();
    const int32_t points = Object::op_Implicit(scores) ? scores->comboPoints : 0;
    const int32_t count = Object::op_Implicit(scores) ? scores->comboCount : 0;
    comboText = Text(std::to_string(points) + (count > 1 ? kMultiplierSign : "") + (count >= 2 ? std::to_string(count) : ""));
    if (animate && Object::op_Implicit(comboLabel))
    {
        FenraTween::Tweens::Cancel(comboLabel);
        const FenraEngine::Vector3 up(0.0f, 1.0f, 0.0f);
        comboLabel->get_transform()->set_localPosition(up * (kComboLabelTop - labelSpacing * float(comboPopupCount - 1)));
        FenraTween::Tweens::MoveLocal(comboLabel, up * (kComboLabelTop - labelSpacing * float(comboPopupCount)), moveTime * 0.5f);
    }
    const bool shown = !IsZenModeOn();
    for (FenraEngine::GameObject* part : {comboLabel, comboBackground, comboGlow})
        if (Object::op_Implicit(part))
            part->SetActive(shown);
}

void ScorePopups::EndCombo(bool committed)
{
    ShowCombo(committed);
    ShowComboResult(committed);
    comboPopupCount = 0;
}

void ScorePopups::Clear()
{
    if (entries != nullptr)
        for (ScorePopupEntry* entry : *entries)
            if (Object::op_Implicit(entry))
                entry->get_gameObject()->SetActive(false);
    comboPopupCount = 0;
    FadeWidget(comboBackground, 0.01f, 0.0f, 0.0f);
    FadeWidget(comboGlow, 0.01f, 0.0f, 0.0f);
}

void ScorePopups::FadeWidget(FenraEngine::GameObject*, float, float, float)
{
    ++widgetFades;
}
}
