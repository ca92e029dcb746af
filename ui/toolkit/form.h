#pragma once
// TForm: a top-level window with the operations the program uses. Width and Height are the
// outer size, frame and caption included, as far as the window system has reported its
// frame; without a frame the outer size is the client size.

#include <QWidget>

#include <string_view>

namespace tarnwick::ui {

class TForm : public QWidget {
public:
    explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TForm() override;

    int Width() const;
    int Height() const;
    // Set the outer size; the top-left corner and the other dimension stay.
    void SetWidth(int outer);
    void SetHeight(int outer);

    void SetCaption(std::string_view caption);

    // False makes the window and its controls ignore mouse and keyboard input; unlike
    // QWidget::setEnabled the controls keep their look and the window goes on painting.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Makes the window visible and brings it to the front; centred on the screen the first
    // time it is shown.
    void Show();
    void Close();

protected:
    // Fixes the client size: the user cannot resize the window.
    void SetClientSize(int width, int height);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize FrameExtra() const;
    void CentreOnScreen();

    bool enabled_ = true;
    bool centred_ = false;
};

}  // namespace tarnwick::ui
