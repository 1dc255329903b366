#include "results/answer_pattern.hpp"

#include <algorithm>
#include <cmath>

#include "answer/centring.hpp"
#include "common/text.hpp"
#include "refine/index_enumeration.hpp"
#include "results/calculated_lines.hpp"
#include "results/reflection_centring.hpp"

namespace korva {

namespace {

constexpr double kDegree = 57.29577951308232;

double two_theta_of(double sin2) {
  return sin2 > 0.0 && sin2 <= 1.0 ? 2.0 * std::asin(std::sqrt(sin2)) * kDegree : 180.0;
}

double sin2_of(double two_theta) {
  const double s = std::sin(std::clamp(two_theta, 0.0, 180.0) / (2.0 * kDegree));
  return s * s;
}

}  // namespace

bool AnswerTick::any_allowed() const {
  return std::find(allowed.begin(), allowed.end(), true) != allowed.end();
}

double problem_wavelength(const ProblemResults& r, const RefinedCell& c) {
  if (r.problem != nullptr && r.problem->parameters_read && r.problem->parameters.WAVE > 0.0f)
    return static_cast<double>(r.problem->parameters.WAVE);
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Calculated && l.sst_obs > 0.0f)
      return 2.0 * static_cast<double>(l.d_obs) * std::sqrt(static_cast<double>(l.sst_obs));
  }
  return 0.0;
}

void form_of_constants(const CellConstants& k, int ISYM, double wave, RefinedCell& out) {
  const double a = static_cast<double>(k.A), b = static_cast<double>(k.B),
               c = static_cast<double>(k.C);
  const double ca = std::cos(static_cast<double>(k.AL) / kDegree),
               cb = std::cos(static_cast<double>(k.BE) / kDegree),
               cg = std::cos(static_cast<double>(k.GA) / kDegree);
  // The direct metric and its inverse, the reciprocal metric.
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb},
                          {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const double s = det > 0.0 ? wave * wave / 4.0 / det : 0.0;
  const double r11 = s * (g[1][1] * g[2][2] - g[1][2] * g[2][1]);
  const double r22 = s * (g[0][0] * g[2][2] - g[0][2] * g[2][0]);
  const double r33 = s * (g[0][0] * g[1][1] - g[0][1] * g[1][0]);
  const double r12 = s * (g[0][2] * g[2][1] - g[0][1] * g[2][2]);
  const double r13 = s * (g[0][1] * g[1][2] - g[0][2] * g[1][1]);
  const double r23 = s * (g[0][2] * g[1][0] - g[0][0] * g[1][2]);
  out.ISYM = ISYM;
  out.A11 = static_cast<float>(r11);
  out.A22 = static_cast<float>(r22);
  out.A33 = static_cast<float>(r33);
  out.A12 = static_cast<float>(2.0 * r12);
  out.A13 = static_cast<float>(2.0 * r13);
  out.A23 = static_cast<float>(2.0 * r23);
  // Tetragonal and hexagonal forms keep the l^2 coefficient second.
  if (ISYM == 2 || ISYM == 4) out.A22 = static_cast<float>(r33);
}

