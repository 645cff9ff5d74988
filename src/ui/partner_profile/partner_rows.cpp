/*
 * Builds the rows, note boxes, headings and text buttons of the partner pages from themed labels
 * and icons, and paints their hover and focus frames by hand. A click on a toggle row or on its
 * inner switch is only a request: it goes through flip() to the callback, and the shown value
 * moves when the owner calls setValue(). A toggle row starts disabled, so its owner has to pass a
 * callback to setOnChanged() before it can be used. A note starts with neither icon nor text until
 * set() supplies both.
 */
#include "ui/partner_profile/partner_rows.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kRadius = 7;
constexpr int kRowPadding = 8;
constexpr int kLineGap = 2;
constexpr int kLinkHeight = 48;
constexpr int kLinkIcon = 20;
constexpr int kChevron = 16;
constexpr int kNoteIcon = 16;
constexpr int kNotePadding = 12;
constexpr int kSectionAbove = 20;
constexpr int kSectionBelow = 4;
constexpr qreal kSectionSpacing = 0.4;
constexpr tokens::TextStyle kTitle = tokens::labelLarge.withWeight(tokens::semiBold);
constexpr tokens::TextStyle kSection = tokens::labelMedium.withWeight(tokens::bold);

// A themed label in italics or with letter spacing, kept when the theme sets its font anew.
class ShapedLabel : public ThemedLabel
{
public:
    ShapedLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour, bool italic,
                qreal spacing, QWidget *parent)
        : ThemedLabel(text, style, colour, parent), m_italic(italic), m_spacing(spacing)
    {
        setWordWrap(true);
        setTextInteractionFlags(Qt::NoTextInteraction);
        shape();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // The base class handles the event first, so that the italics and spacing go on top of
        // whatever font it leaves.
        ThemedLabel::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            shape();
    }

private:
    void shape()
    {
        QFont shaped = font();
        shaped.setItalic(m_italic);
        // A spacing of 0 leaves the font's own letter spacing alone.
        if (m_spacing > 0)
            shaped.setLetterSpacing(QFont::AbsoluteSpacing, m_spacing);
        // The comparison makes a repeated call do nothing, so a style change that keeps the font
        // causes no further font event or layout pass.
        if (shaped != font())
            setFont(shaped);
    }

    bool m_italic;
    qreal m_spacing;
};

// Hover gives the fill and focus gives the outline; either can appear without the other, and with
// neither nothing is painted. The palette is looked up at each paint, so a repaint is enough to
// pick up a new theme.
void paintHover(QWidget *widget, bool hovered, bool focused)
{
    if (!hovered && !focused)
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(widget);
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(focused ? QPen(palette.focus, tokens::thickLine) : Qt::NoPen);
    p.setBrush(hovered ? palette.hover : Qt::transparent);
    // The outline is stroked along the middle of this rectangle's edge, so the 1 px inset keeps
    // its outer half from being cut off at the widget's border.
    p.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
}

} // namespace

PartnerToggle::PartnerToggle(const QString &title, const QString &subtitle, const QString &example,
                             QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    setAccessibleDescription(example.isEmpty() ? subtitle : subtitle + QLatin1Char(' ') + example);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    row->setSpacing(rowControlGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kLineGap);
    m_title = settingsLabel(title, kTitle, &TarvolinPalette::text, this);
    texts->addWidget(m_title);
    texts->addWidget(settingsLabel(subtitle, tokens::bodySmall, &TarvolinPalette::textSecondary, this));
    if (!example.isEmpty()) {
        texts->addWidget(new ShapedLabel(example, tokens::bodySmall, &TarvolinPalette::textMuted, true, 0, this));
    }
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(false, title, this);
    // The row takes the focus itself; a focusable switch inside it would be a second tab stop for
    // the same setting.
    m_switch->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) { flip(on); });
    // nextCheckState() is empty, so a click leaves value() as it was and its negation is the state
    // being asked for. The switch's own click passes the state it reports instead.
    connect(this, &QAbstractButton::clicked, this, [this] { flip(!value()); });
    // Puts the row in its disabled state from the start. This comes last because it reaches
    // recolour(), which needs m_title.
    setOnChanged({});
}

// The row's checked state is the value that value() reads, and the switch only mirrors it, so both
// are set together. On the row, setChecked() does not emit clicked(), so it does not lead back
// into flip().
void PartnerToggle::setValue(bool value)
{
    setChecked(value);
    m_switch->setChecked(value);
}

