/*
 * Draws the team search kept for one voice room and turns presses into calls on it. Each rebuild
 * looks the search up again, drops the previous body and lays the blocks out from top to bottom,
 * so what is shown follows from the current search, the voice and the viewer's role. Signals of
 * the workspace, voice engine, catalogue and partner matching ask for that rebuild through one
 * deferred call. Button handlers and coroutines hold the search by QPointer, since it can be gone
 * by the time they run. The host at the end places the panel in the room panel and can swap it for
 * the game pick.
 */
#include "ui/game_search/search_panel.h"

#include "ui/game_search/find_players.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/partners/partners.h"
#include "state/store/calls.h"
#include "state/games/game_data.h"
#include "state/store/servers.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/confirm.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/surface_fill.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/game_pick/game_pick.h"
#include "ui/game_pick/room_panel.h"
#include "ui/games/game_poster.h"
#include "ui/partner_events/ask_views.h"
#include "ui/teams/team_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kPadding = 16;
constexpr int kGap = 12;
// Poster and placeholder share this 2:3 box, so the header keeps its size when the card arrives
// and the real poster takes over.
constexpr int kPosterWidth = 48;
constexpr int kPosterHeight = 72;
constexpr int kPosterRadius = 5;
// Used both for the team's slots and for the faces in the request rows, so the avatars match.
constexpr int kSeat = 24;
constexpr int kRequestRow = 40;

// The colour counts for the large style alone: a small label is drawn in textSecondary whatever
// the caller passes.
ToneLabel *label(const QString &text, QWidget *parent, bool small = false,
                 QColor TarvolinPalette::*colour = &TarvolinPalette::text)
{
    return new ToneLabel(text, small ? tokens::bodySmall : tokens::labelLarge,
                         small ? &TarvolinPalette::textSecondary : colour, parent);
}

// A null look leaves the button unstyled, which marks the secondary actions here: skip, withdraw,
// change answer and retry.
QPushButton *button(const QString &text, const char *name, const char *look, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    if (look)
        setLook(made, look);
    return made;
}

// The leader's failure box: a border in the warning colour at half opacity.
class WarningBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint and not kept, so the next repaint after a theme change already has
        // the right colour.
        QColor edge = TarvolinTheme::paletteOf(this).warning;
        edge.setAlphaF(0.5);
        paintOutlinedBox(painter, rect(), tokens::controlRadius, QPen(edge, 1));
    }
};

} // namespace

// A null voice gives false before it is read. Naming the room is not enough for the engine: while
// its phase is Idle the viewer does not count as being in the voice, even if channelId() still
// matches.
bool canJoinHere(const GameSearch &search, const QString &me, const VoiceEngine *voice, const QString &roomId)
{
    return search.active && !search.isolated && !search.inside && !search.leads(me) && voice
           && voice->channelId() == roomId && voice->phase() != VoicePhase::Idle;
}

// The viewer's own standing goes before the state of the search: an admitted member gets Reserve
// even when the search is stopped or no seat is missing. After that the missing seats and the
// enabled flag decide. With two seats missing, enabled set and localEntry at Request the answer is
// AskForPlace; with enabled off it is Stopped; with no seat missing it is NoPlaces, enabled or
// not.
JoinOffer joinOfferOf(const GameSearch &search, const QString &me, const QStringList &present)
{
    if (search.admitted.contains(me))
        return JoinOffer::Reserve;
    if (search.applicants.contains(me))
        return JoinOffer::Requested;
    if (search.missing(present) > 0 && search.enabled) {
        // The viewer asks from inside the room, so localEntry applies and outsideEntry is not
        // consulted.
        switch (search.localEntry) {
        case SearchEntry::Invite:
            return JoinOffer::InviteOnly;
        case SearchEntry::Request:
            return JoinOffer::AskForPlace;
        // Open leaves the switch for the return below, which therefore also answers for a value
        // outside the enum.
        case SearchEntry::Open:
            break;
        }
        return JoinOffer::Join;
    }
    return search.missing(present) > 0 ? JoinOffer::Stopped : JoinOffer::NoPlaces;
}

