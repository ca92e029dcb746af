#pragma once
// TApplication: the Qt application object under the names the program uses. It is created
// first thing, so its message boxes work before Initialize and before any window exists.

#include <QApplication>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "ui/toolkit/form.h"

namespace tarnwick::ui {


// Exceptions must not unwind through Qt's event dispatch: this catches whatever a handler
// throws, keeps the first one and ends the event loop, so that Run can throw it again.
class GuardedQApplication : public QApplication {
public:
    GuardedQApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
    std::exception_ptr TakePending() { return std::exchange(pending_, nullptr); }

private:
    std::exception_ptr pending_;
};

class TApplication : public platform::MessageBoxes {
public:
    // argc must outlive the application object, as QApplication requires.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);

    // Creates a window, hidden, and keeps it for the life of the application object. The
    // first window created is the main window: Run shows it, and closing it ends Run.
    template <std::derived_from<QWidget> Form, typename... Args>
    Form& CreateForm(Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        Form& created = *form;
        if (forms_.empty()) {
            if constexpr (std::derived_from<Form, TForm>) {
                showMain_ = [&created] { created.Show(); };
            } else {
                showMain_ = [&created] { created.show(); };
            }
        }
        Adopt(std::move(form));
        return created;
    }
    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main window and runs the event loop until it is closed. An exception thrown
    // by an event handler ends the loop and leaves Run.
    void Run();

    // A modal box with one OK button; MB_ICONERROR gives it the error icon. Returns 1 (OK).
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
    // The standard exception display: the message in an error box captioned with the title.
    void ShowException(const std::exception& exception);

private:
    class QuitOnClose;
    void Adopt(std::unique_ptr<QWidget> form);

    GuardedQApplication qt_;
    std::unique_ptr<QuitOnClose> quitOnClose_;
    std::string title_;
    // Destroyed before qt_, in reverse order of creation.
    std::vector<std::unique_ptr<QWidget>> forms_;
    std::function<void()> showMain_;
};

}  // namespace tarnwick::ui
