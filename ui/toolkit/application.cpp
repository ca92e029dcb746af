#include "ui/toolkit/application.h"

#include <QCloseEvent>
#include <QMessageBox>

#include "ui/toolkit/text.h"

namespace tarnwick::ui {

// Ends the event loop when the main window closes, whichever way it is closed.
class TApplication::QuitOnClose : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

bool GuardedQApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!pending_) pending_ = std::current_exception();
        quit();
        return true;
    }
}

TApplication::TApplication(int& argc, char** argv)
    : qt_(argc, argv), quitOnClose_(std::make_unique<QuitOnClose>()) {
    // Only the main window's closing ends the loop; the about window may still be shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
    while (!forms_.empty()) forms_.pop_back();
}

// The Qt application object is complete once constructed; nothing is left to prepare.
void TApplication::Initialize() {}

void TApplication::SetTitle(std::string_view title) {
    title_ = title;
    // The application name, not the display name: Qt would append a display name to every
    // window caption.
    QCoreApplication::setApplicationName(ToQString(title));
}

void TApplication::Adopt(std::unique_ptr<QWidget> form) {
    if (forms_.empty()) form->installEventFilter(quitOnClose_.get());
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (showMain_) showMain_();
    QApplication::exec();
    if (std::exception_ptr pending = qt_.TakePending()) std::rethrow_exception(pending);
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
    QMessageBox box((flags & platform::MB_ICONERROR) != 0 ? QMessageBox::Critical
                                                          : QMessageBox::NoIcon,
                    ToQString(caption), ToQString(text), QMessageBox::Ok);
    box.exec();
    return 1;
}

void TApplication::ShowException(const std::exception& exception) {
    MessageBox(exception.what(), title_, platform::MB_ICONERROR);
}

}  // namespace tarnwick::ui
