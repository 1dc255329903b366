#pragma once
// Which reflections a lattice centring allows: the test the pictures and the
// page draw the answer's ticks with, those a centring forbids apart.

#include "results/final_answer.hpp"

namespace korva {

// True when the centring allows the reflection h k l. The letter is that of
// the Bravais lattice's symbol: P (every reflection), A (k+l even), B (h+l
// even), C (h+k even), I (h+k+l even), F (h, k, l all even or all odd), R
// (rhombohedral on hexagonal axes, obverse: -h+k+l a multiple of 3). An
// unknown letter allows every reflection.
bool centring_allows(char centring, int h, int k, int l);

// The centring letter of the answer's Bravais lattice; 'P' while the answer
// names no lattice, so that every reflection of its cell is allowed.
char answer_centring(const FinalAnswer& answer);

}  // namespace korva
