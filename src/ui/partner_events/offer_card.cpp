/*
 * Draws the partner store's current team offer as a card, inline or as a popup, and keeps it in
 * step with that store. OfferSpot listens to the partner, catalog and workspace signals and to the
 * offered search, condenses the offer into one string, and builds a new OfferCard when that string
 * differs. A card is never updated in place: its texts, seats and buttons are fixed when it is
 * built. Opening and joining leave through the callbacks in `Inputs`, while dismissing and pausing
 * run as workspace tasks, since their answer may arrive after the card has been replaced.
 */
#include "ui/partner_events/offer_card.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "state/teams/game_search.h"
#include "ui/common/icon_action.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/tone_label.h"
#include "ui/menus/show_actions.h"
#include "ui/partner_events/offer_facts.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"
#include "ui/teams/team_widgets.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kPadding = 12;
constexpr int kGap = 8;
constexpr int kHeadIcon = 14;
constexpr int kSeatFace = 22;
constexpr int kStoreMark = 14;
constexpr int kEndIcon = 16;

const tokens::TextStyle kMeta = tokens::bodySmall;

// The body: one control that opens the team, by pointer or by keyboard.
class OfferBody : public QWidget
{
public:
    OfferBody(std::function<void()> onOpen, QWidget *parent) : QWidget(parent), m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("offer-details"));
        setAccessibleName(L10n::of().details());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the body does nothing, so a press can still be called off by dragging
        // away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onOpen();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Other keys go to the base class, which ignores them, so they travel on to the parent
        // widget instead of being swallowed here.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_onOpen();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(TarvolinTheme::paletteOf(this).focus, tokens::thickLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tokens::controlRadius, tokens::controlRadius);
    }

private:
    std::function<void()> m_onOpen;
};

ToneLabel *textLine(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone,
                    QWidget *parent)
{
    auto *label = new ToneLabel(text, style, tone, parent);
    // Titles and reasons carry text that is not fixed here, so it is shown literally; with Qt's
    // automatic detection, something that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Sends a pause and, once it went through, says so where the card was; the card may be gone.
QCoro::Task<> pauseOffers(QPointer<Workspace> store, QString action, QPointer<QWidget> place, QString done)
{
    // The parameters are taken by value, so they live in the coroutine's frame across the wait.
    // The store is checked before it is used, the window only afterwards.
    if (!store)
        co_return;
    const bool paused = co_await store->partners().pause(std::move(action));
    // The window may have closed during the wait, so `place` is tested only now. An empty `done`
    // means the action goes through silently, which is how dismiss() uses it.
    if (paused && place && !done.isEmpty())
        toast(place, done);
}

} // namespace

