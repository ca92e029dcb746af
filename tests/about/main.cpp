// The about window and glyph tests run on Qt's offscreen platform: no display needed, and
// grabbing a widget reads back its exact pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QtGlobal>

namespace {

// The offscreen platform warns at every opacity step and every raise that it has no
// window system to pass them to; the tests check the values on the widget instead.
QtMessageHandler qtHandler = nullptr;

void DropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support"))) {
        qtHandler(type, context, message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    qtHandler = qInstallMessageHandler(DropPlatformLimits);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
