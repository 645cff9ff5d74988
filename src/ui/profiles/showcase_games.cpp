/*
 * Shows the games of a showcase as a large favourite tile, rows of games being played and a grid
 * of wanted ones. GameView looks one id up in the catalog and then calls the virtual arrived(),
 * found or not; the views draw grey shapes until then and paint icon, title and texts by hand
 * afterwards. Pictures come from the shared PictureCache, and each view repaints when one settles
 * there. Heights are computed apart from the painting with the same fonts and spacings, so a
 * change to one side needs the same change on the other. WantedGrid places its cards itself and
 * does so again whenever one of them has its answer.
 */
#include "ui/profiles/showcase_games.h"

#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/cards/game_card_view.h"
#include "ui/games/game_texts.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_block.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace profiles_metrics;

namespace showcase_games {

// A width of exactly wantedThreeFrom already gives three columns.
int columnsFor(int width)
{
    return width >= wantedThreeFrom ? 3 : 2;
}

// Shares out what the gaps leave. With three columns and a gap of 8, a width of 400 would give
// (400 - 16) / 3 = 128. The result stays fractional, and WantedGrid::layOut() rounds the edges.
qreal cardWidth(int width)
{
    const int columns = columnsFor(width);
    return (width - (columns - 1) * wantedGap) / qreal(columns);
}

}  // namespace showcase_games

namespace {

// `card` may be null, for a game the catalog did not give; the picture is then empty, as it is for
// a card without an icon, and an empty title is drawn as "?".
void paintIcon(QPainter &p, QPointF at, int size, const GameCard *card, const QString &title,
               const TarvolinPalette &palette)
{
    Avatar::paint(&p, at,
                  AvatarLook{.name = title.isEmpty() ? QStringLiteral("?") : title,
                             .picture = card ? card->iconUrl.value_or(QString()) : QString(), .size = qreal(size),
                             .roundedSquare = true},
                  palette, PictureCache::of());
}

// Repaints `view` whenever a picture settles.
void repaintOnPictures(QWidget *view)
{
    // With `view` as the context object the connection ends when the view is deleted, so the
    // long-lived cache does not call into a dead one.
    QObject::connect(&PictureCache::of(), &PictureCache::settled, view, [view] { view->update(); });
}

// Draws `text` wrapped into at most `lines` lines of `box`'s width from its top, the last one
// elided; gives the height used.
int drawLines(QPainter &p, const QString &text, const QRect &box, int lines)
{
    const QFontMetrics metrics(p.font());
    QTextLayout layout(text, p.font());
    layout.beginLayout();
    QStringList shown;
    while (shown.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        // The last allowed line takes all the remaining text (-1), not just what fits, so that
        // elidedText() below has something to cut and puts the ellipsis. For a text that wraps to
        // three lines with `lines` = 2, the first string is line one and the second is lines two
        // and three together.
        shown.append(text.mid(line.textStart(), shown.size() + 1 == lines ? -1 : line.textLength()));
    }
    layout.endLayout();
    int y = box.top();
    for (const QString &line : shown) {
        // Trimmed because a wrapped line keeps the space it was broken at. The box's height is not
        // used, so callers may pass 0.
        p.drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(line.trimmed(), Qt::ElideRight, box.width()));
        y += metrics.height();
    }
    return y - box.top();
}

// The height drawLines() will use for the same text, font and width, without painting. An empty
// text counts as 0, so a missing title or note takes no room; a text of three lines with `most` =
// 2 counts as two line heights.
int linesHeight(const QString &text, const QFont &font, int width, int most)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lines = 0;
    while (lines < most && layout.createLine().isValid()) {
        // Each line needs its width before the next is created, since that decides where the next
        // one starts.
        layout.lineAt(lines).setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines * QFontMetrics(font).height();
}

// A wanted game: its icon, the remove button and the title below, on a bordered card.
class WantedCard : public GameView
{
public:
    // m_removable is taken from `remove` before the body moves it away. lookUp() stands last and
    // in this constructor, not in GameView's, because a virtual arrived() called from a base
    // constructor would not reach this class.
    WantedCard(Workspace &workspace, QString gameId, std::function<void()> remove, std::function<void()> settled,
               QWidget *parent)
        : GameView(workspace, std::move(gameId), parent), m_removable(bool(remove)), m_settled(std::move(settled))
    {
        if (remove) {
            m_close = new IconAction(QStringLiteral("close"), L10n::of().remove(), std::move(remove), {}, false, this);
        }
        repaintOnPictures(this);
        lookUp();
    }

