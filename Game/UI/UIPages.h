#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class UIToggleObject;

class StatePage : public FenraEngine::ScriptBehaviour
{
public:
    int32_t stateId;
    float pageDelay;
    bool shown;
    float lastDuration;

    void Start();
};

class UIPages : public Singleton<UIPages>
{
public:
    FenraEngine::GameObject* transitionPage;
    orrery::List<FenraEngine::GameObject*>* inputBlockers;
    bool multiTouch;
    bool transitionShown;
    float transitionDuration;

    void ShowPage(bool show, float duration, float delay);
    void StartPageRoutine(StatePage* page, bool show, float duration, float delay);
    void Construct();
};

class GameHUD : public Singleton<GameHUD>
{
public:
    bool skipPause;
    int32_t resumeRuns;
    int32_t routineStops;
    orrery::String* messageText;
    UIToggleObject* newBestIndicator;

    void SetPauseShown(int32_t kind, float delay);
    void StopHudRoutine() { ++routineStops; }
};

class ModeUnlockPopups : public Singleton<ModeUnlockPopups>
{
public:
    int32_t flushes;
    int32_t shows;

    void Flush() { ++flushes; }
    void ShowModeUnlock() { ++shows; }
};

class MenuPages : public Singleton<MenuPages>
{
public:
    int32_t characterRefreshes;

    void RefreshCharacters() { ++characterRefreshes; }
};

class ZenIntro : public FenraEngine::ScriptBehaviour
{
public:
    int32_t plays;

    void Play(FenraEngine::Vector3) { ++plays; }
};

class FadeTarget : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Color color;

    FenraEngine::Color GetColor() { return color; }
    void SetColor(FenraEngine::Color value) { color = value; }
};

class UIWindowStack : public Singleton<UIWindowStack>
{
public:
    int32_t openWindows;

    bool AnyOpen() { return openWindows > 0; }
};
}
