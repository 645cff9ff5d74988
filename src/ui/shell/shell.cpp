/*
 * Owns what a signed-in window runs on: gateway, store, sounds, popups and, when supplied, a voice
 * engine, with the widgets that show them. Changes in the store, the voice phase, the popups or
 * the size all lead to arrange(), which refreshes the body, the ring card and the floating cards
 * and then places the layers. Navigation methods change the place or a flag and call it as well.
 * Background checks are coroutines that test whether the shell still stands before they touch it.
 * Teardown goes through dispose(), which runs once and silences the incoming signals before it
 * stops the parts.
 */
#include "ui/shell/shell.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/partners/partners.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "state/store/settings_hook.h"
#include "state/teams/team_finder.h"
#include "state/teams/teams.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/workspace.h"
#include "ui/alerts/alerts_metrics.h"
#include "ui/alerts/floating_card.h"
#include "ui/alerts/message_popup_stack.h"
#include "ui/alerts/message_popups.h"
#include "ui/alerts/shell_alerts.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/width_bands.h"
#include "ui/members/members_panel.h"
#include "ui/partner_events/offer_card.h"
#include "ui/profiles/dm_profile.h"
#include "ui/search/search_view.h"
#include "state/partners/game_feedback.h"
#include "ui/partner_feedback/played_prompt.h"
#include "ui/partner_feedback/ratings.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partner_settings/partner_pages.h"
#include "ui/settings/account_settings.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/add_server_dialog.h"
#include "ui/shell/pane_rules.h"
#include "ui/shell/shell_actions.h"
#include "ui/shell/shell_body.h"
#include "ui/shell/shell_drawer.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/shell_shortcuts.h"
#include "ui/shell/team_naming.h"
#include "ui/teams/find_teams_page.h"
#include "ui/teams/join_team.h"
#include "ui/update/update_card.h"
#include "ui/update/updated_card.h"
#include "ui/update/whats_new.h"
#include "ui/voice_settings/voice_settings_pages.h"
#include "ui/voice/ring_card.h"
#include "ui/voice/voice_metrics.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <utility>

namespace tarvolin {

using namespace shell_metrics;

namespace {

// The voice engine's rooms as the store asks for them; none while the shell has no engine.
class EngineRooms : public RoomDirectory
{
public:
    // Takes the owning pointer by reference, not the engine itself, because the store gets this
    // object in start() before the engine is made. Each call then sees whatever the pointer holds
    // at that moment.
    explicit EngineRooms(const std::unique_ptr<VoiceEngine> &voice) : m_voice(voice) {}

    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        return m_voice ? m_voice->remoteAccountsIn(channelId) : std::nullopt;
    }

private:
    const std::unique_ptr<VoiceEngine> &m_voice;
};

// The store's room-game notices, told to the shell's alerts once they exist.
class AlertsRoomGames : public RoomGameNotice
{
public:
    // The same late lookup as in EngineRooms: the store is made in start(), the alerts only at the
    // end of the shell's constructor, and a notice in between is dropped.
    explicit AlertsRoomGames(const std::unique_ptr<ShellAlerts> &alerts) : m_alerts(alerts) {}

    void onRoomGame(const QString &channelId, const QString &actorId,
                    const std::optional<QString> &gameId, const QString &id) override
    {
        if (m_alerts)
            m_alerts->roomGame(channelId, actorId, gameId, id);
    }

private:
    const std::unique_ptr<ShellAlerts> &m_alerts;
};

// Starts the push hook; the stop callback is kept by a shell still shown and called at once
// when the shell went meanwhile.
QCoro::Task<> startPush(QPointer<Shell> self, std::shared_ptr<PushHook> hook, Api *api,
                        std::function<void(Push::Stop)> keep)
{
    Push::Open open = [self](QString channelId, QString action) {
        if (self)
            self->openFromPush(channelId, action);
    };
    // The shell can be deleted during this wait. What follows must therefore test self before
    // calling keep, whose closure holds a bare pointer to the shell.
    Push::Stop stop = co_await hook->start(api, std::move(open));
    if (!self) {
        if (stop)
            stop();
        co_return;
    }
    keep(std::move(stop));
}

} // namespace

