// The initials an avatar shows, shaped once and kept: lists paint thousands of avatars a second,
// and laying the same one or two letters out again on every paint was most of their cost.
#pragma once

#include <QCache>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <optional>

class QPainter;

namespace tarvolin {

class InitialsText
{
public:
    // The initials of `name` (two for a rounded square), drawn centred in the avatar of side
    // `size` with its corner at `at`, in the theme's current font and the painter's pen.
    static void draw(QPainter *painter, QPointF at, const QString &name, bool roundedSquare, qreal size);
    // Lets go of every shaped text and its font engines.
    static void forget();

private:
    struct Key {
        QString name;
        bool roundedSquare;
        qreal size;
        qreal ratio;       // the device's pixel ratio: the letters are shaped for its pixels
        QFont base;        // as the painter completed it
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.roundedSquare, key.size, key.ratio, key.base);
        }
    };

    // The layout keeps its shaped line, which draws exactly as a painter's centred text would.
    struct Shaped {
        QTextLayout layout;
        QPointF offset;    // from the avatar's corner to the line's
    };

    static InitialsText &instance();
    static void shape(const Key &key, Shaped &shaped);

    QCache<Key, Shaped> m_kept{kKept};
    std::optional<QFont> m_shapedUnder;   // the application's font the kept letters were shaped under
    static constexpr qsizetype kKept = 1024;
};

} // namespace tarvolin
