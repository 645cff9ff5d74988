#include "ui/alerts/alert_text.h"

#include "api/models/message.h"
#include "l10n/l10n.h"
#include "state/conversations.h"
#include "state/place.h"
#include "state/servers.h"
#include "state/workspace.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace tarvolin {

namespace alert_text {

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

QString withNames(const QString &content, const NameOf &nameOf)
{
    static const QRegularExpression mention(QStringLiteral("<@(\\d+)>"));
    QString text;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : mention.globalMatch(content)) {
        text += QStringView(content).sliced(from, match.capturedStart() - from);
        const std::optional<QString> name = nameOf(match.captured(1));
        text += u'@' + name.value_or(QStringLiteral("\u2026"));
        from = match.capturedEnd();
    }
    text += QStringView(content).sliced(from);
    return text;
}

} // namespace

QString shortened(const QString &text)
{
    if (text.size() <= kLongest)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(kLongest);
    qsizetype cut = graphemes.isAtBoundary() ? kLongest : graphemes.toPreviousBoundary();
    // One cluster longer than the whole allowance is cut between its code points instead.
    if (cut <= 0) {
        cut = kLongest;
        if (text.at(cut).isLowSurrogate())
            --cut;
    }
    return text.left(cut) + u'\u2026';
}

QString of(const Message &message, const NameOf &nameOf)
{
    const L10n &l10n = L10n::of();
    if (message.extras().call)
        return l10n.callingYou();
    const QString text = withNames(message.content, nameOf);
    if (text.isEmpty())
        return l10n.sentAFile();
    return shortened(text);
}

std::optional<QString> placeOf(const Workspace &store, const QString &channelId)
{
    if (const Conversation *conversation = store.conversations().find(channelId))
        return conversation->channel.name;
    const std::optional<QString> guildId = store.servers().guildOf(channelId);
    const Channel *channel = store.servers().channelIn(channelId);
    const GuildView *guild = guildId ? store.servers().guildView(*guildId) : nullptr;
    if (!channel || !guild)
        return std::nullopt;
    return channel->place() + kSeparator + guild->guild.name;
}

}  // namespace alert_text

} // namespace tarvolin