    int heightFor(int width) const
    {
        // The 12 is the height of the grey bar painted while waiting. Later the title takes up to
        // two lines and at least one, so a card whose title is empty keeps the room of a line.
        const int text = isWaiting() ? 12 : std::max(linesHeight(title(), TarvolinTheme::font(blockTitle), width - 2 * showcaseGap, 2),
                                                     QFontMetrics(TarvolinTheme::font(blockTitle)).height());
        return 2 * showcaseGap + wantedIcon + 6 + text;
    }

protected:
    void arrived() override
    {
        // A game without a title is hidden where cards are just looked at, but stays when it can
        // be removed, or the user could not get rid of it. This comes before m_settled(), as the
        // grid leaves hidden cards out of its layout.
        setVisible(m_removable || !title().isEmpty());
        setAccessibleName(title());
        // The card's height may have changed from the bar's to the title's, so the grid has to
        // place all its cards again.
        m_settled();
        update();
    }

    void resizeEvent(QResizeEvent *) override
    {
        // Puts the button at the right padding, centred on the icon's height: a button 24 high
        // beside an icon of 40 would stand 8 below the icon's top.
        if (m_close)
            m_close->move(width() - showcaseGap - m_close->width(), showcaseGap + (wantedIcon - m_close->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), wantedRadius, QPen(palette.border, tokens::thinLine), palette.surface);
        const QRect inner = rect().adjusted(showcaseGap, showcaseGap, -showcaseGap, -showcaseGap);
        if (isWaiting()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.border);
            p.drawRoundedRect(QRect(inner.topLeft(), QSize(wantedIcon, wantedIcon)), posterRadius, posterRadius);
            // This offset of icon plus 6 is the one in heightFor() and in the title's box below;
            // the three have to stay equal.
            p.drawRoundedRect(QRect(inner.left(), inner.top() + wantedIcon + 6, inner.width() * 2 / 3, 12), 4, 4);
            return;
        }
        paintIcon(p, inner.topLeft(), wantedIcon, card() ? &*card() : nullptr, title(), palette);
        p.setFont(TarvolinTheme::font(blockTitle));
        p.setPen(palette.text);
        drawLines(p, title(), QRect(inner.left(), inner.top() + wantedIcon + 6, inner.width(), inner.height()), 2);
    }

private:
    bool m_removable;
    std::function<void()> m_settled;
    IconAction *m_close = nullptr;
};

// The favourite's shade, dark at the text's side and almost clear at the other.
QLinearGradient favouriteShade(const QRect &box)
{
    // Runs from left to right, from 235 of 255 (92%) over 179 (70%) just past the middle to 38
    // (15%), so the white text stays readable while the right side lets the tint through.
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setColorAt(0, QColor(0x0A, 0x08, 0x0E, 235));
    shade.setColorAt(0.55, QColor(0x0A, 0x08, 0x0E, 179));
    shade.setColorAt(1, QColor(0x0A, 0x08, 0x0E, 38));
    return shade;
}

}  // namespace

