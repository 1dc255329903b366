/*
 * Drives TREOC, which decides what follows a trial phase, by setting the run state by hand and
 * reading the answer and the changed state. Answer 1 means a stored solution was loaded, 2 that
 * another trial phase is to run, and 3 that the search in this system is over. Stored solutions
 * are handed out first; only with none left does the review move on to another volume range or
 * system, or end. The tests follow that order, from the store through the system sequence to the
 * monoclinic and triclinic endings.
 */
#include "driver/outcome_review.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "../state/captured_state.hpp"
#include "driver/difference_table.hpp"

namespace korva {
namespace {

class OutcomeReviewTest : public ::testing::Test, protected test_support::CapturedState {
 protected:
  // Three lines and a tolerance are enough for the difference table, which the review may print at
  // the end of the monoclinic tests.
  void SetUp() override {
    s.IB = 3;
    s.IC(1) = 1000;
    s.IC(2) = 2000;
    s.IC(3) = 4000;
    s.IT40 = 40;
  }
  // What the trial phase leaves behind when it ends.
  void end_trial_phase(int stored) {
    // ID counts the solutions still to be handed out and MRA those stored in all, so the next
    // entry is MRA - ID + 1: with 3 stored, ID runs 3, 2, 1 and the entries 1, 2, 3.
    s.ID = stored;
    s.MRA = stored;
    s.IGOT = 0;
  }
  int review() {
    // -1 is none of the answers, so a review that sets nothing cannot pass for one.
    int igoe = -1;
    TREOC(s, igoe);
    return igoe;
  }
};

TEST_F(OutcomeReviewTest, StoredSolutionsHandedOutInListOrder) {
  s.ISYM = 1;
  s.ICV = 0;
  end_trial_phase(3);
  for (int i = 1; i <= 3; ++i) s.RO(1, i) = 0.01f * static_cast<float>(i);
  for (int i = 1; i <= 3; ++i) {
    // Cleared each time so that the check below sees a value set by this very call.
    s.INR = 0;
    if (i > 1) s.ISYM = 6;  // a refinement may leave another system behind
    ASSERT_EQ(review(), 1) << i;
    EXPECT_EQ(s.ISYM, 1);
    EXPECT_EQ(s.LIN(10), 1);
    EXPECT_EQ(s.INR, 3);
    EXPECT_EQ(s.A11, 0.01f * static_cast<float>(i));
    EXPECT_EQ(s.ID, 3 - i);
  }
  EXPECT_EQ(review(), 2);
  EXPECT_EQ(s.ISYM, 2);  // cubic done, tetragonal next
}

TEST_F(OutcomeReviewTest, SingleEntryLeavesStoreEmpty) {
  s.ISYM = 3;
  end_trial_phase(1);
  EXPECT_EQ(review(), 1);
  EXPECT_EQ(s.ID, 0);
}

TEST_F(OutcomeReviewTest, LoadingBySystem) {
  // Each coefficient holds its own row number, so the loaded values show where they came from.
  // Systems 3 and 5 take the first three in reverse order: A11 from row 3, A33 from row 1.
  for (int j = 1; j <= 7; ++j) s.RO(j, 2) = static_cast<float>(j);
  struct Case {
    int isym;
    float a11, a22, a33, a12, a13, a23;
  };
  // -9 marks a coefficient the load leaves alone (A11..A33 are cleared).
  const Case cases[] = {
      {1, 1, 0, 0, -9, -9, -9}, {2, 1, 2, 0, -9, -9, -9}, {4, 1, 2, 0, -9, -9, -9},
      {3, 3, 2, 1, -9, -9, -9}, {5, 3, 2, 1, -9, 4, -9},  {6, 1, 2, 3, 4, 5, 6},
      {7, 1, 2, 3, 4, 5, 6},
  };
  for (const auto& c : cases) {
    s.ISYM = c.isym;
    end_trial_phase(2);
    // Has to follow end_trial_phase, which sets ID to 2 and would select entry 1.
    s.ID = 1;  // entry MRA - ID + 1 = 2
    s.A11 = s.A22 = s.A33 = s.A12 = s.A13 = s.A23 = -9.0f;
    ASSERT_EQ(review(), 1);
    SCOPED_TRACE(c.isym);
    EXPECT_EQ(s.A11, c.a11);
    EXPECT_EQ(s.A22, c.a22);
    EXPECT_EQ(s.A33, c.a33);
    EXPECT_EQ(s.A12, c.a12);
    EXPECT_EQ(s.A13, c.a13);
    EXPECT_EQ(s.A23, c.a23);
  }
}

// Runs empty trial phases from the given start and records (ISYM, ICV) of
// every phase until the review stops asking for cubic..orthorhombic ones.
std::vector<std::pair<int, int>> group_sequence(RunState& s, int icv) {
  std::vector<std::pair<int, int>> seq;
  s.ISYM = 1;
  s.ICV = icv;
  // The guard ends the loop if system 5 is never reached; the longest sequence expected needs 8
  // phases.
  for (int guard = 0; guard < 20 && s.ISYM != 5; ++guard) {
    seq.emplace_back(s.ISYM, s.ICV);
    // Nothing stored, so each review has to choose the next phase.
    s.ID = 0;
    s.MRA = 0;
    s.IGOT = 0;
    int igoe = -1;
    TREOC(s, igoe);
    EXPECT_EQ(igoe, 2);
  }
  // The closing pair is where the next phase would start; it is not run here.
  seq.emplace_back(s.ISYM, s.ICV);
  return seq;
}

// The order is not numeric: system 4 is tried before system 3.
TEST_F(OutcomeReviewTest, SingleVolumeGroupSequence) {
  const std::vector<std::pair<int, int>> want = {{1, 0}, {2, 0}, {4, 0}, {3, 0}, {5, 0}};
  EXPECT_EQ(group_sequence(s, 0), want);
}

// Each system gets both values of ICV before the next one starts again at 1.
TEST_F(OutcomeReviewTest, TwoVolumeGroupSequence) {
  const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {4, 1},
                                                 {4, 2}, {3, 1}, {3, 2}, {5, 1}};
  EXPECT_EQ(group_sequence(s, 1), want);
}

// The search ends only when LIN(15) has reached 3 and MG is 0; IVRA then decides about the table
// alone. ISYM stays 5 throughout, so the review does not go on to triclinic by itself.
TEST_F(OutcomeReviewTest, MonoclinicEndRules) {
  struct Case {
    int lin15, mg, ivra;
    int igoe;
    bool table;
  };
  const Case cases[] = {
      {2, 0, 0, 2, false},  // passes still to run
      {3, 1, 0, 2, false},  // line sets still pending
      {3, 0, 1, 3, false},  // two-volume mode: no table
      {3, 0, 0, 3, true},
      {4, 0, 0, 3, true},
  };
  for (const auto& c : cases) {
    full.str("");
    condensed.str("");
    s.ISYM = 5;
    s.LIN(15) = c.lin15;
    s.MG = c.mg;
    s.IVRA = c.ivra;
    end_trial_phase(0);
    SCOPED_TRACE(testing::Message() << c.lin15 << " " << c.mg << " " << c.ivra);
    EXPECT_EQ(review(), c.igoe);
    EXPECT_EQ(s.ISYM, 5);
    EXPECT_EQ(full.str().find(" PROGRAM FOR DIFFERENCE ANALYSIS") != std::string::npos, c.table);
    // The table's closing message is the one thing that reaches the condensed listing here, so it
    // is empty exactly when no table was printed.
    EXPECT_EQ(condensed.str().empty(), !c.table);
  }
  EXPECT_TRUE(screen.str().empty());
}

// LIN(16) is looked at before LIN(8): the first two cases differ only there, and the set flag
// turns an ending into a silent continuation.
TEST_F(OutcomeReviewTest, TriclinicStages) {
  struct Case {
    int lin16, lin8;
    int igoe;
    const char* message;
  };
  const Case cases[] = {
      {1, 3, 2, nullptr},  // interrupted search resumes, silently
      {0, 3, 3, " END OF TRICLINIC TEST \n"},
      {0, 2, 2, " END OF TRICLINIC DOMINANT ZONE TEST \n"},
  };
  for (const auto& c : cases) {
    full.str("");
    condensed.str("");
    screen.str("");
    s.ISYM = 6;
    s.LIN(16) = c.lin16;
    s.LIN(8) = c.lin8;
    end_trial_phase(0);
    EXPECT_EQ(review(), c.igoe);
    // A std::string must not be built from a null pointer, so a case without a message expects
    // empty text on all three streams.
    const std::string want = c.message ? c.message : "";
    EXPECT_EQ(full.str(), want);
    EXPECT_EQ(condensed.str(), want);
    EXPECT_EQ(screen.str(), want);
  }
}

}  // namespace
}  // namespace korva
