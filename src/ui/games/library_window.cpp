/*
 * Runs the library window as a cycle of state and rebuild. reload() fetches the list into m_load
 * or m_loadError, and rebuild() throws away the head, body and selection bar and makes them anew,
 * with makeBody() picking the body from the state. Typing, a new order, a pick in a selection, a
 * workspace change and a Steam change all lead back there, so widgets hold no state of their own
 * except the search field, which moves from body to body. openLibrary() shows the window as a
 * modal and hands back the picked game.
 */
#include "ui/games/library_window.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/games/steam_link.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/common/open_external.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_window.h"
#include "ui/games/library_bones.h"
#include "ui/games/library_grid_view.h"
#include "ui/games/library_metrics.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tarvolin {

LibraryWindow::LibraryWindow(Inputs inputs, QWidget *parent) : QDialog(parent), m_in(std::move(inputs))
{
    const L10n &l10n = L10n::of();
    setObjectName(QStringLiteral("libraryWindow"));
    setWindowTitle(l10n.gameLibrary());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("librarySearch"));
    m_field->setFixedHeight(library_metrics::fieldHeight);
    m_field->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_field->hide();
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setTimerType(Qt::PreciseTimer);
    m_searchTimer->setInterval(kSearchDelayMs);
    // A timeout that comes while the window is hidden starts no search.
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            runSearch();
    });
    // In the library the text filters the loaded list at once through rebuild(); in the catalog it
    // goes to ask(), with false for typing and true for Return. The other bodies ignore it.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        if (m_body == Body::Catalog)
            ask(false);
        else if (m_body == Body::Library)
            rebuild();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_body == Body::Catalog)
            ask(true);
    });
    // The window edits its own copy of the choice and reports each change through the selection's
    // callback.
    if (m_in.selection)
        m_selected = m_in.selection->chosen;
    // The Steam link belongs to the own library, so m_steam stays unset for games in common and
    // its users test it first.
    if (!m_in.friendId) {
        Api &api = m_in.workspace.api();
        const QUrl server = api.base();
        m_steam = new SteamLinking(api, [server](const QUrl &address) { openExternal(address, server); },
                                   SystemGameClock::instance(), this);
        // Connected before load() starts, so no change that the load announces is missed.
        connect(m_steam, &AccountLinking::changed, this, &LibraryWindow::steamChanged);
        m_tasks.start([this] { return m_steam->load(); }, QStringLiteral("library: the steam link"));
    }
    connect(&m_in.workspace, &Workspace::changed, this, &LibraryWindow::rebuild);
    // Comes last because it calls rebuild() straight away, which needs the column, the field, the
    // selection and m_steam in place.
    reload();
}

LibraryWindow::~LibraryWindow()
{
    m_searchTimer->stop();
    if (m_steam) {
        // Cut before dispose(), so that a signal sent from there cannot reach steamChanged() on a
        // window that is being destroyed.
        disconnect(m_steam, nullptr, this, nullptr);
        m_steam->dispose();
    }
}

LibraryWindow *LibraryWindow::embedded(Inputs inputs, QWidget *parent)
{
    auto *view = new LibraryWindow(std::move(inputs), parent);
    // QDialog makes itself a window of its own even with a parent; the plain widget flag turns it
    // into an ordinary child that can sit in a layout.
    view->setWindowFlags(Qt::Widget);
    view->m_embedded = true;
    return view;
}

// accept() and reject() both end here. An embedded view has nothing of its own to close, so it
// ends the nearest dialog above it with the same result, and does nothing if there is none.
void LibraryWindow::done(int result)
{
    if (isEmbedded()) {
        for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(above)) {
                dialog->done(result);
                return;
            }
        }
        return;
    }
    QDialog::done(result);
}

void LibraryWindow::setCurrent(const std::optional<QString> &gameId)
{
    // An unchanged game skips the rebuild, which would make every tile anew.
    if (m_in.current == gameId)
        return;
    m_in.current = gameId;
    rebuild();
}

