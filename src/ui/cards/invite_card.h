// InviteCard: the card of a play invite inside a direct conversation: who invites whom to which
// game, the invite's message, why the two were paired, a status line for the present state and
// the answers that state allows. Laid out once for a width and painted like the parts of a tile.
#pragma once

#include "api/models/partner_records.h"
#include "design_system/palette.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;

namespace tarvolin {

class L10n;
class PictureCache;
class Workspace;

class InviteCard
{
public:
    enum class Action { Profile, Accept, Decline, More, Cancel, End };

    // What the card shows of the store besides the invite.
    struct Facts {
        PlayInvite invite;
        bool mine = false;            // the account sent it
        QString fromName;
        QString otherName;            // the other person of the two
        QString otherId;
        QString game;                 // the catalog's title, "" while the catalog does not know it
        std::optional<QString> gameIcon;
        bool blocked = false;         // the account blocked the other person
        bool friends = false;         // the two are friends now

        static Facts of(Workspace &store, const PlayInvite &invite, const L10n &l10n);
        // Whether the card would show the same.
        bool sameAs(const Facts &other) const;
    };

    static constexpr int maxWidth = 560;

    InviteCard(Facts facts, const L10n &l10n);
    ~InviteCard();
    InviteCard(const InviteCard &) = delete;
    InviteCard &operator=(const InviteCard &) = delete;

    const Facts &facts() const { return m_facts; }
    // The live states: sent, accepted and playing.
    static bool isLive(InviteState state);

    // The height at `width`, laid out again only when the width changed.
    int layOut(int width);
    void paint(QPainter *painter, QPoint origin, std::optional<Action> hovered, const TarvolinPalette &palette,
               PictureCache &pictures) const;
    // `point` relative to the card's top left.
    std::optional<Action> actionAt(QPoint point) const;

    // The headline, the status line and the answers offered, as the user reads them.
    QString headline() const;
    QString status() const;
    QList<Action> actions() const;
    QString label(Action action) const;

private:
    struct Button {
        Action action;
        QRect rect;
    };
    QString statusIcon() const;
    QColor statusColour(const TarvolinPalette &palette) const;

    Facts m_facts;
    const L10n &m_l10n;
    int m_width = -1;
    int m_height = 0;
    std::unique_ptr<QTextLayout> m_headline;
    QRect m_avatar;
    QRect m_gameTile;
    QRect m_meta;
    QRect m_text;
    QRect m_reason;
    QRect m_status;
    QList<Button> m_buttons;
};

} // namespace tarvolin
