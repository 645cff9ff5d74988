/*
 * Runs the team search page as a view over the workspace's TeamFinder. Controls change the finder,
 * mostly through apply(), which also starts a new search; the finder's changed signal then
 * schedules rebuild(), which fits the widgets to what the finder now holds. arrange() moves the
 * columns when the width calls for another layout, while followPartners() swaps the header and the
 * Partners tab's body. The scroll place and the open team are kept in the finder, not here, so a
 * new page can take them up again.
 */
#include "ui/teams/find_teams_page.h"

#include "ui/teams/join_team.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/partners/partners.h"
#include "state/teams/teams.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/header_icon.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/panel_header.h"
#include "ui/common/snack_bars.h"
#include "ui/common/width_bands.h"
#include "ui/partners/availability_button.h"
#include "ui/teams/results_column.h"
#include "ui/teams/team_filters.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/team_view.h"
#include "ui/teams/teams_metrics.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace teams_metrics;

namespace {

// A 1-pixel line between two columns.
class ColumnLine : public QWidget
{
public:
    explicit ColumnLine(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is read at each paint, so a repaint after a theme change needs nothing stored
        // here.
        QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).border);
    }
};

} // namespace

// The order matters: the body, the empty state, the results and the typing timer must exist before
// followPartners() runs, since its first call already hides the body or reaches changed(), which
// uses the results' scroll bar.
FindTeamsPage::FindTeamsPage(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)), m_typing(new QTimer(this))
{
    setObjectName(QStringLiteral("find-teams"));
    // The page takes the width it is given and lays its columns out for it, so the columns of a
    // wider form never hold the window wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_body, 1);
    QPushButton *startOwn = nullptr;
    if (m_in.onStartTeam) {
        startOwn = new QPushButton(l10n.startATeam());
        startOwn->setObjectName(QStringLiteral("nobody-start"));
        setLook(startOwn, looks::filled);
        connect(startOwn, &QPushButton::clicked, this, [this] { m_in.onStartTeam(); });
    }
    m_nobody = new EmptyState(QStringLiteral("gamepad"), l10n.nobodyForYourGames(),
                              startOwn ? l10n.startYourOwnTeam() : QString(), startOwn, this);
    m_nobody->setObjectName(QStringLiteral("nobody"));
    m_nobody->hide();
    column->addWidget(m_nobody, 1);

    m_results = new ResultsColumn(
        m_ws, finder(),
        {.type = [this](const QString &text) { type(text); },
         .sort = [this](TeamSort sort) { apply([sort](TeamFinder &f) { f.sort = sort; }); },
         .openFilters = [this] { openFilters(); },
         .apply = [this](const Change &change) { apply(change); },
         .reset = [this] { reset(); },
         .open = [this](const Search &team) { openTeam(team); },
         .select = [this](const Search &team) { openTeam(team); },
         .rowJoin = [this](const Search &team) { join(team); },
         .openGame = m_in.onOpenGame,
         .offerCard = offerCard()},
        m_body);

    m_typing->setSingleShot(true);
    m_typing->setInterval(typingMs);
    connect(m_typing, &QTimer::timeout, this, [this] {
        const QString text = m_typed;
        apply([text](TeamFinder &f) { f.filter.q = text; });
    });
    QScrollBar *bar = m_results->list()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &FindTeamsPage::scrolled);
    // The range moves when rows are added or the list is resized, neither of which need move the
    // bar's value, so scrolled() alone would miss it.
    connect(bar, &QScrollBar::rangeChanged, this, &FindTeamsPage::fillBelow);
    connect(&finder(), &TeamFinder::changed, this, &FindTeamsPage::changed);
    connect(&m_ws.partners(), &Partners::changed, this, &FindTeamsPage::followPartners);
    connect(&m_ws.account(), &Account::changed, this, &FindTeamsPage::followPartners);
    followPartners();
    if (m_in.offerCard && m_ws.account().partnersOn()) {
        // The offered team leaves the list while its card stands above it.
        connect(&m_ws.partners(), &Partners::changed, this, [this] {
            const std::optional<TeamOffer> &offer = m_ws.partners().offer();
            const QString now = offer ? offer->id : QString();
            // Partners reports other changes too; only another offer id, or an offer coming or
            // going, is worth a rebuild.
            if (now == m_offered)
                return;
            m_offered = now;
            changed();
        });
    }

    // Read before the refresh and the rebuild, because a move of the bar runs scrolled(), which
    // overwrites the stored offset.
    const double offset = finder().scrollOffset;
    if (finder().results().isEmpty() && !finder().loading())
        finder().startRefresh();
    rebuild();
    // Waits one turn so that the list can lay out its rows first; a scroll bar clamps a value
    // beyond its present maximum, and the old place would be lost.
    QTimer::singleShot(0, this, [this, offset] { m_results->list()->verticalScrollBar()->setValue(int(offset)); });
}