// The workspace is held by reference and must outlive the panel; the voice engine may be null. The
// last call builds directly, so the panel has its content, or its zero height, before it is first
// shown. Later builds come through changed().
SearchPanel::SearchPanel(Workspace &workspace, VoiceEngine *voice, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_voice(voice), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("search-panel"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&workspace, &Workspace::changed, this, &SearchPanel::changed);
    if (voice)
        connect(voice, &VoiceEngine::phaseChanged, this, &SearchPanel::changed);
    // Lets the header replace the placeholder and the game's name once the card is known.
    connect(&workspace.catalog(), &GameData::cardsArrived, this, &SearchPanel::changed);
    // Needed because requests() can show the list of partner matching in place of the search's own
    // applicants.
    connect(&workspace.partners(), &Partners::changed, this, &SearchPanel::changed);
    rebuild();
}

void SearchPanel::changed()
{
    m_rebuildLater.schedule();
}

// Works out the viewer's role and the search's state once and hands them to the block builders, so
// that the blocks of one build agree with each other. The order of the calls is the order on
// screen, as each builder appends to the same column.
void SearchPanel::rebuild()
{
    // The blocks parent their widgets to the body, so this one delete clears the whole last build
    // and takes it out of the layout. On the first build the pointer is null and nothing happens.
    delete m_body;
    // The early return below leaves without a new body; a stale pointer here would be deleted a
    // second time by the next rebuild.
    m_body = nullptr;
    GameSearch *search = m_ws.teams().roomSearch(m_in.room.id);
    if (!search) {
        // Nothing kept for the room: the panel takes no room.
        setFixedHeight(0);
        return;
    }
    // Undoes the setFixedHeight(0) of an earlier build, which set the minimum and the maximum
    // alike. Without both lines a search that appears later would stay squeezed to nothing.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);

    const L10n &l10n = L10n::of();
    const QString me = m_ws.account().me().id;
    const QStringList present = m_ws.teams().present(m_in.room.id);
    const SearchState state = search->stateIn(present, m_in.room.voiceLimit);
    const bool leader = search->leads(me);
    // Decides two things at once: the header names who suggests the game in place of the status
    // line, and the answer block is added.
    const bool offeredToMe = !leader && state == SearchState::Offered;

    header(column, *search, leader, offeredToMe);

    // The leader takes the first slot and is skipped among the players, so that nobody is counted
    // twice. With leader A and players B, A, C the list becomes A, B, C, and for a team of 5 the
    // label is given 3 and 5.
    QStringList members{search->leaderId};
    for (const QString &id : search->players(present)) {
        if (id != search->leaderId)
            members.append(id);
    }
    column->addWidget(new TeamSlots(m_ws, {.members = members, .size = search->size,
                                           .guildId = m_ws.servers().guildOf(m_in.room.id), .avatarSize = kSeat,
                                           .label = l10n.teamOfSize(QString::number(members.size()),
                                                                     QString::number(search->size))},
                                    m_body));
    if (!search->terms.isEmpty()) {
        auto *box = new QFrame(m_body);
        box->setObjectName(QStringLiteral("search-terms"));
        setLook(box, looks::card);
        auto *inside = new QVBoxLayout(box);
        inside->setContentsMargins(kGap, 8, kGap, 8);
        inside->addWidget(label(l10n.description(), box, true));
        inside->addWidget(label(search->terms, box));
        column->addWidget(box);
    }
    if (offeredToMe)
        answer(column, *search);
    // Tells the leader why the search can't fill its places: the state weighs those present
    // against the room's voice limit.
    if (leader && state == SearchState::NoSeat)
        column->addWidget(label(l10n.allVoiceSeatsTaken(), m_body, true));
    // canJoinHere() already rules out the leader and whoever is on the team. Someone not on the
    // team whose voice is elsewhere fails both tests and sees neither the joining block nor the
    // line about being on the team.
    if (canJoinHere(*search, me, m_voice, m_in.room.id))
        joining(column, *search, present);
    else if (search->active && search->inside && !leader)
        column->addWidget(label(l10n.youreOnTheTeam(), m_body));
    errors(column, *search, leader);
    if (leader)
        requests(column, *search);
    below(column, *search, leader);
}

