#pragma once

// The lemur companion's state and the decisions between its states: it waits
// in the world, is found by the rider, follows along the ground, rides on the
// rider's back (or hangs below an upside-down rider) and gives up when it
// loses the rider or a chasm comes near. LemurMovement moves it and
// LemurVisuals animates it; both read the state every frame and hear of every
// change before it is made.

#include <cstdint>

#include "Game/Creatures/LemurFieldHeadings.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class CameraController;
class LemurLevel;
class LemurMovement;
class LemurVisuals;
class PopupData;
class PopupPage;

// The names are the animator triggers fired on entry.
enum class LemurState : int32_t
{
    Waiting = 0,
    Found = 1,
    Following = 2,
    Jumping = 3,
    Riding = 4,
    Hanging = 5,
    // Entering it makes the lemur jump down; set only from the inspector.
    Dropping = 6,
    Leaving = 7,
    Gone = 8
};

// The state's name ("Waiting" ... "Gone").
const char* LemurStateName(LemurState state);
// The debug line (logLine and the event's name, while logging is on), then the sound event on the object.
void PostLemurSound(const char* logLine, const char* eventName, FenraEngine::GameObject* on);

class Lemur : public ResettableBehaviour
{
public:
    // The character of the character set whose tuning differs: it reaches pickups and never rides.
    static constexpr int32_t kAlternateCharacter = 5;
    static constexpr float kChasmLookAhead = 30.0f;

#define GAME_LEMUR_FIELDS(FIELD)                                                                                         \
    FIELD(LemurVisuals*, visuals, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kComponents>)                   \
    FIELD(LemurMovement*, movement, nullptr)                                                                             \
    FIELD(LemurState, state, {}, orrery::kFieldPublic, kHeader<lemur_headings::kState>)                                  \
    /* Player angles (degrees) in which a riding lemur hangs, and in which a hanging one drops off. */                   \
    FIELD(MinMaxRange, hangAngle, (MinMaxRange(90.0f, 270.0f)), orrery::kFieldPublic, kHeader<lemur_headings::kHanging>) \
    FIELD(MinMaxRange, dropAngle, (MinMaxRange(160.0f, 200.0f)))                                                         \
    FIELD(float, popupTextInterval, 0.5f)                                                                                \
    FIELD(PopupData*, popupPrefab, nullptr)                                                                              \
    FIELD(float, triggerRadius, 1.0f)                                                                                    \
    FIELD(MinMaxRange, chatterInterval, (MinMaxRange(6.0f, 12.0f)))
    GAME_CONTENT_FIELDS(Lemur, GAME_LEMUR_FIELDS)

    bool inView;
    LemurLevel* level;
    float popupTextTimer;
    // Has been in view while following.
    bool seen;
    PopupPage* popup;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* playerTransform;
    CameraController* cameraController;
    float nextChatter;
    float chatterTimer;

    void Awake();
    void OnEnable();
    void OnDisable();
    void ResetState();
    // Waiting to Found; any other state is kept.
    void Discover();
    // Tells the visuals and the movement first, then takes the state; the same state changes nothing.
    void SetState(LemurState newState, bool fireTrigger);
    void Lose();
    void Update();
    void UpdatePopup();
    void HidePopup();
    // The lemur's trigger: the rider touching it finds it.
    void OnTriggerEnter2D(FenraEngine::Collider2D* other);

    void Construct();

private:
    void UpdateFollowing();
    void CollectPickups();
    // A reference to a part on the lemur's object that the scene left unset is taken from the object.
    void FindSiblingParts();
    void DeactivateContainer();
};
}
