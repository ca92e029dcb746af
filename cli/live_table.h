#pragma once
// The eleven figures as a table: a header of the window's labels, then one line per tick,
// each figure right-aligned in its label's column.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>


namespace tarnwick::cli {

inline constexpr std::size_t kFigureCount = 11;

// The labels of LabeledEdit1..11.
inline constexpr std::array<std::string_view, kFigureCount> kFigureLabels = {
    "CPU usage, %",      "Code repeatability", "CPU rate, %(instructions)",
    "Turbo",             "CPU frequency Mhz",  "Memory bandwidth Mbyte/sec",
    "Stall clk",         "Unhalted clk",       "Instructions",
    "% Stall",           "TSC clk"};

// Both end with a line feed.
std::string TableHeader();
std::string TableLine(std::span<const std::string, kFigureCount> figures);

}  // namespace tarnwick::cli
