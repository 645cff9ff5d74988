// TitleBar: the app's own title bar: the title on a strip that moves the window when dragged
// (a double click maximizes or restores it), then the minimize, maximize or restore, and close
// buttons, the middle one following the window's state however it changes. Without a title it
// lays out no text, so it can be shown before the app's fonts are in; its height never depends
// on the text.
#pragma once

#include <QString>
#include <QWidget>

namespace tarvolin {

class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QWidget *m_buttons;
    bool m_dragArmed = false;   // a press on the strip that has not turned into a move yet
};

} // namespace tarvolin
