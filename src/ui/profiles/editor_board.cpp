/*
 * Builds the board beside the profile editor's preview: a tab row over a stack of pages. A click
 * or arrow key changes the selection in EditorBoardTabs, which calls back into EditorBoard::select
 * to switch the page, creating the activity page on first use. The showcase page holds either a
 * working editor or a grid of painted placeholders, decided once in the constructor. Changes made
 * in the editor go to ProfileEdits, and refresh carries the state of ProfileEdits back into the
 * editor.
 */
#include "ui/profiles/editor_board.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/games/activity_tab.h"
#include "ui/profiles/look_reading.h"
#include "ui/profiles/profile_cover.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_editor.h"
#include "ui/settings/settings_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace tarvolin {

using namespace profiles_metrics;

namespace editor_board {

int columnsFor(int width)
{
    // Whole-number division drops the remainder, so with a minimum of 232 a width of 700 gives 3
    // columns, if placeholderMost allows. The lower bound of 1 keeps very narrow widths from
    // giving 0, by which blockWidth and heightForWidth would divide.
    return std::clamp(width / placeholderMin, 1, placeholderMost);
}

qreal blockWidth(int width)
{
    // The gaps between columns come off first and the rest is shared equally. The result stays
    // fractional; resizeEvent does the rounding.
    const int columns = columnsFor(width);
    return (width - (columns - 1) * showcaseGap) / qreal(columns);
}

}  // namespace editor_board

