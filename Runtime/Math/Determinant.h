#pragma once

// The determinant of a 4x4 matrix of doubles, m[row][column], by the 2x2
// minors of its top two and bottom two rows.
inline double Determinant4x4(const double m[4][4])
{
    const double top01 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double top02 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
    const double top03 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
    const double top12 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    const double top13 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
    const double top23 = m[0][2] * m[1][3] - m[0][3] * m[1][2];
    const double bottom01 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double bottom02 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double bottom03 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double bottom12 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double bottom13 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double bottom23 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    return top01 * bottom23 - top02 * bottom13 + top03 * bottom12 + top12 * bottom03 - top13 * bottom02 +
           top23 * bottom01;
}
