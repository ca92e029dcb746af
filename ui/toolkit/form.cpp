/*
 * Implements TForm on QWidget. The outer size is the frame geometry minus the client geometry
 * added to the client size, and the client size is fixed, so the user cannot resize the window.
 * Disabling installs the form as an application-wide event filter that drops input meant for its
 * own widgets. Enabling the form, or destroying it, removes the filter again. Show centres the
 * window only the first time.
 */
#include "ui/toolkit/form.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include <algorithm>

#include "ui/toolkit/text.h"

namespace tarnwick::ui {
namespace {

// These are the event types a disabled window drops. Paint, resize and close events are not among
// them, so the window goes on drawing and can still be closed.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

}  // namespace

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

TForm::~TForm() {
    // The filter is installed only while the form is disabled, so it is removed only then.
    if (!enabled_) qApp->removeEventFilter(this);
}

QSize TForm::FrameExtra() const {
    // Known only once the window manager has framed the window; (0, 0) before.
    return frameGeometry().size() - geometry().size();
}

int TForm::Width() const { return width() + FrameExtra().width(); }
int TForm::Height() const { return height() + FrameExtra().height(); }

void TForm::SetWidth(int outer) {
    // For example, if the frame adds 2 pixels across, SetWidth(300) gives a client width of 298. A
    // result below 1 is raised to 1.
    SetClientSize(std::max(outer - FrameExtra().width(), 1), height());
}

void TForm::SetHeight(int outer) {
    SetClientSize(width(), std::max(outer - FrameExtra().height(), 1));
}

void TForm::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TForm::SetCaption(std::string_view caption) {
    setWindowTitle(ToQString(caption));
}

void TForm::SetEnabled(bool enabled) {
    // Returning early keeps the filter from being installed twice, or removed when it was never
    // installed.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // One application-wide filter sees every input event before any widget of this window.
    if (enabled) {
        qApp->removeEventFilter(this);
    } else {
        qApp->installEventFilter(this);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (!enabled_ && IsInput(event->type()) && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        // Returning true drops the event. Only widgets whose top-level window is this form are
        // blocked, so input to other windows passes through.
        if (widget->window() == this) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::Show() {
    if (!centred_) CentreOnScreen();
    show();
    raise();
    activateWindow();
}

void TForm::Close() { close(); }

void TForm::CentreOnScreen() {
    centred_ = true;
    // If the window has no screen yet, the primary screen is used. With no screen at all the
    // position stays as it is, and centred_ is already set, so centring is not tried again.
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (target == nullptr) return;
    // The frame is not known before the first showing: centre the client area.
    const QRect area = target->availableGeometry();
    // For example, an available area centred at (960, 540) and a 400x300 client area put the
    // top-left corner at (760, 390).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace tarnwick::ui