OfferCard::OfferCard(Workspace &workspace, const TeamOffer &offer, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)), m_search(offer.search)
{
    const L10n &l10n = L10n::of();
    setObjectName(m_in.popup ? QStringLiteral("offer-popup") : QStringLiteral("offer-card"));
    // The game name and the title have to be set before the three sections are built: body() reads
    // m_title, and the pause menu later reads m_game.
    m_game = partnerGameTitle(m_ws, m_search->gameId, l10n);
    m_title = l10n.offerNeed(m_game, int(m_search->missing(m_search->roster)));
    const QStringList reasons = offerReasons(l10n, offer);
    setAccessibleName(offerLabel(l10n, m_title, reasons));

    auto *column = new QVBoxLayout(this);
    // The inline card has kBar more on its left, which keeps the content clear of the accent bar
    // that paintEvent() draws there. The popup has no bar and gets equal margins.
    column->setContentsMargins(m_in.popup ? QMargins(kPadding, kPadding, kPadding, kPadding)
                                          : QMargins(kBar + kPadding, kPadding, kPadding, kPadding));
    column->setSpacing(kGap);
    column->addWidget(header(offer));
    column->addWidget(body(offer, reasons));
    column->addWidget(footer(offer));
    if (m_in.popup) {
        // Over the app the offer is told as it comes, wherever the user is.
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

QWidget *OfferCard::header(const TeamOffer &offer)
{
    const L10n &l10n = L10n::of();
    auto *head = new QWidget(this);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ThemedIcon(QStringLiteral("spark"), kHeadIcon, &TarvolinPalette::accentText, head));
    row->addWidget(textLine(l10n.pickedForYou(), kMeta.withWeight(tokens::semiBold), &TarvolinPalette::accentText,
                            head));
    // The countdown belongs to the Shown state alone. Its look is worked out from the palette of
    // `head` on each call, so the colour is not frozen at the one in use when the card was built.
    if (offer.state == OfferState::Shown) {
        auto *left = new TimeLeft(
            offer.until,
            [head](const QString &text, bool expired) {
                const L10n &words = L10n::of();
                const PartnerTextStyle meta = partnerMeta(TarvolinTheme::paletteOf(head));
                return TimeLeft::Look{.text = expired ? words.offerTimesUp() : words.offerTimeLeft(text),
                                      .color = meta.color,
                                      .font = meta.font};
            },
            head, m_in.now);
        left->setObjectName(QStringLiteral("offer-time-left"));
        row->addWidget(left);
    }
    row->addStretch(1);
    if (m_in.popup) {
        auto *close = new IconAction(QStringLiteral("close"), l10n.close(), [this] { dismiss(); }, {}, false, head);
        close->setObjectName(QStringLiteral("offer-close"));
        row->addWidget(close);
    }
    return head;
}

QWidget *OfferCard::body(const TeamOffer &offer, const QStringList &reasons)
{
    Q_UNUSED(offer)
    const Search search = m_search;
    // The body and the game tile get the same handler, so a click on either opens the same search.
    // It holds its own copy of the search handle and does nothing when no onOpen was given.
    auto open = [this, search] {
        if (m_in.onOpen)
            m_in.onOpen(search);
    };
    auto *area = new OfferBody(open, this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *tile = new PartnerGameIcon(m_ws, search->gameId, m_in.popup ? kPopupTile : kInlineTile, false, open, {},
                                     area);
    // The surrounding body already takes the keyboard focus; a focusable tile would add a second
    // tab stop for the same action.
    tile->setFocusPolicy(Qt::NoFocus);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = textLine(m_title, tokens::TextStyle{m_in.popup ? kPopupTitle : kInlineTitle, 1.3, tokens::bold},
                           &TarvolinPalette::text, area);
    title->setObjectName(QStringLiteral("offer-title"));
    texts->addWidget(title);
    if (!reasons.isEmpty()) {
        auto *why = textLine(reasons.join(QStringLiteral(" · ")), kMeta, &TarvolinPalette::textSecondary, area);
        why->setObjectName(QStringLiteral("offer-reasons"));
        texts->addWidget(why);
    }
    // The popup leaves out the seats and store marks, and stays at icon, title and reasons.
    if (!m_in.popup) {
        auto *seats = new QHBoxLayout;
        seats->setSpacing(kGap);
        auto *slots = new TeamSlots(m_ws,
                                    {.members = offerSeats(*search),
                                     .size = search->size,
                                     .avatarSize = kSeatFace,
                                     .hidden = search->hideMembers},
                                    area);
        slots->setObjectName(QStringLiteral("offer-seats"));
        seats->addWidget(slots);
        seats->addWidget(new StoreMarks(*search, kStoreMark, area));
        seats->addStretch(1);
        texts->addLayout(seats);
    }
    row->addLayout(texts, 1);
    row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), 16, &TarvolinPalette::textMuted, area),
                   0, Qt::AlignVCenter);
    return area;
}

