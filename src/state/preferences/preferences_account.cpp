// Preferences: the per-account object of personal lists, stored under "tarvolin.of." followed by
// the account id.
#include "state/preferences/preferences.h"

#include "state/store/gifs.h"
#include "api/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tarvolin {

namespace {

// These names are the member keys inside the stored object. A renamed one would no longer find
// what was stored under the old name.
const QString kEmoji = QStringLiteral("emoji");
const QString kReactions = QStringLiteral("reactions");
const QString kSounds = QStringLiteral("sounds");
const QString kFavorites = QStringLiteral("favorites");
const QString kGif = QStringLiteral("gif");
const QString kSaved = QStringLiteral("saved");
const QString kHideMuted = QStringLiteral("hideMuted");
const QString kDrafts = QStringLiteral("drafts");

// The first four limits cut off the tail of a list. A full saved list refuses the new entry
// instead, so nothing saved is pushed out.
constexpr int kMaxEmoji = 16;
constexpr int kMaxReactions = 3;
constexpr int kMaxSounds = 4;
constexpr int kMaxFavorites = 8;
constexpr int kMaxSaved = 100;

// Crosses from Qt's JSON types to JsonValue by writing compact text and parsing it again.
JsonValue jsonOf(const QJsonArray &list)
{
    return JsonValue::parse(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

// Looks up with constFind, so asking about an unknown account does not create an object for it.
// The result is then a default JsonValue, which is why callers check the type before reading.
JsonValue Preferences::member(const QString &account, const QString &name) const
{
    const auto it = m_accounts.constFind(account);
    return it == m_accounts.cend() ? JsonValue() : it->member(name);
}

QStringList Preferences::texts(const QString &account, const QString &name) const
{
    return StoredValues::textsOf(member(account, name));
}

// Every change to an account's object ends here. It compares the object's text before and after to
// decide whether to notify, but hands the object to set() even when the text is the same. An
// object left empty deletes the account's key.
void Preferences::put(const QString &account, const QString &name, const JsonValue &value,
                      bool notify)
{
    // Creates the object on an account's first change. The reference is last used for the
    // arguments of set(), before any slot of changed() can add to m_accounts and invalidate it.
    AccountObject &object = m_accounts[account];
    const QByteArray before = object.toJsonText();
    object.put(name, value);
    const QByteArray after = object.toJsonText();
    set(StoredValues::kAccountPrefix + account,
        object.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(after)),
        notify && after != before);
}

void Preferences::putTexts(const QString &account, const QString &name, const QStringList &list)
{
    put(account, name, jsonOf(QJsonArray::fromStringList(list)));
}

// Keeps the list newest first and free of duplicates by removing the item before putting it in
// front, then cuts the tail. With a limit of 3, using b in [a, b, c] gives [b, a, c], and using d
// after that gives [d, b, a].
void Preferences::putRecent(const QString &account, const QString &name, const QString &item,
                            int limit)
{
    QStringList list = texts(account, name);
    list.removeAll(item);
    list.prepend(item);
    putTexts(account, name, list.mid(0, limit));
}

QStringList Preferences::recentEmoji(const QString &account) const
{
    return texts(account, kEmoji);
}

void Preferences::usedEmoji(const QString &account, const QString &emoji)
{
    putRecent(account, kEmoji, emoji, kMaxEmoji);
}

QStringList Preferences::recentReactions(const QString &account) const
{
    return texts(account, kReactions);
}

void Preferences::reacted(const QString &account, const QString &emoji)
{
    putRecent(account, kReactions, emoji, kMaxReactions);
}

QStringList Preferences::recentSounds(const QString &account) const
{
    return texts(account, kSounds);
}

void Preferences::playedSound(const QString &account, const QString &soundId)
{
    putRecent(account, kSounds, soundId, kMaxSounds);
}

QStringList Preferences::favorites(const QString &account) const
{
    return texts(account, kFavorites);
}

// Places after the eighth are dropped without any sign to the caller.
void Preferences::setFavorites(const QString &account, const QStringList &places)
{
    putTexts(account, kFavorites, places.mid(0, kMaxFavorites));
}

QString Preferences::gifCustomer(const QString &account)
{
    // An empty text or a value of another type counts as no id and is replaced below.
    const JsonValue stored = member(account, kGif);
    if (stored.isText() && !stored.textView().empty())
        return stored.text();
    const QString customer = Klipy::newCustomer();
    // jsonText() turns the id into a JSON string literal, since parse() expects JSON and not bare
    // text.
    put(account, kGif, JsonValue::parse(jsonText(customer)), false);
    return customer;
}

// Returns entries in stored order without sorting; they are newest first because toggleSaved()
// prepends. Entries with a missing field or unreadable time are skipped, and since toggleSaved()
// and unsave() write this filtered list back, their next write drops such entries from the store
// too.
QList<Saved> Preferences::saved(const QString &account) const
{
    QList<Saved> list;
    const JsonValue stored = member(account, kSaved);
    if (!stored.isList())
        return list;
    for (const JsonValue &entry : stored.items()) {
        const JsonValue c = entry["c"], m = entry["m"], at = entry["at"];
        if (!c.isText() || !m.isText() || !at.isText())
            continue;
        const QDateTime when = QDateTime::fromString(at.text(), Qt::ISODateWithMs);
        if (when.isValid())
            list.append({c.text(), m.text(), when});
    }
    return list;
}

// Matches on the message id alone; the channel plays no part.
bool Preferences::isSaved(const QString &account, const QString &messageId) const
{
    const QList<Saved> list = saved(account);
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const Saved &entry) { return entry.m == messageId; });
}