Shell::Shell(Session &session, Preferences &preferences, ShellSeams seams, QWidget *parent)
    : QWidget(parent), m_session(session), m_preferences(preferences),
      m_seams(std::move(seams)), m_accountId(session.me() ? session.me()->id : QString())
{
    setFocusPolicy(Qt::StrongFocus);
    // Comes first because it makes the store, sounds, popups and voice engine that the lines below
    // dereference.
    start();
    m_actions = std::make_unique<ShellActions>(*this);
    m_body = new ShellBody(*this, this);
    m_cards = new QWidget(this);
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(QMargins());
    // Each card keeps room beside and below it for its shadow; below, the room is the gap
    // between cards (see showCards).
    cards->setSpacing(0);
    cards->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_popupStack = new MessagePopupStack(*m_popups, m_cards);
    cards->addWidget(m_popupStack, 0, Qt::AlignRight);
    connect(m_popups.get(), &MessagePopups::changed, this, &Shell::arrange);
    m_cards->hide();   // until a card stands in it
    m_drawer = new ShellDrawer(this);
    m_drawer->setMembersMaker([this](QWidget *host) { return new MembersPanel(*m_ws, *m_actions, host); });
    m_drawer->setProfileMaker([this](QWidget *host) { return new DmProfile(*m_ws, host, m_actions.get()); });
    // The quick switcher, from Control+K as from the home sidebar.
    connect(this, &Shell::switcherAsked, this, [this] { m_actions->openSwitcher(this); });
    // Made last, since it takes nearly everything built so far; the engine pointer it gets is null
    // when there is no voice.
    m_alerts = std::make_unique<ShellAlerts>(*this, *m_ws, m_voice.get(), *m_sounds, *m_popups, *m_actions);
    // Pointer activity and the two keys are seen wherever they land inside the shell.
    qApp->installEventFilter(this);
    arrange();
    startChecks();
}

Shell::~Shell()
{
    // Stops the parts while all members still exist, before C++ destroys them one by one.
    dispose();
    // The ring card stands over the window, outside the shell, and shows the shell's store.
    delete m_ring.data();
}

void Shell::start()
{
    Api &api = m_session.api();
    m_gateway = std::make_unique<Gateway>(api.gateway(), api.token().value_or(QString()));

    WorkspaceServices services;
    // m_voice is still empty here, and so is m_alerts two services further down; the adapters look
    // into them only when called.
    services.rooms = std::make_unique<EngineRooms>(m_voice);
    services.catalog = std::make_unique<TeamNaming>();
    services.host = m_seams.host;
    services.roomGames = std::make_unique<AlertsRoomGames>(m_alerts);
    m_ws = std::make_unique<Workspace>(api, *m_gateway, m_session.me().value_or(Me{}),
                                       m_preferences, WorkspaceTiming{}, std::move(services));
    SettingsHook::set(*m_ws, [this](const QString &page) {
        // Settings already open (what asked was opened from them) turn to the page.
        for (SettingsDialog *open : window()->findChildren<SettingsDialog *>()) {
            // A dialog that was closed may still be a child of the window until it is deleted, so
            // hidden ones are passed over.
            if (open->isVisible()) {
                open->frame().go(page);
                return;
            }
        }
        openSettings(page);
    });

    static SilentClips silence;
    m_sounds = std::make_unique<Sounds>(m_preferences, m_seams.clips ? *m_seams.clips : silence);
    // Without this seam m_voice stays null for the shell's whole life, which is why its users test
    // it first.
    if (m_seams.voice)
        m_voice = m_seams.voice->make(api, *m_gateway, m_preferences, *m_sounds);
    m_popups = std::make_unique<MessagePopups>();

    // A close with 4004 means the token is no longer good: the session ends, and with it the
    // shell.
    m_signedOut = connect(m_gateway.get(), &Gateway::statusChanged, this,
                          [this](GatewayStatus status) {
                              if (status == GatewayStatus::SignedOut)
                                  detach(m_session.expired(), QStringLiteral("shell: expired"));
                          });

    wireTeams();
    // The connection is kept, like the two beside it, so that dispose() can cut it while the shell
    // still exists as an object.
    m_storeChanges = connect(m_ws.get(), &Workspace::changed, this, &Shell::arrange);
    if (m_voice)
        m_voiceChanges = connect(m_voice.get(), &VoiceEngine::phaseChanged, this, &Shell::arrange);
    connect(this, &Shell::searchAsked, this, [this] {
        m_searchOpen.run([this] { return openSearch(this, *m_ws, std::nullopt); },
                         QStringLiteral("shell: search"));
    });

    // Opened after the handlers are connected, so that no status or store change it causes goes
    // unheard.
    m_gateway->open();
}

