#pragma once

// The screen of a crash: a comment on the crash (the last gameplay event
// named by SetQuip), a wait until the rider has come to rest, then either the
// game-over controls or a second chance paid with a consumable (a revive on
// the ground or out of a gap) that counts down and revives the rider when
// accepted or ends the run when it runs out.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class PagePanel;
class StatePage;
class UITweenButtonSet;

class CrashQuip : public orrery::Object
{
public:
#define GAME_CRASH_QUIP_FIELDS(FIELD)                        \
    FIELD(orrery::String*, eventName, nullptr)               \
    FIELD(orrery::List<orrery::String*>*, textKeys, nullptr)
    GAME_CONTENT_FIELDS(CrashQuip, GAME_CRASH_QUIP_FIELDS)

    void Construct() { SetContentDefaults(); }

    // One of the keys, drawn uniformly, localized; null (with an error) without keys.
    orrery::String* GetRandomText();
};

class CrashPanel : public Singleton<CrashPanel>
{
public:
    enum OfferKind : int32_t
    {
        kNoOffer = 0,
        kGroundOffer = 1,
        kGapOffer = 2,
    };
    static constexpr float kSettleTime = 0.7f;
    static constexpr float kSettleSpeed = 6.0f;
    static constexpr float kGameOverFade = 0.3f;
    static constexpr float kPressLead = 0.2f;
    static constexpr float kSettledRange = 10.0f;

#define GAME_CRASH_PANEL_FIELDS(FIELD)                                          \
    FIELD(int32_t, offerKind, 0)                                                \
    FIELD(orrery::ArrayOf<CrashQuip*>*, quips, nullptr)                         \
    FIELD(StatePage*, pageEntry, nullptr)                                       \
    FIELD(FenraEngine::GameObject*, gameOverObject, nullptr)                    \
    FIELD(FenraUI::Label*, quipLabel, nullptr)                                  \
    FIELD(UITweenButtonSet*, crashTweens, nullptr)                              \
    FIELD(FenraEngine::GameObject*, offerObject, nullptr)                       \
    FIELD(FenraUI::Label*, offerTitleLabel, nullptr)                            \
    FIELD(FenraUI::Label*, offerCountLabel, nullptr)                            \
    FIELD(FenraUI::Label*, offerRemainingLabel, nullptr)                        \
    FIELD(FenraUI::AtlasSprite*, offerIcon, nullptr)                            \
    FIELD(FenraEngine::GameObject*, counterObject, nullptr)                     \
    FIELD(UITweenButtonSet*, offerTweens, nullptr)                              \
    FIELD(FenraEngine::GameObject*, hiddenAtStart, nullptr)                     \
    /* The offer's buttons: their hit areas (kit hit boxes or 2D colliders). */ \
    FIELD(orrery::ArrayOf<FenraEngine::Behaviour*>*, offerColliders, nullptr)   \
    FIELD(orrery::String*, groundOfferTitleKey, nullptr)                        \
    FIELD(orrery::String*, gapOfferTitleKey, nullptr)                           \
    FIELD(orrery::ArrayOf<FenraUI::Element*>*, countdownWidgets, nullptr)       \
    FIELD(float, offerTime, 5.0f)                                               \
    FIELD(float, settleMaxWait, 5.0f)                                           \
    FIELD(float, offerTimer, 0.0f)                                              \
    FIELD(bool, offerRunning, false)                                            \
    FIELD(bool, resolved, false)
    GAME_CONTENT_FIELDS(CrashPanel, GAME_CRASH_PANEL_FIELDS)
    float settleTimer;
    float settleLeft;

    void Construct();
    // The panel's start hook runs each time its page shows it: a second crash of a run (after a second
    // chance) gets its own wait and its own offer.
    void OnEnable() { Begin(); }
    void Update();

    void SetQuip(orrery::String* eventName);
    void Begin();
    void AcceptOffer();
    void Decline();
    void SetBlur(float strength);
    // The page panel keeps the blur once the offer's fade is done.
    void EnableBlur();
    static bool IsPlayerSettled();
    orrery::Enumerator CrashRoutine();

private:
    void ShowGameOver();
    // Step one of an offer: its texts shown and its press button pressed; the seconds to wait before the rest.
    float BeginOffer();
    void RunOffer();
    void SetOfferCollidersEnabled(bool enabled);
    PagePanel* PagePanelOrNull();
};
}
