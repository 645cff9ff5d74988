#include "state/store/workspace_services.h"

namespace tarvolin {

namespace {

class NoRooms : public RoomDirectory
{
public:
    std::optional<QStringList> remoteAccountsIn(const QString &) const override { return {}; }
};

class NoRoomGames : public RoomGameNotice
{
public:
    void onRoomGame(const QString &, const QString &, const std::optional<QString> &,
                    const QString &) override
    {
    }
};

class NoGameWatch : public GameWatchService
{
public:
    void start() override {}
    void look() override {}
    void dispose() override {}
};

class NoCatalog : public GameCatalogService
{
public:
    void close() override {}
    std::optional<QString> teamName(const QString &) const override { return {}; }
};

class NoPartners : public PartnerService
{
public:
    void sync(bool) override {}
    void reload() override {}
    void dispose() override {}
    std::optional<QString> nameOf(const QString &) const override { return {}; }
};

class NoFeedback : public FeedbackService
{
public:
    void load() override {}
    void dispose() override {}
};

class NoTeamFinder : public TeamFinderService
{
public:
    // Zero reads as no new team searches, and notice() below drops its count, so the answer stays
    // 0.
    qint64 newTeams() const override { return 0; }
    void notice(qint64) override {}
};

class NoTeamSearch : public TeamSearchService
{
public:
    std::optional<RoomSearch> roomSearch(const QString &) const override { return {}; }
    std::optional<QString> nameOf(const QString &) const override { return {}; }
    void sessionChanged(const QString &) override {}
    void syncMatches() override {}
};

class NoGifs : public GifService
{
public:
    void keyChanged() override {}
};

// `Default` is named by the caller and `Service` follows from the pointer. A service already set
// stays, so filling twice changes nothing.
template<typename Default, typename Service>
void fill(std::unique_ptr<Service> &service)
{
    if (!service)
        service = std::make_unique<Default>();
}

} // namespace

// Leaves `host` as it is. Afterwards `games` is no longer empty, so a choice that depends on its
// absence has to be made earlier.
void WorkspaceServices::fillGaps()
{
    fill<NoRooms>(rooms);
    fill<NoRoomGames>(roomGames);
    fill<NoGameWatch>(games);
    fill<NoCatalog>(catalog);
    fill<NoPartners>(partners);
    fill<NoFeedback>(feedback);
    fill<NoTeamFinder>(teamFinder);
    fill<NoTeamSearch>(teams);
    fill<NoGifs>(gifs);
}

} // namespace tarvolin
