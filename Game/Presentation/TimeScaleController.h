#pragma once

// The one writer of the engine's time scale. Requesters (popup pages, the
// camera, the game controller) each hold one of a fixed array of slots and
// steer it; every frame the slots combine into the engine's time scale: the
// slowest request wins, except that a request above 1 overrides everything
// before it in slot order. The controller also smooths the unscaled frame
// delta that movement code, the UI clock and manual-time tweens use, and
// publishes a slowly running shader time.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/SceneManager.h"

namespace Game
{
// One slot: its owner, its current value and the transition it runs.
class TimeScaleRequest : public orrery::Object
{
public:
#define GAME_TIME_SCALE_REQUEST_FIELDS(FIELD)     \
    FIELD(FenraEngine::Object*, owner, nullptr)   \
    FIELD(float, value, 1.0f)                     \
    FIELD(bool, active, false)                    \
    /* Per unscaled second; 0 holds the value. */ \
    FIELD(float, speed, 0.0f)                     \
    FIELD(float, target, 0.0f)
    GAME_CONTENT_FIELDS(TimeScaleRequest, GAME_TIME_SCALE_REQUEST_FIELDS)

    // Value at least 0.01, then moving toward target at speed.
    void Start(float startValue, float target, float speed);
    // Owner alive, or still active below 0.98 (a released slot drifting to its target).
    bool IsInUse();
    void Construct();
};

class TimeScaleController : public Singleton<TimeScaleController>
{
public:
    static constexpr int32_t kSlotCount = 20;

    struct Statics
    {
        // Smoothed unscaled frame delta, seconds.
        float gameDelta;
        float shaderTime;
    };

#define GAME_TIME_SCALE_CONTROLLER_FIELDS(FIELD)                                                           \
    FIELD(orrery::ArrayOf<TimeScaleRequest*>*, slots, orrery::ArrayOf<TimeScaleRequest*>::New(kSlotCount)) \
    FIELD(bool, holdDelta, false)                                                                          \
    FIELD(bool, smoothDelta, false)                                                                        \
    FIELD(float, smoothingFactor, 0.2f)
    GAME_CONTENT_FIELDS(TimeScaleController, GAME_TIME_SCALE_CONTROLLER_FIELDS)
    float baseFixedStep;

    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<TimeScaleController>()); }

    // The owner's slot, else the first free one (now the owner's); null with a warning when all are in use.
    TimeScaleRequest* GetRequest(FenraEngine::Object* owner);
    // The game delta times the engine time scale: the step movement code advances by.
    static float GetFrameStep();
    void SetHoldDelta(bool hold) { holdDelta = hold; }
    static void UpdateShaderTime();

    void Init();
    void Start() { Init(); }
    void OnEnable();
    void OnDisable();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode) { ResetSlots(); }
    // Value and target of every slot back to 1 (owners and active flags kept).
    void ResetSlots();
    void Update() { UpdateDelta(); }
    void LateUpdate() { UpdateTimeScale(); }
    void UpdateDelta();
    float ComputeScale();
    void UpdateTimeScale();
    void Construct();

private:
    FenraEngine::SceneManagement::SceneManager::LoadedHandler* SceneLoadedHandler();
};
}
