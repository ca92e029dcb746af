// The terminal table: every figure ends in the column where its label ends.

#include "cli/live_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tarnwick::cli {
namespace {

// Where each of the eleven right-aligned cells of a row ends.
std::array<std::size_t, kFigureCount> CellEnds(const std::string& row,
                                               const std::array<std::string, kFigureCount>& cells) {
    std::array<std::size_t, kFigureCount> ends{};
    std::size_t from = 0;
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const std::size_t at = row.find(cells[i], from);
        EXPECT_NE(at, std::string::npos) << cells[i];
        if (at == std::string::npos) return ends;
        ends[i] = at + cells[i].size();
        from = ends[i];
    }
    return ends;
}

TEST(LiveTable, FiguresAlignUnderTheirLabels) {
    std::array<std::string, kFigureCount> labels;
    for (std::size_t i = 0; i < kFigureCount; ++i) labels[i] = kFigureLabels[i];
    const std::array<std::string, kFigureCount> figures = {
        "57.5999984741211", "2.6047089099884", "55.5555572509766", "1",
        "2000.41639387388", "16243.4408404299", "400000000",       "4000000000",
        "-6000000000",      "NAN",              "6249999872"};

    const std::string header = TableHeader();
    const std::string line = TableLine(figures);
    ASSERT_EQ(header.back(), '\n');
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.size(), header.size());
    EXPECT_EQ(header.find("CPU usage, %"), 5u);  // right-aligned in the first column
    EXPECT_EQ(header.substr(header.size() - 8), "TSC clk\n");

    EXPECT_EQ(CellEnds(header, labels), CellEnds(line, figures));

    // Boxes not yet written (the frequency and bandwidth of a first tick) keep their room.
    EXPECT_EQ(TableLine(std::array<std::string, kFigureCount>{}).size(), header.size());
}

TEST(LiveTable, AFigureWiderThanItsColumnPushesTheRestRightButKeepsThemApart) {
    std::array<std::string, kFigureCount> figures;
    figures.fill("1");
    figures[0] = "-1.23456789012345E-300";
    const std::string line = TableLine(figures);
    EXPECT_EQ(line.rfind("-1.23456789012345E-300  ", 0), 0u);
    EXPECT_EQ(line.size(), TableHeader().size() + figures[0].size() - 17);
}

}  // namespace
}  // namespace tarnwick::cli
