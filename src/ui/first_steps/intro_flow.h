// IntroFlow: where a newcomer stands with first steps, and what each choice stores. The server
// keeps the intro state ("new", "later", "done", "skipped") with the account; without the
// "first_steps" feature the account behaves as "done". A failed store keeps the state as it was
// and reports the sentence to show.
#pragma once

#include "ui/first_steps/first_goal.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

namespace tarvolin {

class Workspace;

class IntroFlow : public QObject
{
    Q_OBJECT

public:
    explicit IntroFlow(Workspace &workspace, QObject *parent = nullptr);

    // The account's intro state, "done" without the feature.
    QString intro() const;
    // The picker fills the friends page: a "new" account with no servers and no friends, or the
    // user opened it from the reminder row.
    bool showsPicker() const;
    // The reminder row stands under the page header.
    bool showsRow() const;
    bool isOpenedFromRow() const { return m_opened; }

    void openFromRow();
    // The picker's "Later": "later", or from "later" only the picker closes.
    QCoro::Task<> later();
    // A goal chosen: "done", then the goal is carried out by the caller.
    QCoro::Task<> go();
    // The row's close button: "skipped".
    QCoro::Task<> dismiss();

Q_SIGNALS:
    void changed();
    // Storing the state failed; `sentence` tells why.
    void failed(const QString &sentence);

private:
    QCoro::Task<> store(QString state);

    Workspace &m_ws;
    bool m_opened = false;
};

} // namespace tarvolin
