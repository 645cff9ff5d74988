/*
 * Shows one team in full: a hero with the game's art, then seats, reasons for a match, the one
 * fitting action, store notice, terms, facts and members. There is no partial update: a signal
 * from the search, or from the partners when the caller supplies its own request widget, leads to
 * rebuild(), which reads the state again and lays out the scrolled body from the start. Values
 * derived at the top of rebuild() feed several sections, so those sections agree with each other.
 * Buttons act on the search directly or call back to the owner. A second widget gives a
 * placeholder with a similar outline.
 */
#include "ui/teams/team_view.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/themed_icon.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/teams_metrics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace teams_metrics;

namespace {

// Takes the colour as a pointer to a palette member and reads it from the parent's palette once,
// at creation. Plain text format matters because names and terms are typed by people: QLabel would
// otherwise guess the format and could treat angle brackets as markup.
QLabel *textLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour,
                  QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TarvolinTheme::font(style));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(parent).*colour);
    label->setPalette(colours);
    return label;
}

// The round close or back button over the hero.
class Round : public QPushButton
{
public:
    Round(const QString &icon, const QString &label, std::function<void()> onTap, QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("team-close"));
        setFixedSize(roundButton, roundButton);
        setToolTip(plainToolTip(label));
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ThemedIcon(icon, 18, &TarvolinPalette::white, this), 0, Qt::AlignCenter);
        connect(this, &QPushButton::clicked, this, std::move(onTap));
    }

protected:
    // The base class is not called, so the style's own frame and focus drawing do not appear. Only
    // a translucent black disc is painted, slightly denser under the pointer; the icon is a child
    // widget and is drawn over it afterwards.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, underMouse() ? 150 : 140));
        painter.drawEllipse(rect());
    }
};

// A need text: how many places are still wanted.
ElidedLabel *needLabel(const L10n &l10n, qint64 missing, QWidget *parent)
{
    // Zero and below both read as complete in the quiet colour, while open places use the success
    // colour. The count is narrowed to int for the text.
    auto *label = new ElidedLabel(missing <= 0 ? l10n.teamComplete() : l10n.searchListNeed(int(missing)),
                                  tokens::bodySmall.withWeight(tokens::semiBold),
                                  missing <= 0 ? &TarvolinPalette::textSecondary : &TarvolinPalette::successText,
                                  parent);
    label->setObjectName(QStringLiteral("need"));
    return label;
}

} // namespace

TeamView::TeamView(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("team-view"));
    // The view is the receiver, so the connection ends with it. m_in holds a shared pointer, which
    // keeps the search alive for as long as the view shows it.
    connect(m_in.search.get(), &GameSearch::changed, this, &TeamView::rebuild);
    // The user's request to the team comes and changes with the partner document.
    if (m_in.myAsk)
        connect(&m_ws.partners(), &Partners::changed, this, &TeamView::rebuild);
    // The first build takes the same path as later ones, so a section added to rebuild() needs no
    // separate setup.
    rebuild();
}

