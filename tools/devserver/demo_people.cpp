/*
 * Generates the demo crowd, where each person's traits are drawn from a hash of their index.
 * Usernames come straight from the index and are therefore unique, while display names are drawn
 * and may repeat. Each further trait mixes the person's hash with its own small number, so the
 * draws don't depend on each other and a new trait with an unused number leaves the others as they
 * were. The current time affects just the start of an activity.
 */
#include "demo_people.h"

#include "demo_lines.h"

#include "api/models/model_reading.h"

#include <QDateTime>

namespace tarvolin {

namespace {

const char *const kEnglishNames[] = {
    "Ava",  "Ben",  "Chloe", "Dan",  "Eli",  "Finn", "Grace", "Hugo", "Isla", "Jack",
    "Kira", "Leo",  "Maya",  "Nate", "Olive", "Paul", "Quinn", "Rosa", "Sean", "Tess",
    "Uma",  "Vince", "Wren", "Yara", "Zack", "Ada",  "Owen",  "Lucy", "Max",  "Nina",
    "Ray",  "Ivy",  "Cole",  "June", "Theo", "Beth", "Rhys",  "Elsa", "Gus",  "Hazel",
};

// Stored as UTF-8, which is why `drawn` decodes with `fromUtf8` rather than `fromLatin1`. Adding,
// removing or reordering names changes who gets which, since the hash picks by position and list
// length.
const char *const kRussianNames[] = {
    "Аня",  "Борис", "Вика",  "Глеб",  "Даша",    "Егор",  "Женя",  "Зоя",   "Илья",
    "Катя", "Лёша",  "Маша",  "Никита", "Оля",    "Паша",  "Рита",  "Саша",  "Таня",
    "Ульяна", "Федя", "Юля",  "Яна",   "Артём",   "Вера",  "Денис", "Кирилл", "Лиза",
    "Миша", "Надя",  "Рома",  "Соня",  "Стас",    "Тимофей", "Фёдор", "Эля", "Ярослав",
};

const char *const kInitials[] = {"K.", "M.", "S.", "R.", "T.", "V.", "L.", "B."};
const char *const kRussianInitials[] = {"К.", "М.", "С.", "Р.", "Т.", "В.", "Л.", "Б."};

// 12 × 30 handles, so the first 360 people need no number.
const char *const kPrefixes[] = {"quiet", "lucky", "sleepy", "brave", "tiny",   "lazy",
                                 "swift", "salty", "cosmic", "grumpy", "silent", "crimson"};
const char *const kStems[] = {"fox",   "raven", "ember", "frost", "byte",  "pixel", "nova",  "drift",
                              "storm", "echo",  "vex",   "rune",  "moss",  "flint", "lark",  "orbit",
                              "quill", "sable", "thorn", "wisp",  "zephyr", "comet", "gale", "haze",
                              "koi",   "lumen", "mako",  "nyx",   "otter", "pike"};

// Taking the array by reference lets the compiler supply its length, so the index stays in range
// when a list grows.
template<typename T, std::size_t N>
QString drawn(const T (&items)[N], quint64 hash)
{
    return QString::fromUtf8(items[hash % N]);
}

// The prefix changes with each index and the stem once every 12: 0 is "quietfox", 1 is "luckyfox"
// and 13 is "luckyraven". At 360 both start over and a number is added, giving "quietfox1".
QString handle(int index)
{
    const int prefixes = int(std::size(kPrefixes));
    const int stems = int(std::size(kStems));
    QString name = QString::fromLatin1(kPrefixes[index % prefixes])
                   + QString::fromLatin1(kStems[(index / prefixes) % stems]);
    if (index >= prefixes * stems)
        name += QString::number(index / (prefixes * stems));
    return name;
}

// One roll from 0 to 99 settles the status: 0 to 37 is online, 38 to 47 idle, 48 to 54 busy, and
// from 55 on the person is offline and has no presence at all.
std::optional<QJsonObject> presenceOf(const QString &id, bool russian, quint64 hash,
                                      qint64 nowSecs)
{
    const int roll = demo::pick(hash, 100);
    if (roll >= 55)
        return std::nullopt;
    QJsonObject presence{
        {"account_id", id},
        {"status", roll < 38 ? "online" : roll < 48 ? "idle" : "busy"},
    };
    if (demo::pick(demo::mix(hash, 1), 4) == 0)
        presence.insert(u"custom_status", demo::customStatus(russian, demo::mix(hash, 2)));
    // Only people who are online play, and three in ten of those do, which makes about 11 in 100
    // of the whole crowd.
    if (roll < 38 && demo::pick(demo::mix(hash, 3), 10) < 3) {
        presence.insert(u"activity", demo::game(demo::mix(hash, 4)));
        // Puts the start between 5 and 184 minutes before `nowSecs`, so it is never in the future.
        const qint64 since = nowSecs - 60 * (5 + demo::pick(demo::mix(hash, 5), 180));
        presence.insert(u"activity_since",
                        model::isoTime(QDateTime::fromSecsSinceEpoch(since, Qt::UTC)));
    }
    if (demo::pick(demo::mix(hash, 6), 10) == 0)
        presence.insert(u"mobile", true);
    return presence;
}

} // namespace

QJsonObject DemoPerson::member() const
{
    return QJsonObject{{"account_id", id}, {"username", username}, {"display_name", displayName}};
}

// Person `i` depends on the index and not on `count`, so a larger crowd begins with the same
// people as a smaller one.
QList<DemoPerson> demoCrowd(int count, qint64 firstId, qint64 nowSecs)
{
    QList<DemoPerson> crowd;
    crowd.reserve(count);
    for (int i = 0; i < count; ++i) {
        const quint64 hash = demo::mix(0xc0ffee, quint64(i));
        const bool russian = demo::pick(hash, 100) < 35;
        const QString username = handle(i);
        QString displayName;
        // Out of 20: 0 to 4 gives a first name with an initial, 5 to 10 a first name alone, 11 to
        // 15 the plain handle, and 16 to 19 the handle in CamelCase.
        const int style = demo::pick(demo::mix(hash, 10), 20);
        if (style < 11) {
            displayName = russian ? drawn(kRussianNames, demo::mix(hash, 11))
                                  : drawn(kEnglishNames, demo::mix(hash, 11));
            if (style < 5)
                displayName += u' ' + (russian ? drawn(kRussianInitials, demo::mix(hash, 12))
                                               : drawn(kInitials, demo::mix(hash, 12)));
        } else if (style < 16) {
            displayName = username;
        } else {
            // CamelCase of the handle: "QuietFox".
            const QString prefix = QString::fromLatin1(kPrefixes[i % std::size(kPrefixes)]);
            // Cut from the finished username, so the number of a late handle is kept: index 360
            // becomes "QuietFox1".
            const QString stem = username.mid(prefix.size());
            displayName = prefix.left(1).toUpper() + prefix.mid(1) + stem.left(1).toUpper()
                          + stem.mid(1);
        }
        const QString id = QString::number(firstId + i);
        crowd.append(DemoPerson{
            .id = id,
            .username = username,
            .displayName = displayName,
            .russian = russian,
            .presence = presenceOf(id, russian, demo::mix(hash, 20), nowSecs),
        });
    }
    return crowd;
}

} // namespace tarvolin