namespace {

// A block of the showcase to come: title, subtitle, the "Soon" tag and its scene fading in at
// the right.
class Placeholder : public QWidget
{
public:
    Placeholder(QString title, QString subtitle, const QString &scene, QWidget *parent)
        : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
          m_scene(look_reading::coverFillOf(Look{.cover = scene}).scene.value_or(QString()))
    {
        // Reads m_title because the title parameter has already been moved from.
        setAccessibleName(m_title);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        // The half pixel inset centres a one pixel border on the pixel grid, so it stays sharp.
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
        // The clip holds for the fill and the scene only. It must be lifted before the border is
        // drawn, or the outer half of the stroke would be cut off.
        p.save();
        p.setClipPath(frame);
        p.fillRect(rect(), palette.surfaceRaised);
        paintScene(p);
        p.restore();
        p.setPen(QPen(palette.border, tokens::thinLine));
        p.drawPath(frame);

        const QString soon = L10n::of().soon();
        const QFont tagFont = TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold));
        const QFontMetrics tag(tagFont);
        // The tag is measured from the translated word, with 6 free at each side and 2 above and
        // below, and is anchored to the top right corner.
        const QRect tagBox(width() - showcaseGap - tag.horizontalAdvance(soon) - 12, showcaseGap,
                           tag.horizontalAdvance(soon) + 12, tag.height() + 4);
        p.setPen(QPen(palette.border, tokens::thinLine));
        p.setBrush(palette.surface);
        p.drawRoundedRect(QRectF(tagBox).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setFont(tagFont);
        p.setPen(palette.textMuted);
        p.drawText(tagBox, Qt::AlignCenter, soon);

        const QFont titleFont = TarvolinTheme::font(blockTitle);
        const QFont subFont = TarvolinTheme::font(tokens::bodySmall);
        const int textWidth = width() - 2 * showcaseGap;
        const int subHeight = QFontMetrics(subFont).height();
        const int titleHeight = QFontMetrics(titleFont).height();
        // The two lines are placed from the bottom up: the subtitle ends at this edge and the
        // title sits directly on it.
        const int bottom = height() - showcaseGap;
        p.setFont(subFont);
        // Uses the muted pen still set from the tag's text, so moving this block above the tag
        // would change its colour.
        p.drawText(QRect(showcaseGap, bottom - subHeight, textWidth, subHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(subFont).elidedText(m_subtitle, Qt::ElideRight, textWidth));
        p.setFont(titleFont);
        p.setPen(palette.text);
        p.drawText(QRect(showcaseGap, bottom - subHeight - titleHeight, textWidth, titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, textWidth));
    }

private:
    // The scene covers a strip along the right edge, clear over its first tenth and at 140/255
    // from seven tenths on.
    void paintScene(QPainter &p) const
    {
        // Without a scene or a loadable picture the block keeps its plain fill.
        const QPixmap picture = m_scene.isEmpty() ? QPixmap() : scenePicture(m_scene);
        if (picture.isNull())
            return;
        const QSize strip(std::min(placeholderArt, width()), height());
        const qreal ratio = devicePixelRatioF();
        // The image is made in device pixels and told its ratio, so the drawing below works in
        // logical sizes and stays sharp on scaled screens.
        QImage art(strip * ratio, QImage::Format_ARGB32_Premultiplied);
        art.setDevicePixelRatio(ratio);
        art.fill(Qt::transparent);
        QPainter ap(&art);
        ap.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales the picture to cover the strip and centres it, letting the excess fall outside. A
        // 400 x 200 picture in a 100 x 120 strip becomes 240 x 120 and starts at x = -70.
        const QSizeF shown = QSizeF(picture.size()).scaled(QSizeF(strip), Qt::KeepAspectRatioByExpanding);
        ap.drawPixmap(QRectF(QPointF((strip.width() - shown.width()) / 2, (strip.height() - shown.height()) / 2), shown),
                      picture, QRectF(picture.rect()));
        QLinearGradient fade(0, 0, strip.width(), 0);
        fade.setColorAt(0.1, QColor(0, 0, 0, 0));
        fade.setColorAt(0.7, QColor(0, 0, 0, 140));
        fade.setColorAt(1, QColor(0, 0, 0, 140));
        // DestinationIn multiplies what is already drawn by the alpha of the fade; the fade's
        // black never shows. This needs an image of its own, since on the widget's painter it
        // would also fade the panel's fill.
        ap.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        ap.fillRect(QRect(QPoint(0, 0), strip), fade);
        // Painting on the image has to end before the image is drawn elsewhere.
        ap.end();
        p.drawImage(QPoint(width() - strip.width(), 0), art);
    }

    QString m_title;
    QString m_subtitle;
    QString m_scene;
};

// The placeholders in rows, as many a row as fit 232 wide.
class PlaceholderGrid : public QWidget
{
public:
    explicit PlaceholderGrid(QWidget *parent) : QWidget(parent)
    {
        const L10n &l10n = L10n::of();
        const std::initializer_list<std::tuple<QString, QString, const char *>> blocks{
            {l10n.favouriteGame(), l10n.favouriteGameHint(), "hq"},
            {l10n.playingNow(), l10n.playingNowHint(), "observatory"},
            {l10n.wantToTry(), l10n.wantToTryHint(), "garden"},
            {l10n.whenImOnline(), l10n.whenImOnlineHint(), "lounge"},
            {l10n.achievements(), l10n.achievementsHint(), "arcade"},
        };
        for (const auto &[title, subtitle, scene] : blocks)
            m_blocks.append(new Placeholder(title, subtitle, QString::fromLatin1(scene), this));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The flag in the size policy goes with the overrides below and tells layouts that the
        // height depends on the width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = editor_board::columnsFor(width);
        // Rounds up, so a part-filled last row counts: 5 blocks in 3 columns give (5 + 2) / 3 = 2
        // rows.
        const int rows = int((m_blocks.size() + columns - 1) / columns);
        return rows * placeholderHeight + (rows - 1) * showcaseGap;
    }
    // The hint assumes the narrowest case, a single column.
    QSize sizeHint() const override { return {placeholderMin, heightForWidth(placeholderMin)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int columns = editor_board::columnsFor(width());
        const qreal blockWidth = editor_board::blockWidth(width());
        for (int i = 0; i < m_blocks.size(); ++i) {
            const qreal left = (i % columns) * (blockWidth + showcaseGap);
            // Both edges are rounded and the width is their difference, so rounding errors do not
            // add up. With 3 columns in 700 and a gap of 10, the blocks span 0 to 227, 237 to 463
            // and 473 to 700.
            m_blocks[i]->setGeometry(qRound(left), (i / columns) * (placeholderHeight + showcaseGap),
                                     qRound(left + blockWidth) - qRound(left), placeholderHeight);
        }
    }

private:
    QList<QWidget *> m_blocks;
};

}  // namespace

// The board's tab row: "Showcase" and "Activity", 20 apart, over a line across the board; the
// selected one in the text colour and underlined, the other muted. Left and Right move between
// them.
class EditorBoardTabs : public QWidget
{
public:
    EditorBoardTabs(std::function<void(int)> select, QWidget *parent) : QWidget(parent), m_select(std::move(select))
    {
        // Leaves the same padding above and below the text as labelBox assumes, plus the underline
        // at the bottom.
        setFixedHeight(QFontMetrics(TarvolinTheme::font(blockTitle)).height() + 2 * boardTabPadding + boardTabLine);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label(m_selected));
    }

