#pragma once
// The toolkit's exception base: a message text and nothing else. The entry function shows
// this family, and the standard library's, with their message; anything else it shows as
// an empty message.

#include <stdexcept>
#include <string>

namespace tarnwick::ui {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tarnwick::ui