FindTeamsPage::~FindTeamsPage() = default;

TeamFinder &FindTeamsPage::finder() const
{
    return m_ws.teams().finder();
}

void FindTeamsPage::changed()
{
    // A first page on its way with nothing to show yet starts at the top, not at the place of the
    // rows that were there before.
    if (finder().loading() && finder().results().isEmpty())
        m_results->list()->verticalScrollBar()->setValue(0);
    // Once per turn of the loop, never under the control that caused it.
    m_rebuildLater.schedule();
}

// Compares the partner side with the one last laid out and replaces only what differs. The header
// is made anew on a change of any of the three values, the body only on a change of tab: a window
// turning narrow goes from (true, false, false) to (true, false, true) and keeps its body.
// resizeEvent() calls this each time, so the early return is what spares the header.
void FindTeamsPage::followPartners()
{
    const bool on = m_ws.account().partnersOn();
    const bool tab = on && m_ws.partners().partnersTab;
    const bool compact = width_bands::isNarrow(window()->width());
    const std::tuple side{on, tab, compact};
    // An empty optional equals no tuple, so the first call always goes on and builds the header.
    if (m_partnerSide == side)
        return;
    const bool tabChanged = !m_partnerSide || std::get<1>(*m_partnerSide) != tab;
    m_partnerSide = side;
    const L10n &l10n = L10n::of();
    QWidget *leading = m_in.onBack
                           ? static_cast<QWidget *>(new IconAction(QStringLiteral("back"), l10n.back(), m_in.onBack))
                           : headerIcon(QStringLiteral("search"));
    QList<QWidget *> actions;
    if (on && !tab)
        actions.append(new AvailabilityButton(m_ws, compact));
    if (!tab && m_in.onStartTeam)
        actions.append(startButton(compact));
    auto *header = on ? new PanelHeader(new PartnerTabs(m_ws), leading, actions, this)
                      : new PanelHeader(l10n.findATeam(), leading, actions, this);
    header->setObjectName(QStringLiteral("find-teams-header"));
    // The old header may hold the tab whose press led here.
    if (m_header) {
        // Hidden at once, since deleteLater() leaves it alive until the event loop runs and two
        // headers would show until then.
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = header;
    m_column->insertWidget(0, header);
    if (!tabChanged)
        return;
    if (m_partnersView) {
        m_partnersView->hide();
        m_partnersView->deleteLater();
    }
    // Cleared now and not when the deletion comes: rebuild() takes a null view to mean that the
    // teams side is showing.
    m_partnersView = nullptr;
    if (tab) {
        m_partnersView = new PartnersView(m_ws, m_in.partners, this);
        m_column->addWidget(m_partnersView, 1);
        m_body->hide();
        m_nobody->hide();
    } else {
        // The body is not shown here, because only rebuild() knows whether the columns or the
        // empty state belong on the page.
        changed();
    }
}

void FindTeamsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followPartners();
    // Most steps of a drag leave the layout as it is; only a different answer from findLayout() is
    // worth a rebuild.
    if (findLayout(width(), textScaleInForce()) != m_layout)
        changed();
}

void FindTeamsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        changed();
}

