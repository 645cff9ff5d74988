/*
 * Answers the "running" call: a list of program names goes in, and a list with one map for each
 * entry the scanner returns comes out. answer() reduces the names to a set, passes it to the
 * scanner and converts the results with entryValue().
 */
#include "host/channels/games_channel.h"

#include "host/channels/host_calls.h"
#include "host/services/host_text.h"

namespace tarvolin::host {

namespace {

ChannelValue entryValue(const GameEntry &entry)
{
    ChannelValue::Map map{{"exe", QString::fromStdString(entry.exe)},
                          {"started", entry.started},
                          {"focused", entry.focused}};
    // A Steam id wins over a store entry, so a map carries "steam_app", or "provider" with
    // "external_id", or none of them.
    if (!entry.steamAppId.empty()) {
        map.append({"steam_app", QString::fromStdString(entry.steamAppId)});
    } else if (!entry.store.isEmpty()) {
        map.append({"provider", QString::fromStdString(entry.store.provider)});
        map.append({"external_id", QString::fromStdString(entry.store.externalId)});
    }
    return map;
}

} // namespace

GamesChannel::GamesChannel(Messenger &messenger, GameScanner &scanner)
    : m_scanner(scanner), m_channel(QStringLiteral("tarvolin/games"), messenger)
{
    answerInline(m_channel, [this](const QString &method, const ChannelValue &arguments) {
        return answer(method, arguments);
    });
}

MethodAnswer GamesChannel::answer(const QString &method, const ChannelValue &arguments)
{
    if (method != u"running" || !arguments.isList())
        return MethodAnswer::notImplemented();
    std::set<std::string> wanted;
    // Elements that are not text are skipped. Names that come out of lowerAscii() alike fall
    // together in the set, and an empty list still leads to a scan.
    for (const ChannelValue &name : arguments.list()) {
        if (name.isText())
            wanted.insert(lowerAscii(name.text().toStdString()));
    }
    ChannelValue::List answer;
    for (const GameEntry &entry : m_scanner.scan(wanted))
        answer.append(entryValue(entry));
    return MethodAnswer::success(answer);
}

} // namespace tarvolin::host
