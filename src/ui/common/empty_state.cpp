/*
 * Stacks the icon, title and optional parts in a column that equal stretches above and below keep
 * in the vertical middle. The label colours live in style sheets written by colour(), which runs
 * once the labels exist and again on a theme change.
 */
#include "ui/common/empty_state.h"

#include "ui/common/theme_change.h"
#include "design_system/theme.h"
#include "ui/common/themed_icon.h"
#include "ui/common/views_metrics.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
QLabel *centredLabel(const QString &text, const tokens::TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(TarvolinTheme::font(style));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // Text containing tags is shown as written instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

EmptyState::EmptyState(const QString &icon, const QString &title, const QString &text, QWidget *button,
                       QWidget *parent)
    : QWidget(parent)
{
    using namespace views_metrics;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(emptyPadding, emptyPadding, emptyPadding, emptyPadding);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new ThemedIcon(icon, emptyIcon, &TarvolinPalette::textMuted, this), 0, Qt::AlignHCenter);
    column->addSpacing(emptyIconGap);
    // Wrapped labels take the column's width (an alignment would size them by a guess and cut
    // their lines); the text is held to its width between stretches.
    m_title = centredLabel(title, emptyTitle, this);
    column->addWidget(m_title);
    if (!text.isEmpty()) {
        column->addSpacing(emptyTextGap);
        m_text = centredLabel(text, emptyText, this);
        m_text->setMaximumWidth(emptyTextWidth);
        auto *held = new QHBoxLayout;
        held->addStretch(1);
        // At 100 parts against 1 on each side the text takes nearly the whole row: about 500 of
        // 510 pixels. Once it reaches its maximum width, the two stretches share what is left
        // equally and so centre it.
        held->addWidget(m_text, 100);
        held->addStretch(1);
        column->addLayout(held);
    }
    if (button) {
        column->addSpacing(emptyButtonGap);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Joining the outer layout is what gives the button this widget as its parent, and with that
    // its owner.
    outer->addLayout(column);
    outer->addStretch(1);
    colour();
}

QString EmptyState::title() const
{
    return m_title->text();
}

void EmptyState::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString EmptyState::text() const
{
    // The text label is made only for a non-empty text, so its pointer may be null here and in
    // colour(); the title label is always there.
    return m_text ? m_text->text() : QString();
}

void EmptyState::colour()
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // HexArgb keeps the alpha channel: opaque black is written as #ff000000, and a translucent
    // palette colour stays translucent.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text.name(QColor::HexArgb)));
    if (m_text)
        m_text->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textSecondary.name(QColor::HexArgb)));
}

void EmptyState::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        colour();
    QWidget::changeEvent(event);
}

} // namespace tarvolin
