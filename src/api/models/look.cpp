/*
 * Reads a profile look and interprets its cover text on demand. The colour and the picture are
 * both derived from that one string, and at most one of them exists, since no scene name starts
 * with "#". A cover that is neither gives none from both.
 */
#include "api/models/look.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tarvolin {

namespace {

// Each name is also the file name of its picture under assets/covers/, so the two have to change
// together.
const std::array<QStringView, 6> kCoverScenes = {u"lounge", u"observatory", u"garden",
                                                 u"hq",     u"tea",         u"arcade"};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Every character a hexadecimal digit and the value within 64 bits; none otherwise.
std::optional<qint64> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c);
        // Tested before the shift, so that value * 16 + 15 still fits: 7fffffffffffffff is
        // accepted, while 8000000000000000 is refused at its last digit.
        if (digit < 0 || value > (std::numeric_limits<qint64>::max() >> 4))
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

} // namespace

Look Look::fromJson(const JsonValue &value)
{
    return Look{
        .bio = value["bio"].textOr(QString()),
        .cover = value["cover"].optText(),
        .frame = value["frame"].optText(),
    };
}

std::optional<qint64> Look::coverColor() const
{
    if (!cover || !cover->startsWith(u'#'))
        return std::nullopt;
    // "#ff8000" gives 0xFF8000, which is 16744448; a lone "#" leaves no digits and gives none.
    return parseHex(QStringView(*cover).sliced(1));
}

std::optional<QString> Look::coverAsset() const
{
    if (!cover || std::find(kCoverScenes.begin(), kCoverScenes.end(), *cover) == kCoverScenes.end())
        return std::nullopt;
    return QStringLiteral("assets/covers/") + *cover + QStringLiteral(".webp");
}

} // namespace tarvolin
