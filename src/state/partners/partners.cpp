/*
 * Holds the partner document: settings, profile, suggestion, invites, offer and requests. Reads
 * and writes both go through run(), which awaits the request hook, turns the reply into a Document
 * with read(), lays it over the members with apply() and ends in finish(), which starts a save or
 * read put off meanwhile. Writes go one at a time; a sequence number lets a newer request displace
 * an older read. A timer set from the applied document brings the next read. Settings that failed
 * to save, other than by a conflict, are kept over those of later reads.
 */
#include "state/partners/partners.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "api/models/model_reading.h"
#include "api/models/partner_snapshot.h"
#include "state/teams/game_search.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tarvolin {

namespace {

const QString kSettings = QStringLiteral("settings");
const QString kProfile = QStringLiteral("profile");

// A missing flag is rejected rather than read as false, so a broken reply cannot quietly switch a
// setting off.
bool flagOf(const JsonValue &settings, std::string_view key)
{
    const JsonValue value = settings[key];
    if (!value.isBool())
        value.fail("expected a bool");
    return value.flag();
}

std::optional<QString> idOf(const std::optional<Suggestion> &suggestion)
{
    return suggestion ? std::optional(suggestion->id) : std::nullopt;
}

// A held invite's act: the store's state change, while the store lasts.
QCoro::Task<bool> changeOf(QPointer<Partners> store, QString inviteId, InviteState wanted)
{
    // An invite may outlive the store; it then gets false, which it shows as a failed change.
    if (!store)
        co_return false;
    co_return co_await store->changeInvite(std::move(inviteId), wanted);
}

} // namespace

// A reply read whole before any of it is applied, so that a broken one changes nothing.
struct Partners::Document
{
    std::int64_t version = 0;
    PartnerSettings settings;
    std::optional<PartnerProfile> profile;
    std::optional<Suggestion> current;
    QList<PartnerPerson> saved;
    QList<PartnerPerson> excluded;
    Availability availability = Availability::Off;
    std::optional<QDateTime> nowUntil;
    std::optional<QDateTime> pausedUntil;
    QList<PlayInvite> invites;
    struct Offer
    {
        QString id;
        OfferState state = OfferState::Shown;
        QDateTime until;
        QStringList why;
        // Absent when the reply carries no team; apply() then falls back on the search it held for
        // the same offer.
        std::optional<TeamSnapshot> team;
    };
    std::optional<Offer> offer;
    QList<PartnerSnapshot::Request> asks;
    std::int64_t remaining = 3;
    std::int64_t limit = 3;
};

Partners::Partners(PartnerHooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
    // One shot: apply() and fail() decide after a request whether and when to ask again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Partners::poll);
}

Partners::~Partners() = default;

qint64 Partners::zoneMinutes(const QDateTime &at)
{
    // Whole minutes, toward zero: UTC-03:30 is -210.
    return at.offsetFromUtc() / 60;
}

QString Partners::inviteAction(InviteState wanted)
{
    switch (wanted) {
    case InviteState::Accepted:
        return QStringLiteral("accept");
    case InviteState::Declined:
        return QStringLiteral("decline");
    case InviteState::Cancelled:
        return QStringLiteral("cancel");
    default:
        return QStringLiteral("finish");
    }
}

OrderedJsonObject Partners::settingsBody() const
{
    OrderedJsonObject object;
    // The version the held values are based on; a 409 in answer is taken to mean they were changed
    // elsewhere, see fail().
    object.insert(QStringLiteral("version"), qint64(m_version));
    object.insert(QStringLiteral("receive"), m_settings.receive);
    object.insert(QStringLiteral("offers"), m_settings.offers);
    object.insert(QStringLiteral("show_me"), m_settings.showMe);
    object.insert(QStringLiteral("personalize"), m_settings.personalize);
    object.insert(QStringLiteral("reserve"), qint64(m_settings.reserve));
    object.insert(QStringLiteral("show_games"), m_settings.showGames);
    object.insert(QStringLiteral("show_hours"), m_settings.showHours);
    object.insert(QStringLiteral("show_week"), m_settings.showWeek);
    object.insert(QStringLiteral("show_reviews"), m_settings.showReviews);
    return object;
}

