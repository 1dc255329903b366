#include "trials/solution_store.hpp"

#include <cmath>

namespace korva {

namespace {

// One candidate as it will stand in a column of RO.
struct Entry {
  float row[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

// How a store routine lays out and ranks its entries.
struct StoreRule {
  int rows;             // rows written for an entry
  int pv_row;           // row holding the ranking measure
  int compared_rows;    // rows 1..compared_rows tested for duplicates
  bool larger_pv_first; // reciprocal-volume measure (true) or volume (false)
  bool compare_volume;  // duplicates must also agree in the volume within 0.05
  int capacity;
};

constexpr StoreRule kLagraRule{4, 4, 3, true, false, kLagraCapacity};
constexpr StoreRule kLagrmRule{5, 5, 4, true, false, kLagrmCapacity};
constexpr StoreRule kStoreRule{7, 7, 3, false, true, kStoreCapacity};

void write_entry(FMat<float, 7, 30>& RO, FVec<int, 30>& KOTA, int i, const Entry& e, int K,
                 int rows) {
  for (int j = 1; j <= rows; ++j) RO(j, i) = e.row[j - 1];
  KOTA(i) = K;
}

bool is_duplicate(const FMat<float, 7, 30>& RO, int i, const Entry& e, const StoreRule& r) {
  for (int j = 1; j <= r.compared_rows; ++j) {
    if (!(std::fabs(RO(j, i) - e.row[j - 1]) < 0.00005f)) return false;
  }
  if (r.compare_volume && !(std::fabs(RO(r.pv_row, i) - e.row[r.pv_row - 1]) < 0.05f)) {
    return false;
  }
  return true;
}

// Ranks the new entry into the list: K descending, then the smaller cell,
// then the earlier stored. Duplicates and entries behind a full list are
// dropped.
void insert_entry(FMat<float, 7, 30>& RO, FVec<int, 30>& KOTA, int& ID, const Entry& e, int K,
                  const StoreRule& r) {
  if (ID == 0) {
    ID = 1;
    write_entry(RO, KOTA, 1, e, K, r.rows);
    return;
  }
  for (int i = 1; i <= ID; ++i) {
    if (is_duplicate(RO, i, e, r)) return;
  }
  const float pv = e.row[r.pv_row - 1];
  int pos = 0;
  for (int i = 1; i <= ID; ++i) {
    if (KOTA(i) < K) {
      pos = i;
      break;
    }
    if (KOTA(i) == K) {
      const float old = RO(r.pv_row, i);
      const bool behind = r.larger_pv_first ? old < pv : old > pv;
      if (behind) {
        pos = i;
        break;
      }
    }
  }
  if (pos == 0) {
    if (ID < r.capacity) {
      ID = ID + 1;
      write_entry(RO, KOTA, ID, e, K, r.rows);
    }
    return;
  }
  if (pos == r.capacity) {
    write_entry(RO, KOTA, pos, e, K, r.rows);
    return;
  }
  // Shift the tail down one place; on a full list the last entry falls off.
  const int last = ID < r.capacity - 1 ? ID : r.capacity - 1;
  for (int i = last; i >= pos; --i) {
    for (int j = 1; j <= 7; ++j) RO(j, i + 1) = RO(j, i);
    KOTA(i + 1) = KOTA(i);
  }
  ID = ID + 1 < r.capacity ? ID + 1 : r.capacity;
  write_entry(RO, KOTA, pos, e, K, r.rows);
}

}  // namespace

void LAGRA(RunState& s, int K) {
  Entry e;
  float XA = s.X, YA = s.X, ZA = s.X;
  if (s.ISYM == 2 || s.ISYM == 4) {
    XA = s.X;
    YA = s.Y;
    ZA = s.X;
  } else if (s.ISYM == 3) {
    // Descending order; equal values keep the order X, Y, Z.
    XA = s.X;
    YA = s.Y;
    ZA = s.Z;
    if (YA > XA) {
      const float t = XA;
      XA = YA;
      YA = t;
    }
    if (ZA > YA) {
      const float t = YA;
      YA = ZA;
      ZA = t;
      if (YA > XA) {
        const float u = XA;
        XA = YA;
        YA = u;
      }
    }
  }
  e.row[0] = XA;
  e.row[1] = YA;
  e.row[2] = ZA;
  e.row[3] = XA * YA * ZA;
  insert_entry(s.RO, s.KOTA, s.ID, e, K, kLagraRule);
}

void LAGRM(RunState& s, int K, float U) {
  Entry e;
  float XA = s.X, ZA = s.Z;
  if (!(s.X >= s.Z)) {
    XA = s.Z;
    ZA = s.X;
  }
  const float UTE = U * U / (s.X * s.Z);
  e.row[0] = XA;
  e.row[1] = s.Y;
  e.row[2] = ZA;
  e.row[3] = U;
  e.row[4] = ((1.0f - UTE * 0.25f) * s.Y) * XA * ZA;
  insert_entry(s.RO, s.KOTA, s.ID, e, K, kLagrmRule);
}

void STORE(float PV, float X1, float X2, float X3, float X4, float X5, float X6, int& ID, int K,
           FMat<float, 7, 30>& RO, FVec<int, 30>& KOTA) {
  Entry e;
  // Diagonal terms in descending order; each cross term follows its two axes.
  auto set = [&e](float xa, float ya, float za, float xya, float xza, float yza) {
    e.row[0] = xa;
    e.row[1] = ya;
    e.row[2] = za;
    e.row[3] = xya;
    e.row[4] = xza;
    e.row[5] = yza;
  };
  if (X1 >= X2) {
    if (X2 >= X3) {
      set(X1, X2, X3, X4, X5, X6);  // X1 >= X2 >= X3
    } else if (X1 >= X3) {
      set(X1, X3, X2, X5, X4, X6);  // X1 >= X3 > X2
    } else {
      set(X3, X1, X2, X5, X6, X4);  // X3 > X1 >= X2
    }
  } else {
    if (X1 >= X3) {
      set(X2, X1, X3, X4, X6, X5);  // X2 > X1 >= X3
    } else if (X2 >= X3) {
      set(X2, X3, X1, X6, X4, X5);  // X2 >= X3 > X1
    } else {
      set(X3, X2, X1, X6, X5, X4);  // X3 > X2 > X1
    }
  }
  e.row[6] = PV;
  insert_entry(RO, KOTA, ID, e, K, kStoreRule);
}

}  // namespace korva
