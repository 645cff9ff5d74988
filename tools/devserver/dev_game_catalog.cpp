/*
 * Builds a fixed catalog of games in memory and answers from it with cards, store pages, search
 * hits, executable rules and drawn PNG pictures. The list is made once from kMade and the client's
 * built-in titles, and what those do not give is drawn from hashes of the English title, so a game
 * looks the same on every run. The rest reads the list through catalog() and find(). The JSON
 * builders hand out picture addresses whose names pictureAsk() later parses, so the name format
 * must change on both sides together.
 */
#include "dev_game_catalog.h"

#include "state/games/builtin_games.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace tarvolin::dev_games {

namespace {

// A row's place matters: build() numbers the rows from 730001, and rulesPage() and resolution()
// name 730002, 730003 and 730005 outright, so new rows belong at the end. The English title seeds
// the hashes, so renaming a game also changes its studio, date and stores. A null exe means no
// rule names the game.
struct Made
{
    const char *english;
    const char16_t *russian;
    const char *genre;
    const char *exe;
};

// The games of the demo's own world, with the executables the rules name for some of them.
const Made kMade[] = {
    {"Night Raid", u"Ночной рейд", "shooter", "nightraid.exe"},
    {"Harbor Lights", u"Огни гавани", "adventure", "harborlights.exe"},
    {"Ironwood Tactics", u"Тактика Железного леса", "strategy", "ironwood.exe"},
    {"Emberwake", u"Пробуждение углей", "rpg", "emberwake.exe"},
    {"Copper Marches", u"Медные марши", "strategy", nullptr},
    {"Skerry Sailors", u"Шхерные мореходы", "simulation", "skerry.exe"},
    {"Glasswing Rally", u"Ралли «Стеклокрыл»", "racing", nullptr},
    {"Mossgrave Keep", u"Замок Мшистой могилы", "rpg", nullptr},
    {"Tundra Signal", u"Сигнал из тундры", "survival", "tundrasignal.exe"},
    {"Starling Tactics", u"Тактика скворцов", "strategy", nullptr},
    {"Hollowlight", u"Полый свет", "platformer", nullptr},
    {"Emberwake: Ashes", u"Пробуждение углей: Пепел", "rpg", "emberwake_ashes.exe"},
    {"Saltmarsh Siege", u"Осада Солёных болот", "strategy", nullptr},
    {"Lanternfall", u"Падение фонарей", "adventure", nullptr},
    {"Rivet Runners", u"Клёпаные бегуны", "racing", nullptr},
    {"Quiet Orbit", u"Тихая орбита", "simulation", nullptr},
    {"Brackish Deep", u"Солоноватая глубь", "survival", nullptr},
    {"Thornveil", u"Терновая вуаль", "rpg", nullptr},
    {"Cinder League", u"Лига пепла", "sports", nullptr},
    {"Paper Knights", u"Бумажные рыцари", "strategy", nullptr},
    {"Gale Circuit", u"Трасса шквала", "racing", nullptr},
    {"The Long Winter Road", u"Долгая зимняя дорога", "adventure", nullptr},
    {"Hexfield", u"Гексополе", "strategy", nullptr},
    {"Driftwood Colony", u"Колония из плавника", "simulation", nullptr},
    {"Ashen Frontier", u"Пепельный рубеж", "shooter", nullptr},
    {"Moonlit Bakery", u"Лунная пекарня", "simulation", nullptr},
    {"Vault of Echoes", u"Склеп отголосков", "rpg", nullptr},
    {"Signal Lost", u"Сигнал потерян", "horror", nullptr},
    {"Crowbar Crew", u"Бригада с ломом", "action", nullptr},
    {"Pinecone Panic", u"Шишечная паника", "party", nullptr},
    {"Outpost Seven", u"Форпост Семь", "shooter", nullptr},
    {"Kettle & Kite", u"Чайник и змей", "puzzle", nullptr},
    {"Riftborne", u"Рождённые разломом", "action", nullptr},
    {"Granite Crown", u"Гранитная корона", "strategy", nullptr},
    {"Nimbus Couriers", u"Курьеры облаков", "simulation", nullptr},
    {"Frostline Arena", u"Арена «Морозная линия»", "shooter", nullptr},
    {"Little Lighthouse", u"Маленький маяк", "puzzle", nullptr},
    {"Sunken Choir", u"Затонувший хор", "horror", nullptr},
    {"Dust Devils", u"Пыльные вихри", "racing", nullptr},
    {"Bramble Band", u"Ежевичный отряд", "party", nullptr},
    {"Hearthbound", u"Привязанные к очагу", "rpg", nullptr},
    {"Clockwork Harvest", u"Заводной урожай", "simulation", nullptr},
    {"Sable Point", u"Мыс Соболь", "shooter", nullptr},
    {"Wayfarer's Almanac", u"Альманах странника", "adventure", nullptr},
    {"Coldwater Kings", u"Короли холодной воды", "sports", nullptr},
    {"Marrow Isles", u"Острова Мозговой кости", "survival", nullptr},
    {"Lumen Drift", u"Дрейф люмена", "puzzle", nullptr},
    {"Bastion of Reeds", u"Бастион камышей", "strategy", nullptr},
    {"Static Hearts", u"Статичные сердца", "action", nullptr},
    {"Orchard Wars", u"Садовые войны", "strategy", nullptr},
    {"Ninefold Path", u"Девятикратный путь", "rpg", nullptr},
    {"Tidecaller", u"Призывающий прилив", "action", nullptr},
    {"Quarry Quest", u"Поход в каменоломню", "platformer", nullptr},
    {"Polar Post", u"Полярная почта", "simulation", nullptr},
    {"Crimson Ledger", u"Багровая книга", "strategy", nullptr},
    {"Echo Valley Cup", u"Кубок Долины эха", "sports", nullptr},
    {"Shardlight", u"Осколочный свет", "platformer", nullptr},
    {"Gloomhaven Lanes", u"Сумрачные переулки", "horror", nullptr},
    {"Featherweight", u"Пёрышко", "party", nullptr},
    {"Steel Meadow", u"Стальной луг", "shooter", nullptr},
    {"Salt & Sigil", u"Соль и печать", "rpg", nullptr},
    {"Midnight Ferry", u"Полночный паром", "adventure", nullptr},
    {"Beacon Runners", u"Бегущие к маяку", "racing", nullptr},
    {"Cobalt Choir", u"Кобальтовый хор", "puzzle", nullptr},
    {"Hollow Reach", u"Пустой предел", "survival", nullptr},
};

// Only games without a genre of their own draw from this list, by hash. Each code needs a row in
// kGenreTerms, or its label is the bare code.
const char *const kGenres[] = {"action", "adventure", "horror", "party", "platformer", "puzzle",
                               "racing", "rpg", "shooter", "simulation", "sports", "strategy",
                               "survival"};

// A code with its label in both languages, used for genres and categories alike.
struct Term
{
    const char *code;
    const char *english;
    const char16_t *russian;
};

const Term kGenreTerms[] = {
    {"action", "Action", u"Экшен"},         {"adventure", "Adventure", u"Приключения"},
    {"horror", "Horror", u"Хоррор"},        {"party", "Party", u"Для компании"},
    {"platformer", "Platformer", u"Платформер"}, {"puzzle", "Puzzle", u"Головоломка"},
    {"racing", "Racing", u"Гонки"},         {"rpg", "Role-playing", u"Ролевая"},
    {"shooter", "Shooter", u"Шутер"},       {"simulation", "Simulation", u"Симулятор"},
    {"sports", "Sports", u"Спорт"},         {"strategy", "Strategy", u"Стратегия"},
    {"survival", "Survival", u"Выживание"},
};

// Row i belongs to bit 8 + i of the title's hash, so reordering the rows gives the games other
// categories.
const Term kCategoryTerms[] = {
    {"multiplayer", "Multiplayer", u"Мультиплеер"},
    {"coop", "Co-op", u"Кооператив"},
    {"pvp", "PvP", u"PvP"},
    {"single", "Single-player", u"Одиночная игра"},
    {"crossplay", "Cross-platform play", u"Кроссплатформенная игра"},
    {"controller", "Controller support", u"Поддержка геймпада"},
};

// The index comes from the hash modulo the count, so adding or removing a studio reassigns many
// games.
const char *const kStudios[] = {"Northwind Works", "Lantern Forge", "Blue Heron Games",
                                "Quarry Lane", "Sixfold Studio", "Mirrorlake", "Pale Fox",
                                "Granite & Gull", "Ninth Wave Interactive", "Small Bear"};

// Windows must stay first, since made() adds it to every game and draws only the others. The names
// are also the keys in platformCodes().
const char *const kPlatforms[] = {"Windows", "macOS", "Linux", "PlayStation 5", "Xbox Series X|S",
                                  "Nintendo Switch"};

// Packs the first eight bytes of the SHA-1 digest into a number, highest byte first. The digest
// depends on the text alone, so a title keeps its traits across runs and machines. Without the
// cast to quint8 a byte above 127 could be sign-extended and overwrite the bits already gathered.
quint64 hashOf(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest[i]);
    return value;
}