ModalPlacement LibraryWindow::placement(bool compact)
{
    ModalPlacement placement;
    placement.narrowBelow = kCompactBelow;
    placement.narrowForm = NarrowForm::FullWindow;
    placement.eases = !compact;
    placement.width = library_metrics::framedWidth;
    placement.height = library_metrics::framedHeight;
    placement.inset = library_metrics::framedInset;
    placement.radius = library_metrics::framedRadius;
    return placement;
}

QSize LibraryWindow::sizeHint() const
{
    return {library_metrics::framedWidth, library_metrics::framedHeight};
}

void LibraryWindow::changeEvent(QEvent *event)
{
    // The parts read their texts when they are built, so building them again is what changes their
    // language.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QDialog::changeEvent(event);
}

void LibraryWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TarvolinTheme::paletteOf(this).background);
}

void LibraryWindow::reload()
{
    // The newest reload holds the highest ticket. If a second one starts while the first is
    // waiting, the first comes back with 1 while m_loads is 2, and its result is dropped.
    const int ticket = ++m_loads;
    // With both the list and the error cleared, the rebuild below shows the loading body until the
    // answer is in.
    m_load.reset();
    m_loadError = nullptr;
    rebuild();
    // The coroutine captures nothing and takes what it needs as parameters: those are kept in its
    // frame, while captures would go with the lambda when reload() returns.
    auto run = [](QPointer<LibraryWindow> self, GameData &catalog, std::optional<QString> other,
                  int load) -> QCoro::Task<> {
        std::optional<LibraryLoad> loaded;
        std::exception_ptr failure;
        try {
            loaded = co_await loadLibrary(catalog, other);
        } catch (const Cancelled &) {
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // The window may have been destroyed during the wait, so the pointer is tested before any
        // member is touched.
        if (!self || load != self->m_loads)
            co_return;
        self->m_load = std::move(loaded);
        self->m_loadError = failure;
        self->rebuild();
    };
    m_tasks.start([&] { return run(QPointer(this), m_in.workspace.catalog(), m_in.friendId, ticket); },
                  QStringLiteral("library: the load"));
}

void LibraryWindow::steamChanged()
{
    const bool syncing = m_steam && m_steam->link() && m_steam->link()->syncing();
    // Only the step from syncing to not syncing loads the list again, since the import may have
    // added games. Syncing, syncing, done gives two rebuilds and then one reload.
    const bool finished = m_wasSyncing && !syncing;
    m_wasSyncing = syncing;
    if (finished)
        reload();
    else
        rebuild();
}

bool LibraryWindow::hoursHidden() const
{
    return m_load && m_load->hoursHidden(isCommon());
}

// Text lines per tile, counting the title: the title alone when hours are hidden, one meta line
// more in the own library, two more in common for the two accounts. It has to match the most that
// meta() returns. Before the load is in, hours count as not hidden.
int LibraryWindow::lines() const
{
    if (hoursHidden())
        return 1;
    return isCommon() ? 3 : 2;
}

QString LibraryWindow::friendName() const
{
    return m_in.friendId ? m_in.workspace.people().nameOf(*m_in.friendId) : QString();
}

void LibraryWindow::rebuild()
{
    // Both are read before anything is hidden: hiding the field takes its focus away, and the old
    // scroll area is about to go.
    const bool fieldFocused = m_field->hasFocus();
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    const Body before = m_body;
    // The field is shared by every body: it stays while the body around it goes.
    m_field->hide();
    // Taken back from the old body first, or the field would be deleted along with it, and its
    // text with it.
    m_field->setParent(this);
    for (QWidget **old : {&m_head, &m_content, &m_bar}) {
        if (*old) {
            (*old)->hide();
            (*old)->deleteLater();
            *old = nullptr;
        }
    }
    // It lived inside the old content. It stays null unless the new body goes through scrolled(),
    // so the restore below has to test it.
    m_scroll = nullptr;
    m_head = head();
    m_column->addWidget(m_head);
    m_content = makeBody();
    m_column->addWidget(m_content, 1);
    if (m_in.selection) {
        m_bar = selectionBar();
        m_column->addWidget(m_bar);
    }
    // Shown now, not on the layout's next turn, so that what this change shows is there at once.
    for (QWidget *part : {m_head, m_content, m_bar}) {
        if (part)
            part->show();
    }
    // The position carries over just within the same kind of body; the scroll bar limits it to its
    // range, so a list that got shorter ends up at its end.
    if (m_scroll && before == m_body)
        m_scroll->verticalScrollBar()->setValue(scrolled);
    // A parent other than the window means the new body took the field in. It gets its focus back
    // there, without which typing would stop after one letter, and it is also focused when the
    // catalog opens.
    if (m_field->parentWidget() != this && (fieldFocused || (m_body == Body::Catalog && before != Body::Catalog)))
        m_field->setFocus(Qt::OtherFocusReason);
}

QWidget *LibraryWindow::makeBody()
{
    const L10n &l10n = L10n::of();
    // Tested before the missing list, because a failed load leaves m_load empty too and would
    // otherwise look like one still under way.
    if (m_loadError) {
        m_body = Body::Failed;
        auto *again = new QPushButton(l10n.tryLoadingAgain());
        again->setObjectName(QStringLiteral("reloadLibrary"));
        setLook(again, looks::outlined);
        connect(again, &QPushButton::clicked, this, &LibraryWindow::reload);
        return new EmptyState(QStringLiteral("warning"), explain(l10n, m_loadError), {}, again, this);
    }
    if (!m_load) {
        m_body = Body::Loading;
        return bones(false);
    }
    const bool empty = m_load->games.isEmpty();
    // A choice made by the user wins; without one, an empty library opens the catalog and a filled
    // one its own list.
    if (canBrowseCatalog() && m_catalogChosen.value_or(empty)) {
        m_body = Body::Catalog;
        return catalogBody();
    }
    if (!empty) {
        m_body = Body::Library;
        return libraryList();
    }
    const std::optional<SteamLink> link = m_steam ? m_steam->link() : std::nullopt;
    if (link && link->syncing()) {
        m_body = Body::Importing;
        return bones(true);
    }
    m_body = Body::Empty;
    if (isCommon())
        return new EmptyState(QStringLiteral("gamepad"), l10n.yourGamesShowUpHere(), {}, nullptr, this);
    QPushButton *connect = nullptr;
    // The button appears once the link's state is known and says not linked; until then the link
    // is empty and no button is offered.
    if (link && !link->linked) {
        connect = new QPushButton(l10n.connectSteam());
        connect->setObjectName(QStringLiteral("connectSteam"));
        setLook(connect, looks::filled);
        // Named in full because the local button called connect hides the member function.
        QObject::connect(connect, &QPushButton::clicked, this, &LibraryWindow::connectSteam);
    }
    return new EmptyState(QStringLiteral("gamepad"), l10n.yourGamesShowUpHere(), l10n.launchAGameItShowsUp(), connect,
                          this);
}

QWidget *LibraryWindow::area(QWidget *parent, QVBoxLayout **layout)
{
    auto *content = new QWidget(parent);
    auto *inner = new QVBoxLayout(content);
    const int side = library_metrics::side(m_in.compact);
    inner->setContentsMargins(side, 4, side, 24);
    inner->setSpacing(12);
    *layout = inner;
    return content;
}

QWidget *LibraryWindow::scrolled(QWidget *content)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("libraryScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is there at any length keeps the width the same, so the tiles do not shift when a
    // search shortens the list.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area takes ownership of the content, which is why libraryList() can create it
    // without a parent.
    m_scroll->setWidget(content);
    return m_scroll;
}

QWidget *LibraryWindow::note(const QString &icon, const QString &text)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("libraryNote"));
    setLook(box, looks::card);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new TarvolinIcon(icon, 16, TarvolinTheme::paletteOf(this).textMuted), 0, Qt::AlignTop);
    auto *label = new ToneLabel(text, library_metrics::small, &TarvolinPalette::textMuted);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

