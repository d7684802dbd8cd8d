/*
 * Predicts a few pixels of the default scene from its JSON content and PNG textures, without
 * rendering anything. ComputeDefaultScenePixels loads the scene and its shared assets, finds the
 * camera, quad and sprite, and follows their id references to material, sprite and texture. Both
 * drawn objects become world rectangles, which give the sample points; each point is then mapped
 * to a pixel through the camera and to a texel through its rectangle. The expected colour is that
 * texel times a material colour or tint. Pointers into the two loaded documents are used
 * throughout, so both must stay alive and unchanged until the end.
 */
#include "Classes/Tests/DefaultScenePixels.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Tests/Support/PNGFile.h"

namespace
{
// Defaults to opaque white, the neutral factor: a colour missing from the content leaves a texel
// as it is.
struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
};

struct Texel
{
    uint8_t rgba[4] = {};
};

// The objects of one content document by local id.
class ContentDocument
{
public:
    // Must succeed before the lookups below, which index "objects" unchecked. A file that can't be
    // opened gives empty text, which fails to parse, so it ends in the same error as malformed
    // JSON.
    bool Load(const std::string& path, std::string& error)
    {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (m_Document.Parse(text.c_str()).HasParseError() || !m_Document.HasMember("objects"))
        {
            error = "cannot read " + path;
            return false;
        }
        return true;
    }
    // A linear search by id. The pointer refers into this document, and null means that no object
    // here has the id.
    const rapidjson::Value* Object(int64_t id) const
    {
        for (const rapidjson::Value& object : m_Document["objects"].GetArray())
            if (object["id"].GetInt64() == id)
                return &object;
        return nullptr;
    }
    // The first match in file order wins; further objects of the class are ignored.
    const rapidjson::Value* FirstOfClass(const char* className) const
    {
        for (const rapidjson::Value& object : m_Document["objects"].GetArray())
            if (std::string(object["class"].GetString()) == className)
                return &object;
        return nullptr;
    }
    // The transform of the component's game object.
    const rapidjson::Value* TransformOf(const rapidjson::Value& component) const
    {
        // Component and transform don't refer to each other here: they are paired by naming the
        // same game object.
        const int64_t owner = Fields(component)["m_GameObject"]["pathID"].GetInt64();
        for (const rapidjson::Value& object : m_Document["objects"].GetArray())
            if (std::string(object["class"].GetString()) == "Transform" &&
                Fields(object)["m_GameObject"]["pathID"].GetInt64() == owner)
                return &object;
        return nullptr;
    }
    static const rapidjson::Value& Fields(const rapidjson::Value& object)
    {
        // Static, so the returned reference stays valid; an object without "fields" then reads as
        // one whose optional values are all absent.
        static const rapidjson::Value empty(rapidjson::kObjectType);
        return object.HasMember("fields") ? object["fields"] : empty;
    }

private:
    rapidjson::Document m_Document;
};

float Number(const rapidjson::Value& fields, const char* name, float fallback)
{
    return fields.HasMember(name) ? fields[name].GetFloat() : fallback;
}

// x and y of a vector field, or the fallback for both.
void Vector2Field(const rapidjson::Value& fields, const char* name, float fallback, float& x, float& y)
{
    // Both outputs are set before the early return, so callers may pass uninitialised floats. A
    // vector with just one component keeps the fallback for the other.
    x = y = fallback;
    if (!fields.HasMember(name))
        return;
    x = Number(fields[name], "x", fallback);
    y = Number(fields[name], "y", fallback);
}

Color ColorField(const rapidjson::Value& value)
{
    return Color{Number(value, "r", 1), Number(value, "g", 1), Number(value, "b", 1), Number(value, "a", 1)};
}

// The texel at (u, v) of the texture object's PNG.
bool TexelAt(const std::string& contentFolder, const rapidjson::Value& texture, float u, float v, Texel& texel,
             std::string& error)
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const std::string path = contentFolder + "/" + texture["png"].GetString();
    if (!ReadPNGFile(path, rgba, width, height))
    {
        error = "cannot read " + path;
        return false;
    }
    // PNG rows run top-down; v runs up.
    const int x = std::clamp(int(u * float(width)), 0, width - 1);
    // With height 4, v = 0.5 gives row 3 - 2 = 1 and v = 0 gives row 3. At v = 1 the result is -1,
    // which the clamp brings back to row 0.
    const int y = std::clamp(height - 1 - int(v * float(height)), 0, height - 1);
    std::copy_n(&rgba[(size_t(y) * width + x) * 4], 4, texel.rgba);
    return true;
}

