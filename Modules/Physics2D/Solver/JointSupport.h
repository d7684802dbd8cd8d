#pragma once

// Helpers shared by the joint classes: island state access and the lines of the definition dump.

#include "Modules/Physics2D/Solver/Joints.h"

inline void DumpVector(const char* name, const b2Vector2D& v)
{
    SolverLog("  jd.%s.Set(%.15lef, %.15lef);\n", name, static_cast<double>(v.x), static_cast<double>(v.y));
}

inline void DumpScalar(const char* name, float value)
{
    SolverLog("  jd.%s = %.15lef;\n", name, static_cast<double>(value));
}

inline void DumpFlag(const char* name, bool value)
{
    SolverLog("  jd.%s = bool(%d);\n", name, value ? 1 : 0);
}

// One body's island position and velocity.
struct b2JointBodyState
{
    b2Vector2D c;
    float a;
    b2Vector2D v;
    float w;
};

inline b2JointBodyState ReadBodyState(const b2SolverData2D& data, int32_t index)
{
    return {data.positions[index].c, data.positions[index].a, data.velocities[index].v, data.velocities[index].w};
}

// The rotation of a body's angle, the island's kept one while the angle is the island's.
inline b2Rotation2D RotationOf(const b2SolverData2D& data, int32_t index, float angle)
{
    b2IslandPosition& position = data.positions[index];
    return b2IslandPosition::SameBits(angle, position.a) ? position.Rotation() : b2Rotation2D(angle);
}

inline void WriteVelocity(const b2SolverData2D& data, int32_t index, const b2JointBodyState& state)
{
    data.velocities[index].v = state.v;
    data.velocities[index].w = state.w;
}

inline void WritePosition(const b2SolverData2D& data, int32_t index, const b2JointBodyState& state)
{
    data.positions[index].c = state.c;
    data.positions[index].a = state.a;
}
