// LaidOutLine: one line of text of a painted row, cut to its box and laid out once, then painted
// from that layout until the text, the font or the box's width change: shaping the same name at
// every paint costs more than the rest of a row.
#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

class QColor;
class QPainter;
class QRect;

namespace tarvolin {

class LaidOutLine
{
public:
    // As drawText(box, Qt::AlignLeft | Qt::AlignVCenter) of the text elided to the box's width;
    // always plain text.
    void draw(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &colour);

private:
    QString m_text;
    QFont m_font;
    int m_width = -1;
    QStaticText m_laid;
};

} // namespace tarvolin
