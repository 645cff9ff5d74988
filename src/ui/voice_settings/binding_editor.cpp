/*
 * Lets the user record, cancel or remove the hotkey of one action, in a box that paints itself
 * with a button beside it. KeyCatcher supplies the listening state and hands over the caught keys;
 * a click or a key starts listening, and caught() decides what the next key means. A result goes
 * only to the m_onSet callback: the shown binding changes when the owner answers with
 * showBinding(). refresh() then brings the buttons, the accessible name and the layout in line.
 */
#include "ui/voice_settings/binding_editor.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/icon_action.h"
#include "ui/common/keycap.h"
#include "ui/common/text_width.h"
#include "ui/common/theme_change.h"
#include "ui/settings/settings_metrics.h"
#include "ui/voice_settings/voice_settings_metrics.h"
#include "voice/key_stroke.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace tarvolin {

using namespace voice_settings_metrics;

BindingEditor::BindingEditor(bool bare, OnSet onSet, QWidget *parent)
    : KeyCatcher(parent), m_bare(bare), m_onSet(std::move(onSet))
{
    const L10n &l10n = L10n::of();
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only with a button held, and the cursor set in
    // mouseMoveEvent() would not follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_cancel = new QPushButton(l10n.cancel(), this);
    // Clicking Cancel must not take the keyboard focus from this widget.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, &BindingEditor::stop);
    m_remove = new IconAction(QStringLiteral("close"), l10n.removeTheKey(),
                              [this] { set(std::nullopt); });
    m_remove->setParent(this);
    m_remove->setAccessibleName(l10n.removeTheKey());
    refresh();
}

void BindingEditor::showBinding(const std::optional<Hotkey> &binding)
{
    m_binding = binding;
    refresh();
}

QString BindingEditor::boxText() const
{
    const L10n &l10n = L10n::of();
    if (isListening())
        return l10n.pressTheKeys();
    return m_binding ? m_binding->spoken() : l10n.notSet();
}

// The wider of the two buttons sets the column, so the box does not shift when Cancel and the
// close button swap.
int BindingEditor::sideWidth() const
{
    return std::max(m_cancel->sizeHint().width(), m_remove->sizeHint().width());
}

// Includes the ring of bindGlow around the drawn control, so a click on that ring counts as a
// click on the box. paintEvent() takes the ring off again.
QRect BindingEditor::box() const
{
    const int tall = bindMinHeight + 2 * bindGlow;
    return {0, (height() - tall) / 2, width() - sideWidth() - bindSideGap, tall};
}

QSize BindingEditor::sizeHint() const
{
    // Wide enough for the caps and for the listening text, which must never be cut.
    int inside = textWidth(TarvolinTheme::font(settings_metrics::rowSubtitle), L10n::of().pressTheKeys())
                 + bindDot + bindSideGap;
    if (m_binding) {
        // Each cap brings its gap, the last one too: caps 30 and 40 wide need 70 plus two gaps.
        int caps = 0;
        for (const QString &cap : m_binding->caps())
            caps += Keycap::sizeFor(cap).width() + capGap;
        inside = std::max(inside, caps);
    }
    const int boxWidth = std::max(bindMinWidth, inside + 2 * (bindPaddingX + bindGlow));
    const int side = std::max(m_cancel->sizeHint().height(), m_remove->sizeHint().height());
    return {boxWidth + bindSideGap + sideWidth(), std::max(bindMinHeight + 2 * bindGlow, side)};
}

// Escape and Backspace are taken first, whatever modifiers are held, so neither can become part of
// a binding.
void BindingEditor::caught(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        stop();
        return;
    }
    if (event.key() == Qt::Key_Backspace) {
        set(std::nullopt);
        stop();
        return;
    }
    // A modifier alone (but for the talk key) binds nothing yet: the user goes on to the key.
    const std::optional<Hotkey> pressed = Hotkey::pressed(keyStrokeOf(event), m_bare);
    // Stays listening, so the next key can complete the combination.
    if (!pressed)
        return;
    set(pressed);
    stop();
}

// Reports the wish and leaves m_binding alone; nullopt asks for removal. Without a callback
// nothing happens.
void BindingEditor::set(const std::optional<Hotkey> &binding)
{
    if (m_onSet)
        m_onSet(binding);
}

void BindingEditor::listeningChanged()
{
    refresh();
}

void BindingEditor::refresh()
{
    const bool listening = isListening();
    m_cancel->setVisible(listening);
    m_remove->setVisible(!listening && m_binding);
    setAccessibleName(boxText());
    updateGeometry();
    // The places come from sizeHint() instead of the current size: updateGeometry() only tells the
    // layout that the hint changed, and the fixed size policy makes the hint the size to come.
    const QSize side = m_cancel->sizeHint();
    const int right = sizeHint().width();
    m_cancel->setGeometry(right - sideWidth(), (sizeHint().height() - side.height()) / 2, sideWidth(),
                          side.height());
    const QSize close = m_remove->sizeHint();
    // The close button keeps its own width at the left edge of the column, while Cancel fills it:
    // in a column of 80, a button 24 wide leaves 56 free.
    m_remove->setGeometry(right - sideWidth(), (sizeHint().height() - close.height()) / 2,
                          close.width(), close.height());
    update();
}

void BindingEditor::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(box()).adjusted(bindGlow, bindGlow, -bindGlow, -bindGlow);
    const qreal radius = tokens::controlRadius;
    const bool listening = isListening();
    if (listening) {
        // The glow's radius grows by as much as its outline, which keeps its corners concentric
        // with the control's.
        QPainterPath glow;
        glow.addRoundedRect(area.adjusted(-bindGlow, -bindGlow, bindGlow, bindGlow), radius + bindGlow,
                            radius + bindGlow);
        painter.fillPath(glow, withAlpha(palette.accent, bindGlowAlpha));
    }
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, palette.control);
    painter.setPen(QPen(listening ? palette.accent : palette.border, listening ? tokens::thickLine : tokens::thinLine));
    painter.drawPath(shape);
    const qreal inner = area.left() + bindPaddingX;
    painter.setFont(TarvolinTheme::font(settings_metrics::rowSubtitle));
    if (listening) {
        const QRectF dot(inner, area.center().y() - bindDot / 2.0, bindDot, bindDot);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(dot);
        painter.setPen(palette.accentText);
        // The offset uses the same dot and gap that sizeHint() reserves for this text; change them
        // together or the text may be cut.
        painter.drawText(area.adjusted(bindPaddingX + bindDot + bindSideGap, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, boxText());
        return;
    }
    if (!m_binding) {
        painter.setPen(palette.textMuted);
        painter.drawText(area.adjusted(bindPaddingX, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, boxText());
        return;
    }
    qreal x = inner;
    for (const QString &cap : m_binding->caps()) {
        const QSize size = Keycap::sizeFor(cap);
        Keycap::paint(&painter, QPoint(int(x), int(area.center().y() - size.height() / 2.0)), cap, true, palette);
        x += size.width() + capGap;
    }
}

void BindingEditor::keyPressEvent(QKeyEvent *event)
{
    // Not listening, the box is a button: Space or Enter start listening.
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        start();
        return;
    }
    KeyCatcher::keyPressEvent(event);
}

void BindingEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && box().contains(event->position().toPoint()) && !isListening()) {
        start();
        return;
    }
    KeyCatcher::mousePressEvent(event);
}

void BindingEditor::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(box().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    KeyCatcher::mouseMoveEvent(event);
}

// Colours are read while painting, so a repaint is enough after a theme change.
void BindingEditor::changeEvent(QEvent *event)
{
    KeyCatcher::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