    int selected() const { return m_selected; }
    void setSelected(int tab)
    {
        // Choosing the current tab again does nothing, so the callback runs once per real change.
        if (tab == m_selected)
            return;
        m_selected = tab;
        setAccessibleName(label(tab));
        update();
        // Called last, when the row already has its new state.
        m_select(tab);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int tab = 0; tab < kTabs; ++tab) {
            // The target reaches above and below the text by the padding. The space between two
            // labels belongs to neither.
            if (labelBox(tab).adjusted(0, -boardTabPadding, 0, boardTabPadding).contains(event->position().toPoint()))
                setSelected(tab);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Jumping to the first or last tab equals moving by one only while there are two tabs.
        if (event->key() == Qt::Key_Left)
            setSelected(0);
        else if (event->key() == Qt::Key_Right)
            setSelected(kTabs - 1);
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine), palette.border);
        p.setFont(TarvolinTheme::font(blockTitle));
        for (int tab = 0; tab < kTabs; ++tab) {
            const QRect box = labelBox(tab);
            p.setPen(tab == m_selected ? palette.text : palette.textMuted);
            p.drawText(box, Qt::AlignCenter, label(tab));
            // Drawn after the line across the board, so the accent covers it under the selected
            // label.
            if (tab == m_selected)
                p.fillRect(QRect(box.left(), height() - boardTabLine, box.width(), boardTabLine), palette.accent);
        }
        if (hasFocus()) {
            p.setPen(QPen(palette.focus, 1));
            // drawRect reaches one pixel past the rectangle at the right and bottom, so 1 there
            // matches 2 at the left and top.
            p.drawRect(labelBox(m_selected).adjusted(-2, -2, 1, 1));
        }
    }

private:
    static constexpr int kTabs = 2;
    static constexpr int kTabGap = 20;

    static QString label(int tab) { return tab == 0 ? L10n::of().showcase() : L10n::of().activity(); }
    // Measured anew at each call, so painting and hit testing agree in any language. If the first
    // label is 80 wide, the second starts at 80 + 20 = 100.
    QRect labelBox(int tab) const
    {
        const QFontMetrics metrics(TarvolinTheme::font(blockTitle));
        int left = 0;
        for (int before = 0; before < tab; ++before)
            left += metrics.horizontalAdvance(label(before)) + kTabGap;
        return QRect(left, boardTabPadding, metrics.horizontalAdvance(label(tab)), metrics.height());
    }

    std::function<void(int)> m_select;
    int m_selected = 0;
};

EditorBoard::EditorBoard(Workspace &workspace, ProfileEdits &edits, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_edits(edits), m_pages(new QStackedWidget(this))
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(editorInset, editorInset, editorInset, editorInset);
    column->setSpacing(boardGap);
    m_tabs = new EditorBoardTabs([this](int tab) { select(tab); }, this);
    column->addWidget(m_tabs);
    auto *showcasePage = new QWidget(m_pages);
    auto *showcaseColumn = new QVBoxLayout(showcasePage);
    showcaseColumn->setContentsMargins(0, 0, 0, 0);
    showcaseColumn->setSpacing(boardGap);
    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(0, showcaseGap, 0, showcaseGap);
    heading->setSpacing(4);
    ThemedLabel *title = settingsLabel(l10n.showWhatYouPlay(), boardHeading, &TarvolinPalette::text, showcasePage);
    ThemedLabel *hint = settingsLabel(l10n.showcaseBoardHint(), tokens::bodyMedium, &TarvolinPalette::textMuted, showcasePage);
    for (ThemedLabel *label : {title, hint}) {
        label->setAlignment(Qt::AlignCenter);
        heading->addWidget(label);
    }
    showcaseColumn->addLayout(heading);
    // Only one of the two is created, and refresh tests m_editor to tell which.
    if (workspace.account().showcaseOn()) {
        m_editor = new ShowcaseEditor(workspace, [this](Showcase showcase) { m_edits.setShowcase(std::move(showcase)); },
                                      [this] { m_edits.startLoadShowcase(); }, {}, showcasePage);
        showcaseColumn->addWidget(m_editor);
    } else {
        m_placeholders = new PlaceholderGrid(showcasePage);
        showcaseColumn->addWidget(m_placeholders);
    }
    showcaseColumn->addStretch();
    // Must be the first page added, because select shows the showcase by index 0.
    m_pages->addWidget(showcasePage);
    column->addWidget(m_pages);
    column->addStretch();
    // Gives a new editor its first content from the edits.
    refresh();
}

void EditorBoard::select(int tab)
{
    // The activity is made, and starts loading, the first time it is shown.
    if (tab == 1 && !m_activity) {
        m_activity = new ActivityTab(m_ws, {}, m_pages);
        m_pages->addWidget(m_activity);
    }
    m_pages->setCurrentIndex(tab == 1 ? m_pages->indexOf(m_activity) : 0);
}

void EditorBoard::showActivity()
{
    // Goes through the tab row, so that the highlighted label and the page change together;
    // calling select directly would leave the row behind.
    m_tabs->setSelected(1);
}

void EditorBoard::refresh()
{
    // The placeholders show fixed texts and have nothing to follow.
    if (m_editor)
        m_editor->follow(m_edits.showcase(), m_edits.showcaseFailed());
}

} // namespace tarvolin
