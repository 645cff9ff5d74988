#include "ui/common/initials_text.h"

#include "design_system/theme.h"
#include "ui/common/avatar.h"
#include "ui/common/views_metrics.h"

#include <QCoreApplication>
#include <QTextLayout>

#include <cmath>

namespace tarvolin {

InitialsText &InitialsText::instance()
{
    // Painting happens on the interface thread only.
    static InitialsText kept;
    static const bool clearedAtExit = [] {
        // Shaped text holds font engines, which must go while the application's fonts still exist.
        qAddPostRoutine([] { instance().m_kept.clear(); });
        return true;
    }();
    Q_UNUSED(clearedAtExit);
    return kept;
}

InitialsText::Shaped &InitialsText::of(const QString &name, bool roundedSquare, qreal size)
{
    InitialsText &cache = instance();
    Key key{name, roundedSquare, size, TarvolinTheme::font(tokens::bodyMedium)};
    if (Shaped *kept = cache.m_kept.object(key))
        return *kept;
    auto *shaped = new Shaped(shape(key));
    cache.m_kept.insert(std::move(key), shaped);
    return *shaped;
}

InitialsText::Shaped InitialsText::shape(const Key &key)
{
    using namespace views_metrics;
    const QString text = Avatar::initials(key.name, key.roundedSquare ? 2 : 1);
    QFont font = key.base;
    const qreal share = Avatar::isSmallInitials(text) ? initialsSmall : initialsLarge;
    font.setPixelSize(std::max(1, int(std::lround(key.size * share))));
    font.setWeight(QFont::Weight(initialsWeight));

    // Centred the way a painter centres text in a box: the line's advance across, its ascent
    // plus descent (of whichever fonts the letters fall back to) down.
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QPointF offset((key.size - line.horizontalAdvance()) / 2,
                         (key.size - (line.ascent() + line.descent())) / 2);

    QStaticText staticText(text);
    staticText.setTextFormat(Qt::PlainText);
    staticText.prepare(QTransform(), font);
    return {font, std::move(staticText), offset};
}

} // namespace tarvolin