// Brings the widgets in line with the finder: first the layout, then the side column's team, what
// is visible, and the contents. Apart from the constructor's direct call it runs through
// m_rebuildLater, and this matters because it deletes widgets on the spot.
void FindTeamsPage::rebuild()
{
    const TeamFinder &f = finder();
    // The body spans the page's width.
    const FindLayout layout = findLayout(width(), textScaleInForce());
    // m_arranged forces the first arrangement even if the layout found equals the one m_layout
    // starts with.
    if (layout != m_layout || !m_arranged) {
        m_layout = layout;
        arrange();
    }
    // The side column's team: the one opened, else the first the list shows as a row.
    Search shown;
    if (m_layout.team) {
        shown = f.openTeam;
        if (!shown) {
            for (const Search &team : f.results()) {
                // With several games a team counts only if its game's group is open: for results
                // A1, B1 with just B open, the column takes B1. With no group open nothing is
                // picked and shown stays null.
                if (f.perGame().size() <= 1 || f.openGroups().contains(team->gameId)) {
                    shown = team;
                    break;
                }
            }
        }
    }
    // All four conditions are needed, or a page still loading or one that failed would claim that
    // nobody is looking.
    const bool nobody = f.loaded() && !f.loading() && !f.failed() && f.allGames().isEmpty();
    const bool teams = !m_partnersView;
    m_nobody->setVisible(teams && nobody);
    m_body->setVisible(teams && !nobody);
    m_results->refresh(!m_layout.filters, shown.get(), m_layout.team);
    if (m_filters)
        m_filters->refresh();
    if (m_sheetFilters)
        m_sheetFilters->refresh();
    // The same team keeps its view, so a refresh of the list does not throw away what the view
    // holds. The child test is for a column fresh from arrange(): there both teams may be null,
    // which looks like no change although the column is still empty.
    if (m_layout.team && (shown != m_shownTeam || !m_teamColumn->findChild<QWidget *>())) {
        m_shownTeam = shown;
        // Deleting the old widgets also takes them out of the column's layout, so the new view is
        // alone in it.
        qDeleteAll(m_teamColumn->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        QWidget *view = nullptr;
        if (shown) {
            view = new TeamView(m_ws,
                                {.search = shown,
                                 .onJoin = [this](const Search &team) { join(team); },
                                 .personal = f.personal(),
                                 .onHide = [this](const Search &team) { hide(team); },
                                 .onOpenGame = m_in.onOpenGame,
                                 .myAsk = m_in.myAsk},
                                m_teamColumn);
        } else {
            view = new TeamBone(m_teamColumn);
        }
        m_teamColumn->layout()->addWidget(view);
    } else if (!m_layout.team) {
        m_shownTeam.reset();
    }
    // The bone stands in only during a load; with no team and no load the column goes away.
    if (m_teamColumn)
        m_teamColumn->setVisible(shown || f.loading());
    // Put off a turn so that the scroll bar's range can take in the new rows before it is
    // measured.
    QTimer::singleShot(0, this, &FindTeamsPage::fillBelow);
}

// Builds the row of columns anew for m_layout, moving the results and, where they stay, the
// filters from the old box to the new one. The order is fixed: rescue the kept widgets, delete the
// old box and layout, build, then show.
void FindTeamsPage::arrange()
{
    m_arranged = true;
    // Out of the old box before it goes: the results and the filters keep their state.
    m_results->setParent(m_body);
    if (m_filters)
        m_filters->setParent(m_body);
    delete m_box;
    // A widget holds one layout at a time; with the old one in place the new QHBoxLayout would not
    // be installed on m_body.
    delete m_body->layout();
    // The column died with the box and this is a plain pointer. Forgetting the shown team as well
    // makes rebuild() create its view again.
    m_teamColumn = nullptr;
    m_shownTeam.reset();
    m_box = new QWidget(m_body);
    auto *outer = new QHBoxLayout(m_body);
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *box = new QHBoxLayout(m_box);
    box->setSizeConstraint(QLayout::SetNoConstraint);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (m_layout.boxed)
        box->addWidget(new ColumnLine(m_box));
    if (m_layout.filters) {
        if (!m_filters) {
            m_filters = new TeamFilters(m_ws, finder(), [this](const Change &change) { apply(change); },
                                        [this] { reset(); }, true, m_box);
        }
        m_filters->setParent(m_box);
        m_filters->setFixedWidth(m_layout.filtersWidth);
        box->addWidget(m_filters);
        box->addWidget(new ColumnLine(m_box));
    } else {
        // m_filters is a QPointer and turns null here, so rebuild() skips it and a later wide
        // layout creates the filters afresh.
        delete m_filters;
    }
    m_results->setParent(m_box);
    box->addWidget(m_results, 1);
    if (m_layout.team) {
        box->addWidget(new ColumnLine(m_box));
        m_teamColumn = new QWidget(m_box);
        m_teamColumn->setObjectName(QStringLiteral("team-column"));
        m_teamColumn->setFixedWidth(m_layout.teamWidth);
        auto *held = new QVBoxLayout(m_teamColumn);
        held->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_teamColumn);
    }
    if (m_layout.boxed) {
        box->addWidget(new ColumnLine(m_box));
        // The lines at both edges take a pixel each, so the columns between them still get the
        // full kMaxWidth.
        m_box->setMaximumWidth(kMaxWidth + 2);
        outer->addStretch(1);
        outer->addWidget(m_box);
        outer->addStretch(1);
    } else {
        outer->addWidget(m_box, 1);
    }
    // setParent() hides a widget, so those carried over have to be shown again.
    m_results->show();
    if (m_filters)
        m_filters->show();
    m_box->show();
}

