// A person's playing line: with a catalog id it opens the game's page, without one (or without a
// page to open) it is plain text; the icon keeps the caller's name until the catalog has the game.
#include "ui/games/playing_line.h"

#include "api/api.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "support/fake_backend.h"
#include "ui/actions/game_actions.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class Opened : public GameActions
{
public:
    explicit Opened(bool offers) : m_offers(offers) {}
    bool canOpenGame() const override { return m_offers; }
    void openGame(QWidget *, const QString &gameId) override { games.append(gameId); }

    QStringList games;

private:
    bool m_offers;
};

TEST(PlayingLineTest, OpensTheGameOnlyWithAnIdAndAPage)
{
    FakeBackend backend;
    backend.on("GET", "/api/v1/games/7", FakeReply::json(404, R"({"error":"game_not_found"})"));
    Api api{backend.baseUrl(), std::nullopt};
    GameData catalog{api};
    struct Case {
        std::optional<QString> gameId;
        bool offers;
        bool opens;
    };
    for (const Case &row : {Case{QStringLiteral("7"), true, true}, Case{std::nullopt, true, false},
                            Case{QStringLiteral("7"), false, false}}) {
        Opened actions(row.offers);
        PlayingLine line(catalog, QStringLiteral("Night Raid"), row.gameId, &actions);
        line.resize(300, 24);
        EXPECT_EQ(line.text(), L10n::of().playing() + QStringLiteral("Night Raid"));
        EXPECT_EQ(line.opensGame(), row.opens);
        EXPECT_EQ(line.focusPolicy() == Qt::StrongFocus, row.opens);
        line.click();
        EXPECT_EQ(actions.games, row.opens ? QStringList{"7"} : QStringList{});
    }
}

} // namespace

} // namespace tarvolin
