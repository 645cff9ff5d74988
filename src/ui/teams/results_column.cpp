/*
 * Builds the controls and the list of found teams from the current state of a TeamFinder.
 * refresh() records the form and the selection, then buildHeader() and buildList() replace their
 * widgets. The search field and the scroll area are made once and live through the rebuilds, so
 * they have to be moved out of harm's way before old widgets are deleted. User input leaves
 * through the Actions callbacks or goes straight to the finder. Nothing here listens to the
 * finder, so the owner has to call refresh() after it changes; the column itself does so only when
 * a resize changes the header's form.
 */
#include "ui/teams/results_column.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/themed_icon.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/team_row.h"
#include "ui/teams/teams_metrics.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace teams_metrics;

namespace {

// The text is set as plain text, so characters that look like markup are shown as they are. The
// colours come from the parent's palette at this moment; a later theme change reaches the label
// only if it is built again.
QLabel *hint(const QString &text, QWidget *parent, bool strong = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TarvolinTheme::font(strong ? tokens::bodySmall.withWeight(tokens::semiBold) : tokens::bodySmall));
    QPalette colours = label->palette();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(parent);
    colours.setColor(QPalette::WindowText, strong ? palette.text : palette.textMuted);
    label->setPalette(colours);
    return label;
}

// A skeleton of one result row.
QWidget *rowBone(QWidget *parent)
{
    auto *bone = new QWidget(parent);
    bone->setObjectName(QStringLiteral("row-bone"));
    auto *row = new QHBoxLayout(bone);
    row->setContentsMargins(rowInset, 12, rowInset, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(new Bone(160, 12, views_metrics::boneRadius, false, bone));
    texts->addWidget(new Bone(240, 10, views_metrics::boneRadius, false, bone));
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(new Bone(96, 24, views_metrics::boneRadius, false, bone));
    return bone;
}

// The new-teams notice: a tap anywhere shows them.
class Arrived : public QWidget
{
public:
    Arrived(const QString &text, std::function<void()> onShow, QWidget *parent)
        : QWidget(parent), m_onShow(std::move(onShow))
    {
        setObjectName(QStringLiteral("arrived"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 6, 6);
        row->addWidget(new ThemedIcon(QStringLiteral("spark"), 16, &TarvolinPalette::accent, this));
        row->addWidget(new ElidedLabel(text, tokens::labelLarge.withWeight(tokens::semiBold),
                                       &TarvolinPalette::onAccentSoft, this), 1);
        auto *show = new QPushButton(L10n::of().showArrived(), this);
        show->setObjectName(QStringLiteral("arrived-show"));
        setLook(show, looks::bordered);
        // The button accepts its own mouse release, so a click on it does not also reach
        // mouseReleaseEvent() of the notice, and the callback runs once.
        connect(show, &QPushButton::clicked, this, [this] { m_onShow(); });
        row->addWidget(show);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TarvolinTheme::paletteOf(this).accentSoft);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onShow();
    }

private:
    std::function<void()> m_onShow;
};

// The choices for both the compact menu and the wide selector, so the two forms offer the same
// ones. `Fit` stays visible but disabled while the results are not personal: with `personal` false
// the enabled flags are false, true, true.
QList<SegmentItem<TeamSort>> sortItems(const L10n &l10n, bool personal)
{
    QList<SegmentItem<TeamSort>> items;
    for (TeamSort sort : {TeamSort::Fit, TeamSort::Fresh, TeamSort::Almost})
        items.append({sort, sortName(l10n, sort), {}, sort != TeamSort::Fit || personal});
    return items;
}

} // namespace

ResultsColumn::ResultsColumn(Workspace &workspace, TeamFinder &finder, Actions actions, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_finder(finder), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("results"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_search = new QLineEdit(m_finder.filter.q, this);
    m_search->setObjectName(QStringLiteral("find-search"));
    m_search->setPlaceholderText(L10n::of().findAGame());
    m_search->setAccessibleName(L10n::of().findAGame());
    m_search->setFixedHeight(searchHeight);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search"), TarvolinTheme::paletteOf(this).textMuted),
                        QLineEdit::LeadingPosition);
    // textEdited reports the user's own edits and not setText(), so code that fills the field does
    // not start a search by doing so.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_actions.type(text); });
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("find-teams-list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A placeholder, which buildList() takes out and deletes when it installs the first real list.
    // The scroll area is not in the layout yet either; buildList() adds it then.
    m_scroll->setWidget(new QWidget(m_scroll));
}

void ResultsColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A rebuild is needed only when the width crosses the point where the field and the selector
    // stop or start fitting on one line, which is why the last answer is kept in m_beside. It
    // waits for the event loop because it deletes the header and changes the layout that is being
    // resized. The timer is bound to this widget, so nothing runs if the column is gone by then.
    if (!m_compact && searchBesideSort(width(), textScaleInForce()) != m_beside)
        QTimer::singleShot(0, this, [this] { refresh(m_compact, m_selected, m_teamColumn); });
}