// Stores the place for the next visit and asks for more rows near the end: at value 1700 of a
// maximum of 2000, the 300 left are held against pageEndFill. After a failure scrolling does not
// try again.
void FindTeamsPage::scrolled()
{
    QScrollBar *bar = m_results->list()->verticalScrollBar();
    finder().scrollOffset = bar->value();
    if (std::max(0, bar->maximum() - bar->value()) < pageEndFill && !finder().failed())
        finder().startNext();
}

// Loads on where scrolling cannot: a list too short to scroll has a maximum of 0 and never moves
// its bar. Each page that arrives leads back here through rebuild(), until enough rows lie below
// the view or both cursors are used up.
void FindTeamsPage::fillBelow()
{
    const TeamFinder &f = finder();
    // A hidden list, as under the Partners tab, must not go on fetching pages that nobody sees.
    if (f.loading() || f.failed() || (!f.cursor() && !f.groupCursor()) || !m_results->list()->isVisible())
        return;
    QScrollBar *bar = m_results->list()->verticalScrollBar();
    if (std::max(0, bar->maximum() - bar->value()) < pageEndFill)
        finder().startNext();
}

// An empty change is allowed and simply searches again. Moving the bar to the top also sets the
// stored offset to 0 by way of scrolled().
void FindTeamsPage::apply(Change change)
{
    if (change)
        change(finder());
    m_results->list()->verticalScrollBar()->setValue(0);
    finder().startRefresh();
}

// start() restarts a running timer, so quick typing leads to one search with the last text,
// typingMs after the last key.
void FindTeamsPage::type(const QString &text)
{
    m_typed = text;
    m_typing->start();
}

void FindTeamsPage::reset()
{
    // A search still waiting on the timer would otherwise write its text back into the filter
    // after the reset.
    m_typing->stop();
    m_results->searchField()->clear();
    apply([](TeamFinder &f) { f.filter.reset(); });
}

// With a side column the team is only noted in the finder and drawn by the next rebuild; otherwise
// it opens in a dialog of its own. Setting openTeam does not announce itself here, hence the call
// to changed().
void FindTeamsPage::openTeam(const Search &team)
{
    if (m_layout.team) {
        finder().openTeam = team;
        changed();
        return;
    }
    const bool narrow = width_bands::isNarrow(window()->width());
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("team-dialog"));
    dialog->setAccessibleName(L10n::of().close());
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    // The callbacks can come after the dialog or the page is gone, so they hold both weakly. They
    // close the dialog before they join or hide, so that a question from join() does not open on
    // top of it.
    QPointer<QDialog> held(dialog);
    QPointer<FindTeamsPage> self(this);
    column->addWidget(new TeamView(m_ws,
                                   {.search = team,
                                    .onJoin = [held, self](const Search &search) {
                                        if (held)
                                            held->accept();
                                        if (self)
                                            self->join(search);
                                    },
                                    .personal = finder().personal(),
                                    .onHide = [held, self](const Search &search) {
                                        if (held)
                                            held->accept();
                                        if (self)
                                            self->hide(search);
                                    },
                                    .onClose = [held] {
                                        if (held)
                                            held->reject();
                                    },
                                    .closeIcon = narrow ? QStringLiteral("back") : QStringLiteral("close"),
                                    .onOpenGame = m_in.onOpenGame,
                                    .myAsk = m_in.myAsk},
                                   dialog));
    // Leaves 48 of the window's height free but never goes below 480: a window of 800 gives 752,
    // one of 500 gives 480.
    dialog->resize(dialogWidth, std::max(480, window()->height() - 48));
    m_tasks.start([dialog] {
        return showModalOnce(dialog, {.width = dialogWidth, .height = dialog->height(), .eases = true});
    }, QStringLiteral("teams: team dialog"));
}

// Returns an empty function without the hook or with partner matching off. The constructor asks
// for it once, when it creates the results column.
ResultsColumn::OfferCard FindTeamsPage::offerCard()
{
    if (!m_in.offerCard || !m_ws.account().partnersOn())
        return {};
    return [this](QWidget *parent) {
        return m_in.offerCard(parent, [this](const Search &team) { join(team); },
                              [this](const Search &team) { openTeam(team); });
    };
}

