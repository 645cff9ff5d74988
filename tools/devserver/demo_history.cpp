/*
 * Builds one place's message list: drawn messages worked out from their index on request, then the
 * posted ones kept in m_posted. One index runs over both, below count for drawn and from count on
 * for posted. Drawn ids hold the message time, so they grow with the index and a client's id can
 * be found by binary search. change keeps altered drawn messages in m_changed, where at looks
 * before drawing again. HistorySpec and HistoryQuery read the seed and the request into plain
 * values first.
 */
#include "demo_history.h"

#include "demo_cards.h"
#include "demo_expressions.h"
#include "demo_forms.h"
#include "state/store/place.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

const char *const kReactions[] = {"👍", "😂", "🔥", "❤️", "🎉", "😮", "✅", "💀"};

// Twenty digits are enough for the largest unsigned 64-bit number. An empty text fails.
bool isId(const QString &text)
{
    static const QRegularExpression id(QStringLiteral("^[0-9]{1,20}$"));
    return id.match(text).hasMatch();
}

QString isoAt(qint64 ms)
{
    return model::isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

} // namespace

// A topic other than lfg or news becomes Chat. Numbers are taken as they stand, negative ones too;
// the DemoHistory constructor brings count, days and unread into range.
HistorySpec HistorySpec::fromJson(const QJsonObject &seed)
{
    const QString topic = seed.value(u"topic").toString();
    return HistorySpec{
        .count = seed.value(u"count").toInt(),
        .days = seed.value(u"days").toInt(30),
        .topic = topic == u"lfg"    ? demo::Topic::Lfg
                 : topic == u"news" ? demo::Topic::News
                                    : demo::Topic::Chat,
        .russian = seed.value(u"russian").toBool(),
        .unread = seed.value(u"unread").toInt(),
        .mentions = seed.value(u"mentions").toInt(),
        .mineToo = seed.value(u"mineToo").toBool(),
        .everyone = seed.value(u"everyone").toBool(),
        .showcase = seed.value(u"showcase").toBool(),
        .cards = seed.value(u"cards").toBool(),
    };
}

// An absent parameter keeps its default, while one that is present but empty or malformed makes
// the whole query fail.
std::optional<HistoryQuery> HistoryQuery::fromQuery(const QUrlQuery &query)
{
    HistoryQuery result;
    for (const auto &[key, target] : {std::pair{QStringLiteral("before"), &result.before},
                                      std::pair{QStringLiteral("after"), &result.after}}) {
        if (!query.hasQueryItem(key))
            continue;
        const QString id = query.queryItemValue(key);
        if (!isId(id))
            return std::nullopt;
        *target = id;
    }
    if (query.hasQueryItem(QStringLiteral("limit"))) {
        bool valid = false;
        const qlonglong limit = query.queryItemValue(QStringLiteral("limit")).toLongLong(&valid);
        if (!valid || limit < 1)
            return std::nullopt;
        result.limit = qsizetype(std::min<qlonglong>(limit, kMaxLimit));
    }
    return result;
}

// Divides the span before anchorMs into equal slots, one for each drawn message: 3000 messages
// over 30 days get 864000 ms each. The index arithmetic elsewhere relies on unread lying between 0
// and count, as settled here.
DemoHistory::DemoHistory(Place place, HistorySpec spec, qint64 anchorMs)
    : m_place(std::move(place)), m_spec(spec)
{
    m_spec.count = std::max(0, m_spec.count);
    m_spec.unread = std::clamp(m_spec.unread, 0, m_spec.count);
    const qint64 span = qint64(std::max(1, m_spec.days)) * 86'400'000;
    // At least 10 ms a slot gives the remainder in timeAt a divisor of 8 or more. With no drawn
    // messages the gap is 0, and timeAt must not be called, as it would divide by zero.
    m_gapMs = m_spec.count > 0 ? std::max<qint64>(span / m_spec.count, 10) : 0;
    // The newest drawn message stays before the anchor, so posted ones always come after it.
    m_startMs = anchorMs - m_gapMs * m_spec.count;
}

// The offset stays under four fifths of the slot, so neighbours cannot meet. With a gap of 1000
// ms, index 2 falls 2000 to 2799 ms after the start and index 3 no earlier than 3000.
qint64 DemoHistory::timeAt(qsizetype index) const
{
    // Each message lies somewhere in its own slot, so the times always grow.
    const quint64 hash = demo::mix(quint64(m_place.serial), quint64(index));
    return m_startMs + m_gapMs * index + qint64(hash % quint64(m_gapMs * 4 / 5));
}