// True comes back after saving and after unsaving alike, so a caller that needs to know which
// happened has to ask isSaved().
bool Preferences::toggleSaved(const QString &account, const QString &channelId,
                              const QString &messageId)
{
    QList<Saved> list = saved(account);
    // Removal is tried before the limit is checked, so a message can still be unsaved when the
    // list is full.
    if (list.removeIf([&](const Saved &entry) { return entry.m == messageId; }) > 0) {
        putSaved(account, list);
        return true;
    }
    // With 99 entries one more fits; with 100 the call stops here before anything is written.
    if (list.size() >= kMaxSaved)
        return false;
    list.prepend({channelId, messageId, QDateTime::currentDateTimeUtc()});
    putSaved(account, list);
    return true;
}

// An id that is not in the list still leads to a write; put() decides by the text whether to
// notify.
void Preferences::unsave(const QString &account, const QString &messageId)
{
    QList<Saved> list = saved(account);
    list.removeIf([&](const Saved &entry) { return entry.m == messageId; });
    putSaved(account, list);
}

// Times are written in UTC with milliseconds, the format saved() parses, so a stored time does not
// depend on the device's time zone.
void Preferences::putSaved(const QString &account, const QList<Saved> &list)
{
    QJsonArray entries;
    for (const Saved &entry : list) {
        entries.append(QJsonObject{{"c", entry.c},
                                   {"m", entry.m},
                                   {"at", entry.at.toUTC().toString(Qt::ISODateWithMs)}});
    }
    put(account, kSaved, jsonOf(entries));
}

bool Preferences::hidesMuted(const QString &account, const QString &guildId) const
{
    return texts(account, kHideMuted).contains(guildId);
}

void Preferences::setHidesMuted(const QString &account, const QString &guildId, bool hide)
{
    QStringList list = texts(account, kHideMuted);
    // Removing first keeps a guild in the list at most once, and makes showing a guild that was
    // never hidden harmless.
    list.removeAll(guildId);
    if (hide)
        list.append(guildId);
    putTexts(account, kHideMuted, list);
}

QList<std::pair<QString, JsonValue>> Preferences::drafts(const QString &account) const
{
    QList<std::pair<QString, JsonValue>> list;
    const JsonValue stored = member(account, kDrafts);
    if (!stored.isObject())
        return list;
    // The channel is a view with its own length and need not end in a null, so the size is passed
    // along.
    stored.forEachField([&](std::string_view channel, const JsonValue &draft) {
        if (draft.isObject())
            list.append({QString::fromUtf8(channel.data(), qsizetype(channel.size())), draft});
    });
    return list;
}

void Preferences::setDrafts(const QString &account,
                            const QList<std::pair<QString, QByteArray>> &drafts)
{
    // Written as text so that the order (newest first) survives; a draft that is not a JSON
    // object is left out.
    OrderedJsonObject members;
    for (const auto &[channel, text] : drafts) {
        // Each draft has its own try block, so one unreadable text does not cost the others.
        try {
            const JsonValue draft = JsonValue::parse(text);
            if (draft.isObject())
                members.insertJson(channel, draft.toJsonText());
        } catch (const FormatError &) {
        }
    }
    // Replaces the whole member: a channel absent from the given list loses its stored draft.
    put(account, kDrafts, JsonValue::parse(members.toJson()), false);
}

} // namespace tarvolin
