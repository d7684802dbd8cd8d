#pragma once

// Scene pieces of the creatures' tests: objects placed at a point, bird types
// and palettes, and the frames of a span of game time.

#include <cstdint>
#include <string>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Tests/Support/GameTestScene.h"

namespace creature_test
{
inline std::string At(float x, float y, float z = 0.0f)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" +
           std::to_string(z) + "}}";
}

inline FenraEngine::GameObject* Named(const char* name)
{
    return FenraEngine::GameObject::Find(orrery::String::New(name));
}

template<class T>
T* ComponentOf(const char* name)
{
    return Named(name)->GetComponent<T>();
}

// Frames until at least `seconds` of game time have passed.
inline void RunSeconds(GameTestScene& game, float seconds)
{
    const float start = FenraEngine::Time::get_time();
    while (FenraEngine::Time::get_time() - start < seconds)
        game.RunFrames(1);
}

// Frames until the condition holds (or `limit` seconds have passed); the game time they took.
template<class Condition>
float RunUntil(GameTestScene& game, Condition condition, float limit)
{
    const float start = FenraEngine::Time::get_time();
    while (!condition() && FenraEngine::Time::get_time() - start < limit)
        game.RunFrames(1);
    return FenraEngine::Time::get_time() - start;
}

// A 32-bit colour as the data builder writes it: the four bytes as one number, r lowest.
inline std::string Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return R"({"rgba": )" + std::to_string(r | g << 8 | b << 16 | a << 24) + "}";
}

// A bird palette asset: one key (200, 50, 50) turned red, everything else grey.
inline int64_t AddPalette(SceneDocument& scene)
{
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BirdPalette", "defaultColor": )" +
                           Rgba(128, 128, 128, 255) + R"(, "entries": [{"key": )" + Rgba(200, 50, 50, 255) +
                           R"(, "color": )" + Rgba(255, 0, 0, 255) + "}]}}");
}

// A bird type with short phases (take-off, follow and leave of half a second each) and the given wake distance.
inline int64_t AddBirdType(SceneDocument& scene, int64_t palette, float wakeDistance = 10.0f)
{
    return scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "BirdType", "wakeDistance": )" +
                           std::to_string(wakeDistance) + R"(, "takeOffDuration": 0.5,
        "followDuration": {"min": 0.5, "max": 0.5}, "escapeDuration": {"min": 0.5, "max": 0.5},
        "palettes": [)" + SceneDocument::Reference(palette) + "]}}");
}
}
