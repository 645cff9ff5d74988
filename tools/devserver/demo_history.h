// One place's messages: a long history drawn on demand from a hash (never stored), followed by
// the messages posted while the server runs, served a page at a time.
#pragma once

#include "demo_lines.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace tarvolin {

struct DemoAuthor
{
    QString id;
    QString name;   // as shown in the place
    bool russian = false;
};

struct HistorySpec
{
    int count = 0;       // drawn messages
    int days = 30;       // spread over this many days before the anchor
    demo::Topic topic = demo::Topic::Chat;
    bool russian = false;   // the place's language; English speakers still write English there
    int unread = 0;      // the newest messages the account has not read
    int mentions = 0;    // of those, how many call the account
    bool mineToo = false;   // the account writes here now and then
    bool everyone = false;  // announcements: the unread ones and some others call everyone
    bool showcase = false;  // the newest messages show every form a message can take
    bool cards = false;     // the newest messages hold calls and a game link

    // From the seed's "history" object; absent keys keep their defaults.
    static HistorySpec fromJson(const QJsonObject &seed);
};

// A page as the client asks for it: the newest `limit` before `before` (or of all), or the
// oldest `limit` after `after`; both bound the page.
struct HistoryQuery
{
    static constexpr qsizetype kDefaultLimit = 50;
    static constexpr qsizetype kMaxLimit = 100;

    std::optional<QString> before;
    std::optional<QString> after;
    qsizetype limit = kDefaultLimit;

    // None when an id is not a decimal id or the limit is not a positive number; a limit above
    // the largest is lowered to it.
    static std::optional<HistoryQuery> fromQuery(const QUrlQuery &query);
};

class DemoHistory
{
public:
    struct Place
    {
        QString channelId;
        QString guildId;   // empty for a conversation
        int serial = 0;   // unique per place, below 1000: keeps the ids of places apart
        QList<DemoAuthor> authors;   // the most talkative first
        DemoAuthor me;
        demo::LineContext context;
    };

    DemoHistory() = default;
    DemoHistory(Place place, HistorySpec spec, qint64 anchorMs);

    qsizetype size() const { return m_spec.count + m_posted.size(); }
    QString idAt(qsizetype index) const;
    QJsonObject at(qsizetype index) const;
    // "0" when the place has no messages.
    QString lastId() const;
    // The read mark READY starts with: the message before the unread ones, else "0".
    QString readMark() const;
    // Oldest first.
    QJsonArray page(const HistoryQuery &query) const;
    // The first index whose id is not below `id`.
    qsizetype lowerBound(const QString &id) const;
    void append(const QJsonObject &message) { m_posted.append(message); }
    // A posted message with its content replaced and its edit time set; none when no posted
    // message has that id.
    std::optional<QJsonObject> edit(const QString &id, const QString &content, const QString &editedAt);
    // Takes a posted message out; false when no posted message has that id.
    bool removePosted(const QString &id);
    // Any message of the place changed by `how` (pinned, reacted to) and kept so for later
    // answers; none when the place has no message with that id.
    std::optional<QJsonObject> change(const QString &id, const std::function<void(QJsonObject &)> &how);

    const Place &place() const { return m_place; }
    const HistorySpec &spec() const { return m_spec; }

private:
    qint64 timeAt(qsizetype index) const;
    QJsonObject drawn(qsizetype index) const;
    const DemoAuthor &authorAt(qsizetype index, quint64 hash) const;

    Place m_place;
    HistorySpec m_spec;
    qint64 m_startMs = 0;
    qint64 m_gapMs = 0;
    QList<QJsonObject> m_posted;
    QHash<qsizetype, QJsonObject> m_changed;   // drawn messages changed since, by index
};

} // namespace tarvolin
