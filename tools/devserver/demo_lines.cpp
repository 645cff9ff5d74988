/*
 * Supplies the text of demo messages and custom statuses from fixed lists. line picks a template
 * by topic, language and hash, fills its placeholders from a LineContext and returns the text
 * together with the ids it mentions. callOut can then turn that Line's mention towards a given
 * account. Nothing is remembered between calls: what varies comes from the caller's hash, spread
 * by mix so that one hash can settle several choices.
 */
#include "demo_lines.h"

#include <span>

namespace tarvolin {

namespace demo {
namespace {

// Placeholders: {person} a mention, {channel} a channel reference, {game} a game, {time} a time
// token later that day, {soon} the same as a relative time, {date} a day, {n} a small number.
const char *const kChatEnglish[] = {
    "Anyone up for {game} tonight?",
    "gg everyone, that was a close one",
    "Who's hosting the next lobby?",
    "I'll be on around {time}, save me a spot",
    "{person} you still owe me a rematch 😄",
    "Patch dropped, servers are back up",
    "Has anyone tried the new map yet? The north side is **brutal**",
    "Lag was awful yesterday, much better today",
    "brb, dinner",
    "lol",
    "That boss took us eleven tries. *Eleven.*",
    "Tip: hold the shield until the second flash, then roll left",
    "Does anyone have a spare vault key? I can trade two crystals",
    "Spoiler for the ending: ||the lighthouse keeper was the captain all along||",
    "Check {channel} for the new schedule",
    "My settings if anyone wants them:\n```ini\nfov=95\nsensitivity=0.42\nvsync=off\n```",
    "Good morning ☕",
    "Three things for tonight:\n- bring potions\n- don't pull the second pack\n- have fun",
    "> we'll be done by ten\nnarrator: they were not done by ten",
    "Nice clip {person}! 🔥",
    "Anyone else getting disconnected in the queue?",
    "Found a guide that explains the rotation well: https://example.com/guides/rotation",
    "I'm streaming later if anyone wants to watch me fail at {game}",
    "Can we do voice in a bit? Typing during fights is hard",
    "New personal best: 14:32 on the ice run ❄️",
    "`/ready` when you're in the lobby",
    "that's __exactly__ what I said",
    "~~tomorrow~~ today, change of plans",
    "Welcome aboard! Grab a role in {channel}",
    "honestly the soundtrack of {game} is underrated",
    "Sorry, running late, start without me",
    "Who wants to try hard mode on the weekend?",
    "thanks, got it working",
    "The [patch notes](https://example.com/notes) are out, the healer changes look big",
};

// The index is the hash modulo the list's own length, so the same hash gives unrelated lines in
// the two languages; entries need not pair up.
const char *const kChatRussian[] = {
    "Кто сегодня в {game}?",
    "Всем привет! 👋",
    "Вчера отлично посидели, спасибо всем",
    "Кто-нибудь уже пробовал новую карту? Север **очень** сложный",
    "Лагает только у меня?",
    "Я буду около {time}, займите место",
    "{person}, реванш за тобой 😄",
    "Патч вышел, серверы снова работают",
    "Босс съел нас одиннадцать раз. *Одиннадцать.*",
    "Совет: держи щит до второй вспышки, потом перекат влево",
    "Спойлер к концовке: ||смотритель маяка и был капитаном||",
    "Расписание в {channel}",
    "Доброе утро ☕",
    "План на вечер:\n- взять зелья\n- не агрить вторую пачку\n- получать удовольствие",
    "> к десяти закончим\nне закончили к десяти",
    "Классный клип, {person}! 🔥",
    "Скоро стрим, приходите посмотреть, как я страдаю в {game}",
    "Го в голосовой, печатать в бою неудобно",
    "Новый рекорд: 14:32 на ледяной трассе ❄️",
    "это __ровно__ то, что я говорил",
    "~~завтра~~ сегодня, планы поменялись",
    "Саундтрек {game} недооценён",
    "Опаздываю, начинайте без меня",
    "Кто на выходных в сложный режим?",
    "спасибо, разобрался",
    "ахах",
    "Кто-нибудь знает, как пройти третий этап без потерь?",
};

// A hash of 14 gives 14 % 12 = 2, the LF1M line. Adding or removing an entry changes the length,
// and with it the lines that existing hashes draw.
const char *const kLfgEnglish[] = {
    "LFG {game}, need 2 more, voice preferred",
    "Looking for a healer for tonight's run, starts {time}",
    "LF1M ranked, gold or above",
    "Anyone for casual {game}? No pressure, just fun",
    "Need a tank for the weekly, we have the rest",
    "Squad of 3 looking for a 4th, evenings",
    "Duo queue anyone? I play support",
    "Filled, thanks all!",
    "Still need one for {game}, ping {person} or me",
    "New player here, would anyone show me around {game}?",
    "Running the dungeon {soon}, 2 spots left",
    "Practice session on Saturday, all levels welcome",
};

const char *const kLfgRussian[] = {
    "Ищу группу в {game}, нужно ещё двое, с голосом",
    "Нужен хил на вечерний забег, старт в {time}",
    "Кто в рейтинг? От золота",
    "Кто в {game} просто поиграть, без напряга?",
    "Нужен танк на еженедельное задание",
    "Нас трое, ищем четвёртого на вечер",
    "Собрались, всем спасибо!",
    "Новичок, буду рад, если кто-нибудь покажет, что к чему в {game}",
    "Подземелье {soon}, осталось два места",
    "Пишите {person}, он собирает группу",
};

// Literals with no comma between them join into one entry, so the eight here make six
// announcements. None holds {person}, so callOut puts its mention in front of the text.
const char *const kNewsEnglish[] = {
    "# Season {n} is here\nNew maps, a reworked ranked ladder and the winter event. Details in "
    "{channel}.",
    "**Server maintenance** on {date}. Voice may drop for a few minutes.",
    "## Weekly challenge\n1. Finish a run without healing\n2. Post a screenshot\n3. Collect "
    "bragging rights",
    "Tournament sign-ups are open until {date}. Teams of four, any rank.",
    "-# Reminder: be kind, and keep spoilers in spoiler tags.",
    "Thanks for being here! 🎉 Giveaway of {n} keys for {game} starts {soon}.",
};

const char *const kNewsRussian[] = {
    "# Сезон {n} начался\nНовые карты, переработанный рейтинг и зимнее событие. Подробности в "
    "{channel}.",
    "**Технические работы** {date}. Голосовые могут отвалиться на пару минут.",
    "## Задание недели\n1. Пройти забег без лечения\n2. Выложить скриншот\n3. Гордиться собой",
    "Запись на турнир открыта до {date}. Команды по четыре, любой ранг.",
    "-# Напоминание: будьте вежливы и прячьте спойлеры.",
};

// Emberwake also stands in the text of a status below, so renaming it means changing both.
const char *const kGames[] = {
    "Emberwake",      "Copper Marches", "Skerry Sailors",   "Glasswing Rally",
    "Mossgrave Keep", "Tundra Signal",  "Starling Tactics", "Hollowlight",
};

struct Status
{
    const char *emoji;   // may be null
    const char *text;
};

const Status kStatusEnglish[] = {
    {"🎮", "Raiding till late"},       {nullptr, "Back in 10"},
    {"☕", "Coffee first"},            {"🌙", "Night shift"},
    {"📚", "Exam week, slow replies"}, {"🎧", "Listening, not talking"},
    {"🔥", "On a win streak"},         {nullptr, "Ask me about Emberwake builds"},
    {"🛠️", "Fixing my PC again"},      {"🏆", "Tournament this weekend"},
};

const Status kStatusRussian[] = {
    {"🎮", "Рейдю до ночи"},       {nullptr, "Отойду на 10 минут"},
    {"☕", "Сначала кофе"},        {"📚", "Сессия, отвечаю медленно"},
    {"🎧", "Слушаю, молчу"},       {"🐱", "Кот сел на клавиатуру"},
    {"🌙", "до утра в рейде"},     {nullptr, "Собираю группу на пятницу"},
};

// The length comes from the array's type, so a longer list needs no other edit. A plain pointer
// does not match the parameter, which keeps a list of unknown length out.
template<typename T, std::size_t N>
const T &drawn(const T (&items)[N], quint64 hash)
{
    return items[hash % N];
}

using Pool = std::span<const char *const>;

// The spans point at arrays that live as long as the program, so the result can be kept. They also
// give lists of different lengths one type.
Pool pool(Topic topic, bool russian)
{
    switch (topic) {
    case Topic::Lfg:
        return russian ? Pool(kLfgRussian) : Pool(kLfgEnglish);
    case Topic::News:
        return russian ? Pool(kNewsRussian) : Pool(kNewsEnglish);
    // Chat leaves the switch for the return below. With no default, a compiler can warn about a
    // Topic added without its case.
    case Topic::Chat:
        break;
    }
    return russian ? Pool(kChatRussian) : Pool(kChatEnglish);
}

// secs counts from the epoch, and the style letter tells the client how to show it: 12600 with
// style t gives t:12600:t between angle brackets.
QString timeToken(qint64 secs, char style)
{
    return QStringLiteral("<t:%1:%2>").arg(secs).arg(QLatin1Char(style));
}

} // namespace

// Spreads neighbouring values, such as message indexes, over the whole 64 bits. The added constant
// keeps 0 from staying 0, and overflow simply wraps, as the type is unsigned. Both multipliers are
// odd and each step can be undone, so different inputs give different outputs.
quint64 mix(quint64 value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The template follows from the hash itself, the placeholders from the hash mixed with 1 to 6, so
// the filling is not tied to the template. A new placeholder needs a number of its own.
Line line(Topic topic, bool russian, quint64 hash, const LineContext &context)
{
    const auto lines = pool(topic, russian);
    Line result{QString::fromUtf8(lines[hash % lines.size()]), {}};
    // A reference into result, so the replacements below change the text that is returned.
    QString &text = result.content;
    // A later hour of the same day, on the half hour.
    const qint64 later = (context.atSecs / 1800 + 2 + pick(mix(hash, 1), 10)) * 1800;
    if (text.contains(u"{person}")) {
        // With nobody to pick from, mentions stays empty, and callOut then adds a mention of its
        // own instead of replacing one.
        if (context.people.isEmpty()) {
            text.replace(QStringLiteral("{person}"), QStringLiteral("@here"));
        } else {
            const QString &id = context.people[pick(mix(hash, 2), int(context.people.size()))];
            text.replace(QStringLiteral("{person}"), QStringLiteral("<@%1>").arg(id));
            // The text and this list must name the same person, because callOut finds the mention
            // to replace through the list.
            result.mentions.append(id);
        }
    }
    if (text.contains(u"{channel}")) {
        // An empty channel list must not reach pick, so the text falls back to a plain name that
        // is no reference.
        text.replace(QStringLiteral("{channel}"),
                     context.channels.isEmpty()
                         ? QStringLiteral("#general")
                         : QStringLiteral("<#%1>").arg(context.channels[pick(
                               mix(hash, 3), int(context.channels.size()))]));
    }
    // These need no test first: replace leaves a text without the placeholder unchanged.
    text.replace(QStringLiteral("{game}"), QString::fromUtf8(drawn(kGames, mix(hash, 4))));
    text.replace(QStringLiteral("{time}"), timeToken(later, 't'));
    text.replace(QStringLiteral("{soon}"), timeToken(later, 'R'));
    // A pick of 0 keeps the day of later, and one of 8 moves it eight days on.
    text.replace(QStringLiteral("{date}"), timeToken(later + 86400 * pick(mix(hash, 5), 9), 'D'));
    text.replace(QStringLiteral("{n}"), QString::number(2 + pick(mix(hash, 6), 12)));
    return result;
}

// Adds a mention to a line without one and otherwise redirects the first, so a line from line()
// ends with one mention, the account's.
void callOut(Line &line, const QString &accountId)
{
    const QString token = QStringLiteral("<@%1>").arg(accountId);
    if (line.mentions.isEmpty()) {
        line.content.prepend(token + u' ');
        line.mentions.append(accountId);
    } else {
        // A text that mentions 12, called out for 7, mentions 7 in the same spot, and the list
        // changes with it. Prepending here would leave two people called.
        line.content.replace(QStringLiteral("<@%1>").arg(line.mentions.first()), token);
        line.mentions.first() = accountId;
    }
}

// Entry 1 has no emoji in either list, so a hash of 1 gives an object with text alone.
QJsonObject customStatus(bool russian, quint64 hash)
{
    const Status &status = russian ? drawn(kStatusRussian, hash) : drawn(kStatusEnglish, hash);
    QJsonObject object{{"text", QString::fromUtf8(status.text)}};
    // The key is left out when there is no emoji, so a reader of the object has to allow for its
    // absence.
    if (status.emoji)
        object.insert(u"emoji", QString::fromUtf8(status.emoji));
    return object;
}

// Uses the hash as it is, while line mixes it with 4 first, so the same hash can name different
// games in the two.
QString game(quint64 hash)
{
    return QString::fromUtf8(drawn(kGames, hash));
}

} // namespace demo

} // namespace tarvolin
