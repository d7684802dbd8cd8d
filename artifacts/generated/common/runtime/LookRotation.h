#pragma once

// The rotation that turns the forward axis (0, 0, 1) onto a direction, shared
// by Quaternion.LookRotation and Transform.LookAt: the look rotation with the
// up vector when one can be formed, else the shortest turn of the forward axis
// onto the normalised direction. False, with out untouched, when the
// direction is not longer than 0.00001.

#include "Runtime/Math/Rotations.h"

inline bool LookRotationOrShortestTurn(const Vector3f& direction, const Vector3f& up, Quaternionf& out)
{
    if (LookRotationToQuaternion(direction, up, out))
        return true;
    const float length = Magnitude(direction);
    if (!(length > 0.00001f))
        return false;
    Matrix3x3f turn;
    FromToRotationMatrix(Vector3f(0.0f, 0.0f, 1.0f), direction / length, turn);
    out = MatrixToQuaternion(turn);
    return true;
}
