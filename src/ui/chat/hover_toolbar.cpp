/*
 * A floating row of quick reactions and message actions that reports clicks as signals and leaves
 * acting on them to its listeners. Control enters through show, which filters the recent
 * reactions, fills up the quick ones and rebuilds the row when what it offers has changed; setters
 * called before the first show just store their value. A reaction key is either emoji text or a
 * server emoji's name:id, whose picture address comes from the function given to setEmojiPictures.
 * The action buttons and the divider are found again by object name, so renaming one affects
 * lookups, popup anchors and painting.
 */
#include "ui/chat/hover_toolbar.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/common/emoji_picture.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>

#include <optional>
#include <utility>

namespace tarvolin {

using namespace chat_metrics;

namespace {

// These fill the places that recent reactions leave free, in this order.
const char16_t *const kDefaults[] = {u"👍", u"❤️", u"😂", u"😮", u"😢", u"🔥", u"🎉", u"👀"};

// One quick reaction: the face over a bar that marks a recent one.
// A server emoji's key: its name and its id.
std::optional<std::pair<QString, QString>> serverEmojiOf(const QString &key)
{
    // Anchored at both ends, so emoji text or a key without an id gives nullopt, while
    // "party_cat:123" gives "party_cat" and "123". Static, so the pattern is compiled once.
    static const QRegularExpression server(QStringLiteral("^([a-z0-9_]{2,32}):([0-9]{1,20})$"));
    const QRegularExpressionMatch match = server.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.captured(1), match.captured(2));
}

// One quick reaction: the face (a server emoji's picture at `url`) over a bar that marks a
// recent one.
class QuickButton : public QToolButton
{
public:
    QuickButton(QString key, QString url, bool recent, QWidget *parent)
        : QToolButton(parent), m_key(std::move(key)), m_url(std::move(url)), m_recent(recent)
    {
        setFixedSize(quickButton, quickButton);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(HoverToolbar::reactionTooltip(m_key));
        setToolTip(plainToolTip(HoverToolbar::reactionTooltip(m_key)));
        // A picture may arrive after the button was painted, so the button repaints when its own
        // address settles. Emoji text has no address and needs no connection.
        if (!m_url.isEmpty()) {
            connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
                if (address == m_url)
                    update();
            });
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (underMouse())
            p.fillRect(rect(), palette.hover);
        // A server emoji is drawn from its picture, with its name passed along; other keys are
        // drawn as text in the emoji's place.
        if (const auto server = serverEmojiOf(m_key)) {
            const QRectF face((width() - quickFace) / 2.0, 3, quickFace, quickFace);
            paintEmojiPicture(&p, face, m_url, server->first, this);
        } else {
            p.setFont(TarvolinTheme::font({quickFace - 4, 1.0, 400}));
            p.setPen(palette.text);
            p.drawText(QRect(0, 2, width(), quickFace + 2), Qt::AlignCenter, m_key);
        }
        if (m_recent)
            p.fillRect(QRect((width() - 14) / 2, height() - 5, 14, 2), palette.accent);
    }

private:
    QString m_key;
    QString m_url;
    bool m_recent;
};

}  // namespace

HoverToolbar::HoverToolbar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(0);
    setAttribute(Qt::WA_Hover);
}

QStringList HoverToolbar::quickReactions(const QStringList &recent)
{
    // Recent keys come first in their order, then the defaults not yet among them, cut to
    // kQuickCount. A recent 🔥 gives 🔥 👍 ❤️ 😂 and so on, without a second 🔥.
    QStringList keys = recent;
    for (const char16_t *key : kDefaults) {
        const QString text = QString::fromUtf16(key);
        if (!keys.contains(text))
            keys.append(text);
    }
    return keys.mid(0, kQuickCount);
}

QString HoverToolbar::reactionTooltip(const QString &key)
{
    const auto server = serverEmojiOf(key);
    // A server emoji reads as :name:, without its id.
    const QString label = server ? u':' + server->first + u':' : key;
    return L10n::of().reactWith() + label;
}

void HoverToolbar::setEmojiPictures(EmojiPictures pictures)
{
    m_pictures = std::move(pictures);
    // Emptied so that the next show sees a difference and makes the quick buttons anew with the
    // new pictures, even if the keys are the same.
    m_quick.clear();
    if (m_row->count() > 0)
        rebuild();
}

QString HoverToolbar::pictureOf(const QString &key) const
{
    // Empty for emoji text, for a missing picture function and for an id that function does not
    // know; show relies on this to drop such server emojis.
    const auto server = serverEmojiOf(key);
    if (!server || !m_pictures)
        return {};
    return m_pictures(server->second).value_or(QString());
}

