/*
 * Writes each message to the stream chosen at construction and answers OK.
 */
#include "driver/stderr_message_boxes.h"

#include <iostream>

namespace tarnwick::driver {

StderrMessageBoxes::StderrMessageBoxes() : out_(std::cerr) {}

int StderrMessageBoxes::MessageBox(std::string_view text, std::string_view caption,
                                   unsigned /*flags*/) {
    out_ << caption << ": " << text << '\n';
    // Flushed so the line shows even if the process ends next.
    out_.flush();
    return 1;
}

}  // namespace tarnwick::driver
