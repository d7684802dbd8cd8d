#pragma once

// The maths and small services that the game's subsystems share: easing by
// the tweening kit's kinds, the angle of a direction and a smoothed turn
// toward one, clock and label texts, and debug drawing. A behaviour by
// declaration; every operation is static and no instance is used.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/StringBuilder.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine
{
class Texture;
class Texture2D;
}

namespace Game
{
class GameUtil : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

    struct Statics
    {
        // 1 x 1 textures of the GUI rectangles and lines, made on first use,
        // and the colour last written into each.
        FenraEngine::Texture2D* rectTexture;
        Color rectColor;
        FenraEngine::Texture2D* lineTexture;
        Color lineColor;
    };
    static Statics& GetStatics();

    // The kit's curve of the kind (1 to 32) from start (t = 0) to end (t = 1);
    // 0 for any other kind. Kinds 28 and 31 are both elastic in-out; no kind is back in-out.
    static float EaseByKind(int32_t kind, float start, float end, float t);
    // Degrees, 0 <= angle < 360: the pitch of the rotation that looks along
    // the direction with the world up, taken on the side whose roll is below
    // 90; 0 for a zero direction.
    static float DirectionToAngle(Vector3 direction);
    // Turns the transform about z toward the direction (the sprite's own up
    // offset by angleOffset - 90 degrees): at once, or by the frame's delta
    // time x speed along a spherical path. A zero or straight-up direction
    // changes nothing.
    static void RotateTowards(FenraEngine::Transform* transform, bool smooth, Vector3 direction, float speed,
                              float angleOffset);
    // An X of half-size size for one frame in the debug views.
    static void DrawDebugCross(Vector3 position, float size, Color colour);
    // A 12-hour clock text of value, a time of day out of 360 ("hh:mm" and a suffix).
    static orrery::String* FormatTimeOfDay(float value);
    // The number as invariant text, with the fewest digits that read back.
    static orrery::String* FormatNumber(float value);
    // The clock text of value out of period into the builder (made when null, emptied first).
    static void AppendTimeOfDay(orrery::StringBuilder** builder, float value, float period);
    // An inspector label of a name: pool copy separators removed, a space
    // before each inner capital, the first letter upper case.
    static orrery::String* ToDisplayLabel(orrery::String* text);
    // The object as an XML document (the class library's serializer, for its
    // own type) in a fixed file of a fixed folder of the data folder, made
    // when missing; UTF-8 without a byte-order mark, the file replaced. The
    // serializer's and the file system's errors are raised to the caller.
    static void WriteXml(orrery::Object* object);
    // Immediate-mode GUI overlays, in GUI pixels (y downwards). Each kind
    // draws with its own 1 x 1 texture, uploaded again only when the colour
    // changes. A line is its texture stretched from start to end, width
    // pixels thick (at least 1), turned about start; a tiled line repeats the
    // texture at its own size along the way.
    static void DrawSolidRect(FenraEngine::Rect rectangle, Color colour);
    static void DrawGuiLine(FenraEngine::Vector2 start, FenraEngine::Vector2 end, Color colour);
    static void DrawGuiLine(int32_t width, FenraEngine::Vector2 start, FenraEngine::Vector2 end, Color colour);
    static void DrawGuiLineTexture(FenraEngine::Texture* texture, int32_t width, FenraEngine::Vector2 start,
                                   FenraEngine::Vector2 end);
    static void DrawTiledGuiLine(FenraEngine::Texture* texture, FenraEngine::Vector2 start, FenraEngine::Vector2 end);
    static void DrawTiledGuiLine(FenraEngine::Texture* texture, int32_t width, FenraEngine::Vector2 start,
                                 FenraEngine::Vector2 end);
    // thickness x 10 gizmo lines side by side across the view of the current
    // camera (an error without one); one line when that rounds up to 1.
    static void DrawThickGizmoLine(Vector3 from, Vector3 to, float thickness);

    void Construct() {}
};
}
