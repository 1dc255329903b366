#pragma once
// The text both pictures (the fit of a peak list, the fit of a measured
// profile) are written with: numbers, XML character data, axis ticks, and
// the answer's verdict and cell in the words the screen line uses.

#include <string>
#include <vector>

#include "refine/least_squares.hpp"
#include "results/final_answer.hpp"

namespace korva {

// v with a fixed number of decimals.
std::string svg_number(double v, int decimals = 2);

// The bytes as XML character data: valid UTF-8 of characters XML allows,
// the markup characters escaped, no line breaks (a label is one line).
std::string svg_escaped(const std::string& bytes);

// The text broken at spaces into lines of at most `width` characters (a
// word longer than that stands on a line of its own); no line is empty.
std::vector<std::string> wrapped_lines(const std::string& text, std::size_t width);

// The lines as one <text> element of that class at (x, y): a <tspan> per
// line, each `leading` below the one before; `attributes` are added to the
// element as written (font, colour).
std::string svg_text_block(const std::vector<std::string>& lines, const std::string& cls, double x,
                           double y, double leading, const std::string& attributes);

// A tick step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double tick_step(double span, int count);

// The label of tick k of a step, with the decimals that tell the ticks of
// the step apart; the zero tick reads "0" (never "-0.00").
std::string tick_label(long k, double step);

// "cubic  a=10.6035 b=… Å  α=90.000 … V=1192.20 Å³".
std::string cell_words(const CellConstants& k, int ISYM);

// What the verdict line says before the cell: "RECHECK'S CHOICE (from run
// n)", "ACCEPTED CELL" or "NO CELL ACCEPTED — best refined cell", with the
// doubt where there is one.
std::string verdict_words(const FinalAnswer& a);

// The cell refined with the zero, when it is the answer: its cell words,
// the zero and its M(20) on the corrected list.
std::string zero_answer_words(const FinalAnswer& a);

}  // namespace korva
