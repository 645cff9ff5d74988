/*
 * Holds what the game page shows and loads it in steps: the labels and the viewer's pin are asked
 * beside the game, and the storefront only once the game has arrived. Each round of loading takes
 * a new number from m_loads, and an answer is used only if the object still exists and its number
 * is current. Every accepted answer is stored first and then announced with changed, on which the
 * window rebuilds its page.
 */
#include "ui/games/game_window_state.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "state/games/game_data.h"
#include "ui/games/game_texts.h"

#include <QPointer>

namespace tarvolin {

namespace {

constexpr char16_t kBigFrom[] = u".600x338.";
constexpr char16_t kBigTo[] = u".1920x1080.";

} // namespace

GameWindowState::GameWindowState(GameData &data, QString gameId, PinCall onPin, QObject *parent)
    : QObject(parent), m_data(data), m_gameId(std::move(gameId)), m_onPin(std::move(onPin))
{}

void GameWindowState::start()
{
    if (m_loads == 0)
        load();
}

void GameWindowState::load()
{
    const int generation = ++m_loads;
    askViewerAndTerms(generation);
    // The lambda captures nothing: what the coroutine needs goes in as parameters, which live in
    // its frame, while captures would die with the lambda object.
    auto run = [](QPointer<GameWindowState> self, GameData &from, QString id, int ticket) -> QCoro::Task<> {
        std::optional<QString> error;
        std::optional<GameCore> game;
        try {
            game = co_await from.game(id);
        } catch (const Cancelled &) {
            // A cancelled task is no failure of the catalog, so it passes on without setting an
            // error.
            throw;
        } catch (const ApiError &failure) {
            error = failure.error();
        } catch (...) {
            error = QStringLiteral("catalog_unavailable");
        }
        // The pointer is tested first, since isCurrent needs a living object.
        if (!self || !self->isCurrent(ticket))
            co_return;
        if (error) {
            self->m_error = error;
            Q_EMIT self->changed();
            co_return;
        }
        // Announced before the storefront is asked, so the page can show the game without waiting
        // for the stores.
        self->m_game = std::move(game);
        Q_EMIT self->changed();
        self->loadStore(ticket);
    };
    m_tasks.start([&] { return run(QPointer(this), m_data, m_gameId, generation); },
                  QStringLiteral("game page: the game"));
}

// Asks only for what hasn't arrived yet. A failure isn't caught here and leaves the value unset,
// so askStoreAgain tries it again along with the storefront.
void GameWindowState::askViewerAndTerms(int generation)
{
    if (!m_terms) {
        auto terms = [](QPointer<GameWindowState> self, GameData &from, int ticket) -> QCoro::Task<> {
            GameTerms answer = co_await from.terms();
            if (self && self->isCurrent(ticket)) {
                self->m_terms = std::move(answer);
                Q_EMIT self->changed();
            }
        };
        m_tasks.start([&] { return terms(QPointer(this), m_data, generation); },
                      QStringLiteral("game page: the labels"));
    }
    if (!m_pinned) {
        auto viewer = [](QPointer<GameWindowState> self, GameData &from, QString id, int ticket) -> QCoro::Task<> {
            const bool answer = co_await from.pinned(id);
            if (self && self->isCurrent(ticket)) {
                self->m_pinned = answer;
                Q_EMIT self->changed();
            }
        };
        m_tasks.start([&] { return viewer(QPointer(this), m_data, m_gameId, generation); },
                      QStringLiteral("game page: the viewer's pin"));
    }
}

void GameWindowState::loadStore(int generation)
{
    auto run = [](QPointer<GameWindowState> self, GameData &from, QString id, QString locale,
                  int ticket) -> QCoro::Task<> {
        std::optional<StoreView> store;
        bool silent = false;
        try {
            store = co_await from.storefront(id, locale);
        } catch (const Cancelled &) {
            throw;
        } catch (const ApiError &failure) {
            // An answer that the game isn't found is still an answer, so the stores don't count as
            // silent; other errors do.
            silent = failure.error() != u"game_not_found";
        } catch (...) {
            silent = true;
        }
        if (!self || !self->isCurrent(ticket))
            co_return;
        // After a failed repeat the earlier storefront stays. A new one brings its own list of
        // shots, so the position and the broken addresses start afresh.
        if (store) {
            self->m_store = std::move(store);
            self->m_shot = 0;
            self->m_brokenShots.clear();
        }
        self->m_storeDone = true;
        self->m_storeSilent = silent;
        Q_EMIT self->changed();
    };
    m_tasks.start([&] { return run(QPointer(this), m_data, m_gameId, localeOf(), generation); },
                  QStringLiteral("game page: the storefront"));
}

void GameWindowState::askStoreAgain()
{
    m_storeSilent = false;
    m_storeDone = false;
    // The new number makes answers still under way outdated. That includes the labels and the pin,
    // which is why they are asked again if they aren't there yet. The game itself is kept.
    const int generation = ++m_loads;
    askViewerAndTerms(generation);
    loadStore(generation);
    Q_EMIT changed();
}

QString GameWindowState::title() const
{
    return m_game ? m_game->title(localeOf()) : QString();
}

QString GameWindowState::meta() const
{
    if (!m_game)
        return {};
    const QString locale = localeOf();
    // Gives an empty text for an unknown code or before the labels have arrived. These are removed
    // before joining, so no separator stands alone.
    auto label = [&](QStringView kind, const QString &code) {
        return m_terms ? m_terms->label(kind, code, locale).value_or(QString()) : QString();
    };
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(m_game->genres.size(), 2); ++i)
        parts.append(label(u"genre", m_game->genres.at(i)));
    if (!m_game->categories.isEmpty())
        parts.append(label(u"category", m_game->categories.first()));
    if (m_store && m_store->releaseDate)
        parts.append(QString::number(m_store->releaseDate->date().year()));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

std::optional<GameWindowState::About> GameWindowState::about() const
{
    const QString locale = localeOf();
    // The store's text goes before the catalog's. It is marked as another language only if the
    // store names a locale and that differs.
    if (m_store && m_store->description && !m_store->description->trimmed().isEmpty())
        return About{*m_store->description, m_store->locale && *m_store->locale != locale};
    if (!m_game)
        return std::nullopt;
    const QString text = m_game->description(locale);
    if (text.isEmpty())
        return std::nullopt;
    // description can return a text even when this locale has none of its own; such a text is
    // marked.
    const bool own = std::any_of(m_game->descriptions.cbegin(), m_game->descriptions.cend(),
                                 [&](const auto &entry) { return entry.first == locale && !entry.second.isEmpty(); });
    return About{text, !own};
}

QStringList GameWindowState::shots() const
{
    if (!m_store)
        return {};
    QStringList out;
    for (const QString &address : m_store->screenshots) {
        if (!m_brokenShots.contains(address))
            out.append(address);
    }
    return out;
}

int GameWindowState::shownShot() const
{
    const qsizetype count = shots().size();
    // m_shot may point past the end after a shot was dropped: with 4 left, index 4 shows 3.
    return count == 0 ? 0 : std::clamp(m_shot, 0, int(count) - 1);
}

void GameWindowState::goToShot(int index, int count)
{
    if (count <= 0)
        return;
    // Wraps both ways: with 5 shots, index 5 gives 0 and -1 gives 4. Adding count is needed
    // because % keeps the sign of a negative index.
    m_shot = ((index % count) + count) % count;
    Q_EMIT changed();
}

void GameWindowState::dropShot(const QString &address)
{
    // A second report of the same address changes nothing, so it doesn't trigger another rebuild.
    if (m_brokenShots.contains(address))
        return;
    m_brokenShots.insert(address);
    Q_EMIT changed();
}

QString GameWindowState::bigShot(const QString &address)
{
    QString big = address;
    const qsizetype at = big.indexOf(QStringView(kBigFrom));
    // "a.600x338.jpg" becomes "a.1920x1080.jpg"; an address without that part comes back
    // unchanged.
    if (at >= 0)
        big.replace(at, QStringView(kBigFrom).size(), QString::fromUtf16(kBigTo));
    return big;
}

QCoro::Task<GameWindowState::PinFailure> GameWindowState::setPinned(bool pin)
{
    // Returns None without calling m_onPin, so the caller shows no message.
    if (!canTogglePin())
        co_return PinFailure::None;
    QPointer<GameWindowState> self(this);
    m_pinBusy = true;
    Q_EMIT changed();
    PinFailure failure = PinFailure::None;
    try {
        co_await m_onPin(pin);
    } catch (const Cancelled &) {
        throw;
    } catch (const ApiError &refusal) {
        failure = refusal.error() == u"profile_games_full" ? PinFailure::Full : PinFailure::Unavailable;
    } catch (...) {
        failure = PinFailure::Unavailable;
    }
    // From here on members are touched, so a state that went during the wait only hands back the
    // local result.
    if (!self)
        co_return failure;
    // The pin changes only after success; a refusal leaves the old value on the page.
    if (failure == PinFailure::None)
        m_pinned = pin;
    m_pinBusy = false;
    Q_EMIT changed();
    co_return failure;
}

} // namespace tarvolin