// Ties teams to voice in both directions: the teams can ask for a room to be joined, and leaving a
// room's voice also leaves its team.
void Shell::wireTeams()
{
    if (!m_voice)
        return;
    m_ws->teams().setHooks({.joinVoice = [this](const Channel &room) {
        if (m_voice)
            m_voice->startJoin(room.id);
    }});
    connect(m_voice.get(), &VoiceEngine::phaseChanged, this, [this] {
        const std::optional<QString> now = m_voice->channelId();
        // Swaps in the current room and gets the previous one. Moving from A to B gives left = A
        // and now = B, so A is left; a phase change within A gives A twice and does nothing; a
        // first join has no previous room.
        const std::optional<QString> left = std::exchange(m_voiceRoom, now);
        if (left && left != now) {
            m_tasks.start([this, room = *left] { return m_ws->teams().leaveTeamVoice(room); },
                          QStringLiteral("shell: leave team"));
        }
    });
}

// Starts up to three background tasks, one for each seam that was supplied. Each may finish long
// after this method has returned, or after the shell has gone.
void Shell::startChecks()
{
    Api &api = m_session.api();
    QPointer self(this);
    if (m_seams.push) {
        m_tasks.start(
            [&] {
                // The closure may hold this because startPush calls it only after finding self
                // alive.
                return startPush(self, m_seams.push, &api,
                                 [this](Push::Stop stop) { m_pushStop = std::move(stop); });
            },
            QStringLiteral("shell: push hook"));
    }
    if (m_seams.release) {
        // Captures nothing and takes all it needs as parameters. A coroutine's parameters are kept
        // in its frame, whereas a lambda's captures live in the lambda object, which is gone once
        // this block ends.
        auto check = [](QPointer<Shell> shell, std::shared_ptr<NewerReleaseCheck> release,
                        QUrl base) -> QCoro::Task<> {
            const std::optional<Release> newer = co_await release->newerRelease(base);
            // A disposed shell can still exist as a widget, so the pointer test alone isn't
            // enough: arranging would then work on a stopped store.
            if (!shell || shell->m_disposed || !newer)
                co_return;
            // Only a pointer is kept; the shell doesn't own the updater, and dismissing the card
            // merely clears it.
            shell->m_updateOffer = &Updater::of(*newer);
            shell->arrange();
        };
        m_tasks.start([&] { return check(self, m_seams.release, api.base()); },
                      QStringLiteral("shell: release check"));
    }
    if (m_seams.notes) {
        auto check = [](QPointer<Shell> shell, std::shared_ptr<NotesCheck> notes, QUrl base,
                        Preferences *preferences) -> QCoro::Task<> {
            std::optional<VersionNotes> due = co_await notes->notesToShow(base, *preferences);
            if (!shell || shell->m_disposed || !due)
                co_return;
            // Holding the notes is all that is needed here; refreshCards() decides when their card
            // may show.
            shell->m_notes = std::move(due);
            shell->arrange();
        };
        m_tasks.start([&] { return check(self, m_seams.notes, api.base(), &m_preferences); },
                      QStringLiteral("shell: notes check"));
    }
}

void Shell::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is stopped, so that an arrange() or a whenReady() action set off by the
    // teardown itself returns at once.
    m_disposed = true;
    qApp->removeEventFilter(this);
    disconnect(m_signedOut);
    disconnect(m_storeChanges);
    disconnect(m_voiceChanges);
    // The exchange empties the member before the call, so the stop callback can't run twice. If
    // push is still starting, the member is empty and there is nothing to call.
    if (Push::Stop stop = std::exchange(m_pushStop, {}))
        stop();
    // No alert, ring or popup outlives the shell.
    if (m_alerts)
        m_alerts->dispose();
    m_popups->dispose();
    if (m_voice)
        m_voice->dispose();
    m_sounds->dispose();
    m_ws->dispose();
    // Closed last, because the store and the voice engine were both built on this gateway and are
    // disposed above.
    m_gateway->close();
}