// Fills in a game from its title, reading different bits of one hash for each trait so that they
// vary apart from one another. Moving a shift changes that trait for the whole catalog.
Game made(QString id, QString english, QString russian, QString genre, QString exe)
{
    // Must come before the title is moved into the game below, which leaves the parameter without
    // a dependable value.
    const quint64 h = hashOf(english);
    Game game;
    game.id = std::move(id);
    game.english = std::move(english);
    game.russian = std::move(russian);
    game.genre = genre.isEmpty() ? QString::fromLatin1(kGenres[h % std::size(kGenres)]) : genre;
    for (int i = 0; i < int(std::size(kCategoryTerms)); ++i) {
        // One bit per category: if bits 8 and 10 alone are set, the game gets multiplayer and pvp.
        if ((h >> (8 + i)) & 1)
            game.categories.append(QString::fromLatin1(kCategoryTerms[i].code));
    }
    // All six bits can be clear, and then the game still gets one category.
    if (game.categories.isEmpty())
        game.categories.append(QStringLiteral("multiplayer"));
    game.platforms.append(QStringLiteral("Windows"));
    for (int i = 1; i < int(std::size(kPlatforms)); ++i) {
        // Starts at 1 because Windows is already in, so bits 21 to 25 decide the other five.
        if ((h >> (20 + i)) & 1)
            game.platforms.append(QString::fromLatin1(kPlatforms[i]));
    }
    // Listing steam three times in six gives it about half the games. "core_only" is no store but
    // a mark that storefront() reads.
    static const char *const stores[] = {"steam", "steam", "steam", "epic", "gog", "core_only"};
    game.store = QString::fromLatin1(stores[(h >> 30) % std::size(stores)]);
    game.developer = QString::fromLatin1(kStudios[(h >> 34) % std::size(kStudios)]);
    // Adds 0 to 4,999 days, so release dates span a little under fourteen years.
    game.released = QDate(2012, 1, 1).addDays(qint64((h >> 40) % 5000));
    // Some games come without pictures, as fresh catalog entries do.
    game.pictures = (h >> 52) % 9 != 0;
    game.exe = std::move(exe);
    return game;
}

