// UnsavedGuard: stands over a dialog and refuses to let it be left while a save bar below it is
// shown; a refused attempt makes every such bar warn. It sits as a child of the dialog's widget,
// where the views below look it up.
#pragma once

#include <QObject>

class QWidget;

namespace tarvolin {

class UnsavedGuard : public QObject
{
    Q_OBJECT

public:
    explicit UnsavedGuard(QWidget *dialog);

    // How many save bars below it are shown.
    int holds() const { return m_holds; }
    void hold(int delta);
    // True when nothing holds it; otherwise the bars warn and the answer is false.
    bool mayLeave();

    // The nearest guard above `context`; none outside any guarded dialog.
    static UnsavedGuard *of(const QWidget *context);
    // Whether leaving is blocked now around `context`; when it is, the bars warn.
    static bool blocks(const QWidget *context);

Q_SIGNALS:
    // Every bar held by the guard warns.
    void warned();

private:
    int m_holds = 0;
};

} // namespace tarvolin