// Builds poster, texts and the leader's icons as one row. It reads the status from searchLine(),
// the same source the room's header uses, so both places word the state alike.
void SearchPanel::header(QVBoxLayout *column, GameSearch &search, bool leader, bool offeredToMe)
{
    const L10n &l10n = L10n::of();
    auto *row = new QHBoxLayout;
    row->setSpacing(kGap);
    // A card that has not arrived yet gives null; the Bone then holds the poster's place until a
    // cardsArrived rebuild.
    if (const GameCard *card = m_ws.catalog().known(search.gameId)) {
        auto *poster = new GamePoster(*card, kPosterRadius, m_body);
        poster->setFixedSize(kPosterWidth, kPosterHeight);
        row->addWidget(poster, 0, Qt::AlignTop);
    } else {
        row->addWidget(new Bone(kPosterWidth, kPosterHeight, kPosterRadius, false, m_body), 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (offeredToMe) {
        auto *suggests = label(l10n.suggestsPlaying(personName(m_ws, search.leaderId)), m_body, true);
        suggests->setObjectName(QStringLiteral("search-suggests"));
        texts->addWidget(suggests);
    }
    auto *name = new ToneLabel(gameName(m_ws, search.gameId), tokens::bodyMedium.withWeight(tokens::bold),
                               &TarvolinPalette::text, m_body);
    name->setObjectName(QStringLiteral("search-game"));
    texts->addWidget(name);
    texts->addWidget(label(search.scope == SearchScope::Server ? l10n.onThisServer() : l10n.allOfTarvolin(),
                           m_body, true));
    if (!offeredToMe) {
        const SearchLine status = searchLine(l10n, search, m_ws.account().me().id,
                                             m_ws.teams().present(m_in.room.id), m_in.room.voiceLimit);
        // An empty text adds no label, so it leaves no blank line behind. A null colour means the
        // choice is left to this caller, which takes textSecondary.
        if (!status.text.isEmpty()) {
            auto *line = new ToneLabel(status.text, tokens::labelLarge.withWeight(tokens::semiBold),
                                       status.colour ? status.colour : &TarvolinPalette::textSecondary, m_body);
            line->setObjectName(QStringLiteral("search-line"));
            texts->addWidget(line);
        }
    }
    row->addLayout(texts, 1);
    if (leader) {
        auto *edit = new IconAction(QStringLiteral("edit"), l10n.changeSearch(), m_in.onChange, {}, false, m_body);
        edit->setObjectName(QStringLiteral("search-change"));
        row->addWidget(edit, 0, Qt::AlignTop);
        // Null when the leader has nothing to start, stop or wait for; the edit icon then stands
        // alone.
        if (QWidget *toggle = searchToggleIcon(m_ws, search, m_in.room, m_body))
            row->addWidget(toggle, 0, Qt::AlignTop);
    }
    column->addLayout(row);
}

// Shows skip and join until the viewer has an entry in the answers. After that it shows the given
// answer with one button that sends the opposite, so an answer can be turned round as often as the
// offer stands.
void SearchPanel::answer(QVBoxLayout *column, GameSearch &search)
{
    const L10n &l10n = L10n::of();
    const QString me = m_ws.account().me().id;
    // A rebuild is deferred, so a button can outlive its search for a moment. The guard turns a
    // press in that moment into nothing.
    QPointer<GameSearch> held(&search);
    auto *row = new QHBoxLayout;
    const auto mine = search.answers.constFind(me);
    if (mine == search.answers.cend()) {
        row->addStretch(1);
        auto *skip = button(l10n.skipGame(), "search-skip", nullptr, m_body);
        connect(skip, &QPushButton::clicked, this, [held, me] {
            if (held)
                held->answer(me, false);
        });
        auto *join = button(l10n.join(), "search-answer-join", looks::filled, m_body);
        connect(join, &QPushButton::clicked, this, [held, me] {
            if (held)
                held->answer(me, true);
        });
        row->addWidget(skip);
        row->addWidget(join);
    } else {
        // Copied out of the map: the handler runs later, when the iterator may no longer be valid,
        // and it must send the opposite of what this build showed.
        const bool yes = *mine;
        row->addWidget(new ThemedIcon(yes ? QStringLiteral("check") : QStringLiteral("close"), 18,
                                      yes ? &TarvolinPalette::successText : &TarvolinPalette::textSecondary, m_body));
        auto *said = label(yes ? l10n.youreOnTheTeam() : l10n.youSkippedThisGame(), m_body);
        said->setObjectName(QStringLiteral("search-answered"));
        row->addWidget(said, 1);
        auto *change = button(l10n.changeAnswer(), "search-change-answer", nullptr, m_body);
        connect(change, &QPushButton::clicked, this, [held, me, yes] {
            if (held)
                held->answer(me, !yes);
        });
        row->addWidget(change);
    }
    column->addLayout(row);
}

// Builds one row from the case joinOfferOf() picks: a text, a button, or both for a pending
// request. Call it only where canJoinHere() holds, since the offer itself checks neither the voice
// nor whether the viewer leads.
void SearchPanel::joining(QVBoxLayout *column, GameSearch &search, const QStringList &present)
{
    const L10n &l10n = L10n::of();
    const QString me = m_ws.account().me().id;
    QPointer<GameSearch> held(&search);
    const auto reserve = [this, held] {
        // The guard is passed as a parameter because a coroutine keeps its parameters in its own
        // frame. A capture would live in the lambda object, which is a local and is gone once the
        // click handler returns, while reserve() may still be awaited.
        auto run = [](QPointer<GameSearch> target) -> QCoro::Task<> {
            if (target)
                (void)co_await target->reserve();
        };
        m_tasks.start([&] { return run(held); }, QStringLiteral("search panel: join"));
    };
    auto *row = new QHBoxLayout;
    QPushButton *action = nullptr;
    switch (joinOfferOf(search, me, present)) {
    case JoinOffer::Reserve:
    // A member whose place was granted and one who may walk in take the same step, reserve(); the
    // request cases below go through apply() instead.
    case JoinOffer::Join:
        action = button(l10n.join(), "search-join", looks::filled, m_body);
        connect(action, &QPushButton::clicked, this, reserve);
        break;
    case JoinOffer::Requested:
        row->addWidget(label(l10n.requestWithLeader(), m_body), 1);
        action = button(l10n.withdrawRequest(), "search-withdraw", nullptr, m_body);
        connect(action, &QPushButton::clicked, this, [held, me] {
            if (held)
                held->apply(me, false);
        });
        break;
    case JoinOffer::AskForPlace:
        action = button(l10n.askForAPlace(), "search-ask", looks::filled, m_body);
        connect(action, &QPushButton::clicked, this, [held, me] {
            if (held)
                held->apply(me);
        });
        break;
    case JoinOffer::InviteOnly:
        row->addWidget(label(l10n.inviteOnly(), m_body), 1);
        break;
    case JoinOffer::Stopped:
        row->addWidget(label(l10n.searchStopped(), m_body), 1);
        break;
    case JoinOffer::NoPlaces:
        row->addWidget(label(l10n.noPlacesLeft(), m_body), 1);
        break;
    }
    // InviteOnly, Stopped and NoPlaces leave the action null and show their text alone. While the
    // search is busy the button stays in view but disabled, so a second press can't overlap the
    // running command.
    if (action) {
        action->setEnabled(!search.busy());
        row->addWidget(action);
    }
    auto *block = new QWidget(m_body);
    block->setObjectName(QStringLiteral("search-joining"));
    // The row's widgets were made as children of the body; setLayout() moves them over to this
    // block.
    block->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    column->addWidget(block);
}

// Other members get one general sentence. The leader, who gives the commands, also learns whether
// the last one was refused or did not get through, and may repeat it.
void SearchPanel::errors(QVBoxLayout *column, GameSearch &search, bool leader)
{
    if (!search.error())
        return;
    const L10n &l10n = L10n::of();
    if (!leader) {
        auto *said = label(l10n.somethingWentWrongTryAgain(), m_body, false, &TarvolinPalette::danger);
        said->setObjectName(QStringLiteral("search-error"));
        column->addWidget(said);
        return;
    }
    auto *box = new WarningBox(m_body);
    box->setObjectName(QStringLiteral("search-failed"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kGap, 8, 8, 8);
    row->addWidget(new ThemedIcon(QStringLiteral("warning"), 18, &TarvolinPalette::warning, box), 0, Qt::AlignTop);
    auto *said = label(search.refused() ? l10n.commandRefused() : l10n.commandNoConnection(), box);
    said->setObjectName(QStringLiteral("search-failed-text"));
    row->addWidget(said, 1);
    QPointer<GameSearch> held(&search);
    auto *retry = button(l10n.retry(), "search-retry", nullptr, box);
    connect(retry, &QPushButton::clicked, this, [held] {
        if (held)
            held->retry();
    });
    // Shown while the search remembers which action failed. An error without such an action leaves
    // the text on its own, as there is nothing to repeat.
    retry->setVisible(search.failedAction().has_value());
    row->addWidget(retry, 0, Qt::AlignVCenter);
    column->addWidget(box);
}

// Picks one of two sources for the leader's list. The partner list needs a search with an id that
// searches() knows and partner matching switched on; if one of these is missing, or the list is
// empty, the search's own applicants and admitted members are shown.
void SearchPanel::requests(QVBoxLayout *column, GameSearch &search)
{
    // Partner matching's join requests for the room stand in for the applicants while it has any.
    if (const std::shared_ptr<GameSearch> held = search.id ? m_ws.teams().searches().value(*search.id) : nullptr;
        held && m_ws.account().partnersOn()) {
        // Whether it has anything to show is known once it is built, so it is made first and joins
        // the column afterwards. An empty one is deleted at once, or it would linger as an
        // unplaced child of the body.
        auto *asks = new AskList(m_ws, held, m_in.people, {}, m_body);
        if (!asks->isEmpty()) {
            column->addWidget(asks);
            return;
        }
        delete asks;
    }
    if (search.applicants.isEmpty() && search.admitted.isEmpty())
        return;
    const L10n &l10n = L10n::of();
    const std::optional<QString> guildId = m_ws.servers().guildOf(m_in.room.id);
    // The picture comes from the server's member entry. Without a server, an entry or an avatar
    // address the look carries the name and no picture.
    const auto face = [&](const QString &id, QWidget *parent) {
        AvatarLook look{.name = personName(m_ws, id), .size = qreal(kSeat)};
        if (guildId) {
            if (const Member *member = m_ws.servers().member(*guildId, id))
                look.picture = member->avatarUrl.value_or(QString());
        }
        return new Avatar(std::move(look), parent);
    };
    // The number counts those who still ask; the admitted rows further down are not part of it.
    auto *heading = new ToneLabel(l10n.teamRequests(QString::number(search.applicants.size())),
                                  tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, m_body);
    heading->setObjectName(QStringLiteral("search-requests"));
    column->addWidget(heading);
    QPointer<GameSearch> held(&search);
    // Copied and sorted by id so that the rows keep their places from one rebuild to the next,
    // whatever order the collection gives. Otherwise accept and decline could move under the
    // pointer.
    QStringList applicants(search.applicants.begin(), search.applicants.end());
    std::sort(applicants.begin(), applicants.end());
    for (const QString &id : applicants) {
        auto *row = new QWidget(m_body);
        row->setObjectName(QStringLiteral("search-applicant"));
        row->setFixedHeight(kRequestRow);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(face(id, row));
        QString text = personName(m_ws, id);
        // Taken from the search and not from the person, so the note is the same on each row.
        if (search.termsRequired)
            text += QStringLiteral(" · ") + l10n.agreesWithDescription();
        line->addWidget(new ElidedLabel(text, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, row), 1);
        // The id is captured by copy, because the list the loop refers to ends with this method
        // while the button stays.
        auto *decline = new IconAction(QStringLiteral("close"), l10n.decline(), [held, id] {
            if (held)
                held->decline(id);
        }, {}, false, row);
        decline->setObjectName(QStringLiteral("search-decline"));
        auto *accept = new IconAction(QStringLiteral("check"), l10n.accept(), [held, id] {
            if (held)
                held->admit(id);
        }, TarvolinTheme::paletteOf(this).successText, false, row);
        accept->setObjectName(QStringLiteral("search-admit"));
        line->addWidget(decline);
        line->addWidget(accept);
        column->addWidget(row);
    }
    QStringList admitted(search.admitted.begin(), search.admitted.end());
    std::sort(admitted.begin(), admitted.end());
    // These members were let in but have not taken their place yet. Their rows inform and offer no
    // action: the next step, reserve(), is theirs.
    for (const QString &id : admitted) {
        auto *row = new QWidget(m_body);
        row->setObjectName(QStringLiteral("search-admitted"));
        row->setFixedHeight(kRequestRow);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(face(id, row));
        line->addWidget(new ElidedLabel(l10n.placeWaitsFor(personName(m_ws, id)), tokens::labelLarge,
                                        &TarvolinPalette::text, row), 1);
        line->addWidget(new ThemedIcon(QStringLiteral("clock"), 18, &TarvolinPalette::textSecondary, row));
        column->addWidget(row);
    }
}

// Adds up to two parts, each with its own divider, so no divider is left over when a part is
// missing.
void SearchPanel::below(QVBoxLayout *column, GameSearch &search, bool leader)
{
    const L10n &l10n = L10n::of();
    // Both are needed: the room must offer the pick at this moment, and the owner must have given
    // a way to switch to it. The click handler relies on this test and calls onGames unchecked.
    if (roomGames(m_ws, m_voice, m_in.room.id).pick && m_in.onGames) {
        column->addWidget(new Divider(Qt::Horizontal, m_body));
        auto *games = new QPushButton(m_body);
        games->setObjectName(QStringLiteral("search-what-to-play"));
        // The button's words sit in child labels and its own text is empty, so a screen reader
        // needs the name from here.
        games->setAccessibleName(l10n.whatToPlay());
        auto *row = new QHBoxLayout(games);
        row->setContentsMargins(tokens::buttonPaddingX, 0, tokens::buttonPaddingX, 0);
        row->addWidget(new ThemedIcon(QStringLiteral("gamepad"), 18, &TarvolinPalette::textSecondary, games));
        row->addWidget(new ElidedLabel(l10n.whatToPlay(), tokens::labelLarge, &TarvolinPalette::text, games), 1);
        row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), 16, &TarvolinPalette::textSecondary, games));
        games->setMinimumHeight(tokens::textButtonHeight);
        connect(games, &QPushButton::clicked, this, [this] { m_in.onGames(); });
        column->addWidget(games);
    }
    if (leader && search.id) {
        column->addWidget(new Divider(Qt::Horizontal, m_body));
        auto *end = button(l10n.endForEveryone(), "search-end", looks::borderedDanger, m_body);
        end->setEnabled(!search.busy());
        QPointer<GameSearch> held(&search);
        connect(end, &QPushButton::clicked, this, [this, held] {
            // If the search went away before the press, null is passed: endForEveryone() still
            // asks but then sends nothing.
            m_tasks.start([&] { return endForEveryone(held.data()); }, QStringLiteral("search panel: end"));
        });
        column->addWidget(end, 0, Qt::AlignLeft);
    }
}

