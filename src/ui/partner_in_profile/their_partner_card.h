// TheirPartnerCard: in another person's full profile, the button "Partner card", shown only once
// the server has given a card of that person the account may see; it opens CardPanel. The card
// is asked once, when the button is made: the profile keeps the one button across its rebuilds.
// CardPanel: the sheet or side panel with that card in its read-only form.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class QPushButton;

namespace tarvolin {

class Workspace;

class TheirPartnerCard : public QWidget
{
    Q_OBJECT

public:
    TheirPartnerCard(Workspace &workspace, QString accountId, QWidget *parent = nullptr);

    // None while asked, after a failure and when the person has no card to see.
    const std::optional<Suggestion> &card() const { return m_card; }
    bool settled() const { return m_settled; }
    // None without a card.
    QPushButton *button() const { return m_button; }

private:
    QCoro::Task<> ask();
    void open();

    Workspace &m_ws;
    QString m_accountId;
    std::optional<Suggestion> m_card;
    bool m_settled = false;
    QPushButton *m_button = nullptr;
    TaskScope m_tasks;
};

class CardPanel : public QWidget
{
    Q_OBJECT

public:
    CardPanel(Workspace &workspace, const Suggestion &suggestion, QWidget *parent = nullptr);
};

} // namespace tarvolin
