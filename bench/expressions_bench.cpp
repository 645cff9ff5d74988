// The expression picker's work on a keystroke: the emoji sections for a search (the built-in
// table and a server of 200 emoji, with a full recent list), and laying out a page of 24 GIFs in
// the GIF tab's two columns.
#include "l10n/l10n.h"
#include "ui/expressions/emoji_sections.h"
#include "ui/expressions/gif_masonry.h"
#include "ui/text/emoji_completion.h"

#include <QLocale>

#include <benchmark/benchmark.h>

using namespace tarvolin;

namespace {

// Stems repeat every ten entries while the running number keeps each name unique: entry 13 is
// sad_13 with id 100013. A search for one stem can therefore match twenty server emoji.
EmojiServer server()
{
    EmojiServer own{.name = QStringLiteral("Raid night")};
    const char *const stems[] = {"pog", "kek", "gg", "sad", "hype", "cat", "dog", "lul", "wave", "fire"};
    for (int i = 0; i < 200; ++i) {
        own.emojis.append(ServerEmoji{.id = QString::number(100000 + i),
                                      .name = QString::fromLatin1(stems[i % std::size(stems)]) + u'_' + QString::number(i),
                                      .url = QStringLiteral("https://cdn.example/%1.png").arg(i)});
    }
    return own;
}

// Server emoji are written as name:id, the built-in ones as the character itself. The three server
// entries must match what server() makes for i = 0, 1 and 2, so a change to its stems or its first
// id has to be repeated here.
const QStringList kRecent{u"pog_0:100000"_qs, u"👍"_qs, u"❤️"_qs, u"😂"_qs, u"🔥"_qs, u"kek_1:100001"_qs, u"🎉"_qs,
                          u"👀"_qs, u"😭"_qs, u"🤔"_qs, u"💀"_qs, u"🙏"_qs, u"😎"_qs, u"gg_2:100002"_qs, u"✨"_qs, u"🥳"_qs};

// The table, the server and the decoded query are made before the loop, so only building the
// sections is timed.
void EmojiSectionsForASearch(benchmark::State &state, const char *search)
{
    const L10n &l10n = lookupL10n(QLocale(QLocale::English));
    const EmojiServer own = server();
    const QString query = QString::fromUtf8(search);
    for (auto _ : state)
        benchmark::DoNotOptimize(emojiSections(l10n, query, kRecent, own));
}
BENCHMARK_CAPTURE(EmojiSectionsForASearch, empty, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EmojiSectionsForASearch, one_letter, "s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EmojiSectionsForASearch, word, "smile")->Unit(benchmark::kMicrosecond);
// The query is Cyrillic while the strings stay English. The literal reaches the function as UTF-8
// bytes, hence fromUtf8 there.
BENCHMARK_CAPTURE(EmojiSectionsForASearch, cyrillic, "сердце")->Unit(benchmark::kMicrosecond);

void EmojiChoicesForAQuery(benchmark::State &state)
{
    const EmojiServer own = server();
    const Expressions expressions{.emojis = own.emojis};
    for (auto _ : state)
        benchmark::DoNotOptimize(emojiChoices(expressions, QStringLiteral("sm")));
}
BENCHMARK(EmojiChoicesForAQuery)->Unit(benchmark::kMicrosecond);

void GifPageInTheMasonry(benchmark::State &state)
{
    QList<QSizeF> sizes;
    // Fixed arithmetic gives mixed shapes that are the same on every run: widths from 200 to 379,
    // heights from 120 to 279. GIF 5 is 205 × 225, from 185 % 180 = 5 and 265 % 160 = 105.
    for (int i = 0; i < 24; ++i)
        sizes.append(QSizeF(200 + (i * 37) % 180, 120 + (i * 53) % 160));
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutGifs(420, sizes, true, 30));
}
BENCHMARK(GifPageInTheMasonry)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
