/*
 * Turns a view matrix and a viewer position into the three billboard vectors and the state of one
 * shader keyword. Runtime start registers the keyword and the property names; before that, and
 * again after clean-up, the keyword index is -1 and keyword sets are left alone. SetupBillboards
 * does the calculation and the writing, while BillboardScope copies the old state on construction,
 * runs SetupBillboards through its own method and writes the copies back on destruction.
 */
#include "Runtime/Graphics/Mesh/Billboard/BillboardSupport.h"

#include <cmath>
#include <initializer_list>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

namespace
{
int s_FaceCameraPosKeyword = -1;

// The shader-side names; the first three are the built-in vectors above.
FastPropertyName s_BillboardTangent, s_BillboardNormal, s_BillboardCameraParams, s_BillboardInfo, s_BillboardSize,
    s_BillboardImageTexCoords;

void InitializeBillboardSupport(void*)
{
    s_FaceCameraPosKeyword = ShaderKeywordRegistry::Register("BILLBOARD_FACE_CAMERA_POS");
    s_BillboardTangent.Init("fenra_BillboardTangent");
    s_BillboardNormal.Init("fenra_BillboardNormal");
    s_BillboardCameraParams.Init("fenra_BillboardCameraParams");
    s_BillboardInfo.Init("fenra_BillboardInfo");
    s_BillboardSize.Init("fenra_BillboardSize");
    s_BillboardImageTexCoords.Init("fenra_BillboardImageTexCoords");
}

// Returns to the state before registration: with the index at -1 the set-up and the scope skip the
// keyword but still write the vectors.
void CleanupBillboardSupport(void*)
{
    s_FaceCameraPosKeyword = -1;
    for (FastPropertyName* name : {&s_BillboardTangent, &s_BillboardNormal, &s_BillboardCameraParams, &s_BillboardInfo,
                                   &s_BillboardSize, &s_BillboardImageTexCoords})
        name->index = FastPropertyName::kNotInitialized;
}

// After the shader statics (order -1), which the keyword registry belongs to.
const RegisterRuntimeInitializeAndCleanup s_BillboardInitializer(&InitializeBillboardSupport, &CleanupBillboardSupport,
                                                                 0);

constexpr float kTwoPi = 6.28318530717958647692f;
} // namespace

int GetBillboardFaceCameraPosKeyword()
{
    return s_FaceCameraPosKeyword;
}

void SetupBillboards(ShaderKeywordSet& keywords, BuiltinParamValues& builtins, bool faceCameraPosition,
                     const Matrix4x4f& view, const Vector3f& viewerPosition)
{
    if (s_FaceCameraPosKeyword >= 0)
    {
        if (faceCameraPosition)
            keywords.Enable(s_FaceCameraPosKeyword);
        else
            keywords.Disable(s_FaceCameraPosKeyword);
    }
    // Rows of the view rotation: the camera's X and Z axes in world space.
    const Vector3f x(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));
    const Vector3f z(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    Vector3f t(-z.z, 0.0f, z.x);
    // t is the view's Z row flattened onto the ground plane and turned by a quarter, so its length
    // falls to 0 as the view becomes vertical, where dividing by it would fail.
    const float lengthSquared = SqrMagnitude(t);
    // Looking straight up or down: the camera's X axis as it stands.
    t = lengthSquared <= 1e-6f ? x : t / std::sqrt(lengthSquared);
    // The vertical fallback may leave t at a length other than 1, so n is normalised on its own: t
    // = (0.6, 0, 0.6) gives n = (0.707, 0, -0.707).
    const Vector3f n = Normalize(Vector3f(t.z, 0.0f, -t.x));
    float angle = std::atan2(-t.x, t.z);
    // atan2 answers between -pi and pi; a negative angle moves up by a full turn, so -pi/4 becomes
    // 7pi/4, about 5.5.
    if (angle < 0.0f)
        angle += kTwoPi;
    builtins.vectors[kShaderVecBillboardTangent] = Vector4f(t.x, t.y, t.z, 0.0f);
    builtins.vectors[kShaderVecBillboardNormal] = Vector4f(n.x, n.y, n.z, 0.0f);
    builtins.vectors[kShaderVecBillboardCameraParams] =
        Vector4f(viewerPosition.x, viewerPosition.y, viewerPosition.z, angle);
    builtins.changed = 1;
}

void BillboardScope::BeginBillboardScope()
{
    m_Tangent = m_Builtins.vectors[kShaderVecBillboardTangent];
    m_Normal = m_Builtins.vectors[kShaderVecBillboardNormal];
    m_CameraParams = m_Builtins.vectors[kShaderVecBillboardCameraParams];
    // The index is checked first so that -1 is not used to query the set.
    m_KeywordEnabled = s_FaceCameraPosKeyword >= 0 && m_Keywords.IsEnabled(s_FaceCameraPosKeyword);
    m_Changed = false;
}

void BillboardScope::EndBillboardScope()
{
    if (!m_Changed)
        return;
    if (s_FaceCameraPosKeyword >= 0)
    {
        if (m_KeywordEnabled)
            m_Keywords.Enable(s_FaceCameraPosKeyword);
        else
            m_Keywords.Disable(s_FaceCameraPosKeyword);
    }
    m_Builtins.vectors[kShaderVecBillboardTangent] = m_Tangent;
    m_Builtins.vectors[kShaderVecBillboardNormal] = m_Normal;
    m_Builtins.vectors[kShaderVecBillboardCameraParams] = m_CameraParams;
    m_Builtins.changed = 1;
}

void BillboardScope::SetupBillboardsInScope(bool faceCameraPosition, const Matrix4x4f& view,
                                            const Vector3f& viewerPosition)
{
    SetupBillboards(m_Keywords, m_Builtins, faceCameraPosition, view, viewerPosition);
    // The destructor restores by this flag alone; calling SetupBillboards directly inside the
    // scope leaves it false, and those changes would stay.
    m_Changed = true;
}
