// The main screen of a signed-in account. It owns, for the life of that account, the gateway
// connection, the store and the voice engine: it makes them in order at start, wires them, opens
// the gateway, starts the push hook and the release and notes checks, lays the window out by
// width, and undoes all of it in order when it goes.
#pragma once

#include "api/task_scope.h"
#include "ui/alerts/alert_host.h"
#include "ui/common/one_open.h"
#include "ui/shell/shell_seams.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Api;
class Gateway;
class Preferences;
class Session;
class MessagePopupStack;
class MessagePopups;
class RingCard;
class ShellAlerts;
class ShellBody;
class ShellActions;
class ShellDrawer;
class Sounds;
class Workspace;

class Shell : public QWidget, public AlertHost
{
    Q_OBJECT

public:
    // The session holds the account and the api its token. Everything starts here.
    Shell(Session &session, Preferences &preferences, ShellSeams seams = {},
          QWidget *parent = nullptr);
    ~Shell() override;

    const QString &accountId() const { return m_accountId; }
    Gateway &gateway() const { return *m_gateway; }
    Workspace &workspace() const { return *m_ws; }
    // None when the app runs without voice.
    VoiceEngine *voice() const { return m_voice.get(); }
    Sounds &sounds() const { return *m_sounds; }
    MessagePopups &popups() const { return *m_popups; }
    ShellAlerts &alerts() const { return *m_alerts; }
    MessagePopupStack &popupStack() const { return *m_popupStack; }

    // The width bands of the width given to the shell.
    bool isNarrow() const override;
    bool isWide() const;
    bool membersShown() const { return m_membersShown; }
    bool channelOpened() const override { return m_channelOpened; }
    QWidget *noticeWindow() const override { return window(); }
    ShellBody &body() const { return *m_body; }
    ShellDrawer &drawer() const { return *m_drawer; }
    // The updater of the release on offer; none when nothing newer is out or the offer went.
    Updater *updateOffer() const { return m_updateOffer; }
    const std::optional<VersionNotes> &notes() const { return m_notes; }
    // What the panes open of other screens, each entry with whether its screen is there.
    ShellActions &actions() const { return *m_actions; }

    // Navigation of the shell: the store first, then the narrow layout's flag.
    void openHome();
    void openGuild(const QString &id);
    // A sidebar or page opened something: on narrow windows the content pane comes forward.
    void opened();
    // A channel's or conversation's place, wherever it is.
    void openChannelOf(const QString &channelId) override;
    // Back from the content pane to the sidebar on narrow windows.
    void back();
    void toggleMembers();
    void toggleRoomChat();
    // Shows the account settings over the window, on the page titled `page` when given.
    void openSettings(const std::optional<QString> &page = std::nullopt);
    // The settings on the Voice page, as the voice room's and call strip's settings buttons open them.
    void openVoiceSettings();
    // Shows the add-server dialog, on its join form when `join`.
    void addServer(bool join = false);
    // Answers a ringing call: stops the ring, joins its channel and opens it.
    void answer(const QString &channelId);
    // Opens what a tapped push notification points to, once the store has READY.
    void openFromPush(const QString &channelId, const QString &action);
    // Runs `action` now if the store has READY, else at its first notification after READY;
    // never once the shell is gone.
    void whenReady(std::function<void()> action);

Q_SIGNALS:
    // Control+K or Meta+K: the quick switcher is asked for.
    void switcherAsked();
    // Control+F or Meta+F with a channel open: message search is asked for.
    void searchAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void startChecks();
    // The store's team sessions join a team's room through the voice engine and leave a team
    // when the user leaves its room.
    void wireTeams();
    void dispose();
    void arrange();
    // The ring card of the call that rings now, made again when another one rings.
    void refreshRing();
    void arrangeLayers();
    // The floating cards, top to bottom: what's new (while no update is offered and no call
    // rings), then the update offer, the team offer, the after-game question, then the message popups.
    void refreshCards();
    // Whether the team offer stands among the floating cards.
    bool offersFloat() const;
    void addCard(QWidget *card, const QString &name);
    void showCards();
    bool onKey(QKeyEvent *event);

    Session &m_session;
    Preferences &m_preferences;
    const ShellSeams m_seams;
    const QString m_accountId;

    // Made once at start: the gateway, the store, the sounds, then the engine; disposed engine
    // first. The store is destroyed before the engine, whose rooms it may ask for until then,
    // and the engine before the sounds it plays.
    std::unique_ptr<Gateway> m_gateway;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<VoiceEngine> m_voice;
    std::unique_ptr<Workspace> m_ws;
    // The alerts go before the sounds and popups they use.
    std::unique_ptr<MessagePopups> m_popups;
    std::unique_ptr<ShellAlerts> m_alerts;

    QMetaObject::Connection m_signedOut;
    QMetaObject::Connection m_storeChanges;
    QMetaObject::Connection m_voiceChanges;
    std::optional<QString> m_voiceRoom;   // the room the engine was last in, for leaving a team
    Push::Stop m_pushStop;

    bool m_membersShown = true;
    bool m_channelOpened = false;
    bool m_disposed = false;
    QPointer<Updater> m_updateOffer;
    std::optional<VersionNotes> m_notes;
    std::unique_ptr<ShellActions> m_actions;
    OneOpen m_searchOpen;

    ShellBody *m_body;
    ShellDrawer *m_drawer;
    QWidget *m_cards;   // the column of floating cards at the top right
    QList<QPointer<QWidget>> m_cardsShown;
    MessagePopupStack *m_popupStack;   // the last of the column
    QPointer<RingCard> m_ring;   // the incoming call's card at the top centre
    std::optional<QString> m_ringFor;
    TaskScope m_tasks;
};

} // namespace tarvolin
