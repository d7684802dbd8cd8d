#pragma once

// The built-in values billboard shaders orient their quads by: a horizontal
// tangent and a normal from the viewing direction, the viewer's position with
// its heading angle, and the keyword that turns billboards towards the
// viewer's position. Cameras set them before they render; shadow views set
// theirs inside a scope that puts the camera's back. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class ShaderKeywordSet;
struct BuiltinParamValues;

// Places of the billboard vectors in the device's built-in vectors.
enum BillboardBuiltinVector
{
    kShaderVecBillboardNormal = 106,
    kShaderVecBillboardTangent = 107,
    kShaderVecBillboardCameraParams = 108,
};

// The keyword registry's index of "BILLBOARD_FACE_CAMERA_POS" (registered at runtime start).
int GetBillboardFaceCameraPosKeyword();

// Sets or clears the keyword and writes the three vectors from the view
// matrix's rotation and the viewer's position.
void SetupBillboards(ShaderKeywordSet& keywords, BuiltinParamValues& builtins, bool faceCameraPosition,
                     const Matrix4x4f& view, const Vector3f& viewerPosition);

// Saves the keyword and the vectors where it begins; restores them where it
// ends when a set-up ran inside it.
class BillboardScope
{
public:
    BillboardScope(ShaderKeywordSet& keywords, BuiltinParamValues& builtins) : m_Keywords(keywords), m_Builtins(builtins)
    {
        BeginBillboardScope();
    }
    ~BillboardScope() { EndBillboardScope(); }
    BillboardScope(const BillboardScope&) = delete;
    BillboardScope& operator=(const BillboardScope&) = delete;

    void SetupBillboardsInScope(bool faceCameraPosition, const Matrix4x4f& view, const Vector3f& viewerPosition);

private:
    void BeginBillboardScope();
    void EndBillboardScope();

    ShaderKeywordSet& m_Keywords;
    BuiltinParamValues& m_Builtins;
    Vector4f m_Tangent;
    Vector4f m_Normal;
    Vector4f m_CameraParams;
    bool m_KeywordEnabled = false;
    bool m_Changed = false;
};
