// InviteJoin: the join-by-invite content of the add-server dialog: the invited server's card (or
// its skeleton while the code is looked up), "Join" or "Open server", and a way to another code.
#pragma once

#include "api/models/invite_preview.h"
#include "ui/servers/server_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tarvolin {

struct InviteJoinState
{
    std::optional<InvitePreview> preview;   // none while the code is being looked up
    bool joined = false;                    // the account is already on that server
    bool busy = false;
    QString error;   // the last failure; empty for none
};

class InviteJoin : public QWidget
{
    Q_OBJECT

public:
    InviteJoin(std::function<void()> onGo, std::function<void()> onAnother,
               std::function<void()> onClose, QWidget *parent = nullptr);

    // Shows `state`: the card is made again from it.
    void setState(const InviteJoinState &state);

    ServerCard *card() const { return m_card; }
    QPushButton *mainButton() const { return m_main; }
    QPushButton *anotherButton() const { return m_another; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onGo;
    std::function<void()> m_onAnother;
    std::function<void()> m_onClose;
    QVBoxLayout *m_column;
    QPointer<ServerCard> m_card;
    QPointer<QPushButton> m_main;
    QPointer<QPushButton> m_another;
};

} // namespace tarvolin
