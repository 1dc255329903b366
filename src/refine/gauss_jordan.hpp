#pragma once
// Gauss-Jordan elimination with full pivoting on the leading N x N part of a
// 6x6 array: the array becomes its inverse, B the solution. ISOLB = 1 solved,
// 0 singular (the arrays are then left partly transformed).

#include "refine/indexed_lines.hpp"

namespace korva {

void PW84(Mat6& A, int N, Vec6& B, int& ISOLB);

}  // namespace korva
