/*
 * Stores the engine's box texts and bar values and prints them as one tab-separated tick line.
 */
#include "cli/tsv_form.h"

namespace tarnwick::cli {

void TsvForm::SetLabeledEditText(int box, std::string_view text) {
    // Boxes are numbered from 1; at() throws std::out_of_range outside 1..11, box 0 included.
    texts_.at(static_cast<std::size_t>(box - 1)).assign(text);
}

void TsvForm::SetProgressBarPosition(int bar, std::int32_t position) {
    bars_.at(static_cast<std::size_t>(bar - 1)) = position;
}

void TsvForm::WriteTickLine(std::ostream& out, std::int32_t tickCount) const {
    out << "tick\t" << tickCount;
    for (const std::string& text : texts_) out << '\t' << text;
    // Eleven texts, then three bars: fifteen fields follow "tick".
    for (const std::int32_t bar : bars_) out << '\t' << bar;
    out << '\n';
}

}  // namespace tarnwick::cli
