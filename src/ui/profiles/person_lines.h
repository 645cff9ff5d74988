// The lines about a person that the profile card and the conversation's side panel both show:
// the status row, the status line, the voice channel and what the person plays.
#pragma once

#include "api/models/live_stream.h"
#include "api/models/wire_enums.h"

#include <QColor>
#include <QString>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace tarvolin {

class GameActions;
class PlayingLine;

class ThemedLabel;
class Workspace;
struct Member;
struct TarvolinPalette;

namespace person_lines {

// The status dot and name; in the accent colour on a phone.
void addStatus(QVBoxLayout *column, PresenceStatus status, QWidget *parent);
// The status line, the voice channel, the activity and the live stream, each when the person has
// one; the activity's line opens the game's page through `games`. Gives that line, if any.
PlayingLine *addPresence(QVBoxLayout *column, Workspace &workspace, const QString &accountId, QWidget *parent,
                         GameActions *games = nullptr);
// The person's live stream, unless the person is offline.
std::optional<LiveStream> streamOf(const Workspace &workspace, const QString &accountId);
// The name followed by the live badge while the person streams.
QHBoxLayout *nameLine(QWidget *name, const Workspace &workspace, const QString &accountId, QWidget *parent);
// "About me" over the text, when the text is not empty.
void addAbout(QVBoxLayout *column, const QString &about, QWidget *parent);
// The friend button at full width; it follows the store and hides where friendship is settled.
void addFriendButton(QVBoxLayout *column, Workspace &workspace, const Member &person, QWidget *parent);
// A wrapping text in the card's style.
ThemedLabel *text(const QString &text, QColor TarvolinPalette::*colour, QWidget *parent);

}  // namespace person_lines

} // namespace tarvolin