QWidget *OfferCard::footer(const TeamOffer &offer)
{
    const L10n &l10n = L10n::of();
    auto *foot = new QWidget(this);
    const Search search = m_search;
    // No end means the offer can still be acted on, and the footer gets the action row. Otherwise
    // the footer explains how the offer ended and leaves only OK, with Details beside it where the
    // end asks for it.
    const std::optional<OfferEnd> end = offerEnd(l10n, offer.state);
    if (!end) {
        auto *row = new QHBoxLayout(foot);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kGap);
        // One flag picks both the label and the action, so the two cannot disagree: a joinable
        // search is handed to onJoin, any other gets an application under the user's own id.
        const bool joins = offerJoins(*search);
        auto *primary = new QPushButton(joins ? l10n.join() : l10n.askForAPlace(), foot);
        primary->setObjectName(QStringLiteral("offer-primary"));
        setLook(primary, looks::filled);
        const QString me = m_ws.account().me().id;
        connect(primary, &QPushButton::clicked, this, [this, search, joins, me] {
            if (!joins)
                search->apply(me);
            else if (m_in.onJoin)
                m_in.onJoin(search);
        });
        row->addWidget(primary);
        auto *later = new QPushButton(l10n.notNow(), foot);
        later->setObjectName(QStringLiteral("offer-not-now"));
        connect(later, &QPushButton::clicked, this, &OfferCard::dismiss);
        row->addWidget(later);
        row->addStretch(1);
        auto *more = new IconAction(QStringLiteral("more"), l10n.offerPauses(), [this] { openPauses(); }, {}, false, foot);
        more->setObjectName(QStringLiteral("offer-pauses"));
        m_pausesButton = more;
        row->addWidget(more);
        return foot;
    }
    auto *column = new QVBoxLayout(foot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    auto *line = new QHBoxLayout;
    line->setSpacing(kGap);
    line->addWidget(new ThemedIcon(end->icon, kEndIcon, &TarvolinPalette::textSecondary, foot), 0, Qt::AlignTop);
    auto *message = textLine(end->message, kMeta, &TarvolinPalette::text, foot);
    message->setObjectName(QStringLiteral("offer-end"));
    line->addWidget(message, 1);
    column->addLayout(line);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kGap);
    buttons->addStretch(1);
    if (end->details) {
        auto *details = new QPushButton(l10n.details(), foot);
        details->setObjectName(QStringLiteral("offer-open"));
        connect(details, &QPushButton::clicked, this, [this, search] {
            if (m_in.onOpen)
                m_in.onOpen(search);
        });
        buttons->addWidget(details);
    }
    auto *ok = new QPushButton(l10n.offerOk(), foot);
    ok->setObjectName(QStringLiteral("offer-ok"));
    connect(ok, &QPushButton::clicked, this, &OfferCard::dismiss);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    return foot;
}

void OfferCard::dismiss()
{
    // With no `done` text, the dismissal goes through without a toast.
    pause({.action = QStringLiteral("dismiss")});
}

void OfferCard::pause(const OfferPause &item)
{
    QPointer<Workspace> store(&m_ws);
    // The toast is anchored to the window rather than to the card, because refresh() may delete
    // the card before the answer comes.
    QPointer<QWidget> place(window());
    // Copies, because `item` belongs to the caller. The lambda below takes these locals by
    // reference, so start() has to call it before this method returns; from then on the coroutine
    // holds the values itself.
    QString action = item.action;
    QString done = item.done;
    // The store's work: the answer may come after this card is gone, and its toast still shows.
    m_ws.tasks().start([&] { return pauseOffers(store, std::move(action), place, std::move(done)); },
                       QStringLiteral("partners: offer pause"));
}

void OfferCard::openPauses()
{
    // Only the action row sets this button, so a card whose offer has ended has no pause menu to
    // open.
    QWidget *button = m_pausesButton;
    if (!button)
        return;
    QList<ActionGroup> groups{{}, {}};
    const QList<OfferPause> items = offerPauses(L10n::of(), m_game);
    // The menu can outlive the card when refresh() replaces it meanwhile. The guarded pointer
    // turns a late choice into a no-op.
    QPointer self(this);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const OfferPause item = items[i];
        // The first two pauses form the upper group and the rest the lower one: of five items,
        // indexes 0 and 1 go above and 2 to 4 below. Reordering offerPauses() therefore also
        // changes the grouping.
        groups[i < 2 ? 0 : 1].append({.icon = item.icon, .label = item.label, .action = [self, item] {
                                          if (self)
                                              self->pause(item);
                                      }});
    }
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    m_ws.tasks().start([&] { return showActionMenu(button, at, std::move(groups)); },
                       QStringLiteral("partners: offer pauses"));
}

