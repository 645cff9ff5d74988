/*
 * Takes the user into a found team's voice room, asking first where there is something to agree to
 * or a call to leave. joinWorldTeam() leads: it may await askToJoin(), which shows a JoinDialog,
 * then reserves the place, enters the team and starts the voice join, in that order. joinFactsOf()
 * works out what the dialog has to say, apart from the widgets. Since the coroutine is suspended
 * while it waits, it checks after each wait that the widget it was started from still exists.
 */
#include "ui/teams/join_team.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/common/bone.h"
#include "ui/common/modal_layer.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_poster.h"
#include "ui/teams/team_widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kWidth = 460;
constexpr int kInset = 24;
constexpr int kRadius = 16;
constexpr int kSeat = 28;
constexpr int kStoreIcon = 18;

QWidget *note(const QString &icon, const QString &text, QWidget *parent)
{
    auto *box = new QFrame(parent);
    setLook(box, looks::card);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    // Aligned to the top, so the icon stays by the start of a text taller than itself.
    row->addWidget(new ThemedIcon(icon, 16, &TarvolinPalette::textSecondary, box), 0, Qt::AlignTop);
    row->addWidget(new ToneLabel(text, tokens::bodySmall, &TarvolinPalette::text, box), 1);
    return box;
}

// The dialog's head over the game's art, which follows the head's size.
class Head : public QWidget
{
public:
    Head(const QString &name, QWidget *parent) : QWidget(parent), m_art(new GameBackdrop(name, false, this))
    {
        // The art is in no layout: it is put beneath the head's other children here and sized by
        // hand in resizeEvent().
        m_art->lower();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_art->setGeometry(rect());
    }

private:
    GameBackdrop *m_art;
};

} // namespace

// Decides from the search and the room what the dialog shows. People start with the leader, who is
// listed even if not among the players, and is skipped in the loop so as not to appear twice:
// players L, A, B with leader B give B, L, A.
JoinFacts joinFactsOf(const Workspace &workspace, const GameSearch &search)
{
    JoinFacts facts;
    // Someone already inside is not asked again, and required terms without a text leave nothing
    // to agree to.
    facts.agreement = !search.inside && search.termsRequired && !search.terms.isEmpty();
    // The search's own roster comes first; the people known to be in the room stand in only when
    // it is empty.
    const QStringList present = !search.roster.isEmpty() ? search.roster : workspace.teams().present(search.roomId);
    facts.people << search.leaderId;
    for (const QString &id : search.players(present)) {
        if (id != search.leaderId)
            facts.people << id;
    }
    facts.missing = search.missing(present);
    facts.hidden = !search.showsMembersTo(workspace.account().me().id, present);
    facts.storeUnsure = search.myStore && search.storeFit == StoreFit::Unknown;
    return facts;
}