QList<Game> build()
{
    QList<Game> games;
    qint64 next = 730001;
    for (const Made &m : kMade) {
        // The counter rises after use, so the first row is 730001 and the third, Ironwood Tactics,
        // 730003.
        games.append(made(QString::number(next++), QString::fromUtf8(m.english), QString::fromUtf16(m.russian),
                          QString::fromLatin1(m.genre), m.exe ? QString::fromLatin1(m.exe) : QString()));
        // The games the demo's people play and link show their pictures.
        if (games.size() <= 12)
            games.last().pictures = true;
    }
    // The titles of the client's own table are in the catalog too, under their English names.
    next = 740001;
    QStringList titles;
    for (const QString &exe : builtin_games::executables()) {
        // Dereferenced unchecked: every executable the table lists must have a title there.
        // Several executables may share one title, and the check below keeps a single entry for
        // it.
        const QString title = *builtin_games::titleOf(exe);
        if (!titles.contains(title))
            titles.append(title);
    }
    // The empty strings have effects: no Russian title makes the game English-only, no genre lets
    // the hash choose, and no executable keeps it out of rulesPage().
    for (const QString &title : std::as_const(titles))
        games.append(made(QString::number(next++), title, QString(), QString(), QString()));
    return games;
}

// Gives names such as 730001-icon.png, which pictureAsk() has to accept.
QString pictureUrl(const Game &game, const QString &origin, const char *kind)
{
    return origin + QLatin1String(kPicturePath) + game.id + u'-' + QLatin1String(kind) + QStringLiteral(".png");
}

