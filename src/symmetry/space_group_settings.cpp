#include "symmetry/space_group_settings.hpp"

#include <spglib.h>

namespace korva {

namespace {

char family_of(int number) {
  if (number <= 2) return 'a';
  if (number <= 15) return 'm';
  if (number <= 74) return 'o';
  if (number <= 142) return 't';
  if (number <= 194) return 'h';
  return 'c';
}

// The lattice letter of a Hall symbol (" P 2y", "-C 2yc", "P 3*").
char centring_of(const char* hall_symbol) {
  for (const char* p = hall_symbol; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') return *p;
  }
  return 'P';
}

}  // namespace

std::string plain_symbol(const std::string& database_symbol) {
  std::string out;
  for (char ch : database_symbol) {
    if (ch != '_') out += ch;
  }
  return out;
}

std::vector<SpaceGroupSetting> read_space_group_settings() {
  std::vector<SpaceGroupSetting> out;
  int rotations[192][3][3];
  double translations[192][3];
  for (int hall = 1; hall <= 530; ++hall) {
    const SpglibSpacegroupType type = spg_get_spacegroup_type(hall);
    const int n = spg_get_symmetry_from_database(rotations, translations, hall);
    if (type.number <= 0 || n <= 0) continue;
    SpaceGroupSetting s;
    s.hall = hall;
    s.number = type.number;
    s.family = family_of(type.number);
    s.choice = type.choice;
    s.centring = centring_of(type.hall_symbol);
    // The short symbol of a monoclinic group does not say which axis is
    // unique ("P 2_1/c = P 1 2_1/c 1"): the full one does.
    s.symbol = plain_symbol(s.family == 'a' || s.family == 'm' ? type.international_full
                                                               : type.international);
    if (s.family == 'm' && !s.choice.empty()) {
      s.unique_axis = s.choice[0] == '-' && s.choice.size() > 1 ? s.choice[1] : s.choice[0];
    }
    s.extinctions = extinction_operations(rotations, translations, n);
    int lattice_points = 1;
    for (const ExtinctionOperation& op : s.extinctions) lattice_points += op.pure_translation ? 1 : 0;
    s.point_order = n / lattice_points;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace korva
