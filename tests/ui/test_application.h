#pragma once

namespace tarnwick::ui {
class TApplication;
namespace test {
// The one application object of the test process, made by main.
extern TApplication* application;
}  // namespace test
}  // namespace tarnwick::ui