// Stores the arguments first, since the two builders and a later resizeEvent() read them from the
// members. `selected` is only compared by address in buildList(), not dereferenced. Focus has to
// be noted before the builders run, because they delete or reparent the widgets that hold it.
void ResultsColumn::refresh(bool compact, const GameSearch *selected, bool teamColumn)
{
    m_compact = compact;
    m_selected = selected;
    m_teamColumn = teamColumn;
    m_beside = searchBesideSort(width(), textScaleInForce());
    // The field and the row with the keyboard focus keep it across the rebuild.
    const bool typing = m_search->hasFocus();
    const int cursor = m_search->cursorPosition();
    QString focusedRoom;
    // The room id is remembered and not the row, which buildList() deletes. The ancestor test
    // leaves out a TeamRow that has the focus somewhere else in the window.
    if (auto *row = qobject_cast<TeamRow *>(QApplication::focusWidget()); row && isAncestorOf(row))
        focusedRoom = row->search()->roomId;
    buildHeader();
    buildList();
    if (typing) {
        m_search->setFocus(Qt::OtherFocusReason);
        m_search->setCursorPosition(cursor);
    }
    if (!focusedRoom.isEmpty()) {
        // The new row is found by its room id, and the first match takes the focus. If the room is
        // no longer listed, no row is focused.
        for (TeamRow *row : m_scroll->widget()->findChildren<TeamRow *>()) {
            if (row->search()->roomId == focusedRoom) {
                row->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

void ResultsColumn::buildHeader()
{
    const L10n &l10n = L10n::of();
    if (m_header) {
        // The field is a child of the old header, because adding it to a layout there reparented
        // it. Without this step deleting the header would delete the field too, along with its
        // text.
        m_search->setParent(this);
        m_search->hide();
        delete m_header;
    }
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("results-header"));
    auto *column = new QVBoxLayout(m_header);
    column->setContentsMargins(columnPadding, columnPadding, columnPadding, 8);
    column->setSpacing(8);
    const bool personal = m_finder.personal();
    // Both forms mark the sort that effectiveSort() gives, which takes `personal` into account,
    // and not the finder's stored choice as such.
    const TeamSort sort = effectiveSort(m_finder.sort, personal);
    const int count = m_finder.filter.count();

    // The compact form stacks the field over a row with the sort menu and the Filters button, and
    // shows the active conditions as chips. The wide form has neither the button nor the chips.
    if (m_compact) {
        column->addWidget(m_search);
        auto *controls = new QHBoxLayout;
        auto *sortButton = new QPushButton(sortName(l10n, sort), m_header);
        sortButton->setObjectName(QStringLiteral("sort-menu"));
        setLook(sortButton, looks::outlined);
        TarvolinIcon::setLeadingIcon(sortButton, TarvolinIcon::icon(QStringLiteral("sort")));
        auto *menu = new QMenu(sortButton);
        for (const SegmentItem<TeamSort> &item : sortItems(l10n, personal)) {
            QAction *action = menu->addAction(item.label);
            action->setCheckable(true);
            action->setChecked(item.value == sort);
            action->setEnabled(item.enabled);
            const TeamSort value = item.value;
            // A choice is only reported. The button's label and the check mark follow it at the
            // next refresh().
            connect(action, &QAction::triggered, this, [this, value] { m_actions.sort(value); });
        }
        sortButton->setMenu(menu);
        controls->addWidget(sortButton);
        controls->addStretch(1);
        // The number of active conditions follows the label, so three of them end it with " · 3",
        // and the icon turns to the accent colour. With none, the plain label and a muted icon are
        // used.
        auto *filters = new QPushButton(count > 0 ? l10n.teamFilters() + QStringLiteral(" · ") + QString::number(count)
                                                  : l10n.teamFilters(),
                                        m_header);
        filters->setObjectName(QStringLiteral("filters-button"));
        filters->setMinimumHeight(40);
        setLook(filters, looks::outlined);
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        TarvolinIcon::setLeadingIcon(filters, TarvolinIcon::icon(QStringLiteral("sliders"),
                                                                 count > 0 ? palette.accent : palette.textMuted));
        connect(filters, &QPushButton::clicked, this, [this] { m_actions.openFilters(); });
        controls->addWidget(filters);
        column->addLayout(controls);
        if (count > 0) {
            // One chip per active condition; a tap takes it away.
            auto *chips = new QHBoxLayout;
            chips->setSpacing(6);
            // Makes a chip whose tap hands `removal` to the apply action. The helper captures
            // locals by reference and must stay within this block, while the click handler keeps
            // its own copy of `removal` and can run long after.
            const auto chip = [&](const QString &label, Change removal) {
                auto *button = new QPushButton(label + QStringLiteral("  ✕"), m_header);
                button->setObjectName(QStringLiteral("filter-chip"));
                button->setAccessibleName(label + QStringLiteral(", ") + l10n.reset());
                setLook(button, looks::bordered);
                connect(button, &QPushButton::clicked, this, [this, removal] { m_actions.apply(removal); });
                chips->addWidget(button);
            };
            const TeamFilter &filter = m_finder.filter;
            QStringList games(filter.games.begin(), filter.games.end());
            // A QSet has no dependable order, so the ids are sorted to keep the chips in place
            // from one rebuild to the next. The order is that of the ids, not of the names shown.
            std::sort(games.begin(), games.end());
            for (const QString &game : games) {
                // Takes away this one game and leaves the rest: with games {a, b}, the chip of a
                // leaves {b}. The chips below instead put their condition back to the value at
                // which no chip is made for it.
                chip(gameName(m_ws, game), [game](TeamFinder &f) {
                    QSet<QString> left = f.filter.games;
                    left.remove(game);
                    f.filter.games = left;
                });
            }
            if (filter.company > 1)
                chip(l10n.companyChip(QString::number(filter.company)), [](TeamFinder &f) { f.filter.company = 1; });
            // The chip names the way of entry that is still let in: with `open` off it reads
            // entryRequest(), and a tap turns `open` on again. The next one mirrors this for
            // `request`.
            if (!filter.open)
                chip(l10n.entryRequest(), [](TeamFinder &f) { f.filter.open = true; });
            if (!filter.request)
                chip(l10n.entryOpen(), [](TeamFinder &f) { f.filter.request = true; });
            if (filter.goal != TeamGoal::Any)
                chip(goalLabel(l10n, filter.goal), [](TeamFinder &f) { f.filter.goal = TeamGoal::Any; });
            if (filter.noMic)
                chip(l10n.iHaveNoMicrophone(), [](TeamFinder &f) { f.filter.noMic = false; });
            if (filter.sureStore)
                chip(l10n.onlySurelyTogether(), [](TeamFinder &f) { f.filter.sureStore = false; });
            chips->addStretch(1);
            auto *strip = new QScrollArea(m_header);
            strip->setFrameShape(QFrame::NoFrame);
            strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto *inner = new QWidget(strip);
            // Setting the layout moves the chips from the header into `inner`, so that they scroll
            // sideways as one strip instead of widening the column. The height below is taken from
            // their size hint, so they must all be in place before it.
            inner->setLayout(chips);
            strip->setWidget(inner);
            strip->setWidgetResizable(true);
            strip->setFixedHeight(inner->sizeHint().height() + 4);
            column->addWidget(strip);
        }
    } else {
        auto *segments = new Segments<TeamSort>(
            sortItems(l10n, personal), {sort},
            [this](const QSet<TeamSort> &picked) {
                // An empty pick names no sort, and reading begin() of an empty set would be
                // invalid, so it is ignored.
                if (picked.isEmpty())
                    return;
                const TeamSort value = *picked.begin();
                // A refresh deletes this selector. Reporting the sort from the event loop lets the
                // selector's callback return first, even if the action rebuilds the header at
                // once.
                QTimer::singleShot(0, this, [this, value] { m_actions.sort(value); });
            },
            false, m_header);
        segments->setObjectName(QStringLiteral("sort-segments"));
        if (m_beside) {
            auto *row = new QHBoxLayout;
            row->setSpacing(headerGap);
            m_search->setMaximumWidth(searchMaxWidth);
            row->addWidget(m_search, 1);
            row->addWidget(segments);
            // The field keeps to the start; room left over stays after the selector.
            row->addStretch(0);
            column->addLayout(row);
        } else {
            // Lifts the cap that the one-line form may have left on the field, which outlives the
            // header it was set in.
            m_search->setMaximumWidth(QWIDGETSIZE_MAX);
            column->setSpacing(headerGapStacked);
            column->addWidget(m_search);
            column->addWidget(segments, 0, Qt::AlignLeft);
        }
    }
    // setParent() hides a widget, so the field must be shown again once it is in its new layout.
    m_search->show();

    if (!personal) {
        auto *line = new QHBoxLayout;
        line->addWidget(new ThemedIcon(QStringLiteral("info"), 16, &TarvolinPalette::textMuted, m_header), 0, Qt::AlignTop);
        auto *text = hint(l10n.plainOrderNote(), m_header);
        text->setObjectName(QStringLiteral("plain-order"));
        line->addWidget(text, 1);
        column->addLayout(line);
    }
    // The count line has three states: a bone while the first results load, the total once there
    // are results, even if more are loading, and nothing when there are none and no load is
    // running, as buildList() then explains the empty list.
    if (m_finder.loading() && m_finder.results().isEmpty()) {
        column->addWidget(new Bone(96, 12, 5, false, m_header));
    } else if (!m_finder.results().isEmpty()) {
        auto *found = hint(l10n.findFound(int(m_finder.total())), m_header, true);
        found->setObjectName(QStringLiteral("found"));
        column->addWidget(found);
    }
    // Both the maker and the card are optional: an unset function or a null result adds nothing.
    // The card belongs to the header, so it is made anew at each rebuild.
    if (m_actions.offerCard) {
        if (QWidget *offer = m_actions.offerCard(m_header))
            column->addWidget(offer);
    }
    // The notice passes an empty Change to apply, meaning that no condition is altered. The
    // receiver has to test for that, since calling an empty std::function throws.
    if (m_finder.arrived() > 0 && !m_finder.loading())
        column->addWidget(new Arrived(l10n.findArrived(int(m_finder.arrived())), [this] { m_actions.apply({}); },
                                      m_header));
    // Index 0 keeps the header on top, as the layout may already hold the list or the empty state
    // from an earlier pass.
    m_column->insertWidget(0, m_header);
}

const GameSearch *ResultsColumn::offered() const
{
    // Without a card maker the offer is not on the page, so its team must stay in the list. Null
    // means that no team is left out; otherwise the pointer is borrowed from the offer and is not
    // owned by the caller.
    if (!m_actions.offerCard)
        return nullptr;
    const Partners *partners = m_ws.madePartners();
    return partners && partners->offer() ? partners->offer()->search.get() : nullptr;
}

// Ends in one of three ways: no team matches, the first load failed, or a list of rows. The first
// two hide the scroll area, put an EmptyState in the column and return early.
void ResultsColumn::buildList()
{
    const L10n &l10n = L10n::of();
    delete m_empty;
    // Reset at once because the list path makes no new empty state, and the next call deletes this
    // pointer again.
    m_empty = nullptr;
    // A failure counts as a failed first load only with no results and no load running. With 20
    // teams already found, a failure goes on to the list, and so does a retry under way, where
    // resultEntries() says whether a failure row or bones follow.
    const bool failedFirst = m_finder.failed() && m_finder.results().isEmpty() && !m_finder.loading();
    if (!m_finder.loading() && m_finder.results().isEmpty() && !failedFirst) {
        m_scroll->hide();
        QPushButton *reset = nullptr;
        // Reset is offered only when there is something to undo; a search text alone is enough.
        // Otherwise the empty state is given no button.
        if (m_finder.filter.count() > 0 || !m_finder.filter.q.isEmpty()) {
            reset = new QPushButton(l10n.reset());
            reset->setObjectName(QStringLiteral("empty-reset"));
            setLook(reset, looks::outlined);
            connect(reset, &QPushButton::clicked, this, [this] { m_actions.reset(); });
        }
        m_empty = new EmptyState(QStringLiteral("filter"), l10n.noTeamsMatch(), l10n.loosenTheFilters(), reset, this);
        m_empty->setObjectName(QStringLiteral("no-teams"));
        m_column->addWidget(m_empty, 1);
        return;
    }
    if (failedFirst) {
        // A first load that failed is no answer: say so and offer to ask again.
        m_scroll->hide();
        auto *retry = new QPushButton(l10n.retry());
        retry->setObjectName(QStringLiteral("load-retry"));
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, &m_finder, &TeamFinder::startNext);
        m_empty = new EmptyState(QStringLiteral("warning"), l10n.couldntLoadTeams(), l10n.couldntLoadTeamsText(), retry,
                                 this);
        m_empty->setObjectName(QStringLiteral("load-failed"));
        m_column->addWidget(m_empty, 1);
        return;
    }
    // Read before the content is swapped, so the reader's place can be put back at the end.
    const int offset = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget(m_scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const ResultEntries list = resultEntries(m_finder, offered());
    // With fewer than two games in perGame(), the rows are told to show the game.
    const bool single = m_finder.perGame().size() < 2;
    for (const ResultEntry &entry : list.entries) {
        switch (entry.kind) {
        case ResultEntry::Kind::Team:
            // A row gets either select or join: beside a team column onSelect is set and onJoin is
            // empty, and without one it is the other way round. Opening is passed in both cases.
            rows->addWidget(new TeamRow(m_ws,
                                        {.search = entry.team,
                                         .personal = m_finder.personal(),
                                         .compact = m_compact,
                                         .selected = entry.team.get() == m_selected,
                                         .showGame = single,
                                         .onOpen = m_actions.open,
                                         .onSelect = m_teamColumn ? m_actions.select : nullptr,
                                         .onJoin = m_teamColumn ? nullptr : m_actions.rowJoin},
                                        content));
            break;
        case ResultEntry::Kind::Game:
        {
            const QString game = entry.gameId;
            // Stays empty when no openGame action is set, so the group receives an empty callback
            // and not one that would call an unset function.
            std::function<void()> poster;
            if (m_actions.openGame)
                poster = [this, game] { m_actions.openGame(game); };
            // Toggling may bring a refresh that deletes this group, so it is put off until the
            // group's handler has returned. The call is bound to the finder and captures nothing
            // of the column, so it stays valid if the column goes first.
            rows->addWidget(new GameGroup(m_ws, game, entry.count, m_finder.openGroups().contains(game), m_compact,
                                          [&finder = m_finder, game] { QTimer::singleShot(0, &finder, [&finder, game] { finder.toggle(game); }); },
                                          poster, content));
            break;
        }
        case ResultEntry::Kind::More:
        {
            const QString game = entry.gameId;
            auto *more = new QPushButton(l10n.allTeamsForGame(QString::number(entry.count)), content);
            more->setObjectName(QStringLiteral("all-teams"));
            setLook(more, looks::bordered);
            connect(more, &QPushButton::clicked, this, [this, game] {
                // Replaces the whole set of games instead of adding to it: {a, b} becomes {a}. The
                // other conditions stay as they are.
                m_actions.apply([game](TeamFinder &f) { f.filter.games = {game}; });
            });
            rows->addWidget(more, 0, Qt::AlignLeft);
            break;
        }
        }
    }
    // The failure row takes the place of the bones, so the list does not seem to be loading when
    // it has stopped.
    if (list.failureRow) {
        auto *failure = new QWidget(content);
        failure->setObjectName(QStringLiteral("failure-row"));
        auto *row = new QHBoxLayout(failure);
        row->setContentsMargins(rowInset, 10, rowInset, 10);
        row->addWidget(new ThemedIcon(QStringLiteral("warning"), 16, &TarvolinPalette::warning, failure));
        row->addWidget(new ElidedLabel(l10n.couldntLoadMoreTeams(), tokens::labelLarge, &TarvolinPalette::text, failure), 1);
        auto *retry = new QPushButton(l10n.retry(), failure);
        retry->setObjectName(QStringLiteral("more-retry"));
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, &m_finder, &TeamFinder::startNext);
        row->addWidget(retry);
        rows->addWidget(failure);
    } else {
        for (int i = 0; i < list.bones; ++i)
            rows->addWidget(rowBone(content));
    }
    rows->addStretch(1);
    // takeWidget() hands the old content back to the caller, so it has to be deleted here. Its
    // rows go with it, which is why refresh() notes the focused one beforehand.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->show();
    // True only the first time; later passes find the scroll area still in the layout, at most
    // hidden.
    if (m_column->indexOf(m_scroll) < 0)
        m_column->addWidget(m_scroll, 1);
    // The content needs its full height before the offset is restored, because the scroll bar
    // limits a value to its range. If the new list is shorter, the view ends up at its bottom.
    content->adjustSize();
    m_scroll->verticalScrollBar()->setValue(offset);
}

} // namespace tarvolin
