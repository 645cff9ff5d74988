/*
 * Shows one message text as a widget and answers the pointer on it. rebuild turns the text, scope,
 * theme and revealed spoilers into a fresh MarkdownLayout, which sizing, painting and hit tests
 * then all use. A press remembers its target and a release on an equal target activates it: a
 * spoiler is revealed, a link opened, a reference handed to the scope. The scope comes from the
 * nearest provider above the widget and is looked up again when the parent changes or the widget
 * is shown. The link under the pointer is kept in one value shared by all the texts.
 */
#include "ui/chat/markdown_text.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/link_opening.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/whole_text_viewer.h"
#include "ui/common/picture_cache.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace tarvolin {

namespace {

// Returns a reference, so setHovered both reads and writes the one shared value through it.
std::optional<QString> &linkUnderPointer()
{
    static std::optional<QString> address;
    return address;
}

}  // namespace

std::optional<QString> hoveredLink()
{
    return linkUnderPointer();
}

MarkdownText::MarkdownText(QString text, QString trailing, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_trailing(std::move(trailing))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Pictures arrive after the layout is made. A repaint is enough here, as paint takes the
    // picture from the cache each time, and texts without that address are left alone.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        if (m_layout->pictureAddresses().contains(address))
            update();
    });
    // findScope rebuilds only when it finds a provider. With none above, m_layout is still null
    // here and is made by the call below, so the text has a layout before anything measures or
    // paints it.
    findScope();
    if (!m_layout)
        rebuild();
}

// Without this the shared link could go on naming the address of a text that is gone.
MarkdownText::~MarkdownText()
{
    setHovered(std::nullopt);
}

void MarkdownText::setText(const QString &text, const QString &trailing)
{
    // Spoilers are known only by their number, so number 0 of the old text would reveal an
    // unrelated one in the new text. A change of `trailing` alone keeps them.
    if (text != m_text)
        m_revealed.clear();
    m_text = text;
    m_trailing = trailing;
    rebuild();
}

const MarkdownLayout &MarkdownText::layout() const
{
    return *m_layout;
}

void MarkdownText::rebuild()
{
    MarkdownInputs inputs;
    inputs.text = m_text;
    inputs.trailing = m_trailing;
    inputs.scope = m_provider ? &m_provider->scope() : nullptr;
    inputs.palette = TarvolinTheme::paletteOf(this);
    inputs.revealed = m_revealed;
    inputs.l10n = &L10n::of();
    const QFont base = TarvolinTheme::font(tokens::bodyMedium);
    // The ratio of the font in use to the design size: 21 pixels against a design size of 14 would
    // give 1.5. A font sized in points reports -1 pixels and falls back to 1.0.
    inputs.textScale = base.pixelSize() > 0 ? base.pixelSize() / qreal(tokens::bodyMedium.size) : 1.0;
    m_layout = std::make_unique<MarkdownLayout>(inputs);
    m_layout->layOut(width());
    // Painted text has no text of its own for assistive technology.
    setAccessibleName(m_layout->spoken());
    // The pressed and hovered targets came from the old layout. The next pointer move finds the
    // hovered one again.
    m_pressed.reset();
    setHovered(std::nullopt);
    updateGeometry();
    update();
}

// Layout happens in place even in this const method, so asking for a height disturbs what the
// pointer is tested against until the second call restores it. The height is rounded up so that a
// fraction of a pixel does not cut the last line.
int MarkdownText::heightForWidth(int width) const
{
    const qreal height = m_layout->layOut(width);
    // Painting lays it out at the widget's own width again.
    m_layout->layOut(this->width());
    return int(std::ceil(height));
}

