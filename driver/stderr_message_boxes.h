#pragma once
// Message boxes for programs without windows: caption and text on standard error (or any
// stream), dismissed at once.

#include <ostream>
#include <string_view>

#include "platform/platform.h"

namespace tarnwick::driver {

class StderrMessageBoxes final : public platform::MessageBoxes {
public:
    StderrMessageBoxes();  // standard error
    explicit StderrMessageBoxes(std::ostream& out) : out_(out) {}

    // Writes "caption: text" and a line end; returns 1, the OK button.
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;

private:
    std::ostream& out_;
};

}  // namespace tarnwick::driver