std::optional<std::chrono::seconds> Partners::pollDelay() const
{
    if (!m_timer.isActive())
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(m_timer.intervalAsDuration());
}

void Partners::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

// A local change only: the next document applied rebuilds m_myAsks from its requests.
void Partners::dropMyAsk(const QString &roomId)
{
    if (m_myAsks.remove(roomId))
        notify();
}

void Partners::sync(bool revoked)
{
    if (m_disposed)
        return;
    if (revoked) {
        m_suggestion.reset();
        m_pickedGame.reset();
        m_offer.reset();
        m_loading = true;
        // run() clears this as a new request starts, so it lasts only while a write is already on
        // its way. That reply may have been made before the revocation, so apply() leaves out its
        // suggestion and offer, and the read queued below brings the current ones.
        m_revoked = true;
        notify();
    }
    // Just a write sets m_running. A read in progress does not hold up a new one, which displaces
    // it by its sequence number.
    if (m_running) {
        m_syncAgain = true;
        return;
    }
    start(std::nullopt, {});
}

void Partners::reload()
{
    if (m_disposed)
        return;
    // Dropping these marks lets the server's settings replace values that were not saved.
    m_issue.reset();
    m_unsaved = false;
    m_issueHeld = false;
    m_loading = true;
    m_failed = false;
    notify();
    sync();
}

void Partners::pick(const QString &gameId)
{
    m_pickedGame = gameId;
    notify();
}

std::shared_ptr<HeldInvite> Partners::inviteIn(const QString &channelId) const
{
    return m_invites.value(channelId);
}

std::shared_ptr<HeldInvite> Partners::liveWith(const QString &playerId) const
{
    for (const std::shared_ptr<HeldInvite> &held : m_invites) {
        const PlayInvite &invite = held->invite();
        if (isActive(invite.state) && (invite.fromId == playerId || invite.toId == playerId))
            return held;
    }
    return nullptr;
}

bool Partners::isCurrent(const Suggestion &suggestion) const
{
    return m_suggestion && m_suggestion->id == suggestion.id;
}

QCoro::Task<QList<PartnerGame>> Partners::loadAllGames()
{
    if (!m_suggestion)
        co_return {};
    const QString id = m_suggestion->id;
    QPointer self(this);
    QList<PartnerGame> games = co_await m_hooks.allGames(id);
    // The caller gets the games it asked for in either case, but they are kept here only while the
    // same suggestion stands.
    if (!self || m_disposed || !m_suggestion || m_suggestion->id != id)
        co_return games;
    QSet<QString> own;
    for (const PartnerGame &game : m_suggestion->games)
        own.insert(game.gameId);
    m_moreGames.clear();
    for (const PartnerGame &game : games) {
        if (!own.contains(game.gameId))
            m_moreGames.append(game);
    }
    notify();
    co_return games;
}

OrderedJsonObject Partners::body(const QString &action, const std::optional<QString> &id) const
{
    OrderedJsonObject object;
    object.insert(QStringLiteral("action"), action);
    if (id)
        object.insert(QStringLiteral("id"), *id);
    return object;
}

void Partners::start(std::optional<OrderedJsonObject> body, QString action)
{
    // Built before action is moved into run(). The lambda refers to the parameters, so it has to
    // be called before start() returns.
    QString what = QStringLiteral("partners: ") + (action.isEmpty() ? QStringLiteral("read") : action);
    m_tasks.start([&] { return run(std::move(body), std::move(action)); }, std::move(what));
}

void Partners::save()
{
    if (m_disposed)
        return;
    // While a conflict stands nothing is sent, so values changed elsewhere are not written over;
    // reload() clears it.
    if (m_issue == SaveIssue::Conflict) {
        notify();
        return;
    }
    if (m_running) {
        // However many saves come during a write, one follows it, built from the settings as they
        // are by then.
        m_saveAgain = true;
        return;
    }
    OrderedJsonObject object = body(kSettings);
    object.insert(kSettings, settingsBody());
    start(std::move(object), kSettings);
}

QCoro::Task<bool> Partners::saveProfile(PartnerProfile profile)
{
    OrderedJsonObject object = body(kProfile);
    object.insert(kProfile, profile.toJson(m_version));
    return run(std::move(object), kProfile);
}

