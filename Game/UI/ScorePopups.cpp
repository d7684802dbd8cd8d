/*
 * Shows score popups from a fixed pool of label objects and runs the combo display beneath them. A
 * popup is either a chain item, which takes the next row of the running combo, or a direct item,
 * which rises on its own and goes back to the pool. Whether an item's object is active is the
 * pool's only record of use: ShowScorePopup takes an inactive one, and Recycle, called when a move
 * tween completes, deactivates it again. chainCount ties the steps together, giving the row of a
 * new item, the place of the total and the timing of the dismissal, until EndCombo or HideAll sets
 * it to zero.
 */
#include "Game/UI/ScorePopups.h"

#include <algorithm>
#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/UI/GameTimeFade.h"
#include "Game/UI/LanguageSelector.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Vector3;

namespace
{
constexpr const char* kItemNamePrefix = "Score Popup ";
constexpr const char* kDirectFormat = "{0} +{1}";
constexpr const char* kChainFormat = "{0}{1}";
constexpr const char* kChainJoiner = "+ ";
constexpr const char* kComboFormat = "{0}{1}{2}";
constexpr const char* kMultiplierPrefix = " x";
constexpr const char* kNumberFormat = "{0:N0}";
constexpr int32_t kAlignRight = 3;
constexpr int32_t kPivotBottomRight = 8;
constexpr int32_t kPivotCentre = 4;
constexpr float kComboDisplayTop = 15.0f;
constexpr float kChainSlideFrom = -40.0f;
constexpr float kDirectSlideFrom = 40.0f;
constexpr float kDirectRise = 100.0f;
constexpr float kChainClearance = 100.0f;
constexpr float kBankedLift = 80.0f;
constexpr float kBankedFlyOff = 100.0f;
constexpr int32_t kBankedStaggerSlack = 8;
constexpr float kLostStagger = 0.04f;
constexpr float kLostDuration = 0.5f;
constexpr float kLostFall = 150.0f;
constexpr float kLostTurn = 40.0f;
constexpr float kHideFade = 0.01f;

int32_t Ease(FenraTween::EaseKind kind)
{
    return static_cast<int32_t>(kind);
}

orrery::String* Number(int32_t value)
{
    return LanguageSelector::FormatNumbers(kNumberFormat, {orrery::Box(value)});
}

// While this is true, UpdateComboTotal keeps the combo display and both columns inactive.
bool PlayViewOn()
{
    GameController* controller = GameController::get_Instance();
    return Live(controller) && controller->zenMode;
}

void MoveLocal(FenraEngine::GameObject* object, Vector3 to, float time, FenraTween::EaseKind ease, float delay = 0.0f)
{
    FenraTween::Tweens::MoveLocal(object, to, time)->SetEase(Ease(ease))->SetDelay(delay);
}

// A pooled item whose object was destroyed (with its scene, or by a script) is skipped.
bool IsLive(ScorePopupItem* item)
{
    return Live(item) && Live(item->itemObject);
}

// The object's own active flag marks an item as taken, so anything that deactivates an item also
// frees it for reuse.
bool IsShown(ScorePopupItem* item)
{
    return IsLive(item) && item->itemObject->get_activeSelf();
}
}

// CreateItem calls this before the item joins the pool, since IsLive tests itemObject and an item
// without it would never be picked.
void ScorePopupItem::CacheParts()
{
    itemObject = get_gameObject();
    itemTransform = get_transform();
    label = GetComponent<FenraUI::Label>();
}

void ScorePopupItem::SetLabelAlpha(float alpha)
{
    if (Live(label))
        label->set_alpha(alpha);
}

void ScorePopups::Construct()
{
    SetContentDefaults();
    // The list must exist before Awake fills it, and the other methods use it without a null
    // check.
    items = orrery::List<ScorePopupItem*>::New();
    Singleton::Construct();
}

void ScorePopups::Awake()
{
    FillPool();
    HideAll();
}

void ScorePopups::FillPool()
{
    for (int32_t i = 0; i < poolSize; ++i)
        CreateItem();
}

void ScorePopups::CreateItem()
{
    auto* made = static_cast<FenraEngine::GameObject*>(
        Object::Instantiate(orrery::NullCheck(popupPrefab), Vector3::get_zero(), FenraEngine::Quaternion::get_identity()));
    FenraEngine::Transform* transform = made->get_transform();
    // Parenting comes first, so the local rotation, scale and position set afterwards are relative
    // to the combo column.
    transform->SetParent(orrery::NullCheck(comboColumn)->get_transform());
    transform->set_localRotation(FenraEngine::Quaternion::get_identity());
    transform->set_localScale(Vector3::get_one());
    // The counter is read before it is raised, so the first item is named "Score Popup 0".
    made->set_name(FormatText("{0}{1}", {Text(kItemNamePrefix), orrery::Box(createdCount)}));
    ScorePopupItem* item = orrery::NullCheck(made->GetComponent<ScorePopupItem>());
    item->CacheParts();
    items->Add(item);
    ++createdCount;
    made->SetActive(false);
    transform->set_localPosition(Vector3::get_zero());
}