bool Shell::isNarrow() const
{
    return width_bands::isNarrow(width());
}

bool Shell::isWide() const
{
    return width_bands::isWide(width());
}

// The one place that brings the widgets in line with the state. It runs on every store change and
// resize, so its steps compare before they rebuild. The constructor's start() can trigger it
// before the body exists, hence the test on m_body.
void Shell::arrange()
{
    if (m_disposed || !m_body)
        return;
    const bool narrow = isNarrow();
    const bool wide = isWide();
    m_body->refresh(narrow, wide);
    // A drawer whose content the place no longer calls for goes.
    if (m_drawer->isOpen()
        && pane_rules::drawer(PaneInputs::of(*m_ws, wide, m_membersShown)) != m_drawer->shown())
        m_drawer->close();
    refreshRing();
    refreshCards();
    // Must follow the refreshes, since the geometry is taken from the size hints of the cards as
    // they now are.
    arrangeLayers();
}

void Shell::refreshRing()
{
    // Without a voice engine, or before the store has loaded, no call counts as ringing.
    const std::optional<QString> ringing =
        m_voice && m_ws->loaded() ? m_ws->calls().ringing() : std::nullopt;
    // Nothing to do if the same channel still rings and its card exists, or if nothing rang and
    // nothing rings. A card that was destroyed while its channel still rings fails this test and
    // is made again.
    if (ringing == m_ringFor && (m_ring || !ringing))
        return;
    m_ringFor = ringing;
    if (m_ring) {
        // Hidden at once, because deleteLater() waits for the event loop. Deleting directly would
        // destroy the card under its own answer callback, which reaches this method through
        // answer() and arrange().
        m_ring->hide();
        m_ring->deleteLater();
    }
    if (!ringing)
        return;
    const QString channelId = *ringing;
    // Over the window itself, above every dialog, card and picker.
    m_ring = new RingCard(*m_ws, channelId, [this, channelId] { answer(channelId); }, window());
    new KeepOnTop(m_ring, KeepOnTop::Band::Ring);
    m_ring->show();
    arrangeLayers();
}

// Places the layers without rebuilding any of them. Raising the cards first and the drawer second
// leaves an open drawer on top of the cards.
void Shell::arrangeLayers()
{
    m_body->setGeometry(rect());
    // The column includes the cards' shadow room, so it starts that much nearer the edge and the
    // visible cards end up cardsSide away from it.
    const int side = cardsSide - alerts_metrics::shadowRoom;
    if (!m_cards->isHidden()) {
        // With a side of 10 and a hint of 300, a wide shell of 1000 gets left = 690 and a width of
        // 1000 - 10 - 690 = 300. A narrow one of 400 gets left = 10 and 380, so the column fills
        // the width.
        const int left = isNarrow() ? side : width() - side - m_cards->sizeHint().width();
        m_cards->setGeometry(left, cardsTop, width() - side - left, m_cards->sizeHint().height());
        m_cards->raise();
    }
    if (m_ring && !m_ring->isEmpty()) {
        // The card keeps room around it for its shadow.
        const QSize card = m_ring->sizeHint().expandedTo(m_ring->minimumSize());
        // Centres the card: one 300 wide in a shell of 1000 starts at 350. The shadow spread is
        // taken off the top so that the visible edge, not the shadow, sits at ringInset.
        const QPoint corner((width() - card.width()) / 2, ringInset - voice_metrics::ringShadowSpread);
        // The ring card is a child of the window, not of the shell, so the corner is mapped into
        // its parent's coordinates.
        m_ring->setGeometry(QRect(mapTo(m_ring->parentWidget(), corner), card));
    }
    if (m_drawer->isOpen()) {
        m_drawer->setGeometry(rect());
        m_drawer->raise();
    }
}

void Shell::addCard(QWidget *card, const QString &name)
{
    card->setFixedWidth(ringWidth - 2 * tokens::thinLine);
    auto *room = new QWidget(m_cards);
    // The name is the card's identity: refreshCards() compares these names with the wanted ones to
    // tell whether anything changed.
    room->setObjectName(name);
    auto *sides = new QHBoxLayout(room);
    sides->setContentsMargins(alerts_metrics::shadowRoom, 0, alerts_metrics::shadowRoom,
                              alerts_metrics::shadowRoom);
    sides->addWidget(new FloatingCard(card, room));
    // The index of the popup stack is where the new card goes: with two cards before it the index
    // is 2, the card takes that place and the stack moves to 3.
    auto *column = static_cast<QVBoxLayout *>(m_cards->layout());
    // Above the message popups, which stay last.
    column->insertWidget(column->indexOf(m_popupStack), room, 0, Qt::AlignRight);
    // Appended in the order of the calls, which has to match the order in which refreshCards()
    // lists its wanted names.
    m_cardsShown << room;
}

