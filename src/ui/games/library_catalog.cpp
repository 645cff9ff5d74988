// LibraryWindow's catalog in pick mode: the source selector, the delayed search and its
// results.
#include "ui/games/library_window.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "design_system/segments.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/games/game_texts.h"
#include "ui/games/library_bones.h"
#include "ui/games/library_grid_view.h"
#include "ui/games/library_metrics.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace tarvolin {

QWidget *LibraryWindow::sources(bool libraryEmpty)
{
    const L10n &l10n = L10n::of();
    using Source = Segments<bool>;
    // Until the viewer has chosen, an empty library starts on the catalog and any other on the own
    // games.
    auto *selector = new Source({{false, l10n.myLibrary(), {}, !libraryEmpty}, {true, l10n.catalogSource()}},
                                {m_catalogChosen.value_or(libraryEmpty)},
                                [this](const QSet<bool> &picked) {
                                    // An empty selection changes nothing and, above all, gives no
                                    // element to read.
                                    if (!picked.isEmpty())
                                        toCatalog(*picked.cbegin());
                                },
                                m_in.compact);
    selector->setObjectName(QStringLiteral("librarySources"));
    return selector;
}

// Builds the body for the present m_search state and starts no search itself; ask() and
// runSearch() change the state and rebuild. Needs m_load to be set, as the empty check and the
// entries of owned games are read from it.
QWidget *LibraryWindow::catalogBody()
{
    const L10n &l10n = L10n::of();
    const bool empty = m_load->games.isEmpty();
    QVBoxLayout *list = nullptr;
    QWidget *content = area(nullptr, &list);
    list->addWidget(sources(empty));
    m_field->setPlaceholderText(l10n.gameTitleHint());
    m_field->setAccessibleName(l10n.gameTitleHint());
    list->addWidget(m_field);
    // Qt hides a widget when it gets another parent, and the field is a member moved into the new
    // body, so it has to be shown explicitly.
    m_field->show();
    if (empty)
        list->addWidget(note(QStringLiteral("gamepad"), l10n.libraryHasNoGamesYet()));
    switch (m_search) {
    case Search::None:
        list->addWidget(new EmptyState(QStringLiteral("search"), l10n.findAGameByItsTitle()));
        break;
    case Search::Running:
        list->addWidget(new LibraryBones(m_in.compact, 2, false));
        break;
    case Search::Failed: {
        auto *again = new QPushButton(l10n.tryLoadingAgain());
        again->setObjectName(QStringLiteral("searchAgain"));
        setLook(again, looks::outlined);
        connect(again, &QPushButton::clicked, this, [this] { ask(true); });
        list->addWidget(new EmptyState(QStringLiteral("warning"), explain(l10n, m_searchError), {}, again));
        break;
    }
    case Search::Done:
        if (m_found.isEmpty()) {
            list->addWidget(new EmptyState(QStringLiteral("search"), l10n.noSuchGameInLibrary()));
            break;
        }
        QList<LibraryTile::Spec> specs;
        GameData &catalog = m_in.workspace.catalog();
        for (const QString &id : std::as_const(m_found)) {
            // A result whose card the catalog does not know is left out, so the grid can have
            // fewer tiles than m_found has entries.
            const GameCard *card = catalog.known(id);
            if (!card)
                continue;
            LibraryTile::Spec spec;
            spec.card = *card;
            if (const auto own = m_load->mine.constFind(id); own != m_load->mine.cend())
                spec.lines = meta(*own);
            else
                spec.lines = {MetaLine{{{l10n.notInYourLibrary(), false}}, true}};
            spec.chosen = m_in.current == id;
            spec.choosable = true;
            // The action holds its own copies of the callback and the id, so it does not depend on
            // m_found, which the next search replaces.
            spec.action = [pick = m_in.onPick, id] { pick(id); };
            specs.append(std::move(spec));
        }
        auto *grid = new LibraryGridView(std::move(specs), m_in.compact, 2);
        grid->setObjectName(QStringLiteral("catalogGrid"));
        list->addWidget(grid);
        break;
    }
    list->addStretch(1);
    return scrolled(content);
}

// From here on the viewer's choice outweighs the default in sources(). The body is rebuilt first,
// then text already in the field is searched without the delay.
void LibraryWindow::toCatalog(bool value)
{
    m_catalogChosen = value;
    rebuild();
    if (value)
        ask(true);
}

// Decides whether the typed text is searched now, after the timer's delay, or not at all. Spaces
// at the ends do not count: " a " is one character and too short.
void LibraryWindow::ask(bool now)
{
    // A wait already running is dropped in every case, so several delayed calls in a row end in
    // one search after the last of them.
    m_searchTimer->stop();
    if (m_field->text().trimmed().size() < 2) {
        ++m_searches;   // an answer still on its way is no longer wanted
        // Only a real change of state rebuilds; further calls with too short a text leave the page
        // as it is.
        if (m_search != Search::None) {
            m_search = Search::None;
            rebuild();
        }
        return;
    }
    if (now)
        runSearch();
    else
        m_searchTimer->start();
}

// Reads the text itself instead of getting it from ask(), and so repeats the length check.
void LibraryWindow::runSearch()
{
    m_searchTimer->stop();
    const QString query = m_field->text().trimmed();
    if (query.size() < 2)
        return;
    // The ticket ties the answer to this search. If search 4 runs and the text is then cut to one
    // letter, ask() raises m_searches to 5, and the answer carrying 4 is dropped.
    const int ticket = ++m_searches;
    m_search = Search::Running;
    rebuild();
    // The lambda captures nothing: parameters are kept in the coroutine's frame, while captures
    // would be gone with the lambda once runSearch() returns.
    auto run = [](QPointer<LibraryWindow> self, GameData &catalog, QString asked, QString locale,
                  int search) -> QCoro::Task<> {
        // The catalog comes in as a plain reference; this pointer tells after the first wait
        // whether it still exists.
        QPointer<GameData> held(&catalog);
        QStringList found;
        std::exception_ptr failure;
        try {
            const QList<GameHit> hits = co_await catalog.search(asked, locale);
            QStringList ids;
            for (const GameHit &hit : hits)
                ids.append(hit.id);
            if (!held)
                co_return;
            const QHash<QString, GameCard> cards = co_await held->cards(ids);
            // Goes through the ids and not the hash, which has no order, so the results keep the
            // order of the hits. Hits without a card drop out.
            for (const QString &id : std::as_const(ids)) {
                if (cards.contains(id))
                    found.append(id);
            }
        } catch (const Cancelled &) {
            co_return;
        } catch (...) {
            // Kept for later rather than shown here, so that the ticket check below also stops the
            // failure of an outdated search.
            failure = std::current_exception();
        }
        // A newer search has taken its place: this answer is dropped.
        if (!self || search != self->m_searches)
            co_return;
        // After a failure this list is empty, so the results of an earlier search go too.
        self->m_found = found;
        self->m_searchError = failure;
        self->m_search = failure ? Search::Failed : Search::Done;
        self->rebuild();
    };
    m_tasks.start([&] { return run(QPointer(this), m_in.workspace.catalog(), query, localeOf(), ticket); },
                  QStringLiteral("library: the catalog search"));
}

} // namespace tarvolin