void ScorePopups::ShowScorePopup(orrery::String* text, int32_t points, bool direct)
{
    if (!get_gameObject()->get_activeSelf())
        return;
    // The first live, inactive item wins. The pool does not grow: when all its items are in use
    // the popup is dropped, and neither the chain length nor the displayed total changes.
    ScorePopupItem* free = nullptr;
    for (int32_t i = 0; i < items->get_Count() && free == nullptr; ++i)
        if (IsLive(items->get_Item(i)) && !IsShown(items->get_Item(i)))
            free = items->get_Item(i);
    if (free == nullptr)
        return;
    // A lost combo leaves its items turned, so the rotation is reset on reuse.
    free->itemTransform->set_localRotation(FenraEngine::Quaternion::get_identity());
    free->itemObject->SetActive(true);
    free->label->set_fontSize(fontSize);
    free->label->set_alignment(kAlignRight);
    if (direct)
    {
        free->kind = ScorePopupItem::kDirect;
        free->label->set_text(FormatText(kDirectFormat, {text, Number(points)}));
        ShowDirectItem(free);
        return;
    }
    free->kind = ScorePopupItem::kChain;
    // The joiner goes in front of each chain text but the first, so two tricks read as "A" and "+
    // B". The points are not shown here; they appear only in direct popups.
    free->label->set_text(FormatText(kChainFormat, {Text(chainCount > 0 ? kChainJoiner : ""), text}));
    ShowChainItem(free);
    // The count goes up between the two calls on purpose: ShowChainItem needs the new item's row
    // index, UpdateComboTotal the new length. With a line height of 30 and two items already
    // shown, the third sits at -60, and the total then moves from 15 - 60 = -45 to 15 - 90 = -75.
    ++chainCount;
    UpdateComboTotal(true);
}

void ScorePopups::ShowChainItem(ScorePopupItem* item)
{
    const float row = -static_cast<float>(lineHeight * chainCount);
    item->itemTransform->SetParent(comboColumn->get_transform());
    item->label->set_pivot(kPivotBottomRight);
    // Duration 0 and alpha 0 hide the label first, so the next fade starts from transparent even
    // on a reused item.
    FadeAlpha(item->itemObject, 0.0f, 0.0f, 0.0f);
    FadeAlpha(item->itemObject, chainMoveDuration * 0.5f, popupAlpha, 0.0f);
    item->itemTransform->set_localPosition(Vector3(kChainSlideFrom, row, 0.0f));
    MoveLocal(item->itemObject, Vector3(0.0f, row, 0.0f), chainMoveDuration, FenraTween::EaseKind::OutElastic);
    if (!Live(comboBackground))
        return;
    // The first item of a chain opens the background from nothing. Later ones tween it from its
    // present width to the new label's, so it can shrink as well as grow.
    if (chainCount == 0)
        comboBackground->set_width(0);
    using Update = FenraEngine::Events::FenraAction<float>;
    FenraTween::Tweens::Value(comboBackground->get_gameObject(), MethodDelegate<Update>(this, "SetComboWidth", 1),
                              static_cast<float>(comboBackground->get_width()),
                              static_cast<float>(item->label->get_width()), chainMoveDuration * 0.5f)
        ->SetEase(Ease(FenraTween::EaseKind::InOutSine));
}

void ScorePopups::SetComboWidth(float width)
{
    // Rounding matters because the width is an integer: 12.9 becomes 13, where a bare cast would
    // give 12.
    if (Live(comboBackground))
        comboBackground->set_width(static_cast<int32_t>(std::lround(width)));
}

