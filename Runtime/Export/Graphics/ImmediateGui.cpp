#include "Runtime/Export/Graphics/ImmediateGui.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
namespace
{
bool IsZero(const Matrix4x4& matrix)
{
    for (float element : matrix.m)
        if (element != 0.0f)
            return false;
    return true;
}
}

ImmediateGui::Statics& ImmediateGui::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<ImmediateGui>()));
}

GUIStyle* ImmediateGui::CurrentSkinBoxStyle()
{
    Statics& statics = GetStatics();
    if (statics.s_BoxStyle == nullptr)
    {
        GUIStyle* style = orrery::New<GUIStyle>();
        style->m_Normal = orrery::New<GUIStyleState>();
        statics.s_BoxStyle = style;
    }
    return statics.s_BoxStyle;
}

void ImmediateGui::DrawBoxWithContent(Rect, orrery::String*) {}

void ImmediateGui::DrawTextureInRect(Rect, Texture*) {}

bool GUILayout::Button(orrery::String*)
{
    return false;
}

Matrix4x4 ImmediateGui::get_matrix()
{
    const Matrix4x4& matrix = GetStatics().s_Matrix;
    return IsZero(matrix) ? Matrix4x4::get_identity() : matrix;
}

void ImmediateGui::set_matrix(Matrix4x4 matrix)
{
    GetStatics().s_Matrix = matrix;
}

void ImmediateGui::RotateMatrixAboutPoint(float angle, Vector2 point)
{
    const Vector3 pivot(point.x, point.y, 0.0f);
    const Vector3 one(1.0f, 1.0f, 1.0f);
    const Matrix4x4 rotation = Matrix4x4::TRS(pivot, Quaternion::Euler(0.0f, 0.0f, angle), one) *
                               Matrix4x4::TRS(-pivot, Quaternion::get_identity(), one);
    set_matrix(rotation * get_matrix());
}

void ImmediateGui::PushGroup(Rect position)
{
    Statics& statics = GetStatics();
    if (statics.s_Groups == nullptr)
        statics.s_Groups = orrery::List<Rect>::New();
    statics.s_Groups->Add(position);
}

void ImmediateGui::PopGroup()
{
    Statics& statics = GetStatics();
    if (statics.s_Groups == nullptr || statics.s_Groups->get_Count() == 0)
        orrery::ThrowNew<orrery::InvalidOperationException>("A GUI group was ended that was never begun.");
    statics.s_Groups->RemoveAt(statics.s_Groups->get_Count() - 1);
}

int32_t ImmediateGui::get_groupDepth()
{
    const Statics& statics = GetStatics();
    return statics.s_Groups != nullptr ? statics.s_Groups->get_Count() : 0;
}
}
