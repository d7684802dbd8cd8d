/*
 * Forwards drawing, matrix and group calls to GUI and GUIUtility, adding one thing of its own: a
 * count of open groups in the class's static data, raised by PushGroup, lowered by PopGroup and
 * read by get_groupDepth.
 */
#include "Runtime/Export/Graphics/ImmediateGui.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/IMGUI/GUI.h"

namespace FenraEngine
{
ImmediateGui::Statics& ImmediateGui::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<ImmediateGui>()));
}

GUIStyle* ImmediateGui::CurrentSkinBoxStyle()
{
    return orrery::NullCheck(GUI::get_skin())->get_box();
}

void ImmediateGui::DrawBoxWithContent(Rect position, orrery::String* content)
{
    GUI::Box(position, content);
}

void ImmediateGui::DrawTextureInRect(Rect position, Texture* texture)
{
    GUI::DrawTexture(position, texture);
}

Matrix4x4 ImmediateGui::get_matrix()
{
    return GUI::get_matrix();
}

void ImmediateGui::set_matrix(Matrix4x4 matrix)
{
    GUI::set_matrix(matrix);
}

void ImmediateGui::RotateMatrixAboutPoint(float angle, Vector2 point)
{
    GUIUtility::RotateAroundPivot(angle, point);
}

void ImmediateGui::PushGroup(Rect position)
{
    GUI::BeginGroup(position);
    // Counted after BeginGroup returns, so a throw there leaves the depth unchanged.
    ++GetStatics().s_GroupDepth;
}

void ImmediateGui::PopGroup()
{
    Statics& statics = GetStatics();
    // Checked before EndGroup: from depth 1, one pop reaches 0 and the next throws without
    // touching GUI.
    if (statics.s_GroupDepth == 0)
        orrery::ThrowNew<orrery::InvalidOperationException>("A GUI group was ended that was never begun.");
    GUI::EndGroup();
    --statics.s_GroupDepth;
}

int32_t ImmediateGui::get_groupDepth()
{
    return GetStatics().s_GroupDepth;
}
}