QJsonObject titlesOf(const Game &game)
{
    // The "ru" key is left out when there is no Russian title, so a reader can tell its absence
    // from an empty one.
    QJsonObject titles{{"en", game.english}};
    if (!game.russian.isEmpty())
        titles.insert(u"ru", game.russian);
    return titles;
}

// An unknown code comes back unchanged rather than as an empty label.
QString genreLabel(const QString &code, bool russian)
{
    for (const Term &term : kGenreTerms) {
        if (code == QLatin1String(term.code))
            return russian ? QString::fromUtf16(term.russian) : QString::fromLatin1(term.english);
    }
    return code;
}

QString describe(const Game &game, bool russian)
{
    const QString genre = genreLabel(game.genre, russian).toLower();
    if (russian) {
        return QStringLiteral("%1 — %2 от студии %3. Соберите друзей, выберите роли и пройдите "
                              "её вместе: каждая вылазка складывается по-новому.")
            .arg(game.russian.isEmpty() ? game.english : game.russian, genre, game.developer);
    }
    // One arg() call with all three values replaces the markers in a single pass, so a percent
    // sign in a title is not taken for a marker.
    return QStringLiteral("%1 is a %2 game by %3. Gather your friends, pick your roles and see it "
                          "through together: no two runs play out the same.")
        .arg(game.english, genre, game.developer);
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// The codes the catalog names platforms by.
QStringList platformCodes(const Game &game, quint64 h)
{
    // Keyed by the names in kPlatforms; a name without an entry is passed on as it stands.
    static const QHash<QString, QString> codes{{"Windows", "pc"}, {"macOS", "mac"}, {"Linux", "linux"},
                                               {"PlayStation 5", "playstation"}, {"Xbox Series X|S", "xbox"},
                                               {"Nintendo Switch", "switch"}};
    QStringList out;
    for (const QString &platform : game.platforms)
        out.append(codes.value(platform, platform));
    // Two bits of the hash decide, so about one game in four is also on phones. This is the store
    // hash passed down from storefront(), not the one made() uses.
    if ((h >> 3) % 4 == 0)
        out << QStringLiteral("ios") << QStringLiteral("android");
    return out;
}

bool englishOnly(const Game &game)
{
    // The suffix gives a hash of its own, so this choice is independent of the other traits. A
    // game with a Russian title still has about one chance in six.
    return game.russian.isEmpty() || hashOf(game.english + QStringLiteral("/ru")) % 6 == 0;
}

bool sparse(const Game &game)
{
    // About one game in five, and storefront() then leaves out "details" altogether.
    return hashOf(game.english + QStringLiteral("/facts")) % 5 == 0;
}

int shotCount(const Game &game)
{
    // Yields 1 to 6. The pattern in pictureAsk() knows only shot1 to shot6, so a larger range
    // needs a wider pattern as well.
    return 1 + int(hashOf(game.english + QStringLiteral("/shots")) % 6);
}

// A game whose second large screenshot is missing, as a store's broken picture would be.
bool brokenShot(const Game &game)
{
    // Asking for three shots or more means the missing one always has a working picture on either
    // side.
    return shotCount(game) >= 3 && hashOf(game.english + QStringLiteral("/broken")) % 3 == 0;
}

// The fuller facts of a store page. The caller passes its own hash h, whose separate bits settle
// the links, the source and the publisher.
QJsonObject details(const Game &game, quint64 h)
{
    static const char *const kinds[] = {"official", "discord", "youtube", "x", "reddit", "twitch", "telegram",
                                        "vk", "steam", "bluesky", "tiktok", "itch"};
    // Removes everything but Latin letters and digits, so "Salt & Sigil" becomes "saltsigil".
    const QString slug = game.english.toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]+")));
    QJsonArray links;
    // Takes the first 1 to 12 kinds in their order, so each game has an official link and only the
    // last game sizes reach the end of the list.
    const int count = 1 + int((h >> 8) % std::size(kinds));
    for (int i = 0; i < count; ++i) {
        const QString kind = QString::fromLatin1(kinds[i]);
        links.append(QJsonObject{{"kind", kind}, {"url", QStringLiteral("https://%1.example.com/%2").arg(kind, slug)}});
    }
    const bool igdb = (h >> 16) % 2 == 0;
    QJsonObject facts{{"source", igdb ? QStringLiteral("igdb") : game.store},
                      {"source_url", igdb ? QStringLiteral("https://www.igdb.example.com/games/") + slug
                                          : QStringLiteral("https://store.example.com/%1/app/%2").arg(game.store, game.id)},
                      {"developers", QJsonArray{game.developer}},
                      // Some catalogs know no publisher: the page then shows none.
                      {"publishers", (h >> 20) % 3 == 0 ? QJsonArray{} : QJsonArray{game.developer + QStringLiteral(" Publishing")}},
                      {"platforms", texts(platformCodes(game, h))},
                      {"release_date", game.released.startOfDay(Qt::UTC).toString(Qt::ISODate)},
                      {"links", links}};
    return facts;
}

} // namespace

