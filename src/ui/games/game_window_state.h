// GameWindowState: what the game page knows of its game: the catalog record, the storefront in
// the page's locale, the labels, whether the game is on the viewer's profile, and the shown
// screenshot. Loads may overlap (a storefront asked again): each carries the generation it
// started under, and an answer of an older generation, or one that comes after the page went, is
// dropped.
#pragma once

#include "api/task_scope.h"
#include "state/games/game_records.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvolin {

class GameData;

class GameWindowState : public QObject
{
    Q_OBJECT

public:
    // Puts the game on the profile (true) or takes it off (false); a failure throws.
    using PinCall = std::function<QCoro::Task<>(bool pin)>;

    GameWindowState(GameData &data, QString gameId, PinCall onPin, QObject *parent = nullptr);

    // The first load; later calls do nothing.
    void start();
    // Asks the stores again after they failed; what the page still lacks of the viewer's pin
    // and the labels is asked again with it.
    void askStoreAgain();

    const QString &gameId() const { return m_gameId; }
    const std::optional<GameCore> &game() const { return m_game; }
    const std::optional<StoreView> &store() const { return m_store; }
    const std::optional<GameTerms> &terms() const { return m_terms; }
    const std::optional<QString> &error() const { return m_error; }
    bool storeDone() const { return m_storeDone; }
    bool storeSilent() const { return m_storeSilent; }
    const std::optional<bool> &pinned() const { return m_pinned; }
    bool pinBusy() const { return m_pinBusy; }
    int loads() const { return m_loads; }
    // The gallery and the details wait for both the game and the storefront.
    bool pending() const { return !m_game || !m_storeDone; }

    // The page's title in its locale, and the line of genres, category and year under it.
    QString title() const;
    QString meta() const;
    struct About
    {
        QString text;
        bool otherLanguage = false;
    };
    std::optional<About> about() const;

    // The screenshots not known to be broken, and the index of the shown one within them.
    QStringList shots() const;
    int shownShot() const;
    // Shows shot `index` of a gallery of `count`, wrapping around.
    void goToShot(int index, int count);
    // The large picture of a listed shot failed: the shot leaves the gallery.
    void dropShot(const QString &address);
    // The large picture of a listed (small) screenshot address.
    static QString bigShot(const QString &address);

    // Pins or unpins: nothing while the viewer's answer is missing or a change runs. Gives the
    // failure to tell, none on success.
    enum class PinFailure { None, Full, Unavailable };
    bool canTogglePin() const { return m_pinned && !m_pinBusy; }
    [[nodiscard]] QCoro::Task<PinFailure> setPinned(bool pin);

Q_SIGNALS:
    void changed();

private:
    void load();
    void askViewerAndTerms(int generation);
    void loadStore(int generation);
    bool isCurrent(int generation) const { return generation == m_loads; }

    GameData &m_data;
    QString m_gameId;
    PinCall m_onPin;
    std::optional<GameCore> m_game;
    std::optional<StoreView> m_store;
    std::optional<GameTerms> m_terms;
    std::optional<QString> m_error;
    bool m_storeDone = false;
    bool m_storeSilent = false;
    std::optional<bool> m_pinned;
    bool m_pinBusy = false;
    int m_shot = 0;
    QSet<QString> m_brokenShots;
    int m_loads = 0;
    TaskScope m_tasks;   // last: its tasks end before the fields they write
};

} // namespace tarvolin
