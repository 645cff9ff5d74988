// The chat backdrop's costs: making the own picture (decoding a 4000 × 3000 photo scaled down,
// with and without the blur), the blur alone at its working size, and drawing a whole pane's
// layer from a preset once the pattern is rendered. Also marking a query in a page of 25
// search hits, which the search list does on every change of the words.
#include "design_system/palette.h"
#include "ui/backdrop/backdrop_layer.h"
#include "ui/backdrop/backdrop_pictures.h"
#include "ui/search/marked_text.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace tarvolin {

namespace {

QByteArray photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, Qt::darkBlue);
    sky.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), sky);
    painter.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPG", 85);
    return bytes;
}

void makePhoto(benchmark::State &state, bool blur)
{
    const QByteArray stored = photo();
    for (auto _ : state) {
        // A new object each round, so that the cache of one entry makes it again.
        const QByteArray fresh(stored.constData(), stored.size());
        benchmark::DoNotOptimize(backdrop::photo(fresh, blur));
    }
}

void blurAlone(benchmark::State &state)
{
    QImage image(480, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    for (auto _ : state)
        benchmark::DoNotOptimize(backdrop::blurred(image, backdrop::kBlurSigma));
}

void drawPreset(benchmark::State &state)
{
    QImage pane(1100, 700, QImage::Format_ARGB32_Premultiplied);
    const BackdropLayer layer{.preset = QStringLiteral("night")};
    for (auto _ : state) {
        QPainter painter(&pane);
        layer.paint(&painter, QRectF(pane.rect()), TarvolinPalette::dark(), true);
    }
}

void markHits(benchmark::State &state)
{
    QStringList hits;
    for (int i = 0; i < 25; ++i)
        hits << QStringLiteral("Anyone up for a raid tonight? We need %1 more for the RAID boss, raiders").arg(i);
    for (auto _ : state) {
        for (const QString &hit : hits)
            benchmark::DoNotOptimize(markedRanges(hit, QStringLiteral("raid")));
    }
}

}  // namespace

BENCHMARK_CAPTURE(makePhoto, blurred_480, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(makePhoto, sharp_2560, false)->Unit(benchmark::kMillisecond);
BENCHMARK(blurAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(drawPreset)->Unit(benchmark::kMillisecond);
BENCHMARK(markHits)->Unit(benchmark::kMicrosecond);

} // namespace tarvolin
