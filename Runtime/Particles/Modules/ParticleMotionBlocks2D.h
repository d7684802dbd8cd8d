#pragma once

#include "Modules/Physics2D/Physics2DQueries.h"
#include "Runtime/Objects/Modules/IRaycast.h"

// Copies a group's four particle motions into a 2D physics query block.
inline void CopyGroupMotion(const ParticleGroup4& group, ParticleBlockMotion2D& block)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        block.indices[lane] = group.particleIndex[lane];
        block.startX[lane] = group.startX[lane];
        block.startY[lane] = group.startY[lane];
        block.startZ[lane] = group.startZ[lane];
        block.endX[lane] = group.endX[lane];
        block.endY[lane] = group.endY[lane];
        block.endZ[lane] = group.endZ[lane];
    }
}
