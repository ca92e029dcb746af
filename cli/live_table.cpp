#include "cli/live_table.h"

#include <algorithm>

namespace tarnwick::cli {

namespace {

// Wide enough for a 15-digit figure with its point and sign; a longer one (an exponent)
// pushes the rest of its line to the right rather than being cut.
constexpr std::size_t kMinimumWidth = 17;
constexpr std::string_view kGap = "  ";

template <typename Cells>
std::string Row(const Cells& cells) {
    std::string line;
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        if (i > 0) line += kGap;
        const std::size_t width = std::max(kMinimumWidth, kFigureLabels[i].size());
        const std::string_view cell = cells[i];
        if (cell.size() < width) line.append(width - cell.size(), ' ');
        line += cell;
    }
    line += '\n';
    return line;
}

}  // namespace

std::string TableHeader() { return Row(kFigureLabels); }

std::string TableLine(std::span<const std::string, kFigureCount> figures) {
    return Row(figures);
}

}  // namespace tarnwick::cli