QCoro::Task<bool> Partners::invite(Suggestion suggestion, QString gameId, QString text)
{
    // The caller may hold an earlier suggestion than the one current now; inviting on it is
    // refused without a request.
    if (!isCurrent(suggestion))
        co_return false;
    OrderedJsonObject object = body(QStringLiteral("send"), suggestion.id);
    object.insert(QStringLiteral("game_id"), gameId);
    object.insert(QStringLiteral("text"), text);
    co_return co_await run(std::move(object), QStringLiteral("send"));
}

QCoro::Task<> Partners::decide(QString action)
{
    if (!m_suggestion || m_busy)
        co_return;
    if (action != QLatin1String("block")) {
        co_await run(body(action, m_suggestion->id), action);
        co_return;
    }
    m_busy = true;
    notify();
    QPointer self(this);
    // Kept and thrown again at the end, so that a failed block still clears the busy mark and
    // tells the listeners.
    std::exception_ptr failure;
    try {
        co_await m_hooks.block(m_suggestion->playerId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Takes the blocked player's suggestion away at once; a read is started, or queued behind a
    // write, for what comes next.
    if (!failure)
        sync(true);
    m_busy = false;
    notify();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> Partners::person(QString action, PartnerPerson person)
{
    return run(body(action, person.id), action);
}

void Partners::setAvailability(Availability availability)
{
    const QString action = QStringLiteral("availability");
    OrderedJsonObject object = body(action);
    object.insert(QStringLiteral("mode"), partnerName(availability));
    start(std::move(object), action);
}

QCoro::Task<bool> Partners::pause(QString action)
{
    if (!m_offer)
        co_return false;
    QPointer self(this);
    const bool done = co_await run(body(action, m_offer->id), action);
    if (done && self && !m_disposed && action == QLatin1String("hide"))
        co_await m_hooks.refreshTeams();
    co_return done;
}

QCoro::Task<bool> Partners::unpause()
{
    return run(body(QStringLiteral("unpause")), QStringLiteral("unpause"));
}

void Partners::like(const PartnerReview &review)
{
    if (review.mine)
        return;
    const QString action = review.liked ? QStringLiteral("unlike") : QStringLiteral("like");
    start(body(action, review.id), action);
}

QCoro::Task<bool> Partners::changeInvite(QString inviteId, InviteState wanted)
{
    const QString action = inviteAction(wanted);
    return run(body(action, inviteId), action);
}

// One request cycle. A write keeps other requests out until it ends, whereas a read can be
// displaced by a newer read or write and then stops without applying anything more. False covers a
// request refused at the start, a failed one and a displaced one alike.
QCoro::Task<bool> Partners::run(std::optional<OrderedJsonObject> body, QString action)
{
    if (m_disposed || m_running)
        co_return false;
    const quint64 seq = ++m_seq;
    m_revoked = false;
    const bool write = body.has_value();
    const bool settingsWrite = action == kSettings || action == kProfile;
    if (write) {
        m_running = true;
        m_busy = true;
        if (settingsWrite)
            m_issue = SaveIssue::Saving;
        notify();
    }
    QPointer self(this);
    // self is tested first, because the members may not be read once the store is gone.
    auto superseded = [&] { return !self || m_disposed || seq != m_seq; };

    std::exception_ptr failure;
    Invites previous;
    try {
        const JsonValue reply = co_await m_hooks.request(std::move(body));
        // finish() is not called on this way out: run() lets nothing else start during a write, so
        // in a live store only a read is displaced, and the newer request finishes for itself.
        if (superseded())
            co_return false;
        previous = apply(read(reply), action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (superseded())
        co_return false;
    if (failure) {
        // fail() comes first, since it may ask for the sync that finish() starts.
        fail(failure, action, settingsWrite);
        finish(write);
        co_return false;
    }

    // The conversations of invites that ended may have closed, and a new or accepted invite
    // opened one.
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        // An active invite that comes back cancelled, or is missing from the reply, gets its
        // conversation refreshed; one that had ended before, or kept its state, does not.
        if (!isActive(it.value()->invite().state))
            continue;
        const std::shared_ptr<HeldInvite> now = m_invites.value(it.key());
        if (now && now->invite().state == it.value()->invite().state)
            continue;
        co_await refreshConversation(it.key());
        if (superseded())
            co_return false;
    }
    if (action == QLatin1String("send") || action == QLatin1String("accept")) {
        co_await refreshConversation(std::nullopt);
        if (superseded())
            co_return false;
    }
    if (action == kSettings) {
        co_await m_hooks.refreshTeams();
        if (superseded())
            co_return false;
    }
    finish(write);
    co_return true;
}

QCoro::Task<> Partners::refreshConversation(std::optional<QString> channelId)
{
    // The document is applied by now: a conversation that fails to reload is that conversation's
    // own trouble, and the cycle stands.
    try {
        co_await m_hooks.refreshDM(std::move(channelId));
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "partners: conversation reload failed:" << error.what();
    }
}

Partners::Document Partners::read(const JsonValue &reply) const
{
    const PartnerSnapshot snapshot(reply, m_hooks.user);
    Document document;
    const JsonValue settings = snapshot.settings();
    document.version = settings["version"].integer();
    document.settings = PartnerSettings{
        .receive = flagOf(settings, "receive"),
        .offers = flagOf(settings, "offers"),
        .showMe = flagOf(settings, "show_me"),
        .personalize = flagOf(settings, "personalize"),
        .showGames = flagOf(settings, "show_games"),
        .showHours = flagOf(settings, "show_hours"),
        .showWeek = flagOf(settings, "show_week"),
        .showReviews = flagOf(settings, "show_reviews"),
        .reserve = settings["reserve"].integer(),
    };
    if (const JsonValue profile = reply["profile"]; profile.isObject())
        document.profile = PartnerProfile::fromJson(profile);
    document.current = snapshot.current();
    document.saved = model::list<PartnerPerson>(reply["saved"]);
    document.excluded = model::list<PartnerPerson>(reply["excluded"]);
    if (const JsonValue availability = reply["availability"]; !availability.isNull()) {
        try {
            document.availability = partnerValue<Availability>(availability);
        } catch (const UnknownName &unknown) {
            // A mode this client does not know reads as none it would show.
            qDebug().noquote() << "partners: availability" << unknown.what();
        }
    }
    document.nowUntil = snapshot.until();
    document.pausedUntil = snapshot.pausedUntil();
    for (const PlayInvite &invite : snapshot.invites())
        document.invites.append(invite);
    if (const JsonValue offer = reply["offer"]; offer.isObject()) {
        // Just an unknown state name is forgiven, at the cost of the offer; other errors leave
        // read() and reject the whole document.
        try {
            document.offer = Document::Offer{
                .id = offer["id"].text(),
                .state = partnerValue<OfferState>(offer["state"]),
                .until = model::time(offer["until"]).toLocalTime(),
                .why = PartnerSnapshot::strings(offer, "why"),
                .team = snapshot.team(),
            };
        } catch (const UnknownName &unknown) {
            qDebug().noquote() << "partners: left out the offer:" << unknown.what();
        }
    }
    for (const PartnerSnapshot::Request &ask : snapshot.requests())
        document.asks.append(ask);
    document.remaining = reply["remaining"].integerOr(3);
    document.limit = reply["limit"].integerOr(3);
    return document;
}

Partners::Invites Partners::apply(Document document, const QString &action)
{
    // Settings and profile: not over the user's values while a save waits or after a settings
    // write failed; after a refusal for a change made elsewhere, the server's values show.
    const bool settingsWrite = action == kSettings || action == kProfile;
    if (settingsWrite || !m_saveAgain) {
        if (settingsWrite || !m_unsaved) {
            // Say a settings write sent version 4 and the user flips another switch meanwhile, so
            // m_saveAgain is set. The reply brings version 5: m_version becomes 5, m_settings
            // keeps the switch, and finish() sends it as a change to version 5.
            m_version = document.version;
            if (!m_saveAgain && (action == kSettings || !m_unsaved))
                m_settings = document.settings;
        }
        if (document.profile)
            m_profile = std::move(*document.profile);
        if (settingsWrite)
            m_issueHeld = false;
        if (action == kSettings)
            m_unsaved = false;
        // A conflict, and a failure marked as held, outlast the replies of ordinary reads.
        if (m_issue != SaveIssue::Conflict && !m_issueHeld)
            m_issue.reset();
    }
    m_failed = false;
    m_loading = false;

    const std::optional<QString> was = idOf(m_suggestion);
    m_suggestion = m_revoked ? std::nullopt : std::move(document.current);
    if (idOf(m_suggestion) != was)
        m_moreGames.clear();
    auto holds = [&](const QList<PartnerGame> &games) {
        return std::any_of(games.cbegin(), games.cend(),
                           [&](const PartnerGame &game) { return game.gameId == m_pickedGame; });
    };
    // A pick survives a poll as long as the same suggestion stands and one of its two lists still
    // has the game; otherwise the suggestion's first game is picked, or none if it has no games.
    const bool keepPick = idOf(m_suggestion) == was && m_pickedGame && m_suggestion
                          && (holds(m_suggestion->games) || holds(m_moreGames));
    if (!keepPick) {
        m_pickedGame = m_suggestion && !m_suggestion->games.isEmpty()
                           ? std::optional(m_suggestion->games.first().gameId)
                           : std::nullopt;
    }

    m_saved = std::move(document.saved);
    m_excluded = std::move(document.excluded);
    m_availability = document.availability;
    m_nowUntil = document.nowUntil;
    m_pausedUntil = document.pausedUntil;

    // Handed back to run(), which compares the states; this also keeps the old invites alive until
    // then.
    Invites previous = std::exchange(m_invites, {});
    QPointer self(this);
    for (PlayInvite &invite : document.invites) {
        // Both ids are taken before the invite is moved from. The act holds a QPointer, not the
        // store itself, since the shared invite may be held longer than the store lives.
        const QString inviteId = invite.id;
        const QString channelId = invite.channelId;
        auto act = [self, inviteId](InviteState wanted) { return changeOf(self, inviteId, wanted); };
        auto held = std::make_shared<HeldInvite>(std::move(invite), std::move(act));
        connect(held.get(), &HeldInvite::changed, this, &Partners::notify);
        // Keyed by conversation: a second invite in the same one takes the place of the first.
        m_invites.insert(channelId, std::move(held));
    }

    std::optional<TeamOffer> previousOffer = std::exchange(m_offer, std::nullopt);
    if (document.offer && !m_revoked) {
        Document::Offer &offer = *document.offer;
        std::shared_ptr<GameSearch> search;
        // With neither a team in the reply nor a search held for the same offer, the offer is left
        // out. So m_offer has a search whenever it is set, which the collecting of game ids below
        // relies on.
        if (offer.team)
            search = m_hooks.team(*offer.team);
        else if (previousOffer && previousOffer->id == offer.id)
            search = previousOffer->search;
        if (search) {
            // The search may be one held from before, when its members were known, so without
            // access it is emptied in place.
            if (offer.state == OfferState::NoAccess) {
                search->names.clear();
                search->roster.clear();
                search->stores.clear();
                search->leaderId.clear();
                search->hideMembers = true;
                offer.why.clear();
            }
            m_offer = TeamOffer{.id = offer.id, .search = std::move(search), .until = offer.until,
                                .why = std::move(offer.why), .state = offer.state};
        }
    }

    m_askNames.clear();
    m_roomAsks.clear();
    m_myAsks.clear();
    for (PartnerSnapshot::Request &ask : document.asks) {
        m_askNames.insert(ask.player, ask.name);
        if (ask.player == m_hooks.user)
            m_myAsks.insert(ask.room, ask.ask);
        else
            m_roomAsks[ask.room].insert(ask.player, ask.ask);
    }
    m_remaining = document.remaining;
    m_limit = document.limit;

    m_timer.stop();
    if (wantsPoll()) {
        std::chrono::seconds delay = kPollAtMost;
        if (m_offer && m_offer->state == OfferState::Shown) {
            const qint64 ms = m_hooks.now().msecsTo(m_offer->until);
            // Rounded down plus one, so the read comes just after the offer ends: 42500 ms left
            // gives 43 s, and an offer already over gives 1 s. The clamp can shorten this to
            // kPollAtMost.
            delay = std::chrono::seconds(std::max<qint64>(ms, 0) / 1000 + 1);
        }
        m_timer.start(std::clamp(delay, std::chrono::seconds(1), kPollAtMost));
    }
    notify();

    QSet<QString> games;
    if (m_suggestion) {
        for (const PartnerGame &game : m_suggestion->games)
            games.insert(game.gameId);
    }
    for (const std::shared_ptr<HeldInvite> &held : std::as_const(m_invites))
        games.insert(held->invite().gameId);
    if (m_offer)
        games.insert(m_offer->search->gameId);
    if (!games.isEmpty()) {
        // The set drops games named twice; sorting gives the same games the same list, as a QSet
        // has no fixed order.
        QStringList ids(games.cbegin(), games.cend());
        ids.sort();
        m_tasks.start([&] { return m_hooks.cards(std::move(ids)); },
                      QStringLiteral("partners: game cards"));
    }
    return previous;
}

// Judges the members as they stand, so apply() calls it after laying down the new document and
// fail() before it clears the suggestion.
bool Partners::wantsPoll() const
{
    if (m_settings.offers && m_availability != Availability::Off)
        return true;
    if (m_suggestion)
        return true;
    return std::any_of(m_invites.cbegin(), m_invites.cend(), [](const auto &held) {
        return isActive(held->invite().state);
    });
}

void Partners::fail(const std::exception_ptr &error, const QString &action, bool settingsWrite)
{
    // Stays empty when no refusal came from the server; if the reply was not malformed either, the
    // failure is taken for being offline.
    std::optional<int> status;
    bool malformed = false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &refusal) {
        status = refusal.status();
    } catch (const FormatError &broken) {
        malformed = true;
        qDebug().noquote() << "partners: unreadable reply:" << broken.what();
    } catch (const std::exception &other) {
        qDebug().noquote() << "partners:" << (action.isEmpty() ? QStringLiteral("read") : action)
                           << "failed:" << other.what();
    } catch (...) {
    }
    // A failed poll must not end the polling the last document asked for.
    const bool polled = wantsPoll();
    m_loading = false;
    if (action.isEmpty()) {
        if (!m_issue && !status && !malformed)
            m_issue = SaveIssue::Offline;
        m_failed = true;
        m_suggestion.reset();
        m_offer.reset();
    } else if (settingsWrite) {
        if (status == 409) {
            m_issue = SaveIssue::Conflict;
            // The settings were changed elsewhere: the server's show next.
            m_syncAgain = true;
        } else {
            m_issue = status || malformed ? SaveIssue::Failed : SaveIssue::Offline;
            // Keeps the failure in view through later reads, until a settings or profile write
            // succeeds or reload() is called.
            m_issueHeld = true;
            // Only settings need shielding from later reads; a failed profile write leaves
            // m_unsaved as it was.
            if (action == kSettings)
                m_unsaved = true;
        }
        // finish() takes a waiting save before a waiting read, so one left here would hold back
        // the read that a conflict asks for.
        m_saveAgain = false;
    } else if (action == QLatin1String("skip") || action == QLatin1String("exclude")
               || action == QLatin1String("save")) {
        m_failed = true;
        m_suggestion.reset();
        m_offer.reset();
    } else if (status && *status < 500) {
        // A refusal such as 404 suggests that the held document is out of date, so it is read
        // again; a 503 or a lost connection leaves it as it is.
        m_syncAgain = true;
    }
    // A poll gets here with its single shot spent; a failed write may find the timer still running
    // and leaves it.
    if (polled && !m_timer.isActive())
        m_timer.start(kPollAtMost);
}

void Partners::finish(bool write)
{
    if (write) {
        // Cleared before anything is started, or save() and sync() would only queue themselves
        // again.
        m_running = false;
        m_busy = false;
    }
    notify();
    if (m_saveAgain) {
        m_saveAgain = false;
        save();
    } else if (m_syncAgain) {
        m_syncAgain = false;
        sync();
    }
}

void Partners::poll()
{
    sync();
}

void Partners::dispose()
{
    if (m_disposed)
        return;
    // Set before the tasks are cancelled, so a coroutine that resumes during the cancelling finds
    // itself superseded and applies nothing.
    m_disposed = true;
    m_timer.stop();
    m_tasks.cancelAll();
}

} // namespace tarvolin
