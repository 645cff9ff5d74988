/*
 * Shows the list of message popups as a column of cards and sends the user's actions back to that
 * list. Whenever the list changes, the stack matches its cards to it by popup, reusing the ones it
 * has, and wraps each new PopupCard in a FloatingCard. A PopupCard never removes itself: closing
 * or tapping it asks the list to drop the popup, and the card goes when the stack refreshes.
 * Height and painting share the same fonts and line breaking, so what is measured is what is
 * drawn.
 */
#include "ui/alerts/message_popup_stack.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "ui/alerts/alerts_metrics.h"
#include "ui/alerts/floating_card.h"
#include "ui/common/avatar.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tarvolin {

using namespace alerts_metrics;

namespace {

QFont nameFont()
{
    return TarvolinTheme::font({popupTextSize, 1.4, 600});
}

QFont placeFont()
{
    return TarvolinTheme::font({popupPlaceSize, 1.3846, 400});
}

QFont textFont()
{
    return TarvolinTheme::font({popupTextSize, 1.4286, 400});
}

// Lays the text out in at most `lines` lines of `width`, the last one cut with an ellipsis. A
// line break of the text starts a new line; no line drawn holds one.
QStringList linesOf(QString text, const QFont &font, int width, int lines)
{
    // Pairs go first; otherwise "\r\n" would become two breaks and leave an empty line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    QStringList shown;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (shown.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line's length is known only once it has a width.
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            // The last line takes all the remaining text, not just what the layout put on it, so
            // the ellipsis shows that more follows. Its breaks become spaces: "one\ntwo\nthree" in
            // two lines gives "one" and "two three".
            const QString rest = text.mid(line.textStart()).simplified();
            shown << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

// Screen readers meet a card as one button that speaks the popup; its inner parts stay silent.
class PopupCardAccessible : public QAccessibleWidget
{
public:
    explicit PopupCardAccessible(PopupCard *card) : QAccessibleWidget(card, QAccessible::Button) {}

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<PopupCard *>(widget())->spokenLabel();
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks each installed factory by class name; null leaves other widgets to the remaining
// factories. The name comes from the meta-object, so it includes the namespace as Qt passes it.
QAccessibleInterface *popupCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(PopupCard::staticMetaObject.className()) && object && object->isWidgetType())
        return new PopupCardAccessible(static_cast<PopupCard *>(object));
    return nullptr;
}

} // namespace

PopupCard::PopupCard(PopupRef popup, MessagePopups &popups, QWidget *parent)
    : QWidget(parent), m_popup(std::move(popup)), m_popups(&popups)
{
    setObjectName(QStringLiteral("popupCard"));
    // A static local is initialised once, so the factory is installed with the first card and not
    // again for each later one.
    static const bool factory = [] {
        QAccessible::installFactory(popupCardAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const L10n &l10n = L10n::of();
    // The button's action holds its own copies and checks the guarded pointer, so it needs neither
    // the card's fields nor a list that is still alive.
    QPointer<MessagePopups> list = m_popups;
    const PopupRef shown = m_popup;
    m_close = new IconAction(QStringLiteral("close"), l10n.close(),
                             [list, shown] {
                                 if (list)
                                     list->remove(shown);
                             },
                             {}, false, this);
    m_close->setObjectName(QStringLiteral("popupClose"));
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        // The signal comes for any address, so only the card waiting for this one repaints. A
        // popup without an avatar never matches.
        if (m_popup->avatar == address)
            update();
    });
    // Announces the new card to screen readers. It comes after the factory is installed and the
    // popup is stored, since a reader may ask for the card's name right away.
    QAccessibleEvent live(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&live);
}

// Reads like "Ann. #general · Club. Hello", or "Ann. Hello" when the popup has no place.
QString PopupCard::spokenLabel() const
{
    QStringList parts{m_popup->author};
    if (m_popup->place)
        parts << *m_popup->place;
    parts << m_popup->text;
    return parts.join(QStringLiteral(". "));
}

// Both heightForWidth and paintEvent break the text here. The width is kept at 1 or more for a
// card squeezed narrower than its fixed parts.
QStringList PopupCard::textLines(int width) const
{
    return linesOf(m_popup->text, textFont(), std::max(1, width), popupTextLines);
}

// The text starts at 12 + 40 + 12 = 64 and stops a gap short of the close button.
QRect PopupCard::textRect() const
{
    const int left = popupPadding + popupAvatar + popupGap;
    const int right = popupPaddingRight + m_close->sizeHint().width() + popupGap;
    return QRect(left, popupPadding, std::max(0, width() - left - right),
                 std::max(0, height() - 2 * popupPadding));
}

int PopupCard::heightForWidth(int width) const
{
    // Must equal the width of textRect, or the text could wrap into a different number of lines
    // than the height allows for. With a close button 32 wide, a width of 360 leaves 360 - 12 - 40
    // - 24 - 4 - 32 = 248 in both.
    const int textWidth = width - popupPadding - popupAvatar - 2 * popupGap - popupPaddingRight
                          - m_close->sizeHint().width();
    int height = QFontMetrics(nameFont()).height();
    if (m_popup->place)
        height += QFontMetrics(placeFont()).height();
    height += popupLineGap;
    height += int(textLines(textWidth).size()) * QFontMetrics(textFont()).lineSpacing();
    // The avatar sets the floor: the card is never lower than 40 + 24 = 64.
    return std::max(popupAvatar, height) + 2 * popupPadding;
}