JoinDialog::JoinDialog(Workspace &workspace, const GameSearch &search, std::optional<QString> leaving, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("join-dialog"));
    const L10n &l10n = L10n::of();
    const JoinFacts facts = joinFactsOf(workspace, search);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);

    auto *top = new Head(gameName(workspace, search.gameId), this);
    auto *head = new QHBoxLayout(top);
    head->setContentsMargins(12, 12, 12, 12);
    head->setSpacing(14);
    if (const GameCard *card = workspace.catalog().known(search.gameId)) {
        auto *poster = new GamePoster(*card, 5, this);
        poster->setFixedSize(56, 84);
        head->addWidget(poster);
    } else {
        // A game the catalog does not know gets a bone of the poster's size, so the head keeps its
        // shape.
        head->addWidget(new Bone(56, 84, 5, false, this));
    }
    auto *texts = new QVBoxLayout;
    texts->addStretch(1);
    texts->addWidget(new ToneLabel(l10n.joinTheTeam(), tokens::bodySmall, &TarvolinPalette::textSecondary, this));
    auto *name = new ToneLabel(gameName(workspace, search.gameId), tokens::titleLarge.withWeight(tokens::bold),
                               &TarvolinPalette::text, this);
    name->setObjectName(QStringLiteral("join-game"));
    texts->addWidget(name);
    head->addLayout(texts, 1);
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(top);

    auto *team = new QHBoxLayout;
    team->addWidget(new TeamSlots(workspace, {.members = facts.people, .size = search.size, .avatarSize = kSeat,
                                             .label = l10n.searchListNeed(int(facts.missing)), .hidden = facts.hidden},
                                  this), 1);
    team->addWidget(new StoreMarks(search, kStoreIcon, this));
    column->addLayout(team);

    if (facts.agreement) {
        column->addWidget(new ToneLabel(l10n.teamAsksToAgree(), tokens::labelLarge.withWeight(tokens::semiBold),
                                        &TarvolinPalette::text, this));
        auto *terms = new QFrame(this);
        setLook(terms, looks::card);
        auto *inside = new QVBoxLayout(terms);
        inside->setContentsMargins(12, 10, 12, 10);
        inside->addWidget(new ToneLabel(search.terms, tokens::labelLarge, &TarvolinPalette::text, terms));
        column->addWidget(terms);
        m_agree = new QCheckBox(l10n.iAgreeWithTheDescription(), this);
        m_agree->setObjectName(QStringLiteral("join-agree"));
        column->addWidget(m_agree);
    }
    if (facts.storeUnsure)
        column->addWidget(note(QStringLiteral("info"), l10n.crossplayUnconfirmed(), this));
    if (leaving)
        column->addWidget(note(QStringLiteral("volume"), l10n.youWillLeaveVoice(*leaving), this));

    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(l10n.cancel(), this);
    cancel->setObjectName(QStringLiteral("join-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_join = new QPushButton(l10n.join(), this);
    m_join->setObjectName(QStringLiteral("join-confirm"));
    setLook(m_join, looks::filled);
    // With terms to accept, the button starts disabled and follows the box both ways: unticking it
    // disables the button again. Without terms there is no box and it is enabled from the start.
    m_join->setEnabled(!facts.agreement);
    if (m_agree)
        connect(m_agree, &QCheckBox::toggled, m_join, &QPushButton::setEnabled);
    connect(m_join, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(m_join);
    column->addLayout(buttons);
}

// Shows the dialog and gives true only if it was accepted; cancelling, or having no widget to show
// it over, counts as no.
QCoro::Task<bool> askToJoin(QWidget *context, Workspace &workspace, const GameSearch &search,
                            std::optional<QString> leaving)
{
    if (!context)
        co_return false;
    // The dialog is a child of the window and can be destroyed with it during the wait, so it is
    // held weakly and tested before deleteLater().
    QPointer<JoinDialog> dialog(new JoinDialog(workspace, search, std::move(leaving), context->window()));
    const int result = co_await showModal(dialog, {.width = kWidth, .eases = true, .inset = kInset, .radius = kRadius});
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

// Puts the room together from the search alone, without looking it up, so it works for a room the
// workspace does not list. The team's size becomes the voice limit.
Channel teamRoomOf(Workspace &workspace, const GameSearch &search)
{
    Channel room;
    room.id = search.roomId;
    room.kind = ChannelKind::Voice;
    room.name = L10n::of().teamRoomName(gameName(workspace, search.gameId));
    room.voiceLimit = search.size;
    return room;
}

QCoro::Task<> joinWorldTeam(QWidget *context, std::function<void()> afterJoin, std::shared_ptr<GameSearch> search,
                            VoiceEngine *voice, Workspace &workspace)
{
    // Both can go away while the coroutine waits. A lost widget ends the join after either wait; a
    // lost engine only leaves out the voice part.
    QPointer<QWidget> self(context);
    QPointer<VoiceEngine> engine(voice);
    std::optional<Channel> current;
    if (voice) {
        if (const std::optional<QString> id = voice->channelId())
            current = workspace.channelById(*id);
    }
    // Asks if terms are required of someone not yet inside, or if a current channel would be left.
    // A user already inside and in no channel goes straight on. Required terms with an empty text
    // still open the dialog, but with its join button enabled at once.
    if ((!search->inside && search->termsRequired) || current) {
        std::optional<QString> leaving = current ? std::optional(current->name) : std::nullopt;
        const bool yes = co_await askToJoin(context, workspace, *search, std::move(leaving));
        if (!yes || !self)
            co_return;
    }
    const Channel room = teamRoomOf(workspace, *search);
    // The place is reserved before anything else changes, so a refusal leaves the user in the
    // channel they were in.
    const bool reserved = co_await search->reserve();
    if (!reserved || !self)
        co_return;
    workspace.teams().enterTeam(search, room, search->roster);
    if (engine)
        engine->startJoin(room.id);
    // Runs once the voice join has been started, without waiting for its outcome, and also when
    // there is no engine.
    if (afterJoin)
        afterJoin();
}

} // namespace tarvolin