void HoverToolbar::show(QStringList recent, bool canReply, bool canForward, bool canEdit)
{
    // A server emoji is offered only where its picture can be drawn: in its own server.
    recent.removeIf([this](const QString &key) { return serverEmojiOf(key) && pictureOf(key).isEmpty(); });
    // Taken after the filter, so a default moves into the place of a dropped server emoji.
    const QStringList quick = quickReactions(recent);
    // Repeated calls with the same offer keep the existing buttons and the hover on them. The
    // count test covers the first call, when the stored values could match while the row is still
    // empty.
    if (quick != m_quick || recent != m_recent || canReply != m_canReply || canForward != m_canForward
        || canEdit != m_canEdit || m_row->count() == 0) {
        m_quick = quick;
        m_recent = recent;
        m_canReply = canReply;
        m_canForward = canForward;
        m_canEdit = canEdit;
        rebuild();
    }
    // Qualified because this class's show, with its own parameters, hides the one of QWidget;
    // raise then puts the toolbar above its siblings.
    QWidget::show();
    raise();
}

void HoverToolbar::setOffersPicker(bool offers)
{
    if (offers == m_offersPicker)
        return;
    m_offersPicker = offers;
    // Without a row there is nothing to redo: the first show builds it with the stored value.
    if (m_row->count() > 0)
        rebuild();
}

bool HoverToolbar::isShown(const QString &action) const
{
    // Looks at the current row by object name. Quick reaction buttons carry no name and are not
    // found this way.
    for (int i = 0; i < m_row->count(); ++i) {
        if (QWidget *widget = m_row->itemAt(i)->widget(); widget && widget->objectName() == action)
            return true;
    }
    return false;
}

void HoverToolbar::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Deferred deletion leaves the old buttons as children for a while. Their names are
        // cleared so that findChild cannot return an old "react" or "more" in place of the new
        // one.
        if (QWidget *widget = item->widget()) {
            // Later: the button may be running the click that led here.
            widget->setObjectName({});
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller; deleting it does not delete the widget.
        delete item;
    }
    const L10n &l10n = L10n::of();
    // Shown at once: a visible toolbar would otherwise show its new buttons only later, and
    // adjustSize would measure a row without them.
    auto place = [this](QWidget *widget) {
        m_row->addWidget(widget);
        widget->show();
    };
    for (const QString &key : m_quick) {
        auto *button = new QuickButton(key, pictureOf(key), m_recent.contains(key), this);
        // The key is captured by value, because the loop's reference is gone by the time of a
        // click and m_quick may have been replaced.
        connect(button, &QToolButton::clicked, this, [this, key] { Q_EMIT reacted(key); });
        place(button);
    }
    auto *divider = new QWidget(this);
    divider->setFixedSize(9, 20);
    divider->setObjectName(QStringLiteral("divider"));
    place(divider);
    // The name given here is the one isShown and the findChild calls look for.
    auto add = [&](const char *name, const QString &icon, const QString &label, std::function<void()> action) {
        auto *button = new IconAction(icon, label, std::move(action), {}, false, this);
        button->setObjectName(QLatin1String(name));
        place(button);
        return button;
    };
    // The signal carries the button itself as an anchor, looked up at the click because it does
    // not exist yet when the lambda is made.
    if (m_offersPicker)
        add("react", QStringLiteral("react"), l10n.addAReaction(),
            [this] { Q_EMIT pickAsked(findChild<QWidget *>(QStringLiteral("react"))); });
    if (m_canReply)
        add("reply", QStringLiteral("reply"), l10n.reply(), [this] { Q_EMIT replyAsked(); });
    if (m_canForward)
        add("forward", QStringLiteral("forward"), l10n.forward(), [this] { Q_EMIT forwardAsked(); });
    if (m_canEdit)
        add("edit", QStringLiteral("edit"), l10n.edit(), [this] { Q_EMIT editAsked(); });
    // Added without a condition, so the lookup at the click finds it. The signal carries the
    // button's lower left corner in global coordinates, a place for a menu to open.
    add("more", QStringLiteral("more"), l10n.more(), [this] {
        const QWidget *more = findChild<QWidget *>(QStringLiteral("more"));
        Q_EMIT moreAsked(more->mapToGlobal(QPoint(0, more->height())));
    });
    // The row's width varies with the optional buttons, so the toolbar is resized after the last
    // one is in place.
    adjustSize();
}

void HoverToolbar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.fillPath(card, palette.surfaceRaised);
    p.strokePath(card, QPen(palette.border, 1));
    // The divider widget merely holds 9 pixels of room; its line is painted here, one pixel wide
    // and 4 pixels from its left edge.
    for (int i = 0; i < m_row->count(); ++i) {
        if (QWidget *widget = m_row->itemAt(i)->widget(); widget && widget->objectName() == u"divider") {
            const QRect g = widget->geometry();
            p.fillRect(QRect(g.center().x(), g.top(), 1, g.height()), palette.border);
        }
    }
}

void HoverToolbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The card and divider colours are read from the palette while painting, so a repaint is
    // enough to follow a new theme.
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
