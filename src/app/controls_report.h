// For end-to-end runs: every control on screen that has an accessible name, with where it stands
// on the screen, written to a file whenever the screens change, so a script waits for a control
// and finds it by name rather than by a pixel. Made only when TARVOLIN_CONTROLS names the file.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace tarvolin {

class ControlsReport : public QObject
{
    Q_OBJECT

public:
    // Watches the application's events and writes `file` at once and after every change.
    explicit ControlsReport(QString file, QObject *parent = nullptr);

    // One line per named control shown inside its window (and for the focused one, named or not): x, y, width, height (on the screen), the role, the states
    // "focused", "checked" and "disabled" that hold (or "-"), the name and the description,
    // tab-separated.
    static QString report();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write();

    QString m_file;
    QTimer m_later;
};

} // namespace tarvolin