// Does not start the lookup; a subclass calls lookUp() once it is ready for arrived().
GameView::GameView(Workspace &workspace, QString gameId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_gameId(std::move(gameId))
{
}

// Empty both while waiting and for a game the catalog does not know, so isWaiting() is needed to
// tell the two apart.
QString GameView::title() const
{
    return m_card ? m_card->name(localeOf(L10n::of())) : QString();
}

void GameView::lookUp()
{
    m_tasks.start([&] { return fetch(); }, QStringLiteral("profiles: showcase game"));
}

QCoro::Task<> GameView::fetch()
{
    // The view can be deleted while the catalog answers; this pointer then turns null, and no
    // member may be read before it is tested.
    QPointer self(this);
    QHash<QString, GameCard> cards;
    const QStringList ids{m_gameId};
    try {
        cards = co_await m_ws.catalog().cards(ids);
    } catch (...) {
        // Shown as a game the catalog does not know.
    }
    if (!self)
        co_return;
    // After a failed call `cards` is empty, so m_card stays unset and the title empty, the same as
    // for an unknown id.
    if (cards.contains(m_gameId))
        m_card = cards.value(m_gameId);
    // Cleared before arrived(), because the subclasses measure and paint by isWaiting(): a wanted
    // card would otherwise still report the height of its grey bar.
    m_waiting = false;
    arrived();
}

// Takes over `actions`, which may be null, and keeps them hidden until the answer decides where
// they go: over the tile, or into the block that replaces it.
FavoriteBlock::FavoriteBlock(Workspace &workspace, QString gameId, QString note, QWidget *actions, QWidget *parent)
    : GameView(workspace, std::move(gameId), parent), m_note(std::move(note)), m_actions(actions)
{
    if (m_actions) {
        m_actions->setParent(this);
        m_actions->hide();
    }
    setMinimumHeight(favouriteHeight);
    repaintOnPictures(this);
    lookUp();
}

void FavoriteBlock::arrived()
{
    if (!hasTitle()) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // Without a title there is nothing to paint, so an ordinary block takes the tile's place
        // and its layout takes over the actions, which keeps a favourite that did not load
        // removable. Once m_fallback is set, paintEvent() draws nothing and resizeEvent() leaves
        // the actions to that layout.
        m_fallback = new ShowcaseBlock(QString(), showcaseHint(L10n::of().showcaseDidntLoad()), m_actions, this);
        if (m_actions)
            m_actions->show();
        column->addWidget(m_fallback);
        // Lifts the minimum set in the constructor, so the block's own layout decides the height.
        setMinimumHeight(0);
        updateGeometry();
        return;
    }
    setAccessibleName(L10n::of().favouriteGame() + QStringLiteral(": ") + title());
    if (m_actions) {
        m_actions->show();
        m_actions->adjustSize();
        m_actions->raise();
        // The actions' size is known after adjustSize(), and no resize need follow, so they are
        // placed here as well as in resizeEvent().
        m_actions->move(width() - cardGap - m_actions->width(), cardGap);
    }
    setMinimumHeight(tileHeight());
    updateGeometry();
    update();
}

// The height the tile needs at its present width: the taller of poster and texts plus padding, and
// at least favouriteHeight. A poster is half as high again as it is wide, so one 100 wide needs
// 150, and it narrows the texts by its width and one padding.
int FavoriteBlock::tileHeight() const
{
    const bool poster = card() && card()->posterUrl;
    const int textWidth = width() - 2 * blockPadding - (poster ? posterWidth + blockPadding : 0);
    int text = 48 + QFontMetrics(TarvolinTheme::font(favouriteCaption)).height()
               + linesHeight(title(), TarvolinTheme::font(favouriteTitle), textWidth, 2);
    if (!m_note.isEmpty())
        text += linesHeight(m_note, TarvolinTheme::font(tokens::bodySmall), textWidth, 3);
    const int row = std::max(poster ? posterWidth * 3 / 2 : 0, text);
    return std::max(favouriteHeight, row + 2 * blockPadding);
}

void FavoriteBlock::resizeEvent(QResizeEvent *)
{
    if (m_actions && !m_fallback)
        m_actions->move(width() - cardGap - m_actions->width(), cardGap);
    // A new width can wrap the title or note differently. The height follows from the width alone,
    // so the resize that a new minimum causes computes the same value and stops here.
    if (hasTitle() && minimumHeight() != tileHeight())
        setMinimumHeight(tileHeight());
}