void ScorePopups::ShowDirectItem(ScorePopupItem* item)
{
    item->itemTransform->SetParent(comboColumn->get_transform());
    item->label->set_pivot(kPivotBottomRight);
    // Finds the lowest point in use, with y falling downwards. A chain item at -30 counts as -130,
    // another direct item at -150 counts as it is, and a combo display at -45 counts as -145, so
    // the lowest is -150. With a line height of 30 the popup starts at -180 and rises to -80.
    // Starting from 0 means items above the column's origin have no effect.
    float lowest = 0.0f;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        ScorePopupItem* other = items->get_Item(i);
        if (other == item || !IsShown(other))
            continue;
        const float clearance = other->kind == ScorePopupItem::kChain ? kChainClearance : 0.0f;
        lowest = std::min(lowest, other->itemTransform->get_localPosition().y - clearance);
    }
    if (Live(comboDisplay))
        lowest = std::min(lowest, comboDisplay->get_transform()->get_localPosition().y - kChainClearance);
    const float y = lowest - static_cast<float>(lineHeight);
    item->itemTransform->set_localPosition(Vector3(kDirectSlideFrom, y, 0.0f));
    lastDirectItem = item->itemTransform;
    FenraTween::Tweens::MoveLocalX(item->itemObject, 0.0f, directDuration * 0.5f)
        ->SetEase(Ease(FenraTween::EaseKind::OutElastic));
    // Recycling hangs on the rise because it lasts the full duration. The sideways slide ends at
    // half of it, and recycling there would cut the popup short.
    FenraTween::Tweens::MoveLocalY(item->itemObject, y + kDirectRise, directDuration)
        ->SetEase(Ease(FenraTween::EaseKind::Linear))
        ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<orrery::Object*>>(this, "Recycle", 1))
        ->SetOnCompleteParam(item->itemObject);
    item->SetLabelAlpha(0.0f);
    using Update = FenraEngine::Events::FenraAction<float>;
    FenraTween::Tween* fade = FenraTween::Tweens::Value(item->itemObject, MethodDelegate<Update>(item, "SetLabelAlpha", 1),
                                                        0.0f, popupAlpha, directDuration);
    // The curve, when set, shapes alpha over the whole rise, so a curve that falls back at its end
    // also fades the popup out.
    if (alphaCurve != nullptr)
        fade->SetEase(alphaCurve);
}

// Sets the total's text and visibility. The move to the next row happens only when animate is
// true, so a caller can refresh the numbers without shifting the display.
void ScorePopups::UpdateComboTotal(bool animate)
{
    FadeAlpha(comboLabelB, 0.0f, comboLabelAlpha, 0.0f);
    FadeAlpha(comboLabelA, 0.0f, comboLabelAlpha * 0.5f, 0.0f);
    ScoreManager* scores = ScoreManager::get_Instance();
    const int32_t points = Live(scores) ? scores->comboPoints : 0;
    const int32_t multiplier = Live(scores) ? scores->comboCount : 0;
    // 1500 points with a multiplier of 3 read as "1,500 x3" in English grouping. At a multiplier
    // of 1 or less the last two parts are empty.
    if (Live(comboLabel))
        comboLabel->set_text(FormatText(kComboFormat, {Number(points), Text(multiplier > 1 ? kMultiplierPrefix : ""),
                                                       multiplier > 1 ? Number(multiplier) : Text("")}));
    if (animate && Live(comboDisplay))
    {
        // The earlier move is cancelled before the display is placed one row up, otherwise two
        // tweens could drive the same position when popups follow quickly.
        FenraTween::Tweens::Cancel(comboDisplay);
        const float line = static_cast<float>(lineHeight);
        comboDisplay->get_transform()->set_localPosition(
            Vector3(0.0f, kComboDisplayTop - line * static_cast<float>(chainCount - 1), 0.0f));
        MoveLocal(comboDisplay, Vector3(0.0f, kComboDisplayTop - line * static_cast<float>(chainCount), 0.0f),
                  chainMoveDuration * 0.5f, FenraTween::EaseKind::OutQuad);
    }
    const bool shown = !PlayViewOn();
    for (FenraEngine::GameObject* part : {comboDisplay, secondaryColumn, comboColumn})
        if (Live(part))
            part->SetActive(shown);
}

// The score manager must still hold the combo's points and count when this is called with banked
// true, since ShowComboResult reads them. The chain length is cleared last because DismissChain
// divides by a value built from it.
void ScorePopups::EndCombo(bool banked)
{
    ShowComboResult(banked);
    DismissChain(banked);
    chainCount = 0;
}

void ScorePopups::ShowComboResult(bool banked)
{
    // A lost combo fades both labels within a fifth of the result time. A banked one drops only
    // the first label that fast and keeps the other fading for the full time while the display
    // lifts.
    FadeAlpha(comboLabelA, comboResultDuration / 5.0f, 0.0f, 0.0f);
    if (!banked)
    {
        FadeAlpha(comboLabelB, comboResultDuration / 5.0f, 0.0f, 0.0f);
        return;
    }
    ScoreManager* scores = ScoreManager::get_Instance();
    const int32_t points = Live(scores) ? scores->comboPoints : 0;
    const int32_t multiplier = Live(scores) ? scores->comboCount : 0;
    if (Live(comboDisplay))
    {
        FenraTween::Tweens::Cancel(comboDisplay);
        MoveLocal(comboDisplay, Vector3(0.0f, kBankedLift, 0.0f), comboResultDuration, FenraTween::EaseKind::Linear);
    }
    // The product replaces the "points x multiplier" text: 500 and 3 give 1,500, and a count of 0
    // is treated as 1, leaving 500. Multiplying as unsigned makes an overflow wrap instead of
    // being undefined behaviour.
    if (Live(comboLabel))
        comboLabel->set_text(Number(static_cast<int32_t>(static_cast<uint32_t>(points) *
                                                         static_cast<uint32_t>(std::max(multiplier, 1)))));
    FadeAlpha(comboLabelB, comboResultDuration, 0.0f, 0.0f);
}