QString DemoHistory::idAt(qsizetype index) const
{
    if (index >= m_spec.count)
        return m_posted[index - m_spec.count][u"id"].toString();
    // The last three digits hold the serial, which is why it must stay below 1000: a time of 5000
    // ms in place 7 gives 5000007.
    return QString::number(timeAt(index) * 1000 + m_place.serial);
}

QJsonObject DemoHistory::at(qsizetype index) const
{
    if (index >= m_spec.count)
        return m_posted[index - m_spec.count];
    // An altered message has to win over a fresh drawing, which would lose the change.
    const auto changed = m_changed.constFind(index);
    return changed != m_changed.cend() ? *changed : drawn(index);
}

QString DemoHistory::lastId() const
{
    return size() == 0 ? QStringLiteral("0") : idAt(size() - 1);
}

QString DemoHistory::readMark() const
{
    // Posted messages do not move the mark: with count 200 and unread 5 it is the id at index 194.
    const qsizetype read = m_spec.count - m_spec.unread;
    return read == 0 ? QStringLiteral("0") : idAt(read - 1);
}

const DemoAuthor &DemoHistory::authorAt(qsizetype index, quint64 hash) const
{
    const bool unread = index >= m_spec.count - m_spec.unread;
    if (m_place.authors.isEmpty() || (m_spec.mineToo && !unread && demo::pick(hash, 100) < 30))
        return m_place.me;
    // Squaring a uniform draw favours the front of the list: a few regulars say the most.
    const double u = double(demo::mix(hash, 7) % 10'000) / 10'000.0;
    // u stays below 1, so the index stays inside the list. With ten authors u = 0.5 gives 0.25 *
    // 10, index 2, and the first author gets the draws below about 0.316.
    return m_place.authors[qsizetype(u * u * double(m_place.authors.size()))];
}

QJsonObject DemoHistory::drawn(qsizetype index) const
{
    // Later choices, such as the reply and the edit, mix this hash with a number of their own so
    // that they do not move together. A new choice needs an unused number.
    const quint64 hash = demo::mix(quint64(m_place.serial) << 32, quint64(index));
    const qint64 time = timeAt(index);
    const DemoAuthor &author = authorAt(index, hash);
    // The account speaks the place's language; others mostly their own.
    const bool russian = author.id == m_place.me.id
                             ? m_spec.russian
                             : author.russian
                                   && (m_spec.russian || demo::pick(demo::mix(hash, 8), 6) == 0);
    // A copy, so the place keeps its full list. The author is taken out so that a line does not
    // mention its own writer.
    demo::LineContext context = m_place.context;
    context.people.removeAll(author.id);
    context.atSecs = time / 1000;
    demo::Line line = demo::line(m_spec.topic, russian, demo::mix(hash, 9), context);

    QJsonObject message{
        {"id", idAt(index)},
        {"channel_id", m_place.channelId},
        {"author_id", author.id},
        {"author_name", author.name},
        {"created_at", isoAt(time)},
    };
    // As many of the newest unread messages as the history says call the account; older ones
    // now and then.
    const qsizetype fromEnd = m_spec.count - 1 - index;
    // With unread 10 and mentions 3 the calls fall on fromEnd 0, 3 and 6. One unread message in
    // three can call, so unread 4 has room for two, however high mentions is.
    const bool callsMe = author.id != m_place.me.id
                         && ((fromEnd < m_spec.unread && fromEnd % 3 == 0
                              && fromEnd / 3 < m_spec.mentions)
                             || (fromEnd >= m_spec.unread && demo::pick(hash, 41) == 0));
    // Has to come before content and mentions are copied into the message, as callOut may change
    // both.
    if (callsMe)
        demo::callOut(line, m_place.me.id);
    if (m_spec.everyone && (fromEnd < m_spec.unread || demo::pick(demo::mix(hash, 20), 4) == 0)) {
        line.content.append(QStringLiteral("\n@everyone"));
        message.insert(u"mentions_everyone", true);
    }
    message.insert(u"content", line.content);
    if (!line.mentions.isEmpty())
        message.insert(u"mentions", QJsonArray::fromStringList(line.mentions));
    // A reply reaches back one to four messages. The min keeps the target from falling below index
    // 0: at index 2 it is 1 or 0.
    if (index > 0 && demo::pick(demo::mix(hash, 10), 9) == 0)
        message.insert(u"reply_to", idAt(index - 1 - demo::pick(demo::mix(hash, 11),
                                                               int(std::min<qsizetype>(index, 4)))));
    if (demo::pick(demo::mix(hash, 12), 6) == 0) {
        QJsonArray reactions;
        // A third kind would make the numbers below collide: with k = 2, 14 + k is 16 and 16 + k
        // is 18, both used for other choices.
        const int kinds = 1 + demo::pick(demo::mix(hash, 13), 2);
        for (int k = 0; k < kinds; ++k) {
            reactions.append(QJsonObject{
                {"emoji", QString::fromUtf8(kReactions[(hash >> (8 * k)) % std::size(kReactions)])},
                {"count", 1 + demo::pick(demo::mix(hash, 14 + k), 6)},
                {"me", demo::pick(demo::mix(hash, 16 + k), 4) == 0},
            });
        }
        // One emoji is listed once.
        if (kinds == 2 && reactions[0][u"emoji"].toString() == reactions[1][u"emoji"].toString())
            reactions.removeLast();
        message.insert(u"reactions", reactions);
    }
    if (demo::pick(demo::mix(hash, 18), 13) == 0)
        message.insert(u"edited_at", isoAt(time + 90'000));
    if (demo::pick(demo::mix(hash, 19), 97) == 0)
        message.insert(u"pinned", true);
    // Comes after the basic fields because it works on them: a form may replace content, and a
    // forward reads created_at.
    demo::addForms(message, demo::mix(hash, 39), fromEnd, m_spec.showcase);
    demo_expressions::addServerEmoji(message, demo::mix(hash, 40), m_place.guildId);
    if (m_spec.cards)
        demo::addCardForms(message, fromEnd, m_place.me, m_place.authors.value(0, m_place.me), time);
    return message;
}

// Relies on ids growing over the whole index range, so a posted message must be appended with an
// id above those before it; append does not check. idAt works out a drawn id without drawing the
// message, which keeps the search cheap. An id beyond the last gives size().
qsizetype DemoHistory::lowerBound(const QString &id) const
{
    qsizetype low = 0;
    qsizetype high = size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (compareIds(idAt(middle), id) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QJsonArray DemoHistory::page(const HistoryQuery &query) const
{
    // An id between two messages bounds the page just as well as one of them.
    qsizetype first = 0;
    if (query.after) {
        first = lowerBound(*query.after);
        if (first < size() && idAt(first) == *query.after)
            ++first;
    }
    qsizetype end = query.before ? lowerBound(*query.before) : size();
    // Makes the range empty instead of reversed when before lies at or below after.
    end = std::max(first, end);
    // With 200 messages and limit 50, before the id at index 120 gives 70 to 119, and after it
    // gives 121 to 170. With both set, the page is counted from after and stops at before.
    if (query.after)
        end = std::min(end, first + query.limit);
    else
        first = std::max(first, end - query.limit);
    QJsonArray messages;
    for (qsizetype index = first; index < end; ++index)
        messages.append(at(index));
    return messages;
}

// Searches the posted messages, so a drawn message's id gives none. The loop holds references: the
// stored message changes, and the caller gets a copy.
std::optional<QJsonObject> DemoHistory::edit(const QString &id, const QString &content,
                                             const QString &editedAt)
{
    for (QJsonObject &message : m_posted) {
        if (message.value(u"id").toString() != id)
            continue;
        message.insert(u"content", content);
        message.insert(u"edited_at", editedAt);
        return message;
    }
    return std::nullopt;
}

// Starts from what at returns, so a second change builds on the first. how must leave the id
// alone, since idAt reads a posted message's id from the stored object.
std::optional<QJsonObject> DemoHistory::change(const QString &id,
                                               const std::function<void(QJsonObject &)> &how)
{
    const qsizetype index = lowerBound(id);
    if (index >= size() || idAt(index) != id)
        return std::nullopt;
    QJsonObject message = at(index);
    how(message);
    if (index >= m_spec.count)
        m_posted[index - m_spec.count] = message;
    else
        m_changed.insert(index, message);
    return message;
}

// Posted messages after the removed one move down an index. m_changed needs no update, because its
// keys are drawn indexes, which lie below count.
bool DemoHistory::removePosted(const QString &id)
{
    return m_posted.removeIf([&id](const QJsonObject &message) { return message.value(u"id").toString() == id; }) > 0;
}

} // namespace tarvolin
