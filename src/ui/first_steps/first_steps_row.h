// FirstStepsRow: the slim reminder at the top of the friends page once first steps were put
// off: it opens the picker again, and its close button stops the reminders.
#pragma once

#include <QWidget>

#include <functional>

namespace tarvolin {

class IconAction;

class FirstStepsRow : public QWidget
{
    Q_OBJECT

public:
    FirstStepsRow(std::function<void()> onOpen, std::function<void()> onDismiss, QWidget *parent = nullptr);

    IconAction *dismissButton() const { return m_dismiss; }
    void open() { m_onOpen(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onOpen;
    IconAction *m_dismiss;
    bool m_hovered = false;
};

} // namespace tarvolin
