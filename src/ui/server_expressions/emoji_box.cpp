/*
 * Draws an emoji given as text, either a plain character or a server emoji's token, and offers a
 * box that changes it through the picker. Both widgets keep only the text and the server's id and
 * look the emoji up at each paint, so a change in the store shows at the next repaint. A pick runs
 * from openPicker() through pick() and pickedText() to the owner's callback.
 */
#include "ui/server_expressions/emoji_box.h"

#include "api/models/expressions.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/emoji_picture.h"
#include "ui/expressions/expression_picker.h"
#include "ui/common/picture_cache.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/text/emoji_forms.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

namespace tarvolin {

using namespace server_expressions_metrics;

void paintTileEmoji(QPainter *painter, const QRectF &box, const QString &text, const Expressions &expressions,
                    const QWidget *context)
{
    // The token's name and id are captured: "<a:wave:42>" gives "wave" and "42". Text that doesn't
    // match as a whole is drawn as characters. Being static, the pattern is built once.
    static const QRegularExpression token(QStringLiteral("^<a?:([a-z0-9_]{2,32}):(\\d{1,20})>$"));
    const QRegularExpressionMatch found = token.match(text);
    QFont font = painter->font();
    if (!found.hasMatch()) {
        font.setPixelSize(int(box.height()));
        painter->setFont(font);
        painter->setPen(TarvolinTheme::paletteOf(context).text);
        painter->drawText(box, Qt::AlignCenter, text);
        return;
    }
    if (const ServerEmoji *emoji = expressions.emoji(found.captured(2))) {
        paintEmojiPicture(painter, box, emoji->url, emoji->name, context);
        return;
    }
    // Deleted, or another server's.
    font.setPixelSize(meta.size);
    painter->setFont(font);
    painter->setPen(TarvolinTheme::paletteOf(context).textMuted);
    painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, u':' + found.captured(1) + u':');
}

QString pickedText(const PickedEmoji &picked, const QString &current, bool serverAllowed)
{
    // A plain character is accepted in any case. A server emoji that isn't allowed leaves the
    // current text as it was.
    if (!picked.server)
        return picked.character;
    if (!serverAllowed)
        return current;
    const ServerEmoji &emoji = *picked.server;
    // The animated form is put together here, for example "<a:wave:42>".
    return emoji.animated ? QStringLiteral("<a:") + emoji.name + u':' + emoji.id + u'>' : emoji.token();
}

TileEmoji::TileEmoji(Workspace &workspace, QString guildId, QString text, int size, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_text(std::move(text)), m_size(size)
{
    setFixedSize(size, size);
    // A picture may arrive after the first paint, so the tile repaints whenever the cache settles.
    connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
}

void TileEmoji::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTileEmoji(&p, rect(), m_text, m_ws.servers().expressionsOf(m_guildId), this);
}

EmojiBox::EmojiBox(Workspace &workspace, QString guildId, QString text, bool serverAllowed,
                   std::function<void(const QString &text)> onPick, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_text(std::move(text)),
      m_serverAllowed(serverAllowed), m_onPick(std::move(onPick))
{
    connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
    setMinimumHeight(emojiBoxHeight);
    // A plain QWidget takes no focus by default, and without it keyPressEvent() would never be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_text);
}

// Changes what is shown and read out without calling m_onPick; only pick() reports to the owner.
void EmojiBox::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void EmojiBox::pick(const PickedEmoji &picked)
{
    // The callback gets the resulting text, also when a refused server emoji left it unchanged.
    setText(pickedText(picked, m_text, m_serverAllowed));
    if (m_onPick)
        m_onPick(m_text);
}

void EmojiBox::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hasFocus() ? palette.focus : palette.outline, hasFocus() ? tokens::thickLine : tokens::thinLine));
    p.setBrush(palette.background);
    // Drawn one pixel inside the widget, so the outline, thicker with focus, isn't cut off at the
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tokens::controlRadius, tokens::controlRadius);
    const QRectF emoji(tokens::fieldPaddingX, (height() - emojiBoxEmoji) / 2.0, emojiBoxEmoji, emojiBoxEmoji);
    paintTileEmoji(&p, emoji, m_text, m_ws.servers().expressionsOf(m_guildId), this);
    const QRect chevron(width() - tokens::fieldPaddingX - emojiBoxChevron, (height() - emojiBoxChevron) / 2,
                        emojiBoxChevron, emojiBoxChevron);
    TarvolinIcon::icon(QStringLiteral("chevron"), palette.textMuted).paint(&p, chevron);
}

void EmojiBox::mouseReleaseEvent(QMouseEvent *)
{
    openPicker();
}

void EmojiBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openPicker();
        return;
    }
    // Other keys go to the base class, which ignores them, so they travel on to the parent.
    QWidget::keyPressEvent(event);
}

void EmojiBox::openPicker()
{
    // The callback holds this box, so it must not run after the box is destroyed.
    showExpressionPicker(this, m_ws, {.onEmoji = [this](const PickedEmoji &picked) { pick(picked); }});
}

} // namespace tarvolin
