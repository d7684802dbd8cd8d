#pragma once

// The UI kit's built-in assets for test scenes: the texture and material of
// one atlas or font source (drawn with the default sprite shader of the
// default resources) and the kit component that carries them, on a game
// object of its own.

#include <cstdint>
#include <string>

#include "Tests/Support/GameTestScene.h"

namespace test_support
{
// The default sprite shader's object in "Library/fenra default resources".
inline constexpr int64_t kDefaultSpriteShaderPathID = 10761;

// key: "font" or "atlas"; source: the content's source ("UI/DefaultFont.json"); assetClass: "BitmapFont" or
// "Atlas"; resources: the default resources' file id in the scene. The component's id.
inline int64_t AddInterfaceAsset(SceneDocument& scene, int32_t resources, const char* key, const char* source,
                                 const char* assetClass)
{
    const std::string sourceKey = std::string("\"") + key + "\": \"" + source + "\"";
    const int64_t texture = scene.AddObject(R"({"class": "Texture2D", )" + sourceKey +
                                            R"(, "fields": {"m_Name": "UI", "m_TextureSettings": {"m_FilterMode": 0,
                                                 "m_WrapU": 1, "m_WrapV": 1}}})");
    const int64_t material = scene.AddObject(
        R"({"class": "Material", "fields": {"m_Name": "UI", "m_Shader": {"fileID": )" + std::to_string(resources) +
        R"(, "pathID": )" + std::to_string(kDefaultSpriteShaderPathID) +
        R"(}, "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": )" +
        SceneDocument::Reference(texture) +
        R"(}}], "m_Colors": [{"first": "_Color", "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}})");
    return scene
        .AddGameObject(assetClass, {R"({"class": "ScriptBehaviour", )" + sourceKey +
                                    R"(, "fields": {"m_Enabled": 1, "m_Script": "FenraUI.dll:FenraUI.)" + assetClass +
                                    R"(", "material": )" + SceneDocument::Reference(material) + "}}"})
        .components[0];
}
}