// Lists the names of the cards that should stand now and compares them with those that do. If the
// lists differ, all cards are dropped and the wanted ones made anew, in the order notes, update,
// offer, played.
void Shell::refreshCards()
{
    const bool ringing = m_ws->loaded() && m_ws->calls().ringing().has_value();
    // The notes give way to an update offer and to a ringing call. m_notes stays set meanwhile, so
    // their card comes once neither is there.
    const bool whatsNew = m_notes && !m_updateOffer && !ringing;
    QList<QString> wanted;
    if (whatsNew)
        wanted << QStringLiteral("notes");
    if (m_updateOffer)
        wanted << QStringLiteral("update");
    if (offersFloat())
        wanted << QStringLiteral("offer");
    // The after-game question, made anew when its game or what it says of it changes.
    std::optional<PlayedGame> played;
    QString playedName;
    if (m_ws->loaded() && PlayedPrompt::wanted(*m_ws)) {
        GameFeedback &feedback = m_ws->feedback();
        // This line is reached on many arrangements; without the unique flag each would add
        // another connection, and one change would arrange many times over.
        connect(&feedback, &GameFeedback::changed, this, &Shell::arrange, Qt::UniqueConnection);
        played = feedback.prompt();
    }
    if (played) {
        // The game's title joins the name, so the card shows it once the catalog knows it.
        playedName = QStringLiteral("played:") + played->id + u':' + played->deadline.toString(Qt::ISODate) + u':'
                     + partnerGameTitle(*m_ws, played->gameId, L10n::of()) + u':' + playedNames(played->people);
        wanted << playedName;
    }
    QList<QString> shown;
    for (const QPointer<QWidget> &card : std::as_const(m_cardsShown)) {
        if (card)
            shown << card->objectName();
    }
    // Order counts in this comparison. With equal lists the cards keep their state, and only
    // margins and visibility are brought up to date, as the popups may have changed.
    if (shown == wanted) {
        showCards();
        return;
    }
    for (const QPointer<QWidget> &card : std::as_const(m_cardsShown)) {
        if (card) {
            // The card itself too, so that nothing reads it as shown until it is deleted.
            card->findChild<FloatingCard *>()->child()->hide();
            // Deletion is left to the event loop because a card's own dismiss callback can lead
            // here through arrange(); until then the card must not be seen.
            card->hide();
            card->deleteLater();
        }
    }
    m_cardsShown.clear();
    const QUrl base = m_session.api().base();
    auto openNotes = [this, base](const QString &version) {
        m_tasks.start([&] { return openWhatsNew(this, base, version); },
                      QStringLiteral("shell: what's new"));
    };
    if (whatsNew) {
        // The notes count as seen once their card has shown.
        if (m_preferences.seenVersion() != m_notes->version)
            m_preferences.setSeenVersion(m_notes->version);
        // A copy for the closure, since dismissing the card empties m_notes.
        const QString version = m_notes->version;
        addCard(new UpdatedCard(
                    *m_notes, [openNotes, version] { openNotes(version); },
                    [this] {
                        // Clearing the notes takes "notes" off the wanted list, and the
                        // arrangement that follows removes the card.
                        m_notes.reset();
                        arrange();
                    },
                    m_cards),
                QStringLiteral("notes"));
    }
    if (m_updateOffer) {
        const QString version = m_updateOffer->release().version;
        addCard(new UpdateCard(
                    *m_updateOffer,
                    [this] {
                        // With the offer gone, the notes are no longer held back by it, so the
                        // same arrangement may put their card in its place.
                        m_updateOffer = nullptr;
                        arrange();
                    },
                    [openNotes, version] { openNotes(version); }, m_cards),
                QStringLiteral("update"));
    }
    // Asks the list rather than offersFloat() again, so the cards made agree with the names just
    // compared.
    if (wanted.contains(QStringLiteral("offer"))) {
        // The callbacks go to a widget and into a task, so they hold a guarded pointer and do
        // nothing once the shell is gone.
        QPointer self(this);
        auto join = [self](const FindTeamsPage::Search &team) {
            if (!self)
                return;
            auto opened = [self] {
                if (self)
                    self->opened();
            };
            self->m_tasks.start([&] { return joinWorldTeam(self, opened, team, self->m_voice.get(), *self->m_ws); },
                                QStringLiteral("shell: join the offered team"));
        };
        auto open = [self](const FindTeamsPage::Search &team) {
            if (!self)
                return;
            // Set before the page opens, so that the chosen team is already there when the page is
            // shown.
            self->m_ws->teams().finder().openTeam = team;
            self->m_ws->place().openFindTeams();
        };
        addCard(new OfferSpot(*m_ws, {.onJoin = join, .onOpen = open, .popup = true}, m_cards),
                QStringLiteral("offer"));
    }
    if (played)
        addCard(new PlayedPrompt(*m_ws, *played, m_actions.get(), m_cards), playedName);
    showCards();
}

