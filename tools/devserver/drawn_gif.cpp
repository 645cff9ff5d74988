/*
 * Turns a size and a seed into the bytes of a looping GIF, encoding them by hand. draw() writes
 * the header, palette and loop block once, then for each frame lets frameOf() paint colour indices
 * and compressed() pack them through a CodeWriter. These steps share kColourBits, which sizes the
 * palette, the header field and the first LZW codes, so they must stay in step. Nothing is kept
 * between calls, so the same size and seed give the same bytes.
 */
#include "drawn_gif.h"

#include <QColor>
#include <QHash>
#include <QList>

#include <array>
#include <cmath>
#include <numbers>

namespace tarvolin {

namespace {

// 16 colours: eight bands of the background, then the ball, its highlight and its shadow.
constexpr int kColourBits = 4;
constexpr int kBands = 8;
constexpr quint8 kBall = 8;
constexpr quint8 kHighlight = 9;
constexpr quint8 kShadow = 10;
constexpr int kDelayCs = 8;
constexpr int kMaxCode = 4095;

// Low byte first, as GIF stores its numbers: 258 goes out as 2, 1. Only the low 16 bits are
// written.
void putWord(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The seed counts modulo 360 here: 400 gives hue 40 for the first band, 80 for the last and the
// opposite hue, 220, for the ball.
std::array<QColor, 1 << kColourBits> paletteOf(std::uint64_t seed)
{
    std::array<QColor, 1 << kColourBits> colours;
    const int hue = int(seed % 360);
    const QColor from = QColor::fromHsv(hue, 140, 230);
    const QColor to = QColor::fromHsv((hue + 40) % 360, 190, 110);
    for (int band = 0; band < kBands; ++band) {
        const double t = double(band) / (kBands - 1);
        colours[band] = QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                         float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                         float(from.blueF() + (to.blueF() - from.blueF()) * t));
    }
    const int ballHue = (hue + 180) % 360;
    colours[kBall] = QColor::fromHsv(ballHue, 200, 240);
    colours[kHighlight] = QColor::fromHsv(ballHue, 60, 255);
    colours[kShadow] = to.darker(160);
    // The header announces 16 entries, so the unused ones need a value too.
    for (std::size_t i = kShadow + 1; i < colours.size(); ++i)
        colours[i] = Qt::black;
    return colours;
}

// One frame's colour indices, row by row.
QByteArray frameOf(QSize size, std::uint64_t seed, int frame)
{
    const int w = size.width();
    const int h = size.height();
    const double radius = std::max(4.0, std::min(w, h) * 0.16);
    // Frame kFrames would have the phase of frame 0 again, so the loop closes without a jump.
    const double phase = 2 * std::numbers::pi * frame / drawn_gif::kFrames;
    const double x = radius + (w - 2 * radius) * (0.5 + 0.45 * std::sin(phase + double(seed % 7)));
    const double floor = h - radius - 4;
    // abs() folds the sine into two bounces per loop. At 100 by 100 the radius is 16 and the floor
    // 80: the ball rests at 80 in frame 0 and is up at about 34 in frame 2.
    const double y = floor - (floor - 2 * radius) * std::abs(std::sin(phase));
    QByteArray pixels(qsizetype(w) * h, Qt::Uninitialized);
    for (int row = 0; row < h; ++row) {
        const quint8 band = quint8(std::min(kBands - 1, row * kBands / h));
        for (int column = 0; column < w; ++column) {
            const double dx = column - x;
            const double dy = row - y;
            quint8 index = band;
            // Measured from the floor and not from y, so the shadow stays down while the ball
            // rises. The ball is tested afterwards and covers it.
            const double shadowY = (row - floor - radius * 0.6) / (radius * 0.25);
            if ((dx * dx) / (radius * radius) + shadowY * shadowY <= 1)
                index = kShadow;
            if (dx * dx + dy * dy <= radius * radius) {
                const double hx = dx + radius * 0.35;
                const double hy = dy + radius * 0.35;
                // 0.09 is 0.3 squared: the highlight is a spot of 0.3 radius, up and left of the
                // centre.
                index = hx * hx + hy * hy <= radius * radius * 0.09 ? kHighlight : kBall;
            }
            pixels[qsizetype(row) * w + column] = char(index);
        }
    }
    return pixels;
}

// Codes of a variable width, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    void put(int code, int width)
    {
        // At most 7 bits wait between calls, so a 12-bit code makes 19 and fits.
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Pads the last byte with zero bits, then cuts: 300 bytes become blocks of 255 and 45, then an
    // empty one that ends the data. Call it once, after the last put(), as the padded byte joins
    // m_bytes.
    QByteArray blocks()
    {
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xff));
        QByteArray out;
        for (qsizetype at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray block = m_bytes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

// LZW as GIF wants it: the decoder adds its entry one code later than the encoder, so the code
// width grows once the next free code passes the current width's range.
QByteArray compressed(const QByteArray &pixels)
{
    const int clear = 1 << kColourBits;
    const int end = clear + 1;
    CodeWriter out;
    QHash<quint32, int> table;
    int next = end + 1;
    int width = kColourBits + 1;
    out.put(clear, width);
    int prefix = quint8(pixels[0]);
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        const quint8 pixel = quint8(pixels[i]);
        // The pixel keeps the low 8 bits to itself, so two different pairs never share a key.
        const quint32 key = (quint32(prefix) << 8) | pixel;
        if (const auto known = table.constFind(key); known != table.cend()) {
            prefix = *known;
            continue;
        }
        // The longest known run goes out and the pixel that broke it starts the next. Four pixels
        // of index 0 give 16 (clear), 0, 18 (the stored pair), 0, 17 (end).
        out.put(prefix, width);
        if (next < kMaxCode) {
            table.insert(key, next++);
            if (next > (1 << width))
                ++width;
        } else {
            // The table is full, so both sides start afresh; the clear code itself still has the
            // old width.
            out.put(clear, width);
            table.clear();
            next = end + 1;
            width = kColourBits + 1;
        }
        prefix = pixel;
    }
    out.put(prefix, width);
    out.put(end, width);
    return out.blocks();
}

} // namespace

namespace drawn_gif {

// Needs at least one pixel, since compressed() reads the first before its loop, and sides that fit
// 16 bits.
QByteArray draw(QSize size, std::uint64_t seed)
{
    QByteArray gif("GIF89a");
    putWord(gif, size.width());
    putWord(gif, size.height());
    // A global table of 2^kColourBits colours, 8 bits per primary.
    gif.append(char(0x80 | (7 << 4) | (kColourBits - 1)));
    gif.append('\0');
    gif.append('\0');
    for (const QColor &colour : paletteOf(seed)) {
        gif.append(char(colour.red()));
        gif.append(char(colour.green()));
        gif.append(char(colour.blue()));
    }
    // Loops for ever.
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < kFrames; ++frame) {
        // The length is passed because the literal holds a zero byte, which would otherwise end
        // it.
        gif.append("\x21\xf9\x04\x00", 4);
        putWord(gif, kDelayCs);
        gif.append("\x00\x00", 2);
        gif.append('\x2c');
        putWord(gif, 0);
        putWord(gif, 0);
        putWord(gif, size.width());
        putWord(gif, size.height());
        gif.append('\0');
        // The decoder derives its clear code and first width from this number, as compressed()
        // does: 4 gives 16 and 5 bits.
        gif.append(char(kColourBits));
        gif.append(compressed(frameOf(size, seed, frame)));
    }
    gif.append('\x3b');
    return gif;
}

} // namespace drawn_gif

} // namespace tarvolin
