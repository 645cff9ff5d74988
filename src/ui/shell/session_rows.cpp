/*
 * Builds the sidebar rows for the team sessions of one server. The searches are grouped by game
 * first; a lone session becomes a flat row, while several get a header and, when unfolded, one
 * nested row each. Both kinds of session row come from the same helper, so room, seat count and
 * selection are worked out alike. Nothing is kept between calls: the rows are made afresh from the
 * store and the voice engine.
 */
#include "ui/shell/session_rows.h"

#include "api/models/guild_view.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/teams/team_widgets.h"

namespace tarvolin {

namespace {

constexpr int kRowHeight = 34;
constexpr int kNested = 20;
constexpr int kMark = 20;

QString shownName(Workspace &workspace, const QString &gameId)
{
    // An unknown or still empty name shows as an ellipsis, so a row never has a blank label.
    const QString name = gameName(workspace, gameId);
    return name.isEmpty() ? QStringLiteral("…") : name;
}

// The game's mark as the row's picture: its icon, else the tile of its name.
AvatarLook markOf(Workspace &workspace, const QString &gameId)
{
    AvatarLook look{.name = shownName(workspace, gameId), .size = qreal(kMark), .roundedSquare = true};
    if (const GameCard *card = workspace.catalog().known(gameId))
        look.picture = card->iconUrl.value_or(QString());
    return look;
}

SidebarRow session(Workspace &workspace, const VoiceEngine *voice, const GameSearch &search, bool nested)
{
    const L10n &l10n = L10n::of();
    const QString &me = workspace.account().me().id;
    const QStringList people = workspace.teams().present(search.roomId);
    // A null engine counts as not being in the room, and so does an idle one even if it still
    // names this channel.
    const bool inRoom = voice && voice->channelId() == search.roomId && voice->phase() != VoicePhase::Idle;
    const std::optional<Channel> room = workspace.channelById(search.roomId);
    // A room the store doesn't know passes a limit of 0.
    const std::int64_t open = search.open(people, room ? room->voiceLimit : 0);
    SidebarRow row;
    row.kind = SidebarRow::Kind::Session;
    row.id = search.roomId;
    row.height = kRowHeight;
    if (nested) {
        row.indent = kNested;
        row.look.icon = QStringLiteral("users");
        // The order matters: a leader gets their own wording first, then a search that hides its
        // members from this account shows only a number, and the leader's name comes last.
        if (search.leads(me))
            row.look.label = l10n.youPutItTogether();
        else if (!search.showsMembersTo(me, people))
            row.look.label = l10n.teamTaken(int(search.occupied.value_or(search.players(people).size())));
        else
            row.look.label = l10n.putTogetherBy(workspace.people().nameOf(search.leaderId));
    } else {
        row.look.label = shownName(workspace, search.gameId);
        row.hasAvatar = true;
        row.avatar = markOf(workspace, search.gameId);
    }
    if (inRoom) {
        row.mark = QStringLiteral("volume");
    } else {
        // Three players in a search of size five read "3/5". In the room itself the speaker mark
        // takes the place of this count.
        row.count = QString::number(search.players(people).size()) + u'/' + QString::number(search.size);
        row.countPositive = open >= 1;
    }
    const Place &place = workspace.place();
    row.look.selected = place.page() == Place::Page::Session && place.sessionId() == search.roomId;
    return row;
}

} // namespace

QList<SidebarRow> sessionRows(Workspace &workspace, const VoiceEngine *voice, const GuildView &view)
{
    const L10n &l10n = L10n::of();
    const QList<Teams::Search> searches = workspace.teams().serverGames(view);
    QStringList games;
    // Collects each game once, in order of first appearance: searches for A, B, A give A, B, so
    // the rows keep the order of the searches.
    for (const Teams::Search &search : searches) {
        if (!games.contains(search->gameId))
            games << search->gameId;
    }
    const Place &place = workspace.place();
    QList<SidebarRow> rows;
    for (const QString &game : games) {
        QList<Teams::Search> ofGame;
        for (const Teams::Search &search : searches) {
            if (search->gameId == game)
                ofGame << search;
        }
        if (ofGame.size() == 1) {
            rows << session(workspace, voice, *ofGame.first(), false);
            continue;
        }
        // A game is unfolded if it is among the opened ones or if the page on show is one of its
        // sessions, so the selected row can't vanish inside a folded header.
        bool expanded = workspace.teams().openSessionGames().contains(game);
        for (const Teams::Search &search : ofGame)
            expanded = expanded || (place.page() == Place::Page::Session && place.sessionId() == search->roomId);
        SidebarRow header;
        header.kind = SidebarRow::Kind::GameHeader;
        header.id = game;
        header.height = kRowHeight;
        header.look.label = shownName(workspace, game);
        header.hasAvatar = true;
        header.avatar = markOf(workspace, game);
        header.count = QString::number(ofGame.size());
        header.tooltip = l10n.sessionRooms(int(ofGame.size()));
        header.folded = !expanded;
        rows << header;
        // A folded game contributes its header alone; its count still tells how many sessions lie
        // under it.
        if (!expanded)
            continue;
        for (const Teams::Search &search : ofGame)
            rows << session(workspace, voice, *search, true);
    }
    return rows;
}

} // namespace tarvolin
