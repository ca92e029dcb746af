/*
 * Checks the tab-separated tick line TsvForm writes: the word tick, the tick number, the texts of
 * labeled edits 1 to 11, then the positions of progress bars 1 to 3.
 */
#include "cli/tsv_form.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarnwick::cli {
namespace {

TEST(TsvForm, TickLineHasSixteenTabSeparatedFieldsWithUnwrittenBoxesEmpty) {
    TsvForm form;
    form.SetLabeledEditText(1, "57.5");
    form.SetLabeledEditText(11, "6249999872");
    form.SetLabeledEditText(1, "12,5");  // the latest text counts
    form.SetProgressBarPosition(1, -5);
    form.SetProgressBarPosition(3, 2147483647);
    std::ostringstream out;
    form.WriteTickLine(out, 7);
    // Edit 11 lands in field 13 and bar 3 in field 16; unwritten edits stay empty, the unwritten
    // bar 2 prints 0, and texts pass through unparsed.
    EXPECT_EQ(out.str(), "tick\t7\t12,5\t\t\t\t\t\t\t\t\t\t6249999872\t-5\t0\t2147483647\n");
}

}  // namespace
}  // namespace tarnwick::cli
