// OfferCard: the team the partner service picked for the user: the game and how many players it
// needs, why it fits, its seats and a countdown, with join or ask, "Not now" and the pause menu,
// or once the offer ended what became of it. Inline above the find-a-team results, or floating
// over the app. It holds no state: OfferSpot makes it again whenever the offer changes.
#pragma once

#include "state/partners/partners.h"
#include "ui/partners/time_left.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tarvolin {

class GameSearch;
class Workspace;
struct OfferPause;

class OfferCard : public QWidget
{
    Q_OBJECT

public:
    using Search = std::shared_ptr<GameSearch>;
    struct Inputs
    {
        std::function<void(const Search &)> onJoin;   // the team's outside entry is open
        std::function<void(const Search &)> onOpen;   // the team's page or view
        bool popup = false;                           // floating over the app
        TimeLeft::Clock now;                          // none: the system's
    };

    static constexpr int kInlineTitle = 16;
    static constexpr int kPopupTitle = 14;
    static constexpr int kInlineTile = 52;
    static constexpr int kPopupTile = 44;
    static constexpr int kBar = 3;

    OfferCard(Workspace &workspace, const TeamOffer &offer, Inputs inputs, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *header(const TeamOffer &offer);
    QWidget *body(const TeamOffer &offer, const QStringList &reasons);
    QWidget *footer(const TeamOffer &offer);
    void dismiss();
    void pause(const OfferPause &item);
    void openPauses();

    Workspace &m_ws;
    Inputs m_in;
    Search m_search;
    QString m_game;
    QString m_title;
    QWidget *m_pausesButton = nullptr;
};

// Where an offer shows: the partner store's offer as an OfferCard, made again when the offer or
// its team changes; empty and hidden while there is none.
class OfferSpot : public QWidget
{
    Q_OBJECT

public:
    OfferSpot(Workspace &workspace, OfferCard::Inputs inputs, QWidget *parent = nullptr);

    OfferCard *card() const { return m_card; }

Q_SIGNALS:
    // An offer came or went.
    void presenceChanged();

private:
    void refresh();

    Workspace &m_ws;
    OfferCard::Inputs m_in;
    QPointer<OfferCard> m_card;
    QPointer<GameSearch> m_watched;
    QString m_shown;   // what the card was made of
};

} // namespace tarvolin
