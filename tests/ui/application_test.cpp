// The application object: its message boxes, its event loop and what happens to an
// exception thrown by an event handler.
#include "ui/toolkit/application.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <stdexcept>
#include <string>

#include "tests/ui/test_application.h"
#include "ui/toolkit/exception.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/timer.h"

namespace tarnwick::ui {
namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
};

// Dismisses the modal box that the next call shows, remembering what it showed.
void DismissNextBox(SeenBox& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = {box->windowTitle(), box->text(), box->icon(), true};
        box->accept();
    });
}

TEST(TApplication, MessageBoxShowsTextCaptionAndErrorIconAndReturnsOk) {
    TApplication& app = *test::application;
    SeenBox seen;
    DismissNextBox(seen);
    EXPECT_EQ(app.MessageBox("This program supported ONLY\nAMD Athlon-64/Opteron processors",
                             "Fatal error", platform::MB_ICONERROR),
              1);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, "Fatal error");
    EXPECT_EQ(seen.text, "This program supported ONLY\nAMD Athlon-64/Opteron processors");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);

    DismissNextBox(seen);
    app.MessageBox("plain", "Note", 0);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

TEST(TApplication, ShowExceptionShowsTheMessageUnderTheTitle) {
    TApplication& app = *test::application;
    app.SetTitle("Tarnwick");
    SeenBox seen;
    DismissNextBox(seen);
    app.ShowException(Exception("Range check error"));
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, "Tarnwick");
    EXPECT_EQ(seen.text, "Range check error");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

// The first form created is the main window, so everything about Run sits in one test.
TEST(TApplication, RunEndsWhenTheMainWindowClosesAndRethrowsAHandlersException) {
    TApplication& app = *test::application;
    TForm& main = app.CreateForm<TForm>();
    TForm& second = app.CreateForm<TForm>();
    EXPECT_EQ(app.MainForm(), &main);

    // Closing a window other than the main one does not end the loop.
    QTimer::singleShot(0, [&] {
        second.Show();
        second.Close();
    });
    QTimer::singleShot(20, [&] { main.Close(); });
    app.Run();
    EXPECT_TRUE(main.isHidden());

    TTimer failing;
    int ticks = 0;
    failing.OnTimer = [&ticks] {
        ++ticks;
        throw std::out_of_range("a column holds at most 16 points");
    };
    failing.SetInterval(1);
    failing.SetEnabled(true);
    try {
        app.Run();
        ADD_FAILURE() << "Run returned normally";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "a column holds at most 16 points");
    }
    EXPECT_GE(ticks, 1);
    failing.SetEnabled(false);
}

}  // namespace
}  // namespace tarnwick::ui