void FavoriteBlock::paintEvent(QPaintEvent *)
{
    if (m_fallback)
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isWaiting()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.border);
        p.drawRoundedRect(QRect(0, 0, width(), favouriteHeight), blockRadius, blockRadius);
        return;
    }
    QPainterPath frame;
    // Drawn in by half a pixel so that a one-pixel border along this path stays inside the widget.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), blockRadius, blockRadius);
    p.save();
    p.setClipPath(frame);
    p.fillRect(rect(), Avatar::tintOf(palette, title()));
    p.fillRect(rect(), favouriteShade(rect()));
    const QRect inner = rect().adjusted(blockPadding, blockPadding, -blockPadding, -blockPadding);
    int x = inner.left();
    if (card() && card()->posterUrl) {
        // Stands on the bottom padding. QRect::bottom() is the last row inside, so a box from 0
        // with height 100 gives 99, and the + 1 makes it the true edge.
        const QRect poster(x, inner.bottom() + 1 - posterWidth * 3 / 2, posterWidth, posterWidth * 3 / 2);
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(poster.translated(0, 6)), posterRadius, posterRadius);
        p.fillPath(shadow, QColor(0, 0, 0, 128));
        QPainterPath round;
        round.addRoundedRect(QRectF(poster), posterRadius, posterRadius);
        const qreal ratio = devicePixelRatioF();
        // Asked for in device pixels to stay sharp: on a screen of ratio 2, a 100 by 150 poster is
        // requested as 200 by 300. A null picture is skipped, and the next settled signal repaints
        // the tile.
        const QPixmap picture = PictureCache::of().picture(*card()->posterUrl, (QSizeF(poster.size()) * ratio).toSize());
        p.save();
        // Intersecting keeps the tile's rounded frame in force too; replacing the clip would lift
        // it.
        p.setClipPath(round, Qt::IntersectClip);
        if (!picture.isNull())
            p.drawPixmap(poster, picture);
        p.restore();
        x = poster.right() + 1 + blockPadding;
    }
    const int width = inner.right() + 1 - x;
    const QFont caption = TarvolinTheme::font(favouriteCaption);
    const QFont titleFont = TarvolinTheme::font(favouriteTitle);
    const QFont note = [] {
        QFont font = TarvolinTheme::font(tokens::bodySmall);
        font.setItalic(true);
        return font;
    }();
    // An empty note gives no quotes at all, and linesHeight() then adds 0 for it.
    const QString quoted = m_note.isEmpty() ? QString() : u'«' + m_note + u'»';
    const int height = QFontMetrics(caption).height() + linesHeight(title(), titleFont, width, 2)
                       + linesHeight(quoted, note, width, 3);
    // The texts stand on the bottom padding, so their whole height is summed before the first is
    // drawn. A caption of 14, two title lines of 24 and a note line of 16 would start 78 above
    // that edge.
    int y = inner.bottom() + 1 - height;
    QFont spaced = caption;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(spaced);
    p.setPen(QColor(255, 255, 255, 178));
    p.drawText(QRect(x, y, width, QFontMetrics(caption).height()), Qt::AlignLeft | Qt::AlignVCenter,
               L10n::of().favouriteGame().toUpper());
    y += QFontMetrics(caption).height();
    p.setFont(titleFont);
    p.setPen(Qt::white);
    // drawLines() gives the height it used, which puts the note right below a title of one line or
    // two.
    y += drawLines(p, title(), QRect(x, y, width, 0), 2);
    if (!quoted.isEmpty()) {
        p.setFont(note);
        p.setPen(QColor(255, 255, 255, 230));
        drawLines(p, quoted, QRect(x, y, width, 0), 3);
    }
    // Drops the clip before the border is drawn, since the clip would cut off the outer half of
    // the stroke that runs along its edge.
    p.restore();
    p.setPen(QPen(palette.border, tokens::thinLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
}

// m_line is an empty widget that holds the place of the painted line, so that the column can put
// the editor row below it. `editorRow` is null outside the editor; given one, the column takes it
// over.
PlayingRow::PlayingRow(Workspace &workspace, QString gameId, QString role, QWidget *editorRow, QWidget *parent)
    : GameView(workspace, std::move(gameId), parent), m_role(std::move(role)), m_editorRow(editorRow)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardGap);
    m_line = new QWidget(this);
    m_line->setFixedHeight(playingIcon);
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_line);
    if (m_editorRow)
        column->addWidget(m_editorRow);
    repaintOnPictures(this);
    lookUp();
}

void PlayingRow::arrived()
{
    // A game the catalog does not know stays removable in the editor.
    if (title().isEmpty() && !m_editorRow)
        hide();
    setAccessibleName(title());
    update();
}

