/*
 * Shows the games of the store in one of two views, a list or the rating page of a single game. A
 * click on a row, the way back from a page and the store's change signal all end in rebuild, which
 * decides afresh from m_open, the store's games and the clock which view belongs on the sheet. The
 * list is made anew each time, while a page already shown stays as long as its game is open.
 * openRatings starts the load, puts the sheet into a panel and waits for its closing.
 */
#include "ui/partner_feedback/ratings.h"

#include "api/detach.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/header_icon.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/games/game_texts.h"
#include "ui/partner_feedback/rate_game.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_panel.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace tarvolin {

namespace {

constexpr int kPadding = 16;
constexpr int kRowGap = 12;
constexpr int kGameIcon = 44;

} // namespace

QString playedNames(const QList<RatedPerson> &people)
{
    QStringList names;
    for (const RatedPerson &person : people)
        names.append(person.name);
    return names.join(QStringLiteral(", "));
}

Ratings::Ratings(Workspace &workspace, std::optional<QString> gameId, std::function<void()> onClose,
                 ReportActions *reports, Clock now, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_open(std::move(gameId)), m_onClose(std::move(onClose)),
      m_reports(reports), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTime(); };
    m_fill = new QVBoxLayout(this);
    m_fill->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws.feedback(), &GameFeedback::changed, this, &Ratings::rebuild);
    rebuild();
}

void Ratings::rate(const QString &gameId)
{
    m_open = gameId;
    rebuild();
}

void Ratings::rebuild()
{
    const QDateTime now = m_now();
    std::optional<PlayedGame> open;
    // m_open stays set when no open game matches it. A sheet opened on a game the store does not
    // hold yet thus shows the list first, and a later change that brings the game leads to its
    // page. A game past its deadline ends in the list too.
    if (m_open) {
        for (const PlayedGame &game : m_ws.feedback().games()) {
            if (game.id == *m_open && game.open(now)) {
                open = game;
                break;
            }
        }
    }
    // The page shown follows the store itself and keeps what the user chose.
    if (open && m_page)
        return;
    // This can run inside a click on a button of the old view, so deletion waits for the event
    // loop. Until then the view must be hidden, or the layout would divide the space between old
    // and new.
    if (m_shown) {
        m_shown->hide();
        m_shown->deleteLater();
    }
    // The old page still exists until its delayed deletion, so the QPointer has not become null by
    // itself and would pass for a page on show.
    m_page = nullptr;
    if (open) {
        m_page = new RateGame(m_ws, *open, [this] {
            // Must come before rebuild, which would otherwise find the same game open with its
            // page present and change nothing.
            m_open.reset();
            rebuild();
        }, m_onClose, m_reports, this);
        m_shown = m_page.data();
    } else {
        m_shown = list();
    }
    m_fill->addWidget(m_shown);
    m_shown->show();
}

QWidget *Ratings::list()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *star = headerIcon(QStringLiteral("star"));
    auto *close = new IconAction(QStringLiteral("close"), l10n.close(), [this] { m_onClose(); }, palette.textSecondary);
    column->addWidget(new PanelHeader(l10n.ratings(), star, {close}, page));
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    rows->setSpacing(kRowGap);
    rows->addWidget(settingsLabel(l10n.gamesOfTheLast30Days(), tokens::bodySmall, &TarvolinPalette::textSecondary, content));
    const GameFeedback &feedback = m_ws.feedback();
    // The order matters: loading shows the skeleton even if games are at hand, and the error
    // appears only when a failure left no games. After a failed reload the games still held are
    // listed, without a warning.
    if (feedback.loading()) {
        rows->addWidget(new RowsSkeleton(3, false, content));
    } else if (feedback.failed() && feedback.games().isEmpty()) {
        auto *again = new QPushButton(l10n.retry());
        setLook(again, looks::outlined);
        connect(again, &QPushButton::clicked, this, [this] {
            detach(m_ws.feedback().load(), QStringLiteral("feedback: load"));
        });
        rows->addWidget(new EmptyState(QStringLiteral("warning"), l10n.couldNotLoadTheGames(), {}, again, content));
    } else if (!feedback.games().isEmpty()) {
        // One moment serves all rows, and no timer follows it: the time left stays as drawn until
        // the next rebuild.
        const QDateTime now = m_now();
        for (const PlayedGame &game : feedback.games())
            rows->addWidget(row(game, now));
    } else {
        rows->addWidget(new EmptyState(QStringLiteral("star"), l10n.nobodyToRateYet(), l10n.after15MinutesOfPlaying(),
                                       nullptr, content));
    }
    rows->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    return page;
}

