#include "ui/profiles/editor_board.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/account.h"
#include "state/workspace.h"
#include "ui/profiles/look_reading.h"
#include "ui/profiles/profile_cover.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_editor.h"
#include "ui/settings/settings_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace profiles_metrics;

namespace editor_board {

int columnsFor(int width)
{
    return std::clamp(width / placeholderMin, 1, placeholderMost);
}

qreal blockWidth(int width)
{
    const int columns = columnsFor(width);
    return (width - (columns - 1) * showcaseGap) / qreal(columns);
}

}  // namespace editor_board

namespace {

// The board's tab row: the showcase tab, selected, over a line across the board.
class TabRow : public QWidget
{
public:
    explicit TabRow(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(QFontMetrics(TarvolinTheme::font(blockTitle)).height() + 2 * boardTabPadding + boardTabLine);
        setAccessibleName(L10n::of().showcase());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine), palette.border);
        p.setFont(TarvolinTheme::font(blockTitle));
        p.setPen(palette.text);
        const QString label = L10n::of().showcase();
        const int labelWidth = p.fontMetrics().horizontalAdvance(label);
        p.drawText(QRect(0, boardTabPadding, labelWidth, p.fontMetrics().height()), Qt::AlignCenter, label);
        p.fillRect(QRect(0, height() - boardTabLine, labelWidth, boardTabLine), palette.accent);
    }
};

// A block of the showcase to come: title, subtitle, the "Soon" tag and its scene fading in at
// the right.
class Placeholder : public QWidget
{
public:
    Placeholder(QString title, QString subtitle, const QString &scene, QWidget *parent)
        : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
          m_scene(look_reading::coverFillOf(Look{.cover = scene}).scene.value_or(QString()))
    {
        setAccessibleName(m_title);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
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
        const int bottom = height() - showcaseGap;
        p.setFont(subFont);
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
        const QPixmap picture = m_scene.isEmpty() ? QPixmap() : scenePicture(m_scene);
        if (picture.isNull())
            return;
        const QSize strip(std::min(placeholderArt, width()), height());
        const qreal ratio = devicePixelRatioF();
        QImage art(strip * ratio, QImage::Format_ARGB32_Premultiplied);
        art.setDevicePixelRatio(ratio);
        art.fill(Qt::transparent);
        QPainter ap(&art);
        ap.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF shown = QSizeF(picture.size()).scaled(QSizeF(strip), Qt::KeepAspectRatioByExpanding);
        ap.drawPixmap(QRectF(QPointF((strip.width() - shown.width()) / 2, (strip.height() - shown.height()) / 2), shown),
                      picture, QRectF(picture.rect()));
        QLinearGradient fade(0, 0, strip.width(), 0);
        fade.setColorAt(0.1, QColor(0, 0, 0, 0));
        fade.setColorAt(0.7, QColor(0, 0, 0, 140));
        fade.setColorAt(1, QColor(0, 0, 0, 140));
        ap.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        ap.fillRect(QRect(QPoint(0, 0), strip), fade);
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
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = editor_board::columnsFor(width);
        const int rows = int((m_blocks.size() + columns - 1) / columns);
        return rows * placeholderHeight + (rows - 1) * showcaseGap;
    }
    QSize sizeHint() const override { return {placeholderMin, heightForWidth(placeholderMin)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int columns = editor_board::columnsFor(width());
        const qreal blockWidth = editor_board::blockWidth(width());
        for (int i = 0; i < m_blocks.size(); ++i) {
            const qreal left = (i % columns) * (blockWidth + showcaseGap);
            m_blocks[i]->setGeometry(qRound(left), (i / columns) * (placeholderHeight + showcaseGap),
                                     qRound(left + blockWidth) - qRound(left), placeholderHeight);
        }
    }

private:
    QList<QWidget *> m_blocks;
};

}  // namespace

EditorBoard::EditorBoard(Workspace &workspace, ProfileEdits &edits, QWidget *parent)
    : QWidget(parent), m_edits(edits)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(editorInset, editorInset, editorInset, editorInset);
    column->setSpacing(boardGap);
    column->addWidget(new TabRow(this));
    auto *heading = new QVBoxLayout;
    heading->setContentsMargins(0, showcaseGap, 0, showcaseGap);
    heading->setSpacing(4);
    ThemedLabel *title = settingsLabel(l10n.showWhatYouPlay(), boardHeading, &TarvolinPalette::text, this);
    ThemedLabel *hint = settingsLabel(l10n.showcaseBoardHint(), tokens::bodyMedium, &TarvolinPalette::textMuted, this);
    for (ThemedLabel *label : {title, hint}) {
        label->setAlignment(Qt::AlignCenter);
        heading->addWidget(label);
    }
    column->addLayout(heading);
    if (workspace.account().showcaseOn()) {
        m_editor = new ShowcaseEditor(workspace, [this](Showcase showcase) { m_edits.setShowcase(std::move(showcase)); },
                                      [this] { m_edits.startLoadShowcase(); }, {}, this);
        column->addWidget(m_editor);
    } else {
        m_placeholders = new PlaceholderGrid(this);
        column->addWidget(m_placeholders);
    }
    column->addStretch();
    refresh();
}

void EditorBoard::refresh()
{
    if (m_editor)
        m_editor->follow(m_edits.showcase(), m_edits.showcaseFailed());
}

} // namespace tarvolin
