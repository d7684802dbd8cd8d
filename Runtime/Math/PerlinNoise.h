#pragma once

// Two-dimensional improved gradient noise (the third coordinate 0), mirrored
// about both axes and repeating every 256 units; roughly in [-1, 1]. Not a
// number or an infinite coordinate gives 0.
float PerlinNoise(float x, float y);

// The reference permutation of improved gradient noise at index & 255.
int ImprovedNoisePermutation(int index);