QList<MetaLine> LibraryWindow::meta(const OwnedGame &entry) const
{
    const L10n &l10n = L10n::of();
    QList<MetaLine> lines;
    if (isCommon()) {
        // A game without an own entry gives a default one with no minutes, so its line is left out
        // instead of showing zero.
        const OwnedGame own = m_load->mine.value(entry.gameId);
        if (own.minutesTotal)
            lines.append({{{l10n.you() + u' ', false}, {hoursText(l10n, *own.minutesTotal), true}}});
        if (entry.minutesTotal)
            lines.append({{{friendName() + u' ', false}, {hoursText(l10n, *entry.minutesTotal), true}}});
        return lines;
    }
    // An absent count and zero both fall through to the total. With 90 minutes in two weeks and
    // 600 in all, a wide window shows both on one line and a compact one the first; with neither
    // known the list is empty.
    if (entry.minutes14d.value_or(0) > 0) {
        MetaLine line{{{hoursText(l10n, *entry.minutes14d), true}, {l10n.inTwoWeeks(), false}}};
        if (!m_in.compact && entry.minutesTotal) {
            line.parts.append({QStringLiteral(" · "), false});
            line.parts.append({hoursText(l10n, *entry.minutesTotal), true});
        }
        lines.append(line);
    } else if (entry.minutesTotal) {
        lines.append({{{hoursText(l10n, *entry.minutesTotal), true}}});
    }
    return lines;
}