AnswerPattern answer_pattern(const ProblemResults& r, double lo, double hi) {
  AnswerPattern p;
  p.answer = final_answer(r);
  p.cell = p.answer.cell != nullptr ? p.answer.cell : r.best;
  if (p.cell == nullptr) return p;
  const RefinedCell& c = *p.cell;
  p.wave = problem_wavelength(r, c);
  p.centring = answer_centring(p.answer);
  // The form the ticks come from: the listed cell's own, or that of the
  // cell refined with the zero where that is the answer.
  RefinedCell form = c;
  // The recheck's choice from a run whose list a trial zero corrected is
  // listed on that list: its lines lie at 2-theta_measured - trial zero.
  const double shift = p.answer.source == FinalAnswer::Source::Recheck && r.recheck != nullptr &&
                               r.recheck->has_trial_zero
                           ? r.recheck->trial_zero
                           : 0.0;
  p.zero = shift;
  const bool zero_cell = p.answer.zero_answer && p.wave > 0.0;
  if (zero_cell) {
    // The zero refined with the cell is taken on the measured list.
    p.zero = p.answer.zero;
    form_of_constants(p.answer.zero_cell, p.answer.zero_ISYM, p.wave, form);
  }
  // With the answer's lattice, the ticks and the indices are those of its
  // conventional cell, and its centring marks the forbidden ticks.
  const LatticeAnswer& L = p.answer.lattice;
  const bool lattice = L.present && p.wave > 0.0;
  if (lattice) {
    CellConstants k;
    k.A = static_cast<float>(L.cell.a);
    k.B = static_cast<float>(L.cell.b);
    k.C = static_cast<float>(L.cell.c);
    k.AL = static_cast<float>(L.cell.alpha);
    k.BE = static_cast<float>(L.cell.beta);
    k.GA = static_cast<float>(L.cell.gamma);
    form_of_constants(k, L.ISYM, p.wave, form);
    p.centring = centring_letter(L.centring);
  }
  p.ISYM = form.ISYM;
  const auto position = [&](int h, int k, int l) {
    return static_cast<double>(
        calculated_position(form.A11, form.A22, form.A33, form.A13, form.A12, form.A23, form.ISYM, h, k, l));
  };
  const auto d_of = [&](double sin2) { return p.wave > 0.0 && sin2 > 0.0 ? p.wave / (2.0 * std::sqrt(sin2)) : 0.0; };

  // The observed rows in the order of their numbers: the k-th is line k of
  // the lattice's indexing.
  std::vector<const ListedLine*> rows;
  for (const ListedLine& l : c.listing.rows)
    if (l.kind != ListedLine::Kind::Calculated) rows.push_back(&l);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ListedLine* x, const ListedLine* y) { return x->observed < y->observed; });
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const ListedLine& l = *rows[j];
    AnswerLine a;
    a.tag = trim_blanks(l.tag);
    a.two_theta_obs = static_cast<double>(l.tth_obs) + shift;
    a.d_obs = static_cast<double>(l.d_obs);
    if (lattice) {
      const auto it = std::find_if(L.figures.lines.begin(), L.figures.lines.end(),
                                   [&](const IndexedLine& x) { return x.observed == static_cast<int>(j) + 1; });
      a.indexed = it != L.figures.lines.end() && it->indexed;
      if (a.indexed) {
        a.hkl = it->hkl;
        // On the ticks' own form, so that each line sits on its tick.
        a.two_theta_calc = two_theta_of(position(a.hkl[0], a.hkl[1], a.hkl[2])) +
                           (zero_cell ? p.zero : shift);
        a.delta = a.two_theta_obs - a.two_theta_calc;
      }
    } else {
      a.indexed = l.kind == ListedLine::Kind::Indexed;
      if (a.indexed) {
        a.hkl = {l.H, l.K, l.L};
        if (zero_cell) {
          a.two_theta_calc = two_theta_of(position(l.H, l.K, l.L)) + p.zero;
          a.delta = a.two_theta_obs - a.two_theta_calc;
        } else {
          a.two_theta_calc = static_cast<double>(l.tth_calc) + shift;
          a.delta = static_cast<double>(l.delta_2th);
        }
      }
    }
    p.lines.push_back(a);
  }

  if (!(hi > lo)) return p;
  const double top = hi - p.zero;
  if (!(top > 0.0)) return p;
  const double sin2_max = top >= 180.0 ? 1.0 : sin2_of(top);
  for (const CalculatedLine& k : calculated_lines(form, sin2_max)) {
    AnswerTick t;
    t.two_theta = two_theta_of(static_cast<double>(k.sin2)) + p.zero;
    if (t.two_theta < lo) continue;
    t.d = d_of(static_cast<double>(k.sin2));
    t.hkl = k.hkl;
    for (const auto& h : k.hkl) t.allowed.push_back(centring_allows(p.centring, h[0], h[1], h[2]));
    p.ticks.push_back(std::move(t));
  }
  if (lattice) {
    // A line indexed in the lattice's cell names the tick it sits on by the
    // tick's first triple, the one its hover text and the listing give.
    for (AnswerLine& a : p.lines) {
      if (!a.indexed) continue;
      const AnswerTick* best = nullptr;
      for (const AnswerTick& t : p.ticks) {
        if (std::fabs(t.two_theta - a.two_theta_calc) < 1e-6 &&
            (best == nullptr || std::fabs(t.two_theta - a.two_theta_calc) <
                                    std::fabs(best->two_theta - a.two_theta_calc)))
          best = &t;
      }
      if (best == nullptr || best->hkl.empty()) continue;
      a.hkl = best->hkl.front();
      a.two_theta_calc = best->two_theta;
      a.delta = a.two_theta_obs - a.two_theta_calc;
    }
  }
  return p;
}

bool observed_range(const AnswerPattern& p, double& lo, double& hi) {
  lo = 180.0;
  hi = 0.0;
  for (const AnswerLine& l : p.lines) {
    lo = std::min(lo, l.two_theta_obs);
    hi = std::max(hi, l.two_theta_obs);
    if (l.indexed) {
      lo = std::min(lo, l.two_theta_calc);
      hi = std::max(hi, l.two_theta_calc);
    }
  }
  return hi >= lo;
}

}  // namespace korva
