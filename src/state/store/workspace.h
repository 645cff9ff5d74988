// The one store of a signed-in account: a small root that owns one sub-store per concern (the
// account, the user's place, servers, people, conversations, messages and calls) and two command
// objects (server administration, profile writes), and hands each gateway event to the sub-store
// it concerns. Coarse screens rebuild on changed(); lists follow the sub-stores' own signals.
// The sub-stores are only declared here, so that a change to one rebuilds only its users: include
// the header of each one used.
#pragma once

#include "api/gateway.h"
#include "api/models/channel.h"
#include "api/task_scope.h"
#include "state/store/workspace_services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolin {

class Account;
class Api;
class Calls;
class Conversations;
class GameData;
class GameStore;
class GameWatch;
class GameFeedback;
class Klipy;
class Messages;
class Partners;
class People;
class Place;
class Preferences;
class ProfileWrites;
class ServerAdmin;
class Servers;
class Teams;
struct Me;
struct ReadySnapshot;

// The store's own timers; tests shorten them.
struct WorkspaceTiming
{
    std::chrono::milliseconds ring = std::chrono::seconds(30);      // an unanswered call rings
    std::chrono::milliseconds typing = std::chrono::seconds(8);     // a typing notice shows
    std::chrono::milliseconds sessions = std::chrono::milliseconds(100);   // team changes settle
    std::chrono::milliseconds shared = std::chrono::seconds(30);    // what is shared with a person
    std::chrono::milliseconds drafts = std::chrono::milliseconds(500);     // edits settle, then stored
};

class Workspace : public QObject
{
    Q_OBJECT

public:
    // Holds notifications back until the outermost change ends, then sends at most one.
    class Batch
    {
    public:
        explicit Batch(Workspace &store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Workspace &m_store;
    };

    // Keeps the api, gateway and preferences, which outlive the store, and listens to the gateway
    // and the preferences. Nothing is requested before READY. A service not given does nothing.
    Workspace(Api &api, Gateway &gateway, Me me, Preferences &preferences,
              WorkspaceTiming timing = {}, WorkspaceServices services = {},
              QObject *parent = nullptr);
    ~Workspace() override;

    // Stops the timers and the services and ends every notification for good.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // Emits changed() unless disposed; inside one change, once at its end.
    void notifyListeners();
    // True from the first READY on.
    bool loaded() const { return m_loaded; }

    Account &account() { return *m_account; }
    const Account &account() const { return *m_account; }
    Place &place() { return *m_place; }
    const Place &place() const { return *m_place; }
    Servers &servers() { return *m_servers; }
    const Servers &servers() const { return *m_servers; }
    People &people() { return *m_people; }
    const People &people() const { return *m_people; }
    Conversations &conversations() { return *m_conversations; }
    const Conversations &conversations() const { return *m_conversations; }
    Messages &messages() { return *m_messages; }
    const Messages &messages() const { return *m_messages; }
    Calls &calls() { return *m_calls; }
    const Calls &calls() const { return *m_calls; }
    ServerAdmin &admin() { return *m_admin; }
    // The team sessions: every team search, the teams of the voice rooms, the team room.
    Teams &teams() { return *m_teams; }
    const Teams &teams() const { return *m_teams; }
    ProfileWrites &profile() { return *m_profile; }

    // What the store asks of the voice engine, the shell and the game, team, partner and GIF
    // features; never null.
    const WorkspaceServices &services() const { return m_services; }

    // The game members: the catalog and the running-game watch (each made on first use and
    // disposed with the store) and the game commands.
    GameStore &gameStore() { return *m_games; }
    GameData &catalog();
    GameWatch &games();
    // The partner store and the after-game ratings, each made on first use and disposed with
    // the store; null until made.
    Partners &partners();
    Partners *madePartners() const { return m_partners.get(); }
    GameFeedback &feedback();
    GameFeedback *madeFeedback() const { return m_feedback.get(); }
    // The GIF client, made on first use while READY gave a key; null without one or once
    // disposed. Another key or none drops it.
    Klipy *gifs();

    // Any channel the store knows: the team room, an isolated team search's room, a
    // conversation's or a server's.
    std::optional<Channel> channelById(const QString &id) const;
    // A channel the store holds: the team room, a conversation's or a server's.
    const Channel *heldChannel(const QString &id) const;
    Channel *heldChannel(const QString &id);

    Api &api() const { return m_api; }
    Gateway &gateway() const { return m_gateway; }
    Preferences &preferences() const { return m_preferences; }
    const WorkspaceTiming &timing() const { return m_timing; }
    // Work that lasts as long as the store, whoever starts it (a send outlives its composer);
    // cancelled at dispose().
    TaskScope &tasks() { return m_tasks; }

Q_SIGNALS:
    // Something a coarse screen shows changed. Typing, presences, reactions, voice states and
    // sound plays are told only by their sub-store's signals (a call's ring also here).
    void changed();
    // The gateway's connection status changed; read it from the gateway.
    void gatewayStatusChanged();
    // A setting of the preferences changed.
    void preferencesChanged();

private:
    // Events: the dispatcher and the handlers that span sub-stores.
    void on(const GatewayEvent &event);
    void onInviteChanged(const JsonValue &d);
    void onPartnerChanged(const JsonValue &d);
    void onPartnerRevoked(const JsonValue &d);
    void onGamePickStarted(const JsonValue &d);
    void onSessionChanged(const JsonValue &d);
    void onCatalogArrived(const JsonValue &d);
    void onReady(const JsonValue &d);
    void onRelationshipUpdate(const JsonValue &d);
    void onPrivateChannelDelete(const JsonValue &d);
    void onPresenceUpdate(const JsonValue &d);
    void onSessionsSettled();
    void applyReady(ReadySnapshot snapshot);
    // Makes the game members; the store's own watch serves when no other was given.
    void makeGames();

    Api &m_api;
    Gateway &m_gateway;
    Preferences &m_preferences;
    const WorkspaceTiming m_timing;
    WorkspaceServices m_services;
    QMetaObject::Connection m_sub;
    QMetaObject::Connection m_statusSub;
    QMetaObject::Connection m_preferencesSub;
    QTimer m_sessionTimer;
    TaskScope m_tasks;

    bool m_loaded = false;
    bool m_disposed = false;
    int m_batchDepth = 0;
    bool m_batchNotified = false;

    // Made in this order; each may reach those made before it through the root.
    std::unique_ptr<Account> m_account;
    std::unique_ptr<Servers> m_servers;
    std::unique_ptr<People> m_people;
    std::unique_ptr<Conversations> m_conversations;
    std::unique_ptr<Place> m_place;
    std::unique_ptr<Messages> m_messages;
    std::unique_ptr<Calls> m_calls;
    std::unique_ptr<ServerAdmin> m_admin;
    std::unique_ptr<ProfileWrites> m_profile;
    std::unique_ptr<GameStore> m_games;
    std::unique_ptr<Partners> m_partners;
    std::unique_ptr<GameFeedback> m_feedback;
    std::unique_ptr<Klipy> m_gifs;
    std::unique_ptr<Teams> m_teams;
};

} // namespace tarvolin
