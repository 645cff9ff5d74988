// Message markup read at speed: the block split and the inline pieces of 10,000 generated chat
// messages, in MB/s of their UTF-8 bytes, beside md4c's parse of the same bytes in the same run
// (when md4c is installed); the closing line gives the ratio. Run it with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true on a busy machine: the
// two then take turns and the ratio is of their medians.
#include "ui/text/markup.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#ifdef TARVOLIN_HAVE_MD4C
#include <md4c.h>
#endif

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tarvolin;

namespace {

// Times two parsers over one generated set of messages and compares their throughput. The set is
// built once, on first use, and kept both as QString for our markup code and as UTF-8 for md4c.
// Both benchmarks credit the same UTF-8 byte count to a pass over the set, so their rates can be
// divided, and both count what they meet to keep the work from being optimised away. The reporter
// picks the rates out of the finished runs by benchmark name and prints the ratio after the table.
constexpr int kMessages = 10000;

// A day of chat in a gaming server: mostly short lines, some references, links and markup,
// now and then a quote, a list or a code block.
class Corpus
{
public:
    Corpus()
    {
        // The fixed seed gives the same messages on every run of one build, so results can be
        // compared. An added or dropped draw shifts the messages after it.
        std::mt19937 random(19);
        for (int i = 0; i < kMessages; ++i) {
            const QString message = makeMessage(random);
            m_texts.append(message);
            m_utf8.push_back(message.toStdString());
            // Counted in UTF-8, where a Cyrillic letter takes two bytes; the QString's own size
            // would count it as one unit.
            m_bytes += qint64(m_utf8.back().size());
        }
    }

    const QStringList &texts() const { return m_texts; }
    const std::vector<std::string> &utf8() const { return m_utf8; }
    qint64 bytes() const { return m_bytes; }

private:
    // The language is drawn once per call, Russian about one time in three, so a message put
    // together from several calls can mix both.
    static QString words(std::mt19937 &random, int count)
    {
        static const QStringList english = QStringLiteral(
            "the raid starts at nine tonight who is in for a quick match anyone want to queue "
            "ranked later I think we need one more healer that boss fight was brutal gg well "
            "played see you in voice my internet is lagging again can someone invite me back "
            "nice shot lol wait for me I am loading the map is new patch notes are out").split(u' ');
        static const QStringList russian = QStringLiteral(
            "кто идёт в рейд сегодня вечером давайте соберём команду на пару каток мне нужен ещё "
            "один хил босс был очень сложным хорошо сыграли увидимся в голосовом у меня опять "
            "лагает интернет пригласите меня обратно отличный выстрел подождите загружаюсь").split(u' ');
        const QStringList &pool = random() % 3 == 0 ? russian : english;
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(pool[int(random() % pool.size())]);
        return out.join(u' ');
    }

    static QString id(std::mt19937 &random)
    {
        return QString::number(100000000000000000LL + qint64(random() % 1000000));
    }

    static QString makeMessage(std::mt19937 &random)
    {
        // The limits below are cumulative percentages: kind runs from 0 to 99, so the test for 55
        // after the one for 45 catches 45 to 54, one message in ten. A new kind takes its share
        // from a neighbour or from the rest at the end, 96 to 99. The length is 3 to 20 words, so
        // half of it is still at least one.
        const int kind = int(random() % 100);
        const int length = 3 + int(random() % 18);
        if (kind < 45)
            return words(random, length) + (random() % 4 == 0 ? QStringLiteral("?") : QString());
        if (kind < 55)
            return QStringLiteral("<@%1> %2 <#%3>").arg(id(random), words(random, length), id(random));
        if (kind < 62)
            return words(random, length / 2) + QStringLiteral(" https://example.com/clips/")
                + id(random) + QStringLiteral(" ") + words(random, 3);
        if (kind < 70)
            return QStringLiteral("**%1** and *%2* with `code` and ||%3|| ~~old~~ __new__")
                .arg(words(random, 2), words(random, 2), words(random, 3));
        if (kind < 75)
            return words(random, length) + QStringLiteral(" <:pog:%1> <a:dance:%2>").arg(id(random), id(random));
        if (kind < 78)
            return QStringLiteral("<:wave:%1> <:wave:%1>").arg(id(random));
        if (kind < 82)
            return QStringLiteral("> %1\n> %2\n%3").arg(words(random, 6), words(random, 5), words(random, length));
        if (kind < 86)
            return QStringLiteral("%1:\n- %2\n- %3\n  - %4\n1. %5")
                .arg(words(random, 3), words(random, 3), words(random, 4), words(random, 2), words(random, 3));
        if (kind < 89)
            return QStringLiteral("try this:\n```js\nconst team = await invite(\"%1\", 5); // %2\n"
                                  "if (team.full) { start(); }\n```").arg(id(random), words(random, 4));
        if (kind < 92)
            return QStringLiteral("## %1\n-# %2").arg(words(random, 3), words(random, 6));
        if (kind < 96)
            return QStringLiteral("@everyone %1 <t:%2:R> [%3](https://example.org/e/%4)")
                .arg(words(random, length), QString::number(1767225600 + int(random() % 100000)),
                     words(random, 2), id(random));
        QStringList lines;
        for (int i = 0; i < 4; ++i)
            lines.append(words(random, length));
        return lines.join(u'\n');
    }

