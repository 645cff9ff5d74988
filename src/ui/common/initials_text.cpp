#include "ui/common/initials_text.h"

#include "design_system/theme.h"
#include "ui/common/avatar.h"
#include "ui/common/views_metrics.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tarvolin {

void InitialsText::forget()
{
    InitialsText &cache = instance();
    cache.m_kept.clear();
    cache.m_shapedUnder.reset();
}

InitialsText &InitialsText::instance()
{
    // Painting happens on the interface thread only.
    static InitialsText kept;
    static const bool watching = [] {
        // Shaped text holds font engines, which must go while the application's fonts still exist.
        qAddPostRoutine(&InitialsText::forget);
        return true;
    }();
    Q_UNUSED(watching);
    return kept;
}

void InitialsText::draw(QPainter *painter, QPointF at, const QString &name, bool roundedSquare, qreal size)
{
    InitialsText &cache = instance();
    // A new application font brings fresh font engines; letters shaped in the old ones would no
    // longer draw as the painter draws text. Asked here rather than by watching every event.
    const QFont application = QGuiApplication::font();
    if (!cache.m_shapedUnder || !cache.m_shapedUnder->isCopyOf(application)) {
        cache.m_kept.clear();
        cache.m_shapedUnder = application;
    }
    // The painter completes the font from its device's; the letters are shaped in what it makes.
    painter->setFont(TarvolinTheme::font(tokens::bodyMedium));
    const QPaintDevice *device = painter->device();
    Key key{name, roundedSquare, size, device ? device->devicePixelRatioF() : 1.0, painter->font()};
    Shaped *shaped = cache.m_kept.object(key);
    if (!shaped) {
        shaped = new Shaped;
        shape(key, *shaped);
        cache.m_kept.insert(std::move(key), shaped);
    }
    shaped->layout.lineAt(0).draw(painter, at + shaped->offset);
}

void InitialsText::shape(const Key &key, Shaped &shaped)
{
    using namespace views_metrics;
    const QString text = Avatar::initials(key.name, key.roundedSquare ? 2 : 1);
    QFont font = key.base;
    const qreal share = Avatar::isSmallInitials(text) ? initialsSmall : initialsLarge;
    font.setPixelSize(std::max(1, int(std::lround(key.size * share))));
    font.setWeight(QFont::Weight(initialsWeight));

    // Centred the way a painter centres text in a box: the line's advance across, its ascent
    // plus descent (of whichever fonts the letters fall back to) down.
    QTextLayout &layout = shaped.layout;
    layout.setText(text);
    layout.setFont(font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    shaped.offset = QPointF((key.size - line.horizontalAdvance()) / 2,
                            (key.size - (line.ascent() + line.descent())) / 2);
}

} // namespace tarvolin