void FindTeamsPage::hide(const Search &team)
{
    // The place the team had in the list, kept so that undo can put it back there.
    const qsizetype place = finder().hide(team);
    SnackBars &bars = SnackBars::of(window());
    // The undo stays until it is used, dismissed or replaced by the next hide.
    bars.close(m_undo);
    // The undo works on the finder and not on the page, so it still does its work after the user
    // has left this page, as long as the finder lives.
    QPointer<TeamFinder> list(&finder());
    m_undo = bars.show({.text = L10n::of().teamIsHidden(),
                       .action = L10n::of().undoHide(),
                       .onAction = [list, team, place] {
                           if (list)
                               list->unhide(team, place);
                       }});
}

void FindTeamsPage::join(const Search &team)
{
    // joinWorldTeam() takes the team and the hook by value, so its coroutine keeps its own hold on
    // them after join() has returned.
    m_tasks.start([&] { return joinWorldTeam(this, m_in.onOpened, team, m_in.voice, m_ws); },
                  QStringLiteral("teams: join"));
}

// Needs m_in.onStartTeam to be set, as the filled button calls it unchecked; followPartners()
// tests it first. Both forms carry the same object name, so a lookup by name works in either.
QWidget *FindTeamsPage::startButton(bool compact)
{
    const L10n &l10n = L10n::of();
    if (compact) {
        auto *start = new IconAction(QStringLiteral("plus"), l10n.startATeam(), m_in.onStartTeam);
        start->setObjectName(QStringLiteral("find-teams-start"));
        return start;
    }
    auto *start = new QPushButton(l10n.startATeam());
    start->setObjectName(QStringLiteral("find-teams-start"));
    TarvolinIcon::setLeadingIcon(start, TarvolinIcon::icon(QStringLiteral("plus"), TarvolinTheme::paletteOf(this).accentText));
    setLook(start, looks::filled);
    start->setMinimumHeight(40);
    connect(start, &QPushButton::clicked, this, [this] { m_in.onStartTeam(); });
    return start;
}

// The sheet has its own TeamFilters over the same finder, and each change is applied while the
// sheet is open. The button that shows the results therefore only closes it, and closing by the
// icon undoes nothing.
void FindTeamsPage::openFilters()
{
    const L10n &l10n = L10n::of();
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("filters-sheet"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<QDialog> held(dialog);
    column->addWidget(new PanelHeader(l10n.teamFilters(),
                                      new IconAction(QStringLiteral("close"), l10n.close(), [held] {
                                          if (held)
                                              held->reject();
                                      }),
                                      {}, dialog));
    m_sheetFilters = new TeamFilters(m_ws, finder(), [this](const Change &change) { apply(change); },
                                     [this] { reset(); }, false, dialog);
    column->addWidget(m_sheetFilters, 1);
    auto *bar = new QWidget(dialog);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(columnPadding, 8, columnPadding, 8);
    auto *reset = new QPushButton(l10n.reset(), bar);
    reset->setObjectName(QStringLiteral("sheet-reset"));
    setLook(reset, looks::bordered);
    // Queued, so the reset and the changes it sets off start after the click has been handled.
    connect(reset, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &FindTeamsPage::reset); });
    row->addWidget(reset);
    auto *show = new QPushButton(bar);
    show->setObjectName(QStringLiteral("sheet-show"));
    show->setMinimumHeight(48);
    setLook(show, looks::filled);
    connect(show, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(show, 1);
    column->addWidget(bar);
    // The bar follows the finder: the count once known, a wait while the first page loads.
    const auto follow = [this, reset, show] {
        const TeamFinder &f = finder();
        reset->setVisible(f.filter.count() > 0);
        // Rows already there keep the button usable while a further page loads; only a load with
        // no rows yet disables it and shows the dots.
        const bool ready = !f.loading() || !f.results().isEmpty();
        show->setEnabled(ready);
        show->setText(ready ? L10n::of().findShow(int(f.total())) : QStringLiteral("…"));
    };
    follow();
    // Tied to the button, so the connection ends with the sheet and follow is not run on deleted
    // widgets.
    connect(&finder(), &TeamFinder::changed, show, follow);
    m_tasks.start([dialog] { return showModalOnce(dialog, {.narrowForm = NarrowForm::FullWindow}); },
                  QStringLiteral("teams: filters"));
}

} // namespace tarvolin
