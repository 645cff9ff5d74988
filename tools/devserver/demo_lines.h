// The words of the demo community: what its people write, their custom statuses and the games
// they play, all drawn deterministically from a hash so that the same seed gives the same text.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvolin {

namespace demo {

// A well-mixed 64-bit hash; the whole demo account is drawn from it.
quint64 mix(quint64 value);
inline quint64 mix(quint64 a, quint64 b)
{
    return mix(a ^ mix(b));
}
// A uniform number in [0, bound) from a hash.
inline int pick(quint64 hash, int bound)
{
    return int(hash % quint64(bound));
}

enum class Topic { Chat, Lfg, News };

// Where a line is written: whom and which channels it may refer to, and when.
struct LineContext
{
    QStringList people;     // account ids a line may mention
    QStringList channels;   // text channels a line may point to
    qint64 atSecs = 0;      // when it is written, Unix seconds
};

struct Line
{
    QString content;        // in the chat's wire form
    QStringList mentions;   // account ids it mentions
};

Line line(Topic topic, bool russian, quint64 hash, const LineContext &context);
// The same line calling `accountId`: its first mention becomes theirs, or they are named first.
void callOut(Line &line, const QString &accountId);
// A custom status object as the wire carries it.
QJsonObject customStatus(bool russian, quint64 hash);
QString game(quint64 hash);

} // namespace demo

} // namespace tarvolin