    QStringList m_texts;
    std::vector<std::string> m_utf8;
    qint64 m_bytes = 0;
};

// Built on the first call, which the benchmarks make before their timed loops, so that generating
// the messages is not measured.
const Corpus &corpus()
{
    static const Corpus made;
    return made;
}

// Walks every piece down to the innermost text, as drawing does.
int pieces(QStringView text)
{
    int count = 0;
    markup::InlineScanner scanner(text);
    markup::InlineMatch match;
    while (scanner.next(match)) {
        ++count;
        // A container counts as one piece besides those inside it. Its body gets a scanner of its
        // own, so the recursion goes as deep as the markup nests.
        if (markup::isContainer(match.kind))
            count += pieces(match.body);
    }
    return count;
}

void markupParse(benchmark::State &state)
{
    const Corpus &messages = corpus();
    for (auto _ : state) {
        int found = 0;
        for (const QString &text : messages.texts()) {
            for (const markup::Block &block : markup::blocks(text)) {
                std::visit([&](const auto &b) {
                    // Code blocks get no inline scan. The other block types must have a text
                    // member, or this does not compile.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(b)>, markup::Code>)
                        found += pieces(b.text);
                }, block);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // Sets the bytes_per_second counter that RatioReporter reads; without it the benchmark drops
    // out of the ratio.
    state.SetBytesProcessed(state.iterations() * messages.bytes());
}
// Finalize looks this name up as written, so the two change together. Registration options such as
// Iterations add to the run's name and would break the match.
BENCHMARK(markupParse)->Name("markup/blocks+inline")->Unit(benchmark::kMillisecond);

#ifdef TARVOLIN_HAVE_MD4C
int ignoreBlock(MD_BLOCKTYPE, void *, void *) { return 0; }
int ignoreSpan(MD_SPANTYPE, void *, void *) { return 0; }
// The count is the pointer given last to md_parse. The callbacks return 0 because md4c stops the
// parse on another value.
int countText(MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *count)
{
    ++*static_cast<int *>(count);
    return 0;
}

void md4cParse(benchmark::State &state)
{
    const Corpus &messages = corpus();
    MD_PARSER parser{};
    // The GitHub dialect reads bare links and struck-out text, and the extra flag reads double
    // underscores as underline, so that md4c meets these parts of the corpus as markup and not as
    // plain text.
    parser.flags = MD_DIALECT_GITHUB | MD_FLAG_UNDERLINE;
    parser.enter_block = ignoreBlock;
    parser.leave_block = ignoreBlock;
    parser.enter_span = ignoreSpan;
    parser.leave_span = ignoreSpan;
    parser.text = countText;
    for (auto _ : state) {
        int found = 0;
        for (const std::string &text : messages.utf8())
            md_parse(text.data(), MD_SIZE(text.size()), &parser, &found);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * messages.bytes());
}
BENCHMARK(md4cParse)->Name("md4c/parse")->Unit(benchmark::kMillisecond);
#endif

// Prints the usual table and then the two throughputs side by side.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto found = run.counters.find("bytes_per_second");
            if (found == run.counters.end())
                continue;
            // With repetitions the median stands for the benchmark; else its one run does.
            if (run.run_type == Run::RT_Aggregate) {
                // The mean and the deviation arrive under the same run name and would overwrite
                // the median if they were stored too.
                if (run.aggregate_name == "median")
                    m_speed[run.run_name.str()] = found->second.value;
            } else if (!m_medians) {
                // Repetitions are reported before their aggregates, so a value kept here gives way
                // to the median later. Once an aggregate has been seen, single runs are passed
                // over.
                m_speed[run.run_name.str()] = found->second.value;
            }
            m_medians = m_medians || run.run_type == Run::RT_Aggregate;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = m_speed.find("markup/blocks+inline");
        const auto theirs = m_speed.find("md4c/parse");
        if (ours == m_speed.end())
            return;
        // These are decimal megabytes; the table above counts in powers of 1024, so its figures
        // look smaller for the same speed.
        std::printf("markup: %.1f MB/s over %d messages (%.2f MB)\n", ours->second / 1e6, kMessages,
                    double(corpus().bytes()) / 1e6);
        if (theirs == m_speed.end()) {
            std::printf("markup: md4c is not installed, so there is no ratio\n");
            return;
        }
        // Above 1 ours is the faster: 300 MB/s against 200 MB/s prints 1.50.
        std::printf("markup: md4c %.1f MB/s; ours is %.2f of md4c's throughput\n", theirs->second / 1e6,
                    ours->second / theirs->second);
    }

private:
    std::map<std::string, double> m_speed;
    bool m_medians = false;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Handed over explicitly in place of the default console reporter, since the ratio is printed
    // from its Finalize.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