void PartnerToggle::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
    const bool enabled = bool(m_onChanged);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // setEnabled() sends a change event only when the state really changes, so the title's colour
    // is also set here directly.
    recolour();
}

// With the value false, a click on the switch asks for true: the switch is put back to false, the
// callback gets true, and the switch moves once the owner calls setValue(true).
void PartnerToggle::flip(bool to)
{
    // The switch shows the stored or drafted value, never its own guess.
    m_switch->setChecked(value());
    if (m_onChanged)
        m_onChanged(to);
}

void PartnerToggle::recolour()
{
    m_title->setColourSlot(isEnabled() ? &TarvolinPalette::text : &TarvolinPalette::textDisabled);
}

void PartnerToggle::paintEvent(QPaintEvent *)
{
    paintHover(this, isEnabled() && underMouse(), hasFocus());
}

void PartnerToggle::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // This event also arrives when a parent widget is enabled or disabled, which setOnChanged()
    // would not notice.
    if (event->type() == QEvent::EnabledChange)
        recolour();
}

PartnerLink::PartnerLink(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    // The overridden paintEvent() does not draw the button's text; the label added below shows the
    // title.
    setText(title);
    setMinimumHeight(kLinkHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    row->setSpacing(mediumGap);
    row->addWidget(new ThemedIcon(icon, kLinkIcon, &TarvolinPalette::textSecondary, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(kLineGap);
    texts->addWidget(settingsLabel(title, kTitle, &TarvolinPalette::text, this));
    m_value = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::textSecondary, this);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
    row->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), kChevron, &TarvolinPalette::textMuted, this), 0,
                   Qt::AlignVCenter);
}

void PartnerLink::setValue(const QString &value)
{
    m_value->setText(value);
    setAccessibleDescription(value);
    // Two lines at most: the rest is cut.
    const QFontMetrics metrics(m_value->font());
    // The cap is measured from the label's font at this call: a line spacing of 16 px gives 32 px.
    // Only the display is limited, so value() still returns the whole text.
    m_value->setMaximumHeight(2 * metrics.lineSpacing());
}

QString PartnerLink::value() const
{
    return m_value->text();
}

QSize PartnerLink::sizeHint() const
{
    // Takes the larger size in each direction: a layout hint of 300 by 40 becomes 300 by 48.
    return layout()->sizeHint().expandedTo(QSize(0, kLinkHeight));
}

void PartnerLink::paintEvent(QPaintEvent *)
{
    paintHover(this, underMouse(), hasFocus());
}

PartnerNote::PartnerNote(QWidget *action, QWidget *parent)
    : QFrame(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kNotePadding, gap, kNotePadding, gap);
    m_row->setSpacing(gap);
    m_text = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::text, this);
    m_row->addWidget(m_text, 1, Qt::AlignVCenter);
    if (action) {
        // The note becomes the parent, so the action is destroyed along with it.
        action->setParent(this);
        m_row->addWidget(action, 0, Qt::AlignVCenter);
    }
}

void PartnerNote::set(const QString &icon, QColor TarvolinPalette::*colour, const QString &text)
{
    if (m_icon)
        m_icon->deleteLater();
    m_iconName = icon;
    m_icon = new ThemedIcon(icon, kNoteIcon, colour, this);
    // Index 0 keeps the icon ahead of the text and the optional action, which the constructor has
    // already added.
    m_row->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
    m_text->setText(text);
}

QString PartnerNote::text() const
{
    return m_text->text();
}

void PartnerNote::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(TarvolinTheme::paletteOf(this).hover);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

QWidget *partnerSection(const QString &title, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, kSectionAbove, 0, kSectionBelow);
    // Upper-casing follows the interface locale because the mapping differs between languages, as
    // with the Turkish dotted i.
    auto *label = new ShapedLabel(QLocale(L10n::of().localeName()).toUpper(title), kSection,
                                  &TarvolinPalette::textMuted, false, kSectionSpacing, holder);
    // Screen readers get the title in its normal case, since some spell out words in capitals.
    label->setAccessibleName(title);
    column->addWidget(label);
    return holder;
}

QAbstractButton *partnerTextButton(const QString &text, std::function<void()> onTap, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // The function moves into the connection and lives as long as the button. It is called without
    // a check, so `onTap` must not be empty.
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

} // namespace tarvolin