bool Shell::offersFloat() const
{
    // In "Do not disturb" no offer pops up; it waits on the find-a-team page.
    if (!m_ws->loaded() || !m_ws->account().partnersOn() || !m_preferences.offerPopup())
        return false;
    const Partners *partners = m_ws->madePartners();
    // The partners pointer may be null, and then there is no offer to float.
    return partners && partners->offer()
           && m_ws->people().statusOf(m_ws->account().me().id) != PresenceStatus::Busy;
}

void Shell::showCards()
{
    const bool popups = !m_popups->popups().isEmpty();
    // Cards stand 8 apart; only the last needs the shadow's full room below it.
    for (qsizetype i = 0; i < m_cardsShown.size(); ++i) {
        if (QWidget *room = m_cardsShown[i]) {
            // Two cards without popups get cardsGap below the first and shadowRoom below the
            // second. With popups both get cardsGap, because the popup stack then stands last.
            const bool last = i == m_cardsShown.size() - 1 && !popups;
            room->layout()->setContentsMargins(alerts_metrics::shadowRoom, 0,
                                               alerts_metrics::shadowRoom,
                                               last ? alerts_metrics::shadowRoom : cardsGap);
        }
    }
    m_cards->setVisible(!m_cardsShown.isEmpty() || popups);
    // Run after the margins are set, so the column's size follows them.
    m_cards->adjustSize();
}

void Shell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void Shell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keys work wherever the focus is inside the shell, so the shell takes it at first.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        setFocus();
}

// Installed on the application, so it sees events for all widgets, and the early returns keep out
// what isn't the shell's. Only a handled key returns true; everything else goes on to its
// receiver.
bool Shell::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || m_disposed)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // isAncestorOf() stops at window borders, so events of a separate window don't pass, even if
    // the shell is its parent.
    if (widget != this && !isAncestorOf(widget))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Any pointer activity keeps the away countdown from running out; the event goes on.
        if (m_voice)
            m_voice->active();
        return false;
    case QEvent::KeyPress:
        // A key pressed anywhere in the app counts as activity too.
        if (m_voice)
            m_voice->active();
        // The filter runs before the focused widget gets the key, so a true result here keeps a
        // shortcut from a text field that has the focus.
        return onKey(static_cast<QKeyEvent *>(event));
    case QEvent::LayoutRequest:
        // A floating card whose content changed (the team offer's, as its document changes) asks
        // for room of another height.
        if (widget == m_cards && !m_cards->isHidden())
            arrangeLayers();
        return false;
    default:
        return false;
    }
}

// Tells whether the key was used up. Back counts only in a narrow shell with the content pane
// open; otherwise it is looked up like any other key.
bool Shell::onKey(QKeyEvent *event)
{
    // The system's back key leaves the content pane for the sidebar, never the shell.
    if (event->key() == Qt::Key_Back && isNarrow() && m_channelOpened) {
        back();
        return true;
    }
    switch (shellShortcut(event->key(), event->modifiers())) {
    case ShellShortcut::Switcher:
        Q_EMIT switcherAsked();
        return true;
    case ShellShortcut::Search:
        // Without an open channel there is nothing to search in, and the keys do nothing.
        if (m_ws->place().channel())
            Q_EMIT searchAsked();
        return true;
    case ShellShortcut::None:
        return false;
    }
    return false;
}

