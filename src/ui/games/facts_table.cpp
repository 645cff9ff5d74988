/*
 * Lays out label and value rows and paints the box around them. A row places its two widgets side
 * by side or one above the other, as chosen at construction; a table stacks the rows and paints
 * background, dividers and border itself. Dividers are placed from the rows' laid-out geometry, so
 * they follow rows of different heights.
 */
#include "ui/games/facts_table.h"

#include "design_system/theme.h"
#include "ui/common/tone_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kSide = 16;
constexpr int kStackedPadding = 12;
constexpr int kPadding = 8;
constexpr int kGap = 16;
constexpr int kStackedGap = 4;
constexpr tokens::TextStyle kLabel{14, 1.35, tokens::regular};

} // namespace

FactsRow::FactsRow(QWidget *label, QWidget *value, bool stacked, QWidget *parent)
    : QWidget(parent), m_stacked(stacked), m_label(label), m_value(value)
{
    setMinimumHeight(kLeastHeight);
    QBoxLayout *layout = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                 : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    const int vertical = stacked ? kStackedPadding : kPadding;
    layout->setContentsMargins(kSide, vertical, kSide, vertical);
    layout->setSpacing(stacked ? kStackedGap : kGap);
    if (stacked) {
        layout->addWidget(label, 0, Qt::AlignLeft);
        layout->addWidget(value);
    } else {
        layout->addWidget(label, 0, Qt::AlignVCenter);
        layout->addWidget(value, 1, Qt::AlignVCenter | Qt::AlignRight);
    }
}

FactsRow::FactsRow(const QString &label, QWidget *value, bool stacked, QWidget *parent)
    : FactsRow(new ToneLabel(label, kLabel, &TarvolinPalette::textSecondary), value, stacked, parent)
{
    // The cast holds because the constructor delegated to has just stored this ToneLabel in
    // m_label.
    static_cast<ToneLabel *>(m_label)->setWordWrap(false);
}

FactsTable::FactsTable(const QList<QWidget *> &rows, QWidget *parent) : QWidget(parent), m_rows(rows)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dividers are painted in the 1 px between two rows.
    layout->setSpacing(1);
    for (QWidget *row : rows)
        layout->addWidget(row);
}

void FactsTable::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half pixel inset centres the 1 px pen on whole pixels and keeps the border inside the
    // widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(box, palette.surfaceRaised);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Starts at the second row: if the first is 44 px high, the second begins at 45 and its
    // divider fills y = 44.
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        const int y = m_rows.at(i)->geometry().top() - 1;
        p.fillRect(QRect(0, y, width(), 1), palette.border);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Stroked last, so the border covers the ends of the dividers.
    p.strokePath(box, QPen(palette.border, 1));
}

} // namespace tarvolin