QWidget *Ratings::row(const PlayedGame &game, const QDateTime &now)
{
    const L10n &l10n = L10n::of();
    auto *row = new QWidget;
    row->setObjectName(game.id);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kRowGap);
    line->addWidget(new PartnerGameIcon(m_ws, game.gameId, kGameIcon, false, {}, {}, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = settingsLabel(partnerGameTitle(m_ws, game.gameId, l10n), tokens::labelLarge.withWeight(tokens::semiBold),
                                 &TarvolinPalette::text, row);
    name->setWordWrap(false);
    texts->addWidget(name);
    QString when = QLocale(localeOf(l10n)).toString(game.endedAt, QStringLiteral("d MMM, HH:mm"));
    // Without people the separator is left out too: "5 Mar, 18:30 · Ada, Bo" becomes "5 Mar,
    // 18:30".
    if (!game.people.isEmpty())
        when += QStringLiteral(" · ") + playedNames(game.people);
    QLabel *second = settingsLabel(when, tokens::bodySmall, &TarvolinPalette::textSecondary, row);
    // Keeps many names from stretching the row: with a line spacing of 18 the label gets at most
    // 36.
    second->setMaximumHeight(2 * QFontMetrics(second->font()).lineSpacing());
    texts->addWidget(second);
    const bool open = game.open(now);
    QString third;
    // A closed game does not show its impression, and an open one with neither of the two values
    // shows the time left alone.
    if (open) {
        third = leftText(l10n, game.deadline, now);
        if (game.impression == u"again")
            third += QStringLiteral(" · ") + l10n.gladly();
        else if (game.impression == u"not_my_company")
            third += QStringLiteral(" · ") + l10n.notMyCompany();
    } else {
        third = l10n.theTimeToRateIsOver();
    }
    texts->addWidget(settingsLabel(third, tokens::bodySmall,
                                   open ? &TarvolinPalette::accentText : &TarvolinPalette::textSecondary, row));
    line->addLayout(texts, 1);
    if (open) {
        auto *rate = new QPushButton(l10n.rate(), row);
        setLook(rate, looks::outlined);
        // The handler keeps its own copy of the id, since the game is only a reference and may be
        // gone by the time of the click.
        const QString id = game.id;
        connect(rate, &QPushButton::clicked, this, [this, id] { this->rate(id); });
        line->addWidget(rate, 0, Qt::AlignVCenter);
    }
    return row;
}

QCoro::Task<> openRatings(QWidget *context, Workspace &workspace, std::optional<PlayedGame> game, ReportActions *reports)
{
    // Not awaited, so the sheet opens at once and follows the load through the store's signal.
    detach(workspace.feedback().load(), QStringLiteral("feedback: load"));
    // The sheet needs a way to close the panel, yet the panel is made from the sheet. The handler
    // therefore shares a pointer that is filled only once the panel exists; before that, and after
    // the panel is deleted, it is null and closing does nothing.
    auto panel = std::make_shared<QPointer<PartnerPanel>>();
    auto *sheet = new Ratings(workspace, game ? std::optional(game->id) : std::nullopt, [panel] {
        if (*panel)
            (*panel)->close();
    }, reports);
    auto *shown = new PartnerPanel(context, sheet);
    *panel = shown;
    co_await shown->untilClosed();
}

} // namespace tarvolin
