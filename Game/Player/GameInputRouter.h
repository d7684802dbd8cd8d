#pragma once

// The one place where raw input becomes game actions. Every frame the router
// reads the engine's mouse and touches and the input kit's active device and
// turns them into the rider's press, release and hold, the wingsuit toggle,
// the pause, back and page shortcuts and the title skip. It follows the kit's
// active device, keeps the input scheme (touch or controller) and, while a
// controller is active, drives the UI kit's menus through the kit's custom
// input hook.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Kits/InputKit/Devices.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"

namespace Game
{
class GameInputRouter : public Singleton<GameInputRouter>
{
public:
    using Device = FenraInput::Device;

    // 0 touch (no controller), 1 a device of kind 4 is active, 2 another controller.
    static constexpr int32_t kTouchScheme = 0;
    static constexpr int32_t kRemoteScheme = 1;
    static constexpr int32_t kControllerScheme = 2;

#define GAME_GAME_INPUT_ROUTER_FIELDS(FIELD)                                      \
    FIELD(bool, debugLogInput, false)                                             \
    FIELD(int32_t, inputScheme, 0)                                                \
    /* Non-zero: menu sections scroll themselves through (a presentation aid). */ \
    FIELD(int32_t, autoScroll, 0)                                                 \
    /* A press was simulated and no release has come yet. */                      \
    FIELD(bool, pressInjected, false)
    GAME_CONTENT_FIELDS(GameInputRouter, GAME_GAME_INPUT_ROUTER_FIELDS)
    void Construct() { SetContentDefaults(); }

    struct Statics
    {
        // Made when the class is first used; a device of its own, never pressed.
        Device* defaultDevice;
        // The device of the last active-device change, or none.
        Device* overrideDevice;
        FenraEngine::Events::FenraAction<>* customInput;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<GameInputRouter>()); }

    // The override device when set, else the default device; the kit's devices are brought up to this frame first.
    static Device* get_ActiveDevice();
    static void SetOverrideDevice(Device* device);
    // A key or mouse button held, or any control of the active device pressed.
    static bool AnyInputPressed();
    static bool WasPressedThisFrame();
    static bool WasReleasedThisFrame();
    bool IsPressHeld();
    // Acts as if the player pressed once: the press reaches the rider and counts as held until the next release.
    void SimulatePress();
    // The UI kit's custom input while the controller scheme is on: the controller navigates the menus.
    static void UpdateMenuNavigation();
    // Whether the action control belongs to the rider this frame rather than to the interface.
    static bool ActionIsTheRiders();

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void OnDeviceAttached(Device* device);
    void OnDeviceDetached(Device* device);
    void OnActiveDeviceChanged(Device* device);
    orrery::Enumerator MakeSchemeRoutine(int32_t scheme);

    // The handlers subscribed to the kit's device events while enabled.
    FenraInput::DeviceEvent* attachedHandler;
    FenraInput::DeviceEvent* detachedHandler;
    FenraInput::DeviceEvent* activeChangedHandler;

private:
    static int32_t SchemeOf(Device* device);
    static bool ControlPressed(FenraInput::ControlType type);
    static bool ControlReleased(FenraInput::ControlType type);
    void HandlePause();
    void HandlePages();
    static void HandleWaitingPage();
    void HandleWingsuit();
    void HandleBack();
    void HandleRiderInput();
    void LogInput();
};
}
