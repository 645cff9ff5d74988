/*
 * Builds a profile by taking remainders of one hash of the account id, so nothing is stored and
 * the id alone fixes the looks, the games and the online hours. The display name decides just the
 * language of the texts. Dividing the hash by different steps before taking a remainder lets one
 * number serve several choices.
 */
#include "demo_profiles.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace tarvolin {

namespace {

// The hash picks by position and list length, so editing this list gives many people another
// cover.
const QStringList kCovers{"lounge", "observatory", "garden", "hq", "tea", "arcade",
                          "#4A3B7A", "#2A2E36", "#5C2B45", "#1F4B45", "#23336B"};
const QStringList kFrames{"headphones", "cat-ears", "crown", "orbit", "sprig", "pixel", "sparkles", "ribbon"};
const QStringList kBios{"Support main. Voice on, mic muted until the raid starts.",
                        "Collecting every achievement, slowly. Ask me about speedruns.",
                        "Night owl, strategy games, terrible puns."};
const QStringList kBiosRu{"Играю саппорта. В голосе, микрофон включаю к рейду.",
                          "Собираю все достижения, не спеша. Спросите про спидраны.",
                          "Сова, стратегии и плохие каламбуры."};

// A day of online shares peaking in the evening, shifted per person.
QJsonArray hoursOf(quint64 hash, int peak)
{
    // `peak` has to lie between 0 and 23 for the distance below to work.
    QJsonArray hours;
    for (int hour = 0; hour < 24; ++hour) {
        // The distance goes the shorter way round the clock: for a peak at 20, hour 1 is 5 hours
        // away, not 19. Adding 24 keeps the remainder from going negative.
        const int distance = std::min((hour - peak + 24) % 24, (peak - hour + 24) % 24);
        // The hash adds the same 0 to 6 to each hour. At a peak of 20, hour 1 gets 90 - 70 = 20
        // plus that, and from seven hours away the value would be negative and is held at 0.
        hours.append(qMax(0, 90 - distance * 14 + int(hash % 7)));
    }
    return hours;
}

}  // namespace

QJsonObject demoProfileOf(const QString &accountId, const QString &displayName)
{
    // A single Cyrillic letter is enough to count the name as Russian.
    const bool russian = std::any_of(displayName.cbegin(), displayName.cend(),
                                     [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    // The fixed seed keeps the hash independent of Qt's per-process random seed, which would
    // change the profiles on each run.
    const quint64 hash = qHash(accountId, 47);
    QJsonObject profile;
    // One in four has no cover and shows the tint of the name; one in three no frame.
    if (hash % 4 != 0)
        profile.insert(u"cover", kCovers[int(hash % kCovers.size())]);
    if (hash % 3 != 0)
        profile.insert(u"frame", kFrames[int((hash / 3) % kFrames.size())]);
    const QStringList &bios = russian ? kBiosRu : kBios;
    // A hash of 11 leaves 1 when divided by 5, so there is a bio, and 11 / 5 = 2 picks the third.
    // A hash of 10 gives none.
    if (hash % 5 != 0)
        profile.insert(u"bio", bios[int((hash / 5) % bios.size())]);
    // Falls between 18 and 22. The weekend peak is three hours later and can pass midnight: 22
    // becomes 1.
    const int peak = int(18 + hash % 5) % 24;
    // The catalog's demo games, so that every block finds its titles.
    const QStringList games{"730001", "730002", "730003"};
    const auto game = [&](quint64 step) { return games[int((hash / step) % games.size())]; };
    QJsonArray playing{QJsonObject{{"game_id", game(1)}, {"role", russian ? QStringLiteral("саппорт") : QStringLiteral("support")}}};
    // The second game is listed only when it differs from the first, so no title appears twice.
    if (game(11) != game(1))
        playing.append(QJsonObject{{"game_id", game(11)}});
    profile.insert(u"showcase",
                   QJsonObject{{"favorite", game(13)},
                               {"favorite_note", russian ? QStringLiteral("Лучшая игра года") : QStringLiteral("Game of my year")},
                               {"playing", playing},
                               {"wanted", QJsonArray{game(17)}},
                               {"show_online", true},
                               {"online", QJsonObject{{"weekdays", hoursOf(hash, peak)},
                                                      {"weekends", hoursOf(hash / 7, (peak + 3) % 24)},
                                                      {"ready", true}}}});
    return profile;
}

} // namespace tarvolin