// Built on the first call and const from then on, so the references and pointers handed out stay
// valid while the program runs.
const QList<Game> &catalog()
{
    static const QList<Game> games = build();
    return games;
}

const Game *find(const QString &id)
{
    // Keeps positions in catalog(), filled once. An unknown id gives a null pointer, which callers
    // must check unless they name an id fixed in kMade.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> byId;
        for (qsizetype i = 0; i < catalog().size(); ++i)
            byId.insert(catalog()[i].id, i);
        return byId;
    }();
    const auto found = index.constFind(id);
    return found == index.cend() ? nullptr : &catalog()[*found];
}

// The short form of a game. Without pictures both address keys are missing, not empty.
QJsonObject card(const Game &game, const QString &origin)
{
    QJsonObject card{{"id", game.id}, {"titles", titlesOf(game)}};
    if (game.pictures) {
        card.insert(u"icon_url", pictureUrl(game, origin, "icon"));
        card.insert(u"poster_url", pictureUrl(game, origin, "poster"));
    }
    return card;
}

// The catalog's own record, with both languages in full, whatever locale was asked for;
// storefront() embeds it under "game".
QJsonObject core(const Game &game, const QString &origin)
{
    QJsonObject record{{"id", game.id},
                       {"titles", titlesOf(game)},
                       {"descriptions", QJsonObject{{"en", describe(game, false)}, {"ru", describe(game, true)}}},
                       {"genres", QJsonArray{game.genre}},
                       {"categories", texts(game.categories)},
                       {"providers", QJsonArray{game.store}}};
    if (game.pictures) {
        record.insert(u"icon_url", pictureUrl(game, origin, "icon"));
        record.insert(u"cover_url", pictureUrl(game, origin, "cover"));
    }
    return record;
}

QJsonObject storefront(const Game &game, const QString &locale, const QString &origin)
{
    // Salted apart from the hash in made(), so the details do not follow the genre or the
    // categories.
    const quint64 h = hashOf(game.english + QStringLiteral("/store"));
    const bool coreOnly = game.store == u"core_only";
    // Some games have no store page in Russian: the stores answer in English.
    const bool russian = locale == u"ru" && !englishOnly(game);
    // "locale" names the language used, not the one asked for: a request for "ru" on an
    // English-only game gets "en" and the English description.
    QJsonObject view{{"status", coreOnly ? "core_only" : "ok"},
                     {"game", core(game, origin)},
                     {"locale", russian ? "ru" : "en"},
                     {"description", describe(game, russian)},
                     {"developers", QJsonArray{game.developer}},
                     {"publishers", QJsonArray{game.developer}},
                     {"platforms", texts(game.platforms)},
                     {"release_date", game.released.startOfDay(Qt::UTC).toString(Qt::ISODate)}};
    // A fresh entry has no facts beyond the catalog's own.
    if (!sparse(game))
        view.insert(u"details", details(game, h));
    // A core_only game names no provider and has no store address.
    if (!coreOnly) {
        view.insert(u"selected_provider", game.store);
        view.insert(u"store_url", QStringLiteral("https://store.example.com/%1/app/%2").arg(game.store, game.id));
    }
    if (game.pictures) {
        view.insert(u"cover_url", pictureUrl(game, origin, "cover"));
        view.insert(u"poster_url", pictureUrl(game, origin, "poster"));
        QJsonArray shots;
        // Numbered from 1, as pictureAsk() expects, and up to the same shotCount() it checks
        // against. Only the 600x338 names are listed, though the 1920x1080 name of a shot is
        // accepted too.
        for (int shot = 1; shot <= shotCount(game); ++shot)
            shots.append(origin + QLatin1String(kPicturePath)
                         + QStringLiteral("%1-shot%2.600x338.png").arg(game.id).arg(shot));
        view.insert(u"screenshots", shots);
    }
    return view;
}

