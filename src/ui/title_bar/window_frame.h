// WindowFrame: the app-drawn chrome around every screen of the main window: the title bar above
// the screen and the resize band along the window's edges. In full screen both go away; while
// the window is maximized only the band does, since there is nothing to resize.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tarvolin {

class ResizeBorder;
class TitleBar;

class WindowFrame : public QWidget
{
    Q_OBJECT

public:
    WindowFrame(const QString &title, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    void setTitle(const QString &title);
    // Shows `child` (the frame takes it over) in place of the screen it held, which is deleted.
    void setChild(QWidget *child);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followWindow();

    TitleBar *m_bar;
    ResizeBorder *m_border;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_child;
};

} // namespace tarvolin
