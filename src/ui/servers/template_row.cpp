/*
 * Makes a whole row of icon, name, description and chevron act as one button. The constructor
 * builds the parts as child widgets and lets the mouse pass through them, so hover, press and
 * click reach the row itself. paintEvent() draws the frame and also the coloured square behind the
 * icon, whose place it reads from the child named "tile". The tone is fixed at construction and
 * decides the height, the icon colour and the fills.
 */
#include "ui/servers/template_row.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kTile = 44;
constexpr int kTileIcon = 20;
constexpr int kChevron = 20;
constexpr int kGap = 12;
constexpr int kInset = 8;
constexpr int kHeight = 64;
constexpr int kHighlightedHeight = 72;
constexpr int kDescriptionLines = 2;

} // namespace

TemplateRow::TemplateRow(const QString &icon, const QString &name, const QString &description, Tone tone,
                         QWidget *parent)
    : QAbstractButton(parent), m_tone(tone)
{
    setText(name);
    setAccessibleName(name);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Only the highlighted tone is taller; the quiet one shares 64 with the normal one.
    setMinimumHeight(tone == Tone::Highlighted ? kHighlightedHeight : kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, kGap, kInset);
    row->setSpacing(kGap);
    auto *tile = new QWidget(this);
    tile->setFixedSize(kTile, kTile);
    // paintEvent() finds the tile by this name and uses it without a null check, so both places
    // must keep the same text.
    tile->setObjectName(QStringLiteral("tile"));
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->addWidget(new ThemedIcon(icon, kTileIcon,
                                      tone == Tone::Highlighted ? &TarvolinPalette::onAccentSoft : &TarvolinPalette::text,
                                      tile),
                       0, Qt::AlignCenter);
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(name, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, this));
    auto *about = settingsLabel(description, tokens::bodySmall, &TarvolinPalette::textMuted, this);
    // Caps the description at two lines of its own font; longer text does not make the row grow.
    about->setMaximumHeight(about->fontMetrics().lineSpacing() * kDescriptionLines);
    texts->addWidget(about);
    row->addLayout(texts, 1);
    row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), kChevron, &TarvolinPalette::textMuted, this));
    // Must come after the last child is made, since it reaches only those that exist now. The
    // search is recursive and so includes the icon inside the tile.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TemplateRow::sizeHint() const
{
    // The tile and its insets need 8 + 44 + 8 = 60, so a normal row stays at its minimum of 64
    // unless the texts need more.
    return QSize(QAbstractButton::sizeHint().width(), std::max(minimumHeight(), layout()->sizeHint().height()));
}

void TemplateRow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, because the pen is centred on the path and its outer half
    // would otherwise be cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_tone == Tone::Quiet ? QColor(Qt::transparent) : palette.surface;
    // Hover and press replace the fill of all three tones.
    if (isDown() || underMouse())
        fill = palette.hover;
    painter.setPen(QPen(hasFocus() ? palette.focus : palette.border, tokens::thinLine));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, tokens::panelRadius, tokens::panelRadius);
    const QWidget *tile = findChild<QWidget *>(QStringLiteral("tile"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_tone == Tone::Highlighted ? palette.accentSoft : palette.control);
    // A parent paints before its children, so this square ends up beneath the icon.
    painter.drawRoundedRect(QRectF(tile->geometry()), tokens::controlRadius, tokens::controlRadius);
}

} // namespace tarvolin