// Widgets made in the body do not survive the next change, so pointers to them must not be kept
// between calls, and anything the user should not lose has to live in the search or with the
// owner.
void TeamView::rebuild()
{
    // Deleting the scroll area removes the whole content tree, with the connections of its
    // buttons. The outer layout belongs to the view and must go too, or the new one below would be
    // refused.
    delete m_body;
    delete layout();
    const L10n &l10n = L10n::of();
    const GameSearch &team = *m_in.search;
    const QString me = m_ws.account().me().id;
    const QStringList members = m_in.present.value_or(team.roster);
    const qint64 missing = team.missing(members);
    const QStringList players = teamPlayers(team, members);
    // The reported occupancy is preferred to the number of known players, which may be smaller
    // when not everybody is known: occupied 5 with three known players gives 5.
    const qint64 taken = team.occupied.value_or(players.size());
    // Both the choice of action and the entry fact use this value, so the button cannot contradict
    // the entry shown in the facts.
    const SearchEntry shown = shownEntry(team, me, m_in.entry, m_in.local);
    // This flag governs the leader's name in the hero, the seats and the member list. A new
    // section that names people has to test it as well.
    const bool hidden = !team.showsMembersTo(me, members);
    const QStringList reasons = teamMatches(l10n, team, m_in.personal, true);
    const std::optional<StorePair> pair = storePair(team);
    const QString name = gameName(m_ws, team.gameId);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so labels wrap instead of running off to the
    // side, and only vertical scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_body = scroll;
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);

    // The hero: the game's art, poster, name and who put the team together.
    auto *hero = new QWidget(content);
    hero->setObjectName(QStringLiteral("team-hero"));
    // Left out of the hero's layout, since it has to lie under the other widgets and fill the hero
    // rather than take a place beside them.
    auto *art = new GameBackdrop(name, false, hero);
    auto *heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(heroInset, heroTop, heroInset, 16);
    heroRow->setSpacing(16);
    // Stays empty when the owner offers no way to open a game, and then the page button below is
    // left out. The lambda copies both the callback and the game id, so it does not depend on this
    // rebuild's local references.
    std::function<void()> openGame;
    if (m_in.onOpenGame)
        openGame = [open = m_in.onOpenGame, game = team.gameId] { open(game); };
    heroRow->addWidget(new Poster(m_ws, team.gameId, l10n.theGamesPage(), openGame, heroPoster, hero), 0,
                       Qt::AlignBottom);
    auto *heroTexts = new QVBoxLayout;
    heroTexts->addStretch(1);
    auto *title = textLabel(name, tokens::TextStyle{22, 1.2, tokens::bold},
                            &TarvolinPalette::text, hero);
    title->setObjectName(QStringLiteral("team-game"));
    heroTexts->addWidget(title);
    auto *byLine = new QHBoxLayout;
    byLine->setSpacing(6);
    byLine->addWidget(new ThemedIcon(m_in.local ? QStringLiteral("server") : QStringLiteral("globe"), 14,
                                     &TarvolinPalette::textSecondary, hero));
    auto *by = new ElidedLabel(hidden ? l10n.teamTaken(int(taken)) : l10n.putTogetherBy(personName(m_ws, team.leaderId)),
                               tokens::bodySmall, &TarvolinPalette::textSecondary, hero);
    by->setObjectName(QStringLiteral("team-by"));
    byLine->addWidget(by, 1);
    heroTexts->addLayout(byLine);
    if (openGame) {
        auto *page = new QPushButton(l10n.theGamesPage(), hero);
        page->setObjectName(QStringLiteral("team-game-page"));
        setLook(page, looks::bordered);
        // Reversing the direction puts the leading icon after the text, so the chevron points
        // onward from the end of the label.
        page->setLayoutDirection(Qt::RightToLeft);
        TarvolinIcon::setLeadingIcon(page, TarvolinIcon::icon(QStringLiteral("chevron-right"),
                                                              TarvolinTheme::paletteOf(this).accentText));
        connect(page, &QPushButton::clicked, this, openGame);
        heroTexts->addWidget(page, 0, Qt::AlignLeft);
    }
    heroRow->addLayout(heroTexts, 1);
    column->addWidget(hero);
    art->lower();
    // The art follows the hero's size.
    class Follow : public QObject
    {
    public:
        // The class overrides only a virtual method and declares no signals, so it works without
        // Q_OBJECT, which a local class could not have.
        Follow(QWidget *art, QObject *parent) : QObject(parent), m_art(art) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The cast holds because the filter is installed on the hero alone. Returning false
            // lets the hero process the resize as usual.
            if (event->type() == QEvent::Resize)
                m_art->setGeometry(static_cast<QWidget *>(watched)->rect());
            return false;
        }

    private:
        QWidget *m_art;
    };
    // Installed before the hero is first laid out, so its first resize already sizes the art. The
    // hero is the filter's parent and deletes it.
    hero->installEventFilter(new Follow(art, hero));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(bodyInset, 16, bodyInset, 0);
    body->setSpacing(14);
    column->addLayout(body);

    // Seats, with the need text beside them for small teams.
    auto *slots = new TeamSlots(m_ws, {.members = players, .size = team.size, .guildId = m_in.guildId,
                                       .avatarSize = viewSeat,
                                       .label = team.size <= 6 ? (missing <= 0 ? l10n.teamComplete()
                                                                               : l10n.searchListNeed(int(missing)))
                                                               : QString(),
                                       .hidden = hidden},
                                content);
    slots->setObjectName(QStringLiteral("team-seats"));
    body->addWidget(slots);
    // The need appears in exactly one place: as the label of the seats up to size 6, and as a line
    // of its own from size 7, where the seats are given an empty label.
    if (team.size > 6)
        body->addWidget(needLabel(l10n, missing, content));

    // The meter, the level word and the count all come from the number of reasons, so they cannot
    // drift apart from the list: three reasons fill the meter with 3 and are followed by three
    // check lines. With no reasons the card is left out.
    if (!reasons.isEmpty()) {
        auto *card = new QFrame(content);
        card->setObjectName(QStringLiteral("team-matches"));
        setLook(card, looks::card);
        auto *cardColumn = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        top->addWidget(new Meter(reasons.size(), 1.4, card), 0, Qt::AlignVCenter);
        auto *levels = new QVBoxLayout;
        levels->setSpacing(0);
        levels->addWidget(textLabel(matchLevel(l10n, reasons.size()), tokens::TextStyle{15, 1.3333, tokens::bold},
                                    &TarvolinPalette::text, card));
        levels->addWidget(textLabel(l10n.matchCount(int(reasons.size())), tokens::bodySmall,
                                    &TarvolinPalette::textSecondary, card));
        top->addLayout(levels, 1);
        cardColumn->addLayout(top);
        for (const QString &reason : reasons) {
            auto *line = new QHBoxLayout;
            line->addWidget(new ThemedIcon(QStringLiteral("check"), 14, &TarvolinPalette::accentText, card));
            line->addWidget(textLabel(reason, tokens::bodySmall, &TarvolinPalette::text, card), 1);
            cardColumn->addLayout(line);
        }
        body->addWidget(card);
    }

    // The one action that fits, and hiding.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto *area = new QVBoxLayout;
    area->setSpacing(4);
    // Appends to the area column, so calls stack from top to bottom in the order they are made.
    // The view is the context object, which ties the handler to its lifetime.
    const auto button = [&](const QString &text, const char *look, std::function<void()> press, bool enabled = true) {
        auto *action = new QPushButton(text, content);
        action->setObjectName(QStringLiteral("team-action"));
        action->setMinimumHeight(actionHeight);
        setLook(action, look);
        action->setEnabled(enabled);
        connect(action, &QPushButton::clicked, this, std::move(press));
        area->addWidget(action);
    };
    const auto notice = [&](const QString &icon, const QString &text) {
        auto *line = new QHBoxLayout;
        line->addWidget(new ThemedIcon(icon, 16, &TarvolinPalette::textMuted, content));
        auto *label = new ElidedLabel(text, tokens::labelLarge, &TarvolinPalette::textSecondary, content);
        label->setObjectName(QStringLiteral("team-notice"));
        label->setMinimumHeight(actionHeight);
        line->addWidget(label, 1);
        area->addLayout(line);
    };
    // Handlers copy this shared pointer, so each holds the search itself instead of reaching for
    // it through m_in.
    const Search search = m_in.search;
    // The owner may supply its own widget for the request, and gets a continuation that joins the
    // team. A null result means it has nothing to show here, and the ordinary action below is
    // used; the two never appear together.
    QWidget *ask = m_in.myAsk ? m_in.myAsk(search, [this, search] { m_in.onJoin(search); }, content) : nullptr;
    if (ask) {
        area->addWidget(ask);
    } else {
        // Join and JoinVoice call onJoin without a test, unlike the optional onHide and
        // onOpenGame, so it must be set wherever these actions can occur.
        switch (teamAction(team, me, members, shown)) {
        case TeamAction::JoinVoice:
            // busy() is read when the button is made, so the button is enabled or disabled again
            // only through the next rebuild.
            button(l10n.joinVoice(), looks::filled, [this, search] { m_in.onJoin(search); }, !team.busy());
            break;
        case TeamAction::InviteOnly:
            notice(QStringLiteral("lock"), l10n.inviteOnly());
            break;
        case TeamAction::Requested:
            // The only case that fills two lines: the state of the request, and under it the way
            // to withdraw it.
            notice(QStringLiteral("clock"), l10n.requestWithLeader());
            button(l10n.withdrawRequest(), looks::bordered, [search, me] { search->apply(me, false); });
            break;
        case TeamAction::Join:
            button(l10n.join(), looks::filled, [this, search] { m_in.onJoin(search); });
            break;
        case TeamAction::Ask:
            button(l10n.askForAPlace(), looks::filled, [search, me] { search->apply(me); });
            break;
        case TeamAction::NoPlaces:
            // The handler is empty, and calling an empty std::function throws. The button has to
            // stay disabled, because a disabled button emits no click.
            button(l10n.noPlacesLeft(), looks::outlined, {}, false);
            break;
        }
    }
    actions->addLayout(area, 1);
    if (m_in.onHide) {
        auto *hide = new IconAction(QStringLiteral("eye-off"), l10n.dontShowThisTeam(),
                                    [this, search] { m_in.onHide(search); }, {}, false, content);
        hide->setObjectName(QStringLiteral("team-hide"));
        // Aligned to the top so that it stays level with the first line when the area beside it
        // grows to two.
        actions->addWidget(hide, 0, Qt::AlignTop);
    }
    body->addLayout(actions);
    if (team.error())
        body->addWidget(textLabel(l10n.somethingWentWrongTryAgain(), tokens::bodySmall, &TarvolinPalette::danger, content));

    // Both conditions are needed: the pair supplies the two store names for the sentence, and only
    // an unknown fit calls for the notice. A pair whose fit is settled gets no box.
    if (pair && team.storeFit == StoreFit::Unknown) {
        auto *box = new QFrame(content);
        box->setObjectName(QStringLiteral("team-crossplay"));
        // A plain child frame does not fill its background by itself; without this the Window
        // colour set below would not be seen.
        box->setAutoFillBackground(true);
        QPalette colours = box->palette();
        colours.setColor(QPalette::Window, TarvolinTheme::paletteOf(this).accentSoft);
        box->setPalette(colours);
        auto *line = new QHBoxLayout(box);
        line->addWidget(new ThemedIcon(QStringLiteral("info"), 16, &TarvolinPalette::warning, box), 0, Qt::AlignTop);
        line->addWidget(textLabel(l10n.teamPlaysThrough(pair->theirs, pair->mine), tokens::bodySmall,
                                  &TarvolinPalette::text, box), 1);
        body->addWidget(box);
    }

    const auto heading = [&](const QString &text) {
        body->addWidget(textLabel(text, tokens::bodyMedium.withWeight(tokens::semiBold), &TarvolinPalette::text, content));
    };
    if (!team.terms.isEmpty()) {
        heading(l10n.description());
        auto *terms = textLabel(team.terms, tokens::TextStyle{15, 1.5, tokens::regular},
                                &TarvolinPalette::textSecondary, content);
        terms->setObjectName(QStringLiteral("team-terms"));
        body->addWidget(terms);
        // The request to agree is tied to the text above it, so a team with empty terms shows
        // neither, even if termsRequired is set.
        if (team.termsRequired)
            body->addWidget(textLabel(l10n.teamAsksToAgree(), tokens::bodySmall, &TarvolinPalette::textMuted, content));
    }

    // The facts.
    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(8);
    // The row number is counted instead of written out because the store fact is optional. Entry,
    // goal and voice take rows 0 to 2; with stores the language lands in row 4, without them in
    // row 3, and no gap is left.
    int factRow = 0;
    const auto fact = [&](const QString &label, QWidget *value) {
        facts->addWidget(textLabel(label, tokens::labelLarge, &TarvolinPalette::textSecondary, content), factRow, 0);
        facts->addWidget(value, factRow, 1, Qt::AlignRight);
        ++factRow;
    };
    const auto plain = [&](const QString &text) {
        return textLabel(text, tokens::labelLarge, &TarvolinPalette::text, content);
    };
    fact(l10n.factEntry(), plain(entryLabel(l10n, shown)));
    fact(l10n.factGoal(), plain(goalLabel(l10n, team.goal)));
    fact(l10n.factVoice(), plain(team.voiceRequired ? l10n.microphoneNeeded() : l10n.noMicrophoneIsFine()));
    if (!teamStores(team).isEmpty()) {
        auto *stores = new QWidget(content);
        auto *storeRow = new QHBoxLayout(stores);
        storeRow->setContentsMargins(0, 0, 0, 0);
        storeRow->addWidget(new StoreMarks(team, viewStoreIcon, stores));
        // The viewer's own store is added only when there is a pair to compare. The test of
        // myStore guards the dereferences below.
        if (pair && team.myStore) {
            storeRow->addWidget(textLabel(l10n.storeYours(), tokens::bodySmall, &TarvolinPalette::textSecondary, stores));
            auto *mine = new ThemedIcon(storeIcon(*team.myStore), viewStoreIcon, &TarvolinPalette::textMuted, stores);
            mine->setToolTip(plainToolTip(storeName(*team.myStore)));
            storeRow->addWidget(mine);
        }
        fact(l10n.factStore(), stores);
    }
    fact(l10n.factLanguage(), plain(l10n.languageRussian()));
    body->addLayout(facts);

    // The members.
    heading(l10n.teamHeading());
    if (hidden) {
        auto *line = new QHBoxLayout;
        line->addWidget(new ThemedIcon(QStringLiteral("eye-off"), 16, &TarvolinPalette::textMuted, content));
        auto *label = textLabel(l10n.leaderHidMembers(), tokens::bodySmall, &TarvolinPalette::textSecondary, content);
        label->setObjectName(QStringLiteral("team-members-hidden"));
        line->addWidget(label, 1);
        body->addLayout(line);
    } else {
        // Built once so that each member's store is a direct lookup instead of a search through
        // the list. If an account occurred twice, the later store would stand.
        QHash<QString, QString> storeOf;
        for (const auto &[account, store] : team.stores)
            storeOf.insert(account, store);
        for (const QString &id : players) {
            auto *person = new QWidget(content);
            person->setObjectName(QStringLiteral("team-member"));
            person->setMinimumHeight(40);
            auto *row = new QHBoxLayout(person);
            row->setContentsMargins(0, 0, 0, 0);
            QString picture;
            // Pictures come from the member record of the given server. Without a server, a record
            // or an address the picture stays empty, and the avatar is left with the name alone.
            if (m_in.guildId) {
                if (const Member *member = m_ws.servers().member(*m_in.guildId, id))
                    picture = member->avatarUrl.value_or(QString());
            }
            const QString who = personName(m_ws, id);
            row->addWidget(new Avatar({.name = who, .picture = picture, .size = 24}, person));
            row->addWidget(new ElidedLabel(who, tokens::labelLarge, &TarvolinPalette::text, person), 1);
            if (id == team.leaderId)
                row->addWidget(textLabel(l10n.teamLeader(), tokens::bodySmall, &TarvolinPalette::textMuted, person));
            // Members with no known store simply get no mark; the row is still shown.
            if (storeOf.contains(id)) {
                auto *mark = new ThemedIcon(storeIcon(storeOf.value(id)), 16, &TarvolinPalette::textMuted, person);
                mark->setToolTip(plainToolTip(storeName(storeOf.value(id))));
                row->addWidget(mark);
            }
            body->addWidget(person);
        }
    }
    // Takes up the spare height when the content is shorter than the viewport, so the sections
    // stay together at the top.
    column->addStretch(1);

    if (m_in.onClose) {
        auto *close = new Round(m_in.closeIcon, m_in.closeIcon == u"back" ? l10n.back() : l10n.close(), m_in.onClose,
                                this);
        close->move(12, 12);
        close->raise();
    }
}

// Has no inputs and no connections, so it can be shown before any team is known. It uses the same
// bodyInset and the same spacing of 14 as the body of the real view, so the blocks start at the
// same left edge; change them together.
TeamBone::TeamBone(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("team-bone"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new Bone(std::nullopt, 196, 0, false, this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(bodyInset, 0, bodyInset, 0);
    body->setSpacing(14);
    body->addWidget(new Bone(180, 24, views_metrics::boneRadius, false, this));
    body->addWidget(new Bone(std::nullopt, 44, views_metrics::boneRadius, false, this));
    body->addWidget(new Bone(std::nullopt, 120, views_metrics::boneRadius, false, this));
    column->addLayout(body);
    column->addStretch(1);
}

} // namespace tarvolin
