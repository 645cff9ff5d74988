/*
 * Builds the rows that describe a person and adds them to a column the caller owns, leaving out
 * optional rows that have nothing to show. The presence rows and the live badge are decided from
 * what the store holds at the call, so the caller builds them again when that changes. Both the
 * badge and the stream card ask streamOf(), which keeps them in agreement about who is live.
 */
#include "ui/profiles/person_lines.h"

#include "api/task_scope.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/formatters.h"
#include "ui/common/friend_button.h"
#include "ui/common/status_dot.h"
#include "ui/common/voice_line.h"
#include "ui/games/live_views.h"
#include "ui/games/playing_line.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace person_lines {

using namespace profiles_metrics;

ThemedLabel *text(const QString &text, QColor TarvolinPalette::*colour, QWidget *parent)
{
    return settingsLabel(text, cardText, colour, parent);
}

void addFriendButton(QVBoxLayout *column, Workspace &workspace, const Member &person, QWidget *parent)
{
    column->addWidget(new FriendButton(workspace, person, parent));
}

// The name takes all the stretch, so a long one is elided within the row.
void addStatus(QVBoxLayout *column, PresenceStatus status, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(cardGap);
    line->addWidget(new StatusDot(status, statusDot, parent));
    line->addWidget(new ElidedLabel(statusName(L10n::of(), status), cardText,
                                    status == PresenceStatus::Mobile ? &TarvolinPalette::accentText
                                                                    : &TarvolinPalette::textSecondary,
                                    parent),
                    1);
    column->addLayout(line);
}

PlayingLine *addPresence(QVBoxLayout *column, Workspace &workspace, const QString &accountId, QWidget *parent,
                         GameActions *games)
{
    const std::optional<Presence> presence = workspace.people().presence(accountId);
    if (presence && presence->customStatus && !presence->customStatus->isEmpty())
        column->addWidget(text(*presence->customStatus, &TarvolinPalette::text, parent));
    // The voice channel comes from the calls, not from the presence, so it can show for a person
    // who has no presence in the store.
    if (const std::optional<Channel> voice = workspace.calls().voiceChannelOf(accountId))
        column->addWidget(new VoiceLine(voice->name, parent));
    // Stays null without an activity, so callers must test the result before connecting to it.
    PlayingLine *line = nullptr;
    if (presence && presence->activity && !presence->activity->isEmpty()) {
        line = new PlayingLine(workspace.catalog(), *presence->activity, presence->extras().gameId, games, parent);
        column->addWidget(line);
    }
    if (const std::optional<LiveStream> stream = streamOf(workspace, accountId))
        column->addWidget(new StreamCard(*stream, {}, parent));
    return line;
}

std::optional<LiveStream> streamOf(const Workspace &workspace, const QString &accountId)
{
    const std::optional<Presence> presence = workspace.people().presence(accountId);
    // The status is asked for separately, because a presence that still carries a stream may
    // belong to someone who now counts as offline.
    if (!presence || workspace.people().statusOf(accountId) == PresenceStatus::Offline)
        return std::nullopt;
    // A null pointer means no stream; otherwise the caller gets a copy of its own, independent of
    // the store.
    const std::shared_ptr<const LiveStream> &stream = presence->extras().stream;
    return stream ? std::optional<LiveStream>(*stream) : std::nullopt;
}

// The layout comes back without a parent, so the caller has to add it to one. The stretch at the
// end keeps the name and the badge together at the start of the row.
QHBoxLayout *nameLine(QWidget *name, const Workspace &workspace, const QString &accountId, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(name, 0, Qt::AlignVCenter);
    if (streamOf(workspace, accountId))
        line->addWidget(new StreamBadge(false, parent), 0, Qt::AlignVCenter);
    line->addStretch();
    return line;
}

void addAbout(QVBoxLayout *column, const QString &about, QWidget *parent)
{
    // The heading goes with the text, so neither appears for an empty one. Nothing is trimmed: a
    // text of spaces alone still counts.
    if (about.isEmpty())
        return;
    column->addWidget(settingsLabel(L10n::of().aboutMe(), cardHeading, &TarvolinPalette::textSecondary, parent));
    column->addWidget(text(about, &TarvolinPalette::text, parent));
}

}  // namespace person_lines

} // namespace tarvolin
