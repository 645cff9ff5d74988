// The Partners side of the find-a-team page. PartnerTabs: the "Teams" and "Partners" switch in
// the page's header, over the partner store's tab flag. PartnersView: the page's body while
// Partners is chosen: the suggested person's card under the shortcuts to the ratings and the
// saved people, or the loading, empty, failed or switched-off state.
#pragma once

#include "api/models/partner_records.h"
#include "ui/partners/partner_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace tarvolin {

class ReportActions;
class Workspace;

// What the host page gives the Partners tab; an action not given is not offered.
struct PartnerViewHooks
{
    // The account settings on the partner page.
    std::function<void()> onSettings;
    // The play-invite composer for the person, with the card's game.
    std::function<void(const Suggestion &suggestion, std::optional<QString> gameId)> onMessage;
    // The person's profile card beside `context`.
    std::function<void(QWidget *context, const Suggestion &suggestion)> onProfile;
    // The sheet of games to rate.
    std::function<void(QWidget *context)> onRatings;
    ReportActions *report = nullptr;
};

class PartnerTabs : public QWidget
{
    Q_OBJECT

public:
    explicit PartnerTabs(Workspace &workspace, QWidget *parent = nullptr);
};

class PartnersView : public QWidget
{
    Q_OBJECT

public:
    PartnersView(Workspace &workspace, PartnerViewHooks hooks, QWidget *parent = nullptr);

    // The card shown; null without one.
    PartnerCard *card() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Shown { None, Off, Failed, Card, Empty };
    void refresh();
    QWidget *lists(QWidget *parent);
    QWidget *cardView();

    Workspace &m_ws;
    PartnerViewHooks m_hooks;
    Shown m_shown = Shown::None;
    QPointer<QWidget> m_body;
    QPointer<PartnerCard> m_card;
    QPointer<QWidget> m_lists;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace tarvolin
