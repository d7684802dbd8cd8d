#pragma once

// SDL2 for the host's windows and the sound output, opened at run time
// (dlopen), once per process, not linked: the runs that never open a window
// (the tests, the headless player) then skip loading it and the fifty
// libraries it needs, which dominated their start-up. Its users start and
// stop only their own subsystems through it, so that neither keeps the other
// alive or ends it; the last stop ends SDL. Includers need SDL2's headers on
// their include path.

#include <SDL2/SDL.h>

#include <cstdint>

// SDL_syswm.h would bring the X11 headers' macros to every includer.
struct SDL_SysWMinfo;

namespace PlatformHost
{
#define FENRA_HOST_SDL_FUNCTIONS(X) \
    X(AudioStreamAvailable) \
    X(AudioStreamGet) \
    X(AudioStreamPut) \
    X(CloseAudioDevice) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(free) \
    X(GameControllerClose) \
    X(GameControllerGetAxis) \
    X(GameControllerGetButton) \
    X(GameControllerGetJoystick) \
    X(GameControllerName) \
    X(GameControllerOpen) \
    X(GameControllerRumble) \
    X(FreeAudioStream) \
    X(GetCurrentAudioDriver) \
    X(GetClipboardText) \
    X(GetError) \
    X(GetWindowID) \
    X(InitSubSystem) \
    X(JoystickInstanceID) \
    X(NewAudioStream) \
    X(OpenAudioDevice) \
    X(PauseAudioDevice) \
    X(PollEvent) \
    X(Quit) \
    X(QuitSubSystem) \
    X(SetHint) \
    X(StartTextInput) \
    X(StopTextInput) \
    X(WasInit)

// The SDL2 functions the host's windows and its sound output call, by name without "SDL_".
struct HostSDLFunctions
{
#define FENRA_HOST_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    FENRA_HOST_SDL_FUNCTIONS(FENRA_HOST_SDL_MEMBER)
#undef FENRA_HOST_SDL_MEMBER
    SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
};

// The functions, SDL2 opened on the first call; null when the library or one
// of the functions is missing, which is logged once. Any thread.
const HostSDLFunctions* GetHostSDL();

// Starts SDL's subsystems (SDL_INIT_* flags) for one user; false when SDL2
// is missing or refuses them (SDL's error then names why). Each start that
// succeeded is balanced by a stop of the same flags. Any thread.
bool StartHostSDLSubsystems(uint32_t subsystems);
// Ends the subsystems of one start; the stop that leaves none running ends SDL.
void StopHostSDLSubsystems(uint32_t subsystems);
}