// Walks the pool from its end and sends off the shown chain items one after another; direct items
// are left to finish their own rise. Each item stays active, and so unavailable for reuse, until
// its move completes and Recycle runs.
void ScorePopups::DismissChain(bool banked)
{
    using Done = FenraEngine::Events::FenraAction<orrery::Object*>;
    int32_t handled = 0;
    for (int32_t i = items->get_Count() - 1; i >= 0; --i)
    {
        ScorePopupItem* item = items->get_Item(i);
        if (!IsShown(item) || item->kind == ScorePopupItem::kDirect)
            continue;
        // An item may still be sliding in, so its running tweens are stopped before its position
        // is read and new ones start.
        FenraTween::Tweens::Cancel(item->itemObject);
        const float k = static_cast<float>(handled++);
        const Vector3 at = item->itemTransform->get_localPosition();
        if (banked)
        {
            // The time is cut into chain length + 8 units. For two items a unit is a tenth of
            // dismissDuration: the items start at 0 and 1 units, take 4 each, and the last is gone
            // after 5 units, half the time. The added 8 also keeps the divisor above zero when the
            // chain is empty.
            const float unit = dismissDuration / static_cast<float>(chainCount + kBankedStaggerSlack);
            FadeAlpha(item->itemObject, unit * 4.0f, 0.0f, unit * k);
            FenraTween::Tweens::MoveLocal(item->itemObject, at + Vector3(kBankedFlyOff, 0.0f, 0.0f), unit * 4.0f)
                ->SetEase(Ease(FenraTween::EaseKind::InQuad))
                ->SetDelay(unit * k)
                ->SetOnComplete(MethodDelegate<Done>(this, "Recycle", 1))
                ->SetOnCompleteParam(item->itemObject);
            continue;
        }
        // Lost items start 0.04 apart, so the third waits 0.08 and ends at 0.58.
        const float delay = kLostStagger * k;
        FadeAlpha(item->itemObject, kLostDuration, 0.0f, delay);
        item->label->set_pivot(kPivotCentre);
        FenraTween::Tweens::MoveLocal(item->itemObject, at + Vector3(0.0f, -kLostFall, 0.0f), kLostDuration)
            ->SetEase(Ease(FenraTween::EaseKind::InQuad))
            ->SetDelay(delay)
            ->SetOnComplete(MethodDelegate<Done>(this, "Recycle", 1))
            ->SetOnCompleteParam(item->itemObject);
        // The angle is drawn separately for each item, up to 40 either way, and the turn shares
        // the fall's duration and delay so both end together.
        FenraTween::Tweens::RotateAround(item->itemObject, Vector3(0.0f, 0.0f, 1.0f),
                                         FenraEngine::Random::Range(-kLostTurn, kLostTurn), kLostDuration)
            ->SetEase(Ease(FenraTween::EaseKind::InQuad))
            ->SetDelay(delay);
    }
}

// Frees the whole pool at once, direct popups included, and resets the chain so the next chain
// item takes the top row. Items whose object is gone are skipped.
void ScorePopups::HideAll()
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
        if (IsLive(items->get_Item(i)))
            items->get_Item(i)->itemObject->SetActive(false);
    chainCount = 0;
    FadeAlpha(comboLabelA, kHideFade, 0.0f, 0.0f);
    FadeAlpha(comboLabelB, kHideFade, 0.0f, 0.0f);
}

void ScorePopups::Recycle(orrery::Object* object)
{
    auto* gameObject = orrery::Cast<FenraEngine::GameObject>(object);
    // The tween hands over the object it was given as parameter, which may have been destroyed
    // while the tween ran.
    if (!Live(gameObject))
        return;
    gameObject->SetActive(false);
    // Only the newest direct popup clears the reference. An older one finishing later leaves it
    // pointing at the newer.
    if (lastDirectItem == gameObject->get_transform())
        lastDirectItem = nullptr;
}

// Duration comes before the target alpha: UpdateComboTotal's 0 is the duration, and the alpha
// follows it.
void ScorePopups::FadeAlpha(FenraEngine::GameObject* object, float duration, float alpha, float delay)
{
    FadeOnGameTime(object, duration, alpha, delay);
}
}
