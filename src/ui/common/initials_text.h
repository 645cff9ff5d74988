// The initials an avatar shows, shaped once and kept: lists paint thousands of avatars a second,
// and laying the same one or two letters out again on every paint was most of their cost.
#pragma once

#include <QCache>
#include <QFont>
#include <QPointF>
#include <QStaticText>
#include <QString>

namespace tarvolin {

class InitialsText
{
public:
    struct Shaped {
        QFont font;        // the painter's font when drawing `text`
        QStaticText text;
        QPointF offset;    // from the avatar's corner to the text's, centring it as drawText does
    };

    // The initials of `name` (two for a rounded square) in an avatar of side `size`, laid out in
    // the theme's current font. The reference is good until the next call.
    static Shaped &of(const QString &name, bool roundedSquare, qreal size);

private:
    struct Key {
        QString name;
        bool roundedSquare;
        qreal size;
        QFont base;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.roundedSquare, key.size, key.base);
        }
    };

    static InitialsText &instance();
    static Shaped shape(const Key &key);

    QCache<Key, Shaped> m_kept{kKept};
    static constexpr qsizetype kKept = 1024;
};

} // namespace tarvolin
