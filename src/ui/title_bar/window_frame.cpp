/*
 * Stacks the title bar over the current screen in a column and lays the resize border over both.
 * Signals from the full-screen state and from AppWindow lead to followWindow, which reads both
 * states afresh.
 */
#include "ui/title_bar/window_frame.h"

#include "ui/title_bar/app_window.h"
#include "ui/title_bar/full_screen.h"
#include "ui/title_bar/resize_border.h"
#include "ui/title_bar/title_bar.h"

#include <QVBoxLayout>

namespace tarvolin {

WindowFrame::WindowFrame(const QString &title, QWidget *child, QWidget *parent)
    : QWidget(parent),
      m_bar(new TitleBar(title, this)),
      m_border(new ResizeBorder(this)),
      m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_bar);
    setChild(child);
    connect(&windowFullScreen(), &FullScreenState::changed, this, &WindowFrame::followWindow);
    connect(&AppWindow::instance(), &AppWindow::maximized, this, &WindowFrame::followWindow);
    connect(&AppWindow::instance(), &AppWindow::restored, this, &WindowFrame::followWindow);
    // The signals report only later changes, so the starting state is applied here.
    followWindow();
}

void WindowFrame::setTitle(const QString &title)
{
    m_bar->setTitle(title);
}

void WindowFrame::setChild(QWidget *child)
{
    // Setting the same child again must stop here, or it would be scheduled for deletion below.
    if (child == m_child)
        return;
    if (m_child) {
        m_column->removeWidget(m_child);
        m_child->hide();
        // It may be the very screen whose signal led here.
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) {
        m_column->addWidget(m_child, 1);
        m_child->show();
    }
    // A newly added child would otherwise lie above the border and take its pointer events.
    m_border->raise();
}

void WindowFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The border is outside the column layout, so its size is set by hand.
    m_border->setGeometry(rect());
}

void WindowFrame::followWindow()
{
    const bool fullScreen = windowFullScreen().isOn();
    m_bar->setVisible(!fullScreen);
    m_border->setVisible(!fullScreen && !AppWindow::instance().isMaximized());
}

} // namespace tarvolin
