// Widget tests run on Qt's offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "tests/ui/test_application.h"
#include "ui/toolkit/application.h"

namespace tarnwick::ui::test {
TApplication* application = nullptr;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    tarnwick::ui::TApplication app(argc, argv);
    tarnwick::ui::test::application = &app;
    return RUN_ALL_TESTS();
}