std::function<void()> LibraryWindow::gameAction(const QString &gameId)
{
    if (m_in.selection) {
        // When the selection is full, a game outside it gets no action, which disables its tile,
        // while chosen ones can still be pressed to be taken out. With a maximum of 3 and 3
        // chosen, a fourth cannot be added.
        if (m_selected.size() >= m_in.selection->maximum && !m_selected.contains(gameId))
            return {};
        return [this, gameId] {
            if (m_selected.contains(gameId))
                m_selected.removeAll(gameId);
            else if (m_selected.size() < m_in.selection->maximum)
                m_selected.append(gameId);
            // Every tile's action depends on how full the selection is, so all are made again. The
            // pressed tile is still running this code; rebuild() deletes it later, not now.
            rebuild();
            if (m_in.selection->changed)
                m_in.selection->changed(m_selected);
        };
    }
    if (m_in.onPick)
        return [pick = m_in.onPick, gameId] { pick(gameId); };
    return [this, gameId] {
        m_tasks.start([&] { return openGame(this, m_in.workspace, gameId); }, QStringLiteral("library: a game page"));
    };
}

QWidget *LibraryWindow::libraryList()
{
    const L10n &l10n = L10n::of();
    const QString locale = localeOf();
    const bool hidden = hoursHidden();
    QVBoxLayout *list = nullptr;
    QWidget *content = area(nullptr, &list);
    if (canBrowseCatalog())
        list->addWidget(sources(false));
    m_field->setPlaceholderText(l10n.searchTheLibrary());
    m_field->setAccessibleName(l10n.searchTheLibrary());
    const bool withOrder = !isCommon() && !hidden;
    const LibraryOrder order = effectiveOrder(m_order, hidden);
    // Field and orders share a row when there is room and the orders are shown; otherwise they
    // stand in a column.
    QBoxLayout *top = !isCommon() && !m_in.compact && !hidden ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                              : static_cast<QBoxLayout *>(new QVBoxLayout);
    top->setSpacing(12);
    top->addWidget(m_field, 1);
    m_field->show();
    if (withOrder) {
        auto *orders = new Segments<LibraryOrder>(
            {{LibraryOrder::Recent, l10n.recent()}, {LibraryOrder::Hours, l10n.byHours()}, {LibraryOrder::Name, l10n.byName()}},
            {order},
            [this](const QSet<LibraryOrder> &picked) {
                // An empty set changes nothing, so there is still one order in force.
                if (picked.isEmpty())
                    return;
                m_order = *picked.cbegin();
                rebuild();
            },
            m_in.compact);
        orders->setObjectName(QStringLiteral("libraryOrder"));
        top->addWidget(orders, 0, Qt::AlignVCenter);
    }
    list->addLayout(top);
    if (hidden)
        list->addWidget(note(QStringLiteral("clock"), l10n.steamHidesHours()));
    const QList<OwnedGame> shown = shownGames(*m_load, m_field->text(), order, locale);
    // This body is built for a list that is not empty, so nothing to show here means that the
    // search matched nothing.
    if (shown.isEmpty()) {
        QPushButton *find = nullptr;
        if (canBrowseCatalog()) {
            find = new QPushButton(l10n.findInTheCatalog());
            find->setObjectName(QStringLiteral("findInCatalog"));
            setLook(find, looks::outlined);
            connect(find, &QPushButton::clicked, this, [this] { toCatalog(true); });
        }
        auto *none = new EmptyState(QStringLiteral("search"), l10n.noSuchGameInLibrary(), {}, find);
        none->setObjectName(QStringLiteral("noLibraryMatch"));
        list->addWidget(none);
    } else {
        const QStringList pins = m_in.workspace.account().me().games;
        QList<LibraryTile::Spec> specs;
        specs.reserve(shown.size());
        for (const OwnedGame &entry : shown) {
            LibraryTile::Spec spec;
            spec.card = m_load->cards.value(entry.gameId);
            if (!hidden)
                spec.lines = meta(entry);
            // Pins are the account's own, so they are marked neither among games in common nor
            // while picking.
            spec.pinned = !isCommon() && !isPicking() && pins.contains(entry.gameId);
            // A selection marks all its games; a single pick marks the current one, and plain
            // browsing marks none.
            spec.chosen = m_in.selection ? m_selected.contains(entry.gameId)
                                         : m_in.onPick && m_in.current == entry.gameId;
            spec.choosable = isPicking();
            spec.action = gameAction(entry.gameId);
            specs.append(std::move(spec));
        }
        auto *grid = new LibraryGridView(std::move(specs), m_in.compact, lines());
        grid->setObjectName(QStringLiteral("libraryGrid"));
        list->addWidget(grid);
    }
    // The count is about the whole library, so it is left out while a search narrows the list, and
    // while picking.
    if (m_load->missing > 0 && m_field->text().trimmed().isEmpty() && !isPicking()) {
        auto *missing = new ToneLabel(l10n.libraryMissing(m_load->missing), library_metrics::small, &TarvolinPalette::textDisabled);
        missing->setObjectName(QStringLiteral("libraryMissing"));
        missing->setWordWrap(true);
        list->addWidget(missing);
    }
    list->addStretch(1);
    return scrolled(content);
}

