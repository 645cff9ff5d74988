// ReactionTip: who reacted, shown over a reaction chip once the pointer has rested on it for
// 500 ms: the reaction's face and the summary line, a placeholder bar until the store answers.
// A press on the chip or the pointer leaving it hides the tip; so does the tip's end.
#pragma once

#include "api/models/expressions.h"
#include "api/models/message.h"
#include "api/task_scope.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

class Workspace;

class ReactionTip : public QObject
{
    Q_OBJECT

public:
    // Watches `chip`, a widget of its own, for the pointer resting on it.
    ReactionTip(QWidget *chip, Workspace &workspace, Message message, Reaction reaction,
                Expressions expressions);
    // A chip painted at `area` of `host`, which the pointer has just entered: the tip shows after
    // the delay; the host ends the tip when the pointer leaves the chip.
    ReactionTip(QWidget *host, QRect area, Workspace &workspace, Message message, Reaction reaction,
                Expressions expressions);
    ~ReactionTip() override;

    // Shows the tip above `area` of `host` at once (a painted chip's rectangle in the host).
    void showAbove(QWidget *host, QRect area);
    void hide();
    // The tip on screen; null while hidden.
    QWidget *card() const { return m_card; }
    // The line the tip shows now; empty while it waits for the people.
    QString line() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> fill();

    QPointer<QWidget> m_chip;
    std::optional<QRect> m_area;   // of a painted chip; none for a chip of its own
    Workspace &m_workspace;
    Message m_message;
    Reaction m_reaction;
    Expressions m_expressions;
    QTimer m_delay;
    QPointer<QWidget> m_card;
    TaskScope m_tasks;
};

} // namespace tarvolin