// Compares whole English titles, so renaming either row in kMade would quietly turn this off for
// that game.
bool storesSilentFirst(const Game &game)
{
    return game.english == u"Signal Lost" || game.english == u"Harbor Lights";
}

QJsonObject taxonomy()
{
    // The generic parameter keeps the array type, so the loop knows the length of both tables, 13
    // rows and 6.
    auto list = [](const auto &terms) {
        QJsonArray out;
        for (const Term &term : terms) {
            out.append(QJsonObject{{"code", term.code},
                                   {"labels", QJsonObject{{"en", term.english}, {"ru", QString::fromUtf16(term.russian)}}}});
        }
        return out;
    };
    return QJsonObject{{"genres", list(kGenreTerms)}, {"categories", list(kCategoryTerms)}};
}

// Needs the exact English title. A game that is unknown or has no pictures gives nothing.
std::optional<QString> streamPicture(const QString &english, const QString &origin)
{
    for (const Game &game : catalog()) {
        // The first shot can always be named, as shotCount() is at least 1.
        if (game.english == english && game.pictures)
            return origin + QLatin1String(kPicturePath) + QStringLiteral("%1-shot1.600x338.png").arg(game.id);
    }
    return std::nullopt;
}

// Walks the catalog in order and stops at the limit, without ranking. Both titles are searched
// whatever the locale, which only chooses the name shown. A blank query matches every game.
QJsonArray search(const QString &query, const QString &locale, int limit, const QString &origin)
{
    QJsonArray hits;
    const QString wanted = query.trimmed();
    for (const Game &game : catalog()) {
        // Tested before adding, so a limit of zero or less gives an empty array.
        if (hits.size() >= limit)
            break;
        if (!wanted.isEmpty() && !game.english.contains(wanted, Qt::CaseInsensitive)
            && !game.russian.contains(wanted, Qt::CaseInsensitive))
            continue;
        QJsonObject hit{{"id", game.id},
                        {"name", locale == u"ru" && !game.russian.isEmpty() ? game.russian : game.english}};
        if (game.pictures)
            hit.insert(u"icon_url", pictureUrl(game, origin, "icon"));
        hits.append(hit);
    }
    return hits;
}

