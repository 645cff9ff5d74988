// One very long message made ready to paint: a fenced code block or plain words of 100 KB, 1 MB
// and 10 MB built and laid out at a chat column's width, as the message list does on its first
// measure. Reports the time and the memory the laid-out text holds, with the process's peak.
#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "ui/chat/markdown_layout.h"

#include "peak_memory.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace tarvolin {

namespace {

constexpr qreal kColumn = 640;

// Lines of C-like code with comments, strings, numbers and keywords, `bytes` long in all.
QString codeOf(qsizetype bytes)
{
    const QString line = QStringLiteral(
        "    if (count > 42) { return \"text\"; } // a comment with words 0x1F\n");
    QString code;
    code.reserve(bytes + 16);
    code += QStringLiteral("```cpp\n");
    while (code.size() < bytes)
        code += line;
    code += QStringLiteral("\n```");
    return code;
}

// Ordinary words on one long line, `bytes` long.
QString wordsOf(qsizetype bytes)
{
    const QString words = QStringLiteral("some plain words of a very long message ");
    QString text;
    text.reserve(bytes + words.size());
    while (text.size() < bytes)
        text += words;
    return text;
}

void layOut(benchmark::State &state, const QString &text)
{
    const MarkdownInputs inputs{text, {}, nullptr, TarvolinPalette::light(), {}, &L10n::of(), 1.0};
    double held = 0;
    for (auto _ : state) {
        const double before = anonymousMegabytes();
        MarkdownLayout layout(inputs);
        benchmark::DoNotOptimize(layout.layOut(kColumn));
        held = anonymousMegabytes() - before;
    }
    state.counters["held_MB"] = held;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_LongCode(benchmark::State &state)
{
    layOut(state, codeOf(state.range(0)));
}

void BM_LongWords(benchmark::State &state)
{
    layOut(state, wordsOf(state.range(0)));
}

BENCHMARK(BM_LongCode)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWords)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

} // namespace tarvolin