// Clearing m_channelOpened takes a narrow shell to its sidebar, as back() does; openGuild()
// follows the same rule, while opened() and openChannelOf() set it.
void Shell::openHome()
{
    m_ws->place().openHome();
    m_channelOpened = false;
    arrange();
}

void Shell::openGuild(const QString &id)
{
    m_ws->place().openGuild(id);
    m_channelOpened = false;
    arrange();
}

void Shell::opened()
{
    m_channelOpened = true;
    arrange();
}

void Shell::back()
{
    m_channelOpened = false;
    arrange();
}

void Shell::openChannelOf(const QString &channelId)
{
    m_ws->place().openPlace(channelId);
    m_channelOpened = true;
    arrange();
}

void Shell::toggleMembers()
{
    const bool wide = isWide();
    const PaneInputs in = PaneInputs::of(*m_ws, wide, m_membersShown);
    // Below the wide band the members come in a drawer, and m_membersShown keeps its value for
    // when the shell is wide again.
    if (!wide) {
        m_drawer->open(pane_rules::drawer(in));
        arrangeLayers();
        return;
    }
    // While the room chat shows, the button brings up the members instead of flipping the flag:
    // even if m_membersShown was already true it stays true, and the chat is put away.
    if (in.roomChat) {
        m_membersShown = true;
        m_ws->place().showRoomChat(false);
    } else {
        m_membersShown = !m_membersShown;
    }
    arrange();
}

void Shell::toggleRoomChat()
{
    m_ws->place().showRoomChat(!m_ws->place().roomChat());
}

void Shell::addServer(bool join)
{
    showAddServer(*m_ws, join, this);
}

void Shell::openSettings(const std::optional<QString> &page)
{
    // The store, preferences and session go in by reference. The voice and keys page builders get
    // a null engine when the shell has no voice.
    AccountSettingsInputs inputs{.workspace = *m_ws,
                                 .preferences = m_preferences,
                                 .session = m_session,
                                 .startup = m_seams.startup.get(),
                                 .hooks = AccountHooks{.people = m_actions.get()},
                                 .voicePage = voicePageBuilder(m_voice.get()),
                                 .keysPage = keysPageBuilder(m_voice.get()),
                                 .page = page};
    // Has to come before the inputs are moved into the dialog.
    addPartnerPages(inputs);
    openAccountSettings(window(), std::move(inputs));
}

void Shell::openVoiceSettings()
{
    // The page is asked for by its translated title, so it has to match the title in the current
    // language.
    openSettings(L10n::of().voice());
}

void Shell::answer(const QString &channelId)
{
    // Unlike a "call" push, answering ends the ring before joining. Without a voice engine the
    // channel is still opened.
    m_ws->calls().stopRinging();
    if (m_voice)
        m_voice->startJoin(channelId);
    openChannelOf(channelId);
}

void Shell::openFromPush(const QString &channelId, const QString &action)
{
    // A push can open the app before the store has loaded, so the action waits until then. An
    // action other than "answer" or "call" just opens the channel.
    whenReady([this, channelId, action] {
        if (action == u"answer") {
            answer(channelId);
            return;
        }
        // A call is joined without stopping the ring first.
        if (action == u"call" && m_voice)
            m_voice->startJoin(channelId);
        openChannelOf(channelId);
    });
}

// Runs the action at once if the store has loaded, otherwise a single time at the first change
// that finds it loaded. A disposed shell drops it.
void Shell::whenReady(std::function<void()> action)
{
    if (m_disposed)
        return;
    if (m_ws->loaded()) {
        action();
        return;
    }
    // The handler has to cut its own connection, which is known only after connect() returns; the
    // shared pointer lets the handler see the value filled in afterwards.
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = connect(m_ws.get(), &Workspace::changed, this, [this, waiting, action] {
        if (m_disposed || !m_ws->loaded())
            return;
        // Copied to the stack first, because disconnecting can destroy this lambda along with its
        // captures. Disconnecting before the run keeps a change made by the action from starting
        // it again.
        const std::function<void()> run = action;
        disconnect(*waiting);
        run();
    });
}

} // namespace tarvolin