QWidget *LibraryWindow::bones(bool importing)
{
    QVBoxLayout *list = nullptr;
    QWidget *content = area(this, &list);
    if (importing) {
        auto *line = new ToneLabel(L10n::of().loadingYourGames(), library_metrics::subtitle, &TarvolinPalette::textSecondary);
        line->setObjectName(QStringLiteral("importingGames"));
        list->addWidget(line);
        list->addWidget(new LibraryProgress);
    }
    // Takes the same compact flag and line count as the real grid, so the skeleton's tiles leave
    // room for the same text.
    list->addWidget(new LibraryBones(m_in.compact, lines(), true));
    list->addStretch(1);
    return content;
}

QCoro::Task<std::optional<QString>> openLibrary(QWidget *context, Workspace &workspace, LibraryMode mode)
{
    QWidget *window = context->window();
    const bool compact = LibraryWindow::compactAt(window->width());
    const bool picking = mode.pick || mode.onPick;
    // Shared between this coroutine and the callback, which is copied into the tiles' actions. The
    // window's pointer needs this step as well, because the callback is made before the window
    // exists.
    auto picked = std::make_shared<std::optional<QString>>();
    auto shown = std::make_shared<QPointer<LibraryWindow>>();
    std::function<void(const QString &)> onPick;
    if (picking) {
        onPick = [picked, shown, heard = mode.onPick](const QString &id) {
            *picked = id;
            // The listener hears of the pick first; then accept() closes the window, which ends
            // the wait below.
            if (heard)
                heard(id);
            if (*shown)
                (*shown)->accept();
        };
    }
    QPointer<LibraryWindow> library = new LibraryWindow({.workspace = workspace,
                                 .friendId = mode.friendId,
                                 .onPick = std::move(onPick),
                                 .selection = std::move(mode.selection),
                                 .compact = compact,
                                 .libraryOnly = picking},
                                window);
    *shown = library;
    co_await showModal(library, LibraryWindow::placement(compact));
    // The parent may have destroyed the window during the wait, in which case there is nothing
    // left to delete.
    if (library)
        library->deleteLater();
    // Empty when the window was closed without a pick, or was not opened for picking.
    co_return *picked;
}

} // namespace tarvolin
