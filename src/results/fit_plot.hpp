#pragma once
// A picture of the fit as an SVG document: per problem, the observed lines
// as sticks against 2-theta (indexed ones in one colour, unindexed ones in
// another), a tick below them for every calculated line up to the last
// observed one, each with its h k l, 2-theta and d on hover, and a second
// panel with the 2-theta difference of every indexed line; the problem's
// answer (as the screen line gives it) and its figures of merit in the
// title. Without an answer the best cell listed is drawn, labelled as not
// accepted.

#include <map>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

struct PlotSource {
  std::string name;                        // the input, shown in the title
  std::map<std::string, float> intensity;  // by line tag (blanks trimmed); empty: equal heights
};

std::string fit_plot_svg(const RefinementLog& log, const PlotSource& source);

}  // namespace korva
