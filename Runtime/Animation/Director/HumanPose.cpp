/*
 * Zeroes unstored translation slots, then moves old ones outward, reading slot 5 before slot 4's
 * value replaces it.
 */
#include "Runtime/Animation/Director/HumanPose.h"

namespace kinetra::human
{
void UpgradeTranslationDoFs(math::float3 (&tDoFs)[kTranslationDoFCount], int storedCount)
{
    for (int i = storedCount; i < kTranslationDoFCount; ++i)
        tDoFs[i] = math::float3();
    tDoFs[17] = tDoFs[7];
    tDoFs[13] = tDoFs[6];
    tDoFs[9] = tDoFs[5];
    tDoFs[5] = tDoFs[4];
}
}
