#pragma once

// The least of the immediate-mode GUI that game overlays draw with: the
// current skin's box style and its normal state's background, the GUI matrix
// with rotations about a point, the group stack, and box and texture drawing.
// Drawing happens only in a GUI repaint pass, and the player runs none yet
// (the GUI module is not built): the two drawing calls draw nothing, while the
// matrix, the groups and the styles keep their state as drawing code expects.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Rect.h"

namespace FenraEngine
{
class Texture;
class Texture2D;

class GUIStyleState : public orrery::Object
{
public:
    Texture2D* m_Background;
    Texture2D* get_background() { return m_Background; }
    void SetBackgroundInternal(Texture2D* background) { m_Background = background; }
};

class GUIStyle : public orrery::Object
{
public:
    GUIStyleState* m_Normal;
    GUIStyleState* get_normal() { return m_Normal; }
};

class ImmediateGui : public orrery::Object
{
public:
    struct Statics
    {
        GUIStyle* s_BoxStyle;
        // Relative to the identity; all zero stands for it.
        Matrix4x4 s_Matrix;
        orrery::List<Rect>* s_Groups;
    };

    // The box style of the current skin (the default skin's), made on first use.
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

// FenraEngine.GUILayout: automatically laid out controls. Without a GUI pass
// no button is ever pressed.
class GUILayout : public orrery::Object
{
public:
    // True in the GUI pass in which the button with this label is pressed.
    static bool Button(orrery::String* text);
};
}
