#pragma once

// The immediate-mode GUI calls the game's overlays draw with, over the
// module's managed GUI (Runtime/Export/IMGUI): the current skin's box style,
// box and texture drawing, the GUI matrix with rotations about a point, and
// groups. Like GUI's own calls they work only inside OnGUI.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"

namespace FenraEngine
{
class Texture;

class ImmediateGui : public orrery::Object
{
public:
    struct Statics
    {
        int32_t s_GroupDepth;
    };

    // The box style of the current skin.
    static GUIStyle* CurrentSkinBoxStyle();
    static void DrawBoxWithContent(Rect position, orrery::String* content);
    static void DrawTextureInRect(Rect position, Texture* texture);
    static Matrix4x4 get_matrix();
    static void set_matrix(Matrix4x4 matrix);
    // The GUI matrix times a rotation of angle degrees about the GUI point.
    static void RotateMatrixAboutPoint(float angle, Vector2 point);
    // Later drawing is relative to the group's rectangle and clipped by it.
    static void PushGroup(Rect position);
    // InvalidOperationException without an open group.
    static void PopGroup();
    static int32_t get_groupDepth();

private:
    static Statics& GetStatics();
};
}
