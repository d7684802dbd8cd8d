#pragma once

// The scene of the frame benchmarks: 1,000 quads in a 40 x 25 grid filling an
// orthographic view of size 5 at 1280 x 720, each 0.3 units wide (21.6
// pixels), tinted; the camera that sees them; the sprite renderers that draw
// them over the built-in white texture; and a program made from a content
// shader's GLSL text for the raw OpenGL ES sides beside them.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/2D/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/PPtr.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace SpriteGrid
{
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kColumns = 40, kRows = 25;
constexpr int kQuads = kColumns * kRows;
constexpr float kOrthographicSize = 5.0f;
// The side of every quad, in units (a tenth of a unit is 7.2 pixels).
constexpr float kQuadSide = 0.3f;
constexpr float kPixelsPerUnit = kHeight / (2.0f * kOrthographicSize);
inline const ColorRGBAf kQuadColor(1.0f, 0.5f, 0.75f, 1.0f);

// The centre of quad i, in world units.
inline Vector3f QuadCentre(int i)
{
    const float viewHeight = 2.0f * kOrthographicSize, viewWidth = viewHeight * kWidth / kHeight;
    const float column = float(i % kColumns) + 0.5f, row = float(i / kColumns) + 0.5f;
    return Vector3f(-viewWidth / 2 + column * viewWidth / kColumns, -viewHeight / 2 + row * viewHeight / kRows, 0);
}

// The pixel at the centre of quad i, counted from the bottom-left corner.
inline std::pair<int, int> QuadCentrePixel(int i)
{
    const Vector3f centre = QuadCentre(i);
    return {int(kWidth / 2 + centre.x * kPixelsPerUnit), int(kHeight / 2 + centre.y * kPixelsPerUnit)};
}

// A camera at z -10 looking at the grid, clearing to black.
inline Camera* CreateGridCamera()
{
    GameObject* cameraObject = CreateGameObject("Benchmark Camera", {"Transform", "Camera"});
    static_cast<Transform*>(cameraObject->QueryTransform())->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(cameraObject->QueryComponentByType(Camera::s_ClassTypeRecord));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kOrthographicSize);
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    return camera;
}

// A sprite over the whole white texture, kQuadSide units wide.
inline Sprite* CreateWhiteSprite()
{
    Texture2D* white = GetWhiteTexture();
    auto* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord, 0,
                                                              kMemBaseObject, kCreateObjectDefault));
    sprite->ResetToDefaults();
    const float side = float(white->GetDataWidth());
    sprite->SetRect(Rectf(0, 0, side, float(white->GetDataHeight())));
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    sprite->SetPixelsToUnits(side / kQuadSide);
    SpriteRenderData& renderData = sprite->GetRenderData();
    renderData.texture = PPtr<Texture2D>(white->GetInstanceID());
    renderData.textureRect = sprite->GetRect();
    GenerateSpriteMesh("rectangle", *sprite);
    sprite->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return sprite;
}

// The sprite renderer of quad i.
inline GameObject* CreateSpriteQuad(int i, const Sprite& sprite)
{
    GameObject* quad = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
    static_cast<Transform*>(quad->QueryTransform())->SetLocalPosition(QuadCentre(i));
    auto* renderer = static_cast<SpriteRenderer*>(quad->QueryComponentByType(SpriteRenderer::s_ClassTypeRecord));
    renderer->SetSprite(sprite.GetInstanceID());
    renderer->SetColor(kQuadColor);
    return quad;
}

// The program of a content shader's GLSL text ("Shaders/Sprite.glsl"), its
// stages taken by defining VERTEX and FRAGMENT after the version line, with
// the attributes bound to the given locations; 0 when it does not link.
inline GLuint CreateContentProgram(const GLESEntryPoints& gl, const std::string& file,
                                   std::initializer_list<std::pair<GLuint, const char*>> attributes)
{
    std::ifstream in(std::string(FENRA_CONTENT_FOLDER) + "/" + file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t body = text.find('\n') + 1;
    const GLuint program = gl.glCreateProgram();
    for (const auto& [stage, define] : {std::pair{GLenum(GL_VERTEX_SHADER), "#define VERTEX\n"},
                                        std::pair{GLenum(GL_FRAGMENT_SHADER), "#define FRAGMENT\n"}})
    {
        const std::string source = text.substr(0, body) + define + text.substr(body);
        const char* sources[] = {source.c_str()};
        const GLuint shader = gl.glCreateShader(stage);
        gl.glShaderSource(shader, 1, sources, nullptr);
        gl.glCompileShader(shader);
        gl.glAttachShader(program, shader);
        gl.glDeleteShader(shader);
    }
    for (const auto& [location, name] : attributes)
        gl.glBindAttribLocation(program, location, name);
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != 0)
        return program;
    gl.glDeleteProgram(program);
    return 0;
}

// A white 4 x 4 texture of the raw sides, filtered linearly; left bound.
inline GLuint CreateWhiteTexture(const GLESEntryPoints& gl)
{
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}
} // namespace SpriteGrid
