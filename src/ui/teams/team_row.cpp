/*
 * Shows one team search as a clickable list row, and the foldable head above one game's teams.
 * Both widgets display what they were given and report clicks, keys and focus through callbacks;
 * only asking for a place goes from the row straight to the search. A row reduces its width to one
 * of three bands and lays its children out anew only when the band changes, so resizing stays
 * cheap. Its texts, seats and action all read the same search and the same member list, where the
 * present list, if given, replaces the roster. Selection, hover and focus are painted by the row
 * itself, beneath its children.
 */
#include "ui/teams/team_row.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/teams_metrics.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace teams_metrics;

namespace {

// The width is divided by the text scale before it meets the thresholds, so larger text needs a
// proportionally wider row to reach the same band: at scale 1.5 a row of 900 pixels is judged as
// 600. Band 2 has room for seats and an action, 1 for seats only, 0 for neither.
int band(int width)
{
    const double s = width / textScaleInForce();
    return s >= actionFrom ? 2 : s >= seatsFrom ? 1 : 0;
}

QString takenText(const L10n &l10n, qint64 taken)
{
    return l10n.teamTaken(int(taken));
}

} // namespace

TeamRow::TeamRow(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("team-row"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves; the hover fill in paintEvent
    // depends on that.
    setAttribute(Qt::WA_Hover);
    // Both texts are computed from the inputs, so m_in must be filled before this point. They are
    // set here once, and build() does not touch them.
    setAccessibleName(title());
    setAccessibleDescription(detail());
    // The fixed vertical policy holds the row at the height its content asks for, so a list with
    // space to spare does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    build(width() > 0 ? width() : 700);
}

// The first case that holds wins: the game's name when the row stands outside a game's block, then
// the viewer's own team, then the leader's name. If the viewer may not see the members, only the
// number of taken places is given, so the leader is not named either.
QString TeamRow::title() const
{
    const L10n &l10n = L10n::of();
    const GameSearch &team = *m_in.search;
    const QString me = m_ws.account().me().id;
    const QStringList members = m_in.present.value_or(team.roster);
    if (m_in.showGame)
        return gameName(m_ws, team.gameId);
    if (team.leads(me))
        return l10n.youPutItTogether();
    if (team.showsMembersTo(me, members))
        return l10n.putTogetherBy(personName(m_ws, team.leaderId));
    // A reported occupancy goes before the count of known players. With occupied at 4 and two
    // known players the text says 4; without occupied it says 2.
    return takenText(l10n, team.occupied.value_or(teamPlayers(team, members).size()));
}

// The need comes first, then the facts, all joined by the same dot. A team with a set goal and a
// required microphone reads need · entry · goal · microphone; with neither, only need · entry
// remains, since the entry is always listed.
QString TeamRow::detail() const
{
    const L10n &l10n = L10n::of();
    const GameSearch &team = *m_in.search;
    const QString me = m_ws.account().me().id;
    const QStringList members = m_in.present.value_or(team.roster);
    const qint64 missing = team.missing(members);
    QStringList facts{entryLabel(l10n, shownEntry(team, me, m_in.entry))};
    if (team.goal != TeamGoal::Any)
        facts.append(goalLabel(l10n, team.goal));
    if (team.voiceRequired)
        facts.append(l10n.microphoneNeeded());
    // Anything below 1 counts as complete, so zero and a negative number give the same text and no
    // negative need is ever shown.
    const QString need = missing < 1 ? l10n.teamComplete() : l10n.searchListNeed(int(missing));
    return need + QStringLiteral(" · ") + facts.join(QStringLiteral(" · "));
}

// Called by the constructor and again on each resize. It returns early while the band stays the
// same, so a change inside the search does not by itself redo the content; m_builtFor starts at
// -1, which no band equals, so the first call always builds.
void TeamRow::build(int width)
{
    const int wanted = band(width);
    if (wanted == m_builtFor)
        return;
    m_builtFor = wanted;
    // The old content takes its labels, buttons and inner layouts with it. The outer layout
    // belongs to the row, not to m_content, and has to go separately, because a QWidget accepts a
    // new layout only when it has none.
    delete m_content;
    delete layout();
    const L10n &l10n = L10n::of();
    const GameSearch &team = *m_in.search;
    const QString me = m_ws.account().me().id;
    const QStringList members = m_in.present.value_or(team.roster);
    const qint64 missing = team.missing(members);
    const bool complete = missing < 1;
    const int inset = m_in.compact ? rowInsetCompact : rowInset;

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    // The extra selectedBar on the left and the extra pixel below keep the content clear of the
    // bar and the bottom line that paintEvent draws.
    row->setContentsMargins(inset + selectedBar, rowPaddingY, inset, rowPaddingY + 1);
    row->setSpacing(12);

    auto *main = new QVBoxLayout;
    main->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto *titleLabel = new ElidedLabel(title(),
                                       m_in.showGame ? tokens::bodyMedium.withWeight(tokens::bold)
                                                     : tokens::labelLarge.withWeight(tokens::semiBold),
                                       &TarvolinPalette::text, m_content);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLine->addWidget(titleLabel, 1);
    titleLine->addWidget(new StoreMarks(team, rowStoreIcon, m_content));
    main->addLayout(titleLine);

    auto *detailLabel = new QLabel(detail(), m_content);
    detailLabel->setObjectName(QStringLiteral("detail"));
    detailLabel->setTextFormat(Qt::PlainText);
    detailLabel->setFont(TarvolinTheme::font(tokens::bodySmall));
    detailLabel->setWordWrap(m_in.compact);
    detailLabel->setForegroundRole(QPalette::PlaceholderText);
    {
        QPalette colours = detailLabel->palette();
        colours.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textSecondary);
        detailLabel->setPalette(colours);
    }
    const int lines = m_in.compact ? 2 : 1;
    // Wrapped text is cut off at two lines in a compact row and at one otherwise. The ignored
    // horizontal policy below keeps a long text from widening the row; the label takes whatever
    // width is left, down to 40 pixels.
    detailLabel->setMaximumHeight(lines * QFontMetrics(detailLabel->font()).lineSpacing());
    detailLabel->setMinimumWidth(40);
    detailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    main->addWidget(detailLabel);
    const QStringList reasons = teamMatches(l10n, team, m_in.personal);
    if (!reasons.isEmpty()) {
        auto *plate = new MatchPlate(reasons, m_content);
        plate->setObjectName(QStringLiteral("match-plate"));
        main->addWidget(plate, 0, Qt::AlignLeft);
    }
    row->addLayout(main, 1);

    if (wanted >= 1) {
        const QStringList players = teamPlayers(team, members);
        const bool hidden = !team.showsMembersTo(me, members);
        // Up to six places are drawn as single seats; from seven on a text count replaces them, so
        // a large team does not push the title out. Size 6 still gets seats, size 7 gets the
        // count.
        if (team.size > 6) {
            const qint64 taken = team.occupied.value_or(players.size());
            auto *seats = new ElidedLabel(l10n.seatsOf(QString::number(taken), QString::number(team.size)),
                                          tokens::bodySmall.withWeight(tokens::semiBold), &TarvolinPalette::textSecondary,
                                          m_content);
            seats->setObjectName(QStringLiteral("seats"));
            row->addWidget(seats);
        } else {
            row->addWidget(new TeamSlots(m_ws, {.members = players, .size = team.size, .guildId = m_in.guildId,
                                                .avatarSize = rowSeat, .hidden = hidden},
                                         m_content));
        }
    }

    // Without onJoin there is no action column even in the widest band, and the row ends in a
    // chevron like a narrow one.
    const bool actionColumn = m_in.onJoin && wanted >= 2;
    if (actionColumn) {
        auto *box = new QWidget(m_content);
        // The column has its fixed width even when the action is None and the box stays empty, so
        // the seats of neighbouring rows of the same width line up.
        box->setFixedWidth(actionWidth);
        auto *column = new QHBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        const auto note = [&](const QString &icon, const QString &text) {
            column->addWidget(new ThemedIcon(icon, 16, &TarvolinPalette::textMuted, box));
            auto *label = new ElidedLabel(text, tokens::bodySmall, &TarvolinPalette::textSecondary, box);
            label->setObjectName(QStringLiteral("action-note"));
            column->addWidget(label, 1);
        };
        // The row is the context object of the connection, so the handler may use m_in through
        // this. A left click on the button is consumed by it and does not also reach
        // mouseReleaseEvent, which would open the team.
        const auto button = [&](const QString &text, const char *look, std::function<void()> press) {
            auto *action = new QPushButton(text, box);
            action->setObjectName(QStringLiteral("row-action"));
            setLook(action, look);
            connect(action, &QPushButton::clicked, this, std::move(press));
            column->addWidget(action, 1);
        };
        switch (rowAction(team, me, members, shownEntry(team, me, m_in.entry))) {
        case TeamRowAction::None:
            break;
        case TeamRowAction::Requested:
            note(QStringLiteral("clock"), l10n.requestWithLeader());
            break;
        case TeamRowAction::InviteOnly:
            note(QStringLiteral("lock"), l10n.inviteOnly());
            break;
        case TeamRowAction::Join:
            button(l10n.join(), looks::filled, [this] { m_in.onJoin(m_in.search); });
            break;
        case TeamRowAction::Ask:
            button(l10n.askForAPlace(), looks::outlined, [this, me] { m_in.search->apply(me); });
            break;
        }
        row->addWidget(box);
    } else {
        row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), 16, &TarvolinPalette::textMuted, m_content));
    }
    // The effect sits on the content only, so a complete team fades while the row's selection,
    // hover and focus marks keep full strength. The content widget takes ownership of the effect.
    if (complete) {
        auto *fade = new QGraphicsOpacityEffect(m_content);
        fade->setOpacity(completeOpacity);
        m_content->setGraphicsEffect(fade);
    }
    // A child created while its parent is already on screen starts hidden, which is the case when
    // a resize leads here; this brings the new content up at once.
    m_content->show();
}

void TeamRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    build(width());
}

// Order matters: selection goes before hover, so a selected row does not change under the pointer,
// and the focus bar is drawn later on the same strip, so it covers the selection bar when a row
// has both.
void TeamRow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    if (m_in.selected) {
        painter.fillRect(rect(), palette.accentSoft);
        painter.fillRect(QRect(0, 0, selectedBar, height()), palette.accent);
    } else if (underMouse()) {
        painter.fillRect(rect(), palette.hover);
    }
    if (hasFocus())
        painter.fillRect(QRect(0, 0, selectedBar, height()), palette.focus);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

void TeamRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the row, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_in.onOpen)
        m_in.onOpen(m_in.search);
}

void TeamRow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_in.onOpen) {
        m_in.onOpen(m_in.search);
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent, such as a
    // scrolling list, can still handle them.
    QWidget::keyPressEvent(event);
}

void TeamRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
    // Moving with Tab selects the row. Focus from a mouse press does not, as the release opens the
    // team anyway, and neither does setFocus() called without a reason, which counts as
    // OtherFocusReason; code that restores focus therefore does not change the selection.
    if (m_in.onSelect && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::OtherFocusReason)
        m_in.onSelect(m_in.search);
}

// The chevron and m_expanded are fixed at construction. Toggling only calls onToggle, so showing
// the other state takes a new head. Unlike the row's callbacks, onToggle is called without a test
// and must not be empty.
GameGroup::GameGroup(Workspace &workspace, const QString &gameId, qint64 teamCount, bool expanded, bool compact,
                     std::function<void()> onToggle, std::function<void()> onPoster, QWidget *parent)
    : QWidget(parent), m_name(gameName(workspace, gameId)), m_expanded(expanded), m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("game-group"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_name);
    auto *backdrop = new GameBackdrop(m_name, true, this);
    // The backdrop is not part of the layout: it lies under the poster and texts, and resizeEvent
    // gives it the size of the whole head.
    backdrop->lower();
    auto *row = new QHBoxLayout(this);
    const int inset = compact ? rowInsetCompact : rowInset;
    row->setContentsMargins(inset, 10, inset, 10);
    row->setSpacing(12);
    row->addWidget(new Poster(workspace, gameId, L10n::of().theGamesPage(), std::move(onPoster),
                              compact ? groupPosterCompact : groupPoster, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    auto *name = new ElidedLabel(m_name, tokens::bodyMedium.withWeight(tokens::bold), &TarvolinPalette::text, this);
    name->setObjectName(QStringLiteral("name"));
    texts->addWidget(name);
    auto *count = new ElidedLabel(L10n::of().findFound(int(teamCount)), tokens::bodySmall.withWeight(tokens::semiBold),
                                  &TarvolinPalette::text, this);
    count->setObjectName(QStringLiteral("count"));
    texts->addWidget(count);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(new ThemedIcon(expanded ? QStringLiteral("chevron") : QStringLiteral("chevron-right"), 16,
                                  &TarvolinPalette::text, this));
    // resizeEvent uses this pointer without a check, so it has to be set before the constructor
    // returns.
    m_backdrop = backdrop;
}

void GameGroup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_backdrop->setGeometry(rect());
}

void GameGroup::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    if (hasFocus())
        painter.fillRect(QRect(0, 0, selectedBar, height()), palette.focus);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

void GameGroup::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onToggle();
}

void GameGroup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        m_onToggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tarvolin