QSize PopupCard::sizeHint() const
{
    return {cardWidest, heightForWidth(cardWidest)};
}

void PopupCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize close = m_close->sizeHint();
    m_close->setGeometry(width() - popupPaddingRight - close.width(),
                         (height() - close.height()) / 2, close.width(), close.height());
}

// Each hold made here is matched by the release in leaveEvent; both skip a list that is already
// gone.
void PopupCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_popups)
        m_popups->hold(m_popup);
}

void PopupCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_popups)
        m_popups->release(m_popup);
}

void PopupCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that was pressed also gets the release, so dragging off the card before letting
    // go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}

void PopupCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space) {
        tap();
        // Returning without the base call keeps the key here; other keys go on to the base, which
        // leaves them for the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void PopupCard::tap()
{
    // Removed first: opening the channel may rebuild the shell around the card.
    const PopupRef popup = m_popup;
    if (m_popups)
        m_popups->remove(popup);
    // Uses the local copy, not the field, because the removal above may already have disposed of
    // the card.
    if (popup->onTap)
        popup->onTap();
}

void PopupCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AvatarLook face{.name = m_popup->author,
                          .picture = m_popup->avatar.value_or(QString()),
                          .size = popupAvatar};
    Avatar::paint(&painter, QPointF(popupPadding, popupPadding), face, palette,
                  PictureCache::of());

    const QRect column = textRect();
    // From here y moves down by the same steps that heightForWidth adds up: name, place if there
    // is one, gap, text lines. A change to one needs the same change in the other.
    int y = column.top();
    painter.setFont(nameFont());
    painter.setPen(palette.text);
    const QFontMetrics name(nameFont());
    painter.drawText(QRect(column.left(), y, column.width(), name.height()), Qt::AlignLeft,
                     name.elidedText(m_popup->author, Qt::ElideRight, column.width()));
    y += name.height();
    if (m_popup->place) {
        const QFontMetrics place(placeFont());
        painter.setFont(placeFont());
        painter.setPen(palette.textSecondary);
        painter.drawText(QRect(column.left(), y, column.width(), place.height()), Qt::AlignLeft,
                         place.elidedText(*m_popup->place, Qt::ElideRight, column.width()));
        y += place.height();
    }
    y += popupLineGap;
    const QFontMetrics text(textFont());
    painter.setFont(textFont());
    painter.setPen(palette.text);
    for (const QString &line : textLines(column.width())) {
        painter.drawText(QRect(column.left(), y, column.width(), text.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += text.lineSpacing();
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent, tokens::thickLine));
        painter.setBrush(Qt::NoBrush);
        // The inset keeps the focus ring within the card, and the smaller radius keeps it parallel
        // to the frame's corners.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cardRadius - 1,
                                cardRadius - 1);
    }
}

// Holds the list by reference, so the list must outlive the stack. The refresh at the end picks up
// popups that were there before the connection.
MessagePopupStack::MessagePopupStack(MessagePopups &popups, QWidget *parent)
    : QWidget(parent), m_popups(popups), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("messagePopups"));
    // Room for the cards' shadows, which would be cut at the column's edge.
    m_column->setContentsMargins(shadowRoom, 0, shadowRoom, shadowRoom);
    m_column->setSpacing(stackGap);
    m_column->setAlignment(Qt::AlignRight | Qt::AlignTop);
    connect(&popups, &MessagePopups::changed, this, &MessagePopupStack::refresh);
    refresh();
}

QList<FloatingCard *> MessagePopupStack::cards() const
{
    QList<FloatingCard *> shown;
    for (int i = 0; i < m_column->count(); ++i) {
        if (auto *card = qobject_cast<FloatingCard *>(m_column->itemAt(i)->widget()))
            shown << card;
    }
    return shown;
}

// Brings the column in line with the list in three steps: find or make a card for each popup, drop
// the cards whose popup left, then lay all out again in the list's order. With popups A and B
// shown and the list now B and C, B keeps its card, C gets a new one and A's goes.
void MessagePopupStack::refresh()
{
    QHash<const MessagePopup *, QPointer<FloatingCard>> kept;
    for (const PopupRef &popup : m_popups.popups()) {
        QPointer<FloatingCard> card = m_cards.value(popup.get());
        // Also true when a known popup's card was destroyed elsewhere, since the guarded pointer
        // is then null.
        if (!card)
            card = new FloatingCard(new PopupCard(popup, m_popups), this);
        kept.insert(popup.get(), card);
    }
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (it.value() && !kept.contains(it.key())) {
            // No exit: a card that goes disappears at once.
            it.value()->hide();
            // Deletion waits for the event loop, so a handler of this card that is still running
            // can finish; hiding it first takes it off the screen meanwhile.
            it.value()->deleteLater();
        }
    }
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;   // the item only; its card is kept or already on its way out
    for (const PopupRef &popup : m_popups.popups()) {
        FloatingCard *card = kept.value(popup.get());
        m_column->addWidget(card, 0, Qt::AlignRight);
        // Only a new card plays its entrance; a kept one stays in place.
        card->show();
    }
    m_cards = std::move(kept);
    // An empty column is hidden, so its shadow margins take up no room over the window.
    setVisible(!m_popups.popups().isEmpty());
    adjustSize();
    updateGeometry();
}

} // namespace tarvolin