void PlayingRow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything is placed by m_line's box, not by the widget's, which also includes the editor
    // row.
    const QRect line = m_line->geometry();
    const int x = line.left() + playingIcon + showcaseGap;
    const int width = line.right() + 1 - x;
    if (isWaiting()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.border);
        p.drawRoundedRect(QRect(line.topLeft(), QSize(playingIcon, playingIcon)), posterRadius, posterRadius);
        p.drawRoundedRect(QRect(x, line.center().y() - 6, width / 2, 12), 4, 4);
        return;
    }
    paintIcon(p, line.topLeft(), playingIcon, card() ? &*card() : nullptr, title(), palette);
    // With an editor row the role stands in its field, so painting it as well would show it twice.
    const bool roleShown = !m_editorRow && !m_role.isEmpty();
    const QFont titleFont = TarvolinTheme::font(blockTitle);
    const QFont roleFont = TarvolinTheme::font(tokens::bodySmall);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int height = titleHeight + (roleShown ? QFontMetrics(roleFont).height() : 0);
    // Centres the texts on the icon: beside one of 48, a title of 20 and a role of 16 start 6
    // below its top, a title alone 14.
    const int top = line.top() + (playingIcon - height) / 2;
    p.setFont(titleFont);
    p.setPen(palette.text);
    p.drawText(QRect(x, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(title(), Qt::ElideRight, width));
    if (roleShown) {
        p.setFont(roleFont);
        p.setPen(palette.textMuted);
        p.drawText(QRect(x, top + titleHeight, width, QFontMetrics(roleFont).height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(roleFont).elidedText(m_role, Qt::ElideRight, width));
    }
}

WantedGrid::WantedGrid(Workspace &workspace, const QStringList &ids, std::function<void(QString)> remove, QWidget *parent)
    : QWidget(parent)
{
    for (const QString &id : ids) {
        // Stays empty when `remove` is empty, which gives the card no button and lets it hide when
        // its game is unknown.
        std::function<void()> removeThis;
        if (remove)
            removeThis = [remove, id] { remove(id); };
        m_cards.append(new WantedCard(workspace, id, std::move(removeThis), [this] {
            // Places the cards at once, because the grid's own size may stay the same and then no
            // resizeEvent() would do it; updateGeometry() has the parent's layout ask for the
            // height again.
            layOut(width(), true);
            updateGeometry();
        }, this));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // This flag is what QWidget's own hasHeightForWidth() reports, and by it a layout knows to ask
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QWidget *> WantedGrid::shownCards() const
{
    QList<QWidget *> shown;
    for (GameView *card : m_cards) {
        // isHidden() and not isVisible(): before the grid itself is on screen none of its cards is
        // visible, and the height would come out as 0.
        if (!card->isHidden())
            shown.append(card);
    }
    return shown;
}

// Goes through the cards row by row and gives the total height; with `move` it also places them,
// without it just measures, so that heightForWidth() and the real layout cannot differ.
int WantedGrid::layOut(int width, bool move) const
{
    const int columns = showcase_games::columnsFor(width);
    const qreal cardWidth = showcase_games::cardWidth(width);
    const QList<QWidget *> cards = shownCards();
    int y = 0;
    for (int first = 0; first < cards.size(); first += columns) {
        int rowHeight = 0;
        for (int i = first; i < std::min<qsizetype>(first + columns, cards.size()); ++i)
            rowHeight = std::max(rowHeight, static_cast<WantedCard *>(cards[i])->heightFor(qRound(cardWidth)));
        for (int i = first; move && i < std::min<qsizetype>(first + columns, cards.size()); ++i) {
            const int column = i - first;
            const int left = qRound(column * (cardWidth + wantedGap));
            // Both edges are rounded from the exact position, so rounding does not add up along
            // the row. At a width of 401 with three columns and a gap of 8, cards of 128.33 start
            // at 0, 136 and 273 and are 128, 129 and 128 wide, ending exactly at 401.
            cards[i]->setGeometry(left, y, qRound(column * (cardWidth + wantedGap) + cardWidth) - left, rowHeight);
        }
        y += rowHeight + wantedGap;
    }
    // Takes off the gap added after the last row; without cards this would be negative, hence the
    // 0.
    return std::max(0, y - wantedGap);
}

int WantedGrid::heightForWidth(int width) const
{
    return layOut(width, false);
}

QSize WantedGrid::sizeHint() const
{
    // Not below wantedThreeFrom, so the hint is worked out for three columns.
    const int width = std::max(this->width(), wantedThreeFrom);
    return {width, heightForWidth(width)};
}

void WantedGrid::resizeEvent(QResizeEvent *)
{
    layOut(width(), true);
}

} // namespace tarvolin