void OfferCard::paintEvent(QPaintEvent *)
{
    // The floating card draws its own frame.
    if (m_in.popup)
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The half-pixel inset centres a one-pixel stroke on whole pixels; on the bare edge half of it
    // would be cut off.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::panelRadius, tokens::panelRadius);
    painter.fillPath(frame, palette.surfaceRaised);
    painter.strokePath(frame, QPen(palette.border, tokens::thinLine));
    // The clip makes the square accent bar follow the rounded left corners. It is set after the
    // border is stroked, so it does not trim that line.
    painter.setClipPath(frame);
    painter.fillRect(QRectF(0, 0, kBar, height()), palette.accent);
}

OfferSpot::OfferSpot(Workspace &workspace, OfferCard::Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs))
{
    setObjectName(m_in.popup ? QStringLiteral("offer-popup-spot") : QStringLiteral("offer-spot"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws.partners(), &Partners::changed, this, &OfferSpot::refresh);
    // The game's title comes with its catalog card, which the workspace tells of.
    connect(&m_ws.catalog(), &GameData::cardsArrived, this, &OfferSpot::refresh);
    connect(&m_ws, &Workspace::changed, this, &OfferSpot::refresh);
    // Picks up an offer that is already there. Nobody can be connected to presenceChanged() yet,
    // so this first appearance goes unheard.
    refresh();
}

void OfferSpot::refresh()
{
    const std::optional<TeamOffer> &offer = m_ws.partners().offer();
    QString shown;
    if (offer) {
        const GameSearch &team = *offer->search;
        // A fingerprint of the values the card is built from. A newly displayed value must be
        // covered here too, or its change leaves the old card standing. An unknown occupancy
        // becomes -1, which keeps it apart from 0.
        QStringList parts{offer->id, partnerName(offer->state), offer->until.toString(Qt::ISODateWithMs),
                          offer->why.join(u'\n'), QString::number(team.revision),
                          QString::number(team.occupied.value_or(-1)), team.roster.join(u','),
                          QString::number(team.hideMembers), partnerGameTitle(m_ws, team.gameId, L10n::of())};
        // The separator keeps neighbouring fields apart: without it, "1" and "23" would read the
        // same as "12" and "3".
        shown = parts.join(u'\x1f');
    }
    // Several signals lead here and many change nothing visible. Keeping the card then preserves
    // its keyboard focus and spares a rebuild.
    if (offer && m_card && shown == m_shown)
        return;
    // Noted before the old card goes, for the comparison at the end.
    const bool had = m_card != nullptr;
    m_shown = shown;
    if (m_card) {
        // This may run from a click inside the card itself, so deletion waits for the event loop.
        // Hiding it at once keeps the old card from standing beside its successor until then.
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (m_watched && (!offer || m_watched != offer->search.get()))
        disconnect(m_watched, nullptr, this, nullptr);
    if (offer) {
        // A search that stays the same keeps its one connection. Connecting on each rebuild would
        // pile up duplicates, and one change would then call refresh() several times.
        if (m_watched != offer->search.get()) {
            m_watched = offer->search.get();
            connect(m_watched, &GameSearch::changed, this, &OfferSpot::refresh);
        }
        m_card = new OfferCard(m_ws, *offer, m_in, this);
        layout()->addWidget(m_card);
    } else {
        m_watched = nullptr;
    }
    setVisible(offer.has_value());
    // Only appearing or disappearing is announced; swapping one card for another is not. It comes
    // last, so listeners find the card and the visibility already settled.
    if (had != (m_card != nullptr))
        Q_EMIT presenceChanged();
}

} // namespace tarvolin