// Answers with a status and a body. The revision counts only without a cursor: "1" is gone and
// gets 410, "2" is current and gets an empty list, and anything else, or none, starts at the first
// page. With a cursor the revision is ignored and the page is served.
RulesPage rulesPage(const std::optional<QString> &revision, const std::optional<QString> &cursor)
{
    // Revision "2" holds what "1" did and more; four rules a page.
    static const QJsonArray older = [] {
        QJsonArray rules;
        rules.append(QJsonObject{{"id", "launcher_ignore"}, {"executable", "gamelauncher.exe"}, {"role", "ignore"}});
        for (const Game &game : catalog()) {
            // These two executables get rules of their own in the current list, so a plain "game"
            // rule here would contradict them. The other ids drop the ending: nightraid.exe
            // becomes game_nightraid.
            if (!game.exe.isEmpty() && game.exe != u"ironwood.exe" && game.exe != u"harborlights.exe") {
                rules.append(QJsonObject{{"id", "game_" + game.exe.chopped(4)}, {"executable", game.exe},
                                         {"role", "game"}, {"game_id", game.id}});
            }
        }
        return rules;
    }();
    static const QJsonArray current = [] {
        // Starts from a copy of the older list, so the earlier rules keep their ids and order.
        QJsonArray rules = older;
        // One executable two games share, and one the user is asked to confirm.
        rules.append(QJsonObject{{"id", "ironwood_classic"}, {"executable", "ironwood.exe"}, {"role", "game"}, {"game_id", "730003"}});
        rules.append(QJsonObject{{"id", "ironwood_copper"}, {"executable", "ironwood.exe"}, {"role", "game"}, {"game_id", "730005"}});
        rules.append(QJsonObject{{"id", "harbor_confirm"}, {"executable", "harborlights.exe"}, {"role", "confirm"}, {"game_id", "730002"}});
        rules.append(QJsonObject{{"id", "overlay_ignore"}, {"executable", "overlayhelper.exe"}, {"role", "ignore"}});
        return rules;
    }();
    constexpr int perPage = 4;
    if (revision == u"1" && !cursor)
        return {410, QJsonObject{{"error", "revision_gone"}}};
    if (revision == u"2" && !cursor)
        return {200, QJsonObject{{"revision", "2"}, {"rules", QJsonArray()}}};
    int page = 0;
    if (cursor) {
        // Accepts p1 to p99. The first page has no cursor, so p0 is refused, as is p01.
        static const QRegularExpression pageCursor(QStringLiteral("^p([1-9][0-9]?)$"));
        const auto match = pageCursor.match(*cursor);
        if (!match.hasMatch())
            return {400, QJsonObject{{"error", "bad_cursor"}}};
        page = match.captured(1).toInt();
    }
    QJsonArray rules;
    // The upper bound is cut to the list's size. A page past the end, such as p50, gives no rules
    // and no next_cursor instead of an error.
    for (int i = page * perPage; i < std::min<int>(int(current.size()), (page + 1) * perPage); ++i)
        rules.append(current[i]);
    QJsonObject body{{"revision", "2"}, {"rules", rules}};
    // The ten rules make pages of 4, 4 and 2: the first points to p1, the second to p2, and the
    // third has no cursor, which ends the walk.
    if ((page + 1) * perPage < current.size())
        body.insert(u"next_cursor", QStringLiteral("p%1").arg(page + 1));
    return {200, body};
}

// Tries the fixed demo cases first, then the store id, then the built-in table, and the first that
// fits decides. An executable with two candidates is therefore ambiguous even if a store id came
// along.
QJsonObject resolution(const QString &executable, const QString &provider, const QString &externalId)
{
    auto matched = [](const Game &game) {
        return QJsonObject{{"status", "matched"}, {"game", QJsonObject{{"id", game.id}, {"name", game.english}}}};
    };
    if (executable == u"ironwood.exe") {
        QJsonArray candidates;
        // The ids are the third and fifth rows of kMade. find() is dereferenced unchecked, so they
        // must stay in the catalog.
        for (const char *id : {"730003", "730005"})
            candidates.append(QJsonObject{{"id", id}, {"name", find(QString::fromLatin1(id))->english}});
        return QJsonObject{{"status", "ambiguous"}, {"candidates", candidates}};
    }
    if (executable == u"harborlights.exe")
        return matched(*find(QStringLiteral("730002")));
    // A store id of a catalog game, or an executable the built-in table names.
    if (provider == u"steam" || !externalId.isEmpty()) {
        // The external id is compared with the catalog's own ids. If none is equal, the search
        // goes on with the executable.
        for (const Game &game : catalog()) {
            if (game.id == externalId)
                return matched(game);
        }
    }
    // build() put the table's titles into the catalog under their English names, which is what
    // makes this comparison succeed.
    if (const std::optional<QString> title = builtin_games::titleOf(executable)) {
        for (const Game &game : catalog()) {
            if (game.english == *title)
                return matched(game);
        }
    }
    return QJsonObject{{"status", "unmatched"}};
}