QSize MarkdownText::sizeHint() const
{
    // A widget not yet given a width would otherwise ask for the height of a very narrow column.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize MarkdownText::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownText::paintEvent(QPaintEvent *)
{
    m_layout->layOut(width());
    QPainter painter(this);
    m_layout->paint(&painter, QPointF(0, 0), &PictureCache::of());
}

void MarkdownText::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(m_layout->targetAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void MarkdownText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = m_layout->targetAt(event->position());
        if (m_pressed) {
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void MarkdownText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Copied and cleared first, because activate may rebuild, which resets m_pressed and
        // replaces the layout.
        const MarkdownTarget pressed = *m_pressed;
        m_pressed.reset();
        // Targets compare by kind, value and spoiler number, so dragging off before letting go
        // does nothing, while two places with the same link count as one.
        if (m_layout->targetAt(event->position()) == pressed) {
            activate(pressed);
            event->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void MarkdownText::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void MarkdownText::wheelEvent(QWheelEvent *event)
{
    // A sideways turn, or Shift with an upright one, moves a code box that is wider than the text.
    const QPoint turn = event->pixelDelta().isNull() ? event->angleDelta() / 8 : event->pixelDelta();
    // Angle deltas come in eighths of a degree, so a usual notch of 120 becomes 15 here; a pixel
    // delta is taken as it is. With no sideways part and no Shift the result is 0 and the event
    // goes on to the base class, as it does when no code box takes the scroll.
    const int sideways = turn.x() != 0 ? turn.x() : (event->modifiers() & Qt::ShiftModifier ? turn.y() : 0);
    if (sideways != 0 && m_layout->scrollCodeAt(event->position(), -sideways)) {
        update();
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void MarkdownText::changeEvent(QEvent *event)
{
    // A new theme, text scale or language draws the text anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange || event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

bool MarkdownText::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        findScope();
    return QWidget::event(event);
}

// The search starts at the parent. The same provider means no work, so repeated Show events cost
// no rebuild; a new one replaces the old connection, and losing the provider rebuilds without a
// scope.
void MarkdownText::findScope()
{
    MentionScopeProvider *provider = MentionScopeProvider::of(parentWidget());
    if (provider == m_provider)
        return;
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (provider)
        connect(provider, &MentionScopeProvider::changed, this, &MarkdownText::rebuild);
    rebuild();
}

void MarkdownText::activate(const MarkdownTarget &target)
{
    const MentionScope *scope = m_provider ? &m_provider->scope() : nullptr;
    switch (target.kind) {
    case MarkdownTarget::Kind::Spoiler:
        // The number must be in m_revealed before the rebuild, which copies the set into the new
        // layout's inputs.
        m_revealed.insert(target.spoiler);
        rebuild();
        return;
    case MarkdownTarget::Kind::Link:
        open(target.value);
        return;
    case MarkdownTarget::Kind::MaskedLink:
        leave(target.value);
        return;
    case MarkdownTarget::Kind::Person:
        if (scope && scope->onPerson)
            scope->onPerson(this, target.value);
        return;
    case MarkdownTarget::Kind::Channel:
        if (scope && scope->onChannel)
            scope->onChannel(target.value);
        return;
    case MarkdownTarget::Kind::ShowMore:
        WholeTextViewer::openOver(this, m_text);
        return;
    }
}

void MarkdownText::open(const QString &address)
{
    const MentionScope *scope = m_provider ? &m_provider->scope() : nullptr;
    // The scope is asked first; true means it dealt with the address, so no browser opens and
    // linkOpened is not sent.
    if (scope && scope->onLink && scope->onLink(address))
        return;
    if (openWebLink(address))
        Q_EMIT linkOpened(address);
}

void MarkdownText::leave(const QString &address)
{
    const MentionScope *scope = m_provider ? &m_provider->scope() : nullptr;
    if (scope && scope->onLink && scope->onLink(address))
        return;
    // An address that cannot be opened asks nothing.
    if (!isWebLink(address))
        return;
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps
    // while it waits for the answer. The widget may be deleted in that time, hence the QPointer
    // and the check on it before the signal.
    auto ask = [](QPointer<MarkdownText> text, QString where) -> QCoro::Task<> {
        const bool agreed = co_await confirmLeaving(text, where);
        if (agreed && openWebLink(where) && text)
            Q_EMIT text->linkOpened(where);
    };
    m_tasks.start([&] { return ask(QPointer(this), address); },
                  QStringLiteral("chat: open a masked link"));
}

void MarkdownText::setHovered(const std::optional<MarkdownTarget> &target)
{
    const bool isLink = target && (target->kind == MarkdownTarget::Kind::Link
                                   || target->kind == MarkdownTarget::Kind::MaskedLink);
    const std::optional<QString> address = isLink ? std::optional(target->value) : std::nullopt;
    // The shared value is touched only when this text's own address changes, so moving within one
    // link writes nothing. Spoilers and people count as no address but still get the hand cursor.
    if (address != m_hoveredAddress) {
        // Leaving clears the shared value only while it still holds this text's address.
        if (m_hoveredAddress && linkUnderPointer() == m_hoveredAddress)
            linkUnderPointer().reset();
        if (address)
            linkUnderPointer() = address;
        m_hoveredAddress = address;
    }
    if (target)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

} // namespace tarvolin