// Waits twice, for the answer and for the command, and checks after each wait what is still there.
// The panel closes when the command succeeded; otherwise it stays open with the search as it is.
QCoro::Task<> SearchPanel::endForEveryone(GameSearch *search)
{
    // Closing the room panel while the question is open destroys this object but not the
    // coroutine's frame, so no member may be read until this guard was checked.
    QPointer self(this);
    QPointer<GameSearch> held(search);
    const L10n &l10n = L10n::of();
    const bool yes = co_await confirm(this, l10n.endForEveryoneTitle(), l10n.endForEveryoneBody(), l10n.endGame());
    if (!self || !held || !yes)
        co_return;
    QString close = QStringLiteral("close");
    const bool ended = co_await held->send(std::move(close));
    // The guard comes first on purpose: onClose is a member and can't be read once the panel is
    // gone.
    if (self && ended && m_in.onClose)
        m_in.onClose();
}

namespace {

// The room panel of a search: the search panel, or the game pick once its row was pressed.
class SearchPanelHost : public QWidget
{
public:
    SearchPanelHost(Channel room, RoomGamesContext games, QPointer<QWidget> context, std::function<void()> close)
        : m_room(std::move(room)), m_games(std::move(games)), m_close(std::move(close))
    {
        setObjectName(QStringLiteral("search-panel-host"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        Workspace &ws = m_games.workspace;
        m_shown = new SearchPanel(ws, m_games.voice,
                                  {.room = m_room,
                                   .onGames = [this] { switchToPick(); },
                                   .onChange = [this, context] {
                                       // The setup opens over the window once this panel is gone.
                                       QPointer<QWidget> window = context ? context->window() : nullptr;
                                       m_close();
                                       if (!window)
                                           return;
                                       RoomGamesContext held = m_games;
                                       Channel shown = m_room;
                                       held.workspace.tasks().start(
                                           [&] { return openFindPlayers(window.data(), shown, held); },
                                           QStringLiteral("search panel: change"));
                                   },
                                   .onClose = m_close,
                                   .people = m_games.hooks.people},
                                  this);
        column->addWidget(m_shown);
    }

private:
    // The swap goes one way: the host has no path from the pick back to the search panel.
    void switchToPick()
    {
        // The call comes from a click on a row inside the panel being replaced. An immediate
        // delete would destroy that button while its handler is running, so the old panel goes
        // once the event loop is reached.
        m_shown->deleteLater();
        m_shown = new GamePick(m_games.workspace, {.channel = m_room, .onClose = m_close,
                                                   .onOpenGame = m_games.hooks.onOpenGame,
                                                   .onConnections = m_games.hooks.onConnections},
                               this);
        layout()->addWidget(m_shown);
    }

    Channel m_room;
    RoomGamesContext m_games;
    std::function<void()> m_close;
    // Typed as a plain widget because it points to a SearchPanel first and to a GamePick after the
    // swap.
    QWidget *m_shown;
};

} // namespace

// Hands openRoomPanel() a recipe and not a finished widget, so the host is built with the close
// function that belongs to the opened panel.
QCoro::Task<> openSearchPanel(QWidget *context, Channel room, RoomGamesContext games)
{
    const QString roomId = room.id;
    QPointer<QWidget> held(context);
    // The room and the games context are captured by copy, so the recipe does not depend on the
    // caller's objects; the copied context still refers to the same Workspace, which must live on.
    // The context widget is held by a guard, as it may be destroyed while the panel is open.
    RoomPanelContent make = [room, games, held](std::function<void()> close) -> QWidget * {
        return new SearchPanelHost(room, games, held, std::move(close));
    };
    co_await openRoomPanel(context, roomId, std::move(make));
}

} // namespace tarvolin
