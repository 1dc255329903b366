#pragma once
// 3x3 determinants with which the dominant-zone searches solve three
// base-line equations by Cramer's rule. The integer one decides exactly
// whether an index assignment is singular before any real arithmetic.
// Rows are (D1, D2, D3), (D4, D5, D6), (D7, D8, D9); the expansion runs along
// the first row, its three products summed in order.

namespace korva {

float DET(float D1, float D2, float D3, float D4, float D5, float D6, float D7, float D8, float D9);

int IDET(int I1, int I2, int I3, int I4, int I5, int I6, int I7, int I8, int I9);

}  // namespace korva