ScenePixelProbe Probe(std::string what, int x, int y, const Texel& texel, const Color& color)
{
    ScenePixelProbe probe;
    probe.what = std::move(what);
    probe.x = x;
    probe.y = y;
    // Channels are multiplied as stored and rounded to nearest: 255 * 0.5 = 127.5 becomes 128.
    // Factors must lie in 0 to 1 for the product to fit a byte. Alpha is only another channel
    // here; nothing is blended with what lies behind.
    const float factors[4] = {color.r, color.g, color.b, color.a};
    for (int i = 0; i < 4; ++i)
        probe.rgba[i] = uint8_t(std::lround(float(texel.rgba[i]) * factors[i]));
    return probe;
}

// A rectangle of the scene's plane, in world units.
struct Area
{
    // U and V run from 0 at left and bottom to 1 at right and top, so the area needs a width and
    // height other than zero. From -1 to 1, x = 0.5 gives U = 0.75.
    float left, right, bottom, top;
    float U(float x) const { return (x - left) / (right - left); }
    float V(float y) const { return (y - bottom) / (top - bottom); }
};
}

bool ComputeDefaultScenePixels(const std::string& contentFolder, int width, int height, DefaultScenePixels& pixels,
                               std::string& error)
{
    ContentDocument scene, shared;
    if (!scene.Load(contentFolder + "/DefaultScene/level0.json", error) ||
        !shared.Load(contentFolder + "/DefaultScene/sharedassets0.assets.json", error))
        return false;
    const rapidjson::Value* camera = scene.FirstOfClass("Camera");
    const rapidjson::Value* quad = scene.FirstOfClass("MeshRenderer");
    const rapidjson::Value* spriteRenderer = scene.FirstOfClass("SpriteRenderer");
    // The null tests come first because the TransformOf calls dereference the same pointers.
    if (camera == nullptr || quad == nullptr || spriteRenderer == nullptr || scene.TransformOf(*camera) == nullptr ||
        scene.TransformOf(*quad) == nullptr || scene.TransformOf(*spriteRenderer) == nullptr)
    {
        error = "the scene lacks its camera, quad or sprite (or their transforms)";
        return false;
    }

    // World units to pixels, top-down.
    const rapidjson::Value& cameraFields = ContentDocument::Fields(*camera);
    // Local positions serve as world positions, and parents and rotations are not read: the
    // results hold for unrotated root objects.
    float cameraX = 0, cameraY = 0;
    Vector2Field(ContentDocument::Fields(*scene.TransformOf(*camera)), "m_LocalPosition", 0, cameraX, cameraY);
    // The orthographic size is half the visible height. At 800 x 600 and size 5 this is 60 pixels
    // per unit, so with the camera at the origin the point (1, 1) falls in column 460, row 240.
    const float pixelsPerUnit = float(height) / (2.0f * Number(cameraFields, "orthographic size", 5));
    auto column = [&](float x) { return int(std::floor(float(width) / 2 + (x - cameraX) * pixelsPerUnit)); };
    auto row = [&](float y) { return int(std::floor(float(height) / 2 - (y - cameraY) * pixelsPerUnit)); };

    // The built-in quad is one unit square around its origin.
    float quadX, quadY, quadScaleX, quadScaleY;
    const rapidjson::Value& quadTransform = ContentDocument::Fields(*scene.TransformOf(*quad));
    Vector2Field(quadTransform, "m_LocalPosition", 0, quadX, quadY);
    Vector2Field(quadTransform, "m_LocalScale", 1, quadScaleX, quadScaleY);
    const Area quadArea{quadX - quadScaleX / 2, quadX + quadScaleX / 2, quadY - quadScaleY / 2, quadY + quadScaleY / 2};
    // Only the first material counts, and its id is looked up in the shared assets whatever file
    // the reference names.
    const rapidjson::Value* material = shared.Object(ContentDocument::Fields(*quad)["m_Materials"][0]["pathID"].GetInt64());
    if (material == nullptr)
    {
        error = "the quad's material is not in sharedassets0.assets";
        return false;
    }
    const rapidjson::Value& properties = ContentDocument::Fields(*material)["m_SavedProperties"];
    Color quadColor;
    for (const rapidjson::Value& entry : properties["m_Colors"].GetArray())
        if (std::string(entry["first"].GetString()) == "_Color")
            quadColor = ColorField(entry["second"]);
    // Stays null both when there is no _MainTex entry and when its id is not among the shared
    // assets; the check below covers both.
    const rapidjson::Value* quadTexture = nullptr;
    for (const rapidjson::Value& entry : properties["m_TexEnvs"].GetArray())
        if (std::string(entry["first"].GetString()) == "_MainTex")
            quadTexture = shared.Object(entry["second"]["m_Texture"]["pathID"].GetInt64());
    if (quadTexture == nullptr)
    {
        error = "the quad's material has no _MainTex in sharedassets0.assets";
        return false;
    }

    // The sprite's rectangle over its pixels per unit, around its pivot.
    const rapidjson::Value& rendererFields = ContentDocument::Fields(*spriteRenderer);
    const rapidjson::Value* sprite = shared.Object(rendererFields["m_Sprite"]["pathID"].GetInt64());
    if (sprite == nullptr)
    {
        error = "the sprite is not in sharedassets0.assets";
        return false;
    }
    const rapidjson::Value& spriteFields = ContentDocument::Fields(*sprite);
    // A rectangle 200 wide at 100 pixels per unit spans 2 world units. The renderer's own scale is
    // not applied. A missing width gives an empty area, which the overlap test below rejects.
    const float spritePixelsPerUnit = Number(spriteFields, "m_PixelsToUnits", 100);
    const float spriteWidth = Number(spriteFields["m_Rect"], "width", 0) / spritePixelsPerUnit;
    const float spriteHeight = Number(spriteFields["m_Rect"], "height", 0) / spritePixelsPerUnit;
    float pivotX, pivotY, spriteX, spriteY;
    Vector2Field(spriteFields, "m_Pivot", 0.5f, pivotX, pivotY);
    Vector2Field(ContentDocument::Fields(*scene.TransformOf(*spriteRenderer)), "m_LocalPosition", 0, spriteX, spriteY);
    // The pivot is a fraction of the size: with pivot 0.25, width 2 and the sprite at x = 3, the
    // area runs from 2.5 to 4.5.
    const Area spriteArea{spriteX - pivotX * spriteWidth, spriteX + (1 - pivotX) * spriteWidth,
                          spriteY - pivotY * spriteHeight, spriteY + (1 - pivotY) * spriteHeight};
    const rapidjson::Value* spriteTexture = shared.Object(spriteFields["m_RD"]["texture"]["pathID"].GetInt64());
    const Color tint = rendererFields.HasMember("m_Color") ? ColorField(rendererFields["m_Color"]) : Color{};
    // The sprite must stick out right of the quad and overlap it, at the height of its centre.
    const float overlapLeft = std::max(spriteArea.left, quadArea.left), overlapRight = std::min(spriteArea.right, quadArea.right);
    // Written as negated comparisons, so NaN bounds fail too. Depth is not compared: the probes
    // take the quad to be in front.
    if (spriteTexture == nullptr || !(overlapLeft < overlapRight) || !(spriteArea.right > quadArea.right) ||
        !(quadArea.bottom < spriteY && spriteY < quadArea.top))
    {
        error = "the sprite has no texture, or does not lie partly behind the quad, sticking out to its right";
        return false;
    }

    const Color background = cameraFields.HasMember("m_BackGroundColor") ? ColorField(cameraFields["m_BackGroundColor"])
                                                                          : Color{};
    // White times the background turns that colour into bytes through the same rounding as the
    // other probes.
    Texel opaqueWhite;
    std::fill_n(opaqueWhite.rgba, 4, uint8_t(255));
    Texel quadTexel, aloneTexel;
    // Midpoints keep the samples away from the edges. With the quad ending at 1 and the sprite
    // from 0.5 to 2.5, they are 1.75 alone and 0.75 in the overlap.
    const float aloneX = 0.5f * (quadArea.right + spriteArea.right), overlapX = 0.5f * (overlapLeft + overlapRight);
    // U and V span the whole PNG, so the sprite's rectangle has to cover its entire texture.
    if (!TexelAt(contentFolder, *quadTexture, 0.5f, 0.5f, quadTexel, error) ||
        !TexelAt(contentFolder, *spriteTexture, spriteArea.U(aloneX), spriteArea.V(spriteY), aloneTexel, error))
        return false;
    pixels.background = {Probe("the background at a corner", 0, 0, opaqueWhite, background),
                         Probe("the quad's texel times its colour at its centre", column(quadX), row(quadY), quadTexel,
                               quadColor)};
    Texel behindTexel;
    // The background probes are already stored when this can fail, so the output is complete only
    // if the function returns true.
    if (!TexelAt(contentFolder, *quadTexture, quadArea.U(overlapX), quadArea.V(spriteY), behindTexel, error))
        return false;
    pixels.sprite = {Probe("the sprite's texel times its tint where it lies alone", column(aloneX), row(spriteY),
                           aloneTexel, tint),
                     Probe("the quad's texel times its colour in front of the sprite", column(overlapX), row(spriteY),
                           behindTexel, quadColor)};
    return true;
}