namespace {

// What a picture's name asks for: the game, the kind of picture and its size.
struct PictureAsk
{
    const Game *game;
    QString kind;
    QSize size;
};

// Settles whether a name has a picture at all, so pictureSize() and picture() agree on every name.
// Bad names, unknown games, games without pictures and shots beyond the game's count all give
// nothing.
std::optional<PictureAsk> pictureAsk(const QString &name)
{
    // The groups are the id, the kind with any size ending, the shot's number and the size ending.
    // In 730003-shot2.600x338.png they are 730003, shot2.600x338, 2 and .600x338.
    static const QRegularExpression valid(
        QStringLiteral("^([0-9]{1,10})-(icon|poster|cover|shot([1-6])(\\.600x338|\\.1920x1080)?)\\.png$"));
    const auto match = valid.match(name);
    const Game *game = match.hasMatch() ? find(match.captured(1)) : nullptr;
    if (!game || !game->pictures)
        return std::nullopt;
    // Cuts the size ending off, so both sizes of a shot have the same kind and picture() draws
    // them alike.
    const QString kind = match.captured(2).section(u'.', 0, 0);
    // The third group is empty for icons, posters and covers. A game with three shots refuses
    // shot4.
    if (!match.captured(3).isEmpty() && match.captured(3).toInt() > shotCount(*game))
        return std::nullopt;
    // Only the large name is refused; the small second shot of the same game is still drawn.
    if (kind == u"shot2" && match.captured(4) == u".1920x1080" && brokenShot(*game))
        return std::nullopt;
    // Covers and shots are all drawn at 960 by 540, whatever size the name carries.
    const QSize size = kind == u"icon"     ? QSize(256, 256)
                       : kind == u"poster" ? QSize(400, 600)
                                           : QSize(960, 540);
    return PictureAsk{game, kind, size};
}

} // namespace

// Gives the size without painting, and gives nothing for just those names picture() refuses.
std::optional<QSize> pictureSize(const QString &name)
{
    const std::optional<PictureAsk> ask = pictureAsk(name);
    return ask ? std::optional(ask->size) : std::nullopt;
}

// Paints the picture afresh on each call, with colours and shapes taken from a digest of the title
// and kind, so one name always shows the same scene.
std::optional<QByteArray> picture(const QString &name)
{
    const std::optional<PictureAsk> ask = pictureAsk(name);
    if (!ask)
        return std::nullopt;
    const Game *game = ask->game;
    const QString &kind = ask->kind;
    const QSize size = ask->size;
    // MD5 gives 16 bytes: the first two choose the hues, the third places the sun, and the next
    // twelve shape the ridges.
    const QByteArray digest = QCryptographicHash::hash((game->english + kind).toUtf8(), QCryptographicHash::Md5);
    // Scales a byte to the hue range: 0 stays 0, 128 gives 180 and 255 gives 359, the highest hue.
    const QColor from = QColor::fromHsv(quint8(digest[0]) * 359 / 255, 160, 210);
    const QColor to = QColor::fromHsv(quint8(digest[1]) * 359 / 255, 190, 70);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width() / 3.0, size.height());
    sky.setColorAt(0, from);
    sky.setColorAt(1, to);
    p.fillRect(image.rect(), sky);
    // A sun and three ridges under a shade along the foot; no text, since the server runs without
    // the fonts of a screen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200, 150));
    const int sun = size.height() / 5;
    // The centre lies 20 to 79 percent across and a third of the way down. At 960 by 540 the
    // radius is 108 and the centre's height 180.
    p.drawEllipse(QPoint(size.width() * (20 + quint8(digest[2]) % 60) / 100, size.height() / 3), sun, sun);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        // The ridges stand at 50, 62 and 74 percent of the height, so each nearer one is lower. It
        // is also darker and painted over the one before, so the order of the loop matters.
        const int base = size.height() * (50 + 12 * layer) / 100;
        ridge.moveTo(0, size.height());
        // Eleven points span the width. The index stays between 3 and 14, inside the digest, and
        // shifts by one per layer so the ridges differ. A peak rises by less than a sixth of the
        // height: 0 to 89 pixels at 540.
        for (int step = 0; step <= 10; ++step)
            ridge.lineTo(size.width() * step / 10, base - quint8(digest[3 + (step + layer) % 12]) % (size.height() / 6));
        ridge.lineTo(size.width(), size.height());
        p.fillPath(ridge, to.darker(130 + 40 * layer));
    }
    // Above its start the gradient keeps its first colour, which is fully transparent, so filling
    // the whole image darkens only the lower 40 percent.
    QLinearGradient shade(0, size.height() * 0.6, 0, size.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(image.rect(), shade);
    // Painting has to be finished before the image is read for encoding.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace tarvolin::dev_games
