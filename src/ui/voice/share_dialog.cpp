/*
 * Lets the user pick a screen or window and a quality, then starts the share. The dialog opens on
 * a skeleton while load fetches the sources; showSources then builds the tiles from the stored
 * list and choice, and runs again after each click. Thumbnails arrive later and go into both the
 * list and the tile on show. shareScreen drives it all: it waits for the dialog, copies the choice
 * out and passes it to the voice.
 */
#include "ui/voice/share_dialog.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_result.h"
#include "ui/common/width_bands.h"
#include "ui/common/elided_label.h"
#include "ui/common/modal_layer.h"
#include "ui/common/ui_logging.h"
#include "ui/skeletons/shots_skeleton.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

namespace {

using namespace voice_metrics;

// Goes by the width of the whole window the widget is in; with no context the wide count is used.
int columnsOf(const QWidget *context)
{
    return context && width_bands::isNarrow(context->window()->width()) ? narrowSourceColumns : sourceColumns;
}

// One source: its thumbnail whole on black, its name under it; selected in the accent's tint.
class SourceTile : public QAbstractButton
{
public:
    // Bytes that give no image leave the thumbnail null, and the tile paints plain black. Painting
    // reads m_selected, which is fixed here, and not the button's checked state: a new choice
    // shows because the tiles are rebuilt.
    SourceTile(const ScreenSource &source, bool selected, QWidget *parent)
        : QAbstractButton(parent), m_thumbnail(QImage::fromData(source.thumbnailPng)), m_selected(selected)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(source.name);
        setCheckable(true);
        setChecked(selected);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(sourcePadding, sourcePadding, sourcePadding, sourcePadding);
        layout->setSpacing(sourcePadding);
        layout->addStretch(1);
        layout->addWidget(new ElidedLabel(source.name, sourceName, &TarvolinPalette::text, this));
    }

    QSize sizeHint() const override { return {sourceCellWidth, sourceCellHeight}; }
    void setThumbnail(const QImage &thumbnail)
    {
        m_thumbnail = thumbnail;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const TarvolinPalette &palette = voicePaletteOf(this);
        paintBox(painter, rect(), sourceRadius, m_selected ? palette.accentSoft : palette.surfaceRaised,
                 m_selected ? palette.accent : palette.border);
        const int nameHeight = QFontMetrics(TarvolinTheme::font(sourceName)).height();
        // The bottom gives up two paddings and the name's height: one padding between picture and
        // name, one under the name. This must agree with the layout's margins, or the picture
        // would run under the label.
        const QRect picture = rect().adjusted(sourcePadding, sourcePadding, -sourcePadding,
                                              -2 * sourcePadding - nameHeight);
        painter.fillRect(picture, Qt::black);
        if (!m_thumbnail.isNull()) {
            // Scaled to fit without cropping: a 1920x1080 thumbnail in a 200x150 picture becomes
            // 200x112, with 19 black pixels above and below.
            QRect fitted(QPoint(), m_thumbnail.size().scaled(picture.size(), Qt::KeepAspectRatio));
            fitted.moveCenter(picture.center());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(fitted, m_thumbnail);
        }
    }

private:
    QImage m_thumbnail;
    bool m_selected;
};

} // namespace

ShareDialog::ShareDialog(Voice &voice, QWidget *parent)
    : QDialog(parent), m_voice(voice), m_body(new QStackedWidget(this)), m_grid(new QWidget),
      m_goLive(new QPushButton(L10n::of().goLive(), this))
{
    const L10n &l10n = L10n::of();
    setWindowTitle(l10n.shareYourScreen());
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(l10n.shareYourScreen(), this);
    title->setTextFormat(Qt::PlainText);
    setLook(title, looks::dialogTitle);
    layout->addWidget(title);
    // Measured by the parent, as the dialog has not been shown yet; showSources measures again by
    // the dialog's own window.
    fitBody(parent);
    // As tall as what it shows: a narrow window's full-height form keeps the rest below.
    m_body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The order of the pages matters, since showSources picks them by index: 0 the skeleton, 1 the
    // "no screens" text, 2 the grid.
    m_body->addWidget(new ShotsSkeleton(m_body));
    auto *none = new QLabel(l10n.noScreensToShare(), m_body);
    none->setTextFormat(Qt::PlainText);
    none->setForegroundRole(QPalette::PlaceholderText);
    none->setWordWrap(true);
    m_body->addWidget(none);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    m_body->addWidget(m_scroll);
    layout->addWidget(m_body);
    auto *qualityLabel = new ElidedLabel(l10n.quality(), sourceHeading, &TarvolinPalette::textSecondary, this);
    layout->addWidget(qualityLabel);
    auto *quality = new Segments<StreamQuality>(
        {{StreamQuality::P720, l10n.quality720(), {}}, {StreamQuality::P1080, l10n.quality1080(), {}}},
        {m_quality}, [this](const QSet<StreamQuality> &picked) {
            // An empty pick keeps the quality as it was.
            if (!picked.isEmpty())
                setQuality(*picked.begin());
        }, false, this);
    layout->addWidget(quality, 0, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(l10n.cancel(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    setLook(m_goLive, looks::filled);
    // Stays off until showSources finds a selected source.
    m_goLive->setEnabled(false);
    connect(m_goLive, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_goLive);
    layout->addLayout(buttons);
    m_qualityView = quality;
    // Started last, because load can get as far as showSources, which needs the stack, the scroll
    // area and the button in place.
    m_tasks.start([this] { return load(); }, QStringLiteral("voice: screen sources"));
}

// A window, a screen and another screen give the first screen; two windows give the first window.
// An empty list gives none, which keeps "Go live" off.
std::optional<QString> ShareDialog::firstChoice(const QList<ScreenSource> &sources)
{
    for (const ScreenSource &source : sources) {
        if (!source.window)
            return source.id;
    }
    if (!sources.isEmpty())
        return sources.first().id;
    return std::nullopt;
}

// A failed read is logged and goes on as an empty list, so the user sees the "no screens" text and
// not an endless skeleton.
QCoro::Task<> ShareDialog::load()
{
    QPointer self(this);
    QList<ScreenSource> sources;
    try {
        sources = co_await m_voice.screenSources();
    } catch (const std::exception &failure) {
        qCDebug(lcUi).noquote() << "screen sources:" << failure.what();
    }
    // The dialog may have been deleted during the wait, so no member is touched before this check.
    if (!self)
        co_return;
    // List and choice are both set before showSources, which reads them. From here m_sources has a
    // value, even if the list is empty.
    m_sources = sources;
    m_selected = firstChoice(sources);
    showSources();
    Q_EMIT sourcesListed();
    // The pictures come one by one into the tiles shown.
    m_thumbnails = m_voice.sourceThumbnails(sources);
    // Connected once the tiles stand, so each picture has a tile to go to. Without a thumbnail
    // maker the tiles keep what the sources came with.
    if (m_thumbnails)
        connect(m_thumbnails.get(), &SourceThumbnails::thumbnail, this, &ShareDialog::showThumbnail);
}

void ShareDialog::showThumbnail(const QString &sourceId, const QByteArray &png)
{
    if (!m_sources)
        return;
    const auto source = std::find_if(m_sources->begin(), m_sources->end(),
                                     [&](const ScreenSource &candidate) { return candidate.id == sourceId; });
    if (source == m_sources->end())
        return;
    // Kept in the list as well as in the tile: a click rebuilds the tiles from the list, and the
    // picture would otherwise be lost.
    source->thumbnailPng = png;
    const QList<QWidget *> shown = tiles();
    const qsizetype index = source - m_sources->begin();
    // The source's index is also its tile's, since showSources creates the tiles in list order.
    // The cast holds as long as the grid's direct child widgets are all SourceTiles.
    if (index < shown.size())
        static_cast<SourceTile *>(shown.at(index))->setThumbnail(QImage::fromData(png));
}

QList<QWidget *> ShareDialog::tiles() const
{
    // Direct children only, or the name labels inside the tiles would be counted too.
    return m_grid->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

int ShareDialog::fitBody(const QWidget *context)
{
    // A narrow window has room for two columns of sources, not the three of the wide body.
    const int columns = columnsOf(context);
    // There is one gap fewer than columns: with cells of 200 and gaps of 12, three columns take
    // 624 and two take 412.
    m_body->setFixedWidth(columns * sourceCellWidth + (columns - 1) * sourceGap);
    return columns;
}

// Rebuilds the grid from m_sources and m_selected. The old tiles are deleted at once, so that
// tiles() finds just the new ones; this must therefore not run inside a tile's own click.
void ShareDialog::showSources()
{
    for (QWidget *tile : tiles())
        delete tile;
    // A widget takes no second layout while it has one, so the old one goes first.
    delete m_grid->layout();
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(sourceGap);
    const QList<ScreenSource> sources = m_sources.value_or(QList<ScreenSource>());
    const int columns = fitBody(window());
    for (int index = 0; index < sources.size(); ++index) {
        const ScreenSource &source = sources.at(index);
        auto *tile = new SourceTile(source, source.id == m_selected, m_grid);
        tile->setFixedSize(tile->sizeHint());
        // A copy for the click handler, which outlives the local list that `source` refers to.
        const QString id = source.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] { select(id); });
        // Fills row by row: with three columns, index 4 goes to row 1, column 1.
        grid->addWidget(tile, index / columns, index % columns);
    }
    // As tall as its rows, up to the most; it scrolls beyond.
    const int rows = int((sources.size() + columns - 1) / columns);
    // The row count is rounded up: 7 sources in 3 columns make 3 rows. No sources make 0 rows, and
    // the max keeps the gaps from going below zero.
    m_scroll->setFixedHeight(std::min(shareGridMost, rows * sourceCellHeight + std::max(0, rows - 1) * sourceGap));
    m_body->setCurrentIndex(sources.isEmpty() ? 1 : 2);
    m_goLive->setEnabled(m_selected.has_value());
}

// The choice itself changes at once, so "Go live" reads the new one even before the tiles are
// redrawn.
void ShareDialog::select(const QString &id)
{
    m_selected = id;
    // Rebuilt after the click that chose it has finished with its tile.
    QMetaObject::invokeMethod(this, &ShareDialog::showSources, Qt::QueuedConnection);
}

void ShareDialog::setQuality(StreamQuality quality)
{
    m_quality = quality;
    // Writes the quality back so that the control shows what is kept. The member has the frame's
    // type, and the cast relies on the constructor having stored a Segments<StreamQuality> there.
    static_cast<Segments<StreamQuality> *>(m_qualityView)->setSelected({quality});
}

// The pointers are taken by value, so they live in the coroutine across its waits, and turn null
// if the window or the voice goes.
QCoro::Task<> shareScreen(QPointer<QWidget> context, QPointer<Voice> voice)
{
    if (!context || !voice)
        co_return;
    // Deleted only once its choice is read: a dialog deleted on close takes the choice with it.
    QPointer<ShareDialog> shown(new ShareDialog(*voice, context));
    const int result = co_await showModal(shown);
    // The dialog is a child of the context and can be deleted with it while it is open.
    if (!shown)
        co_return;
    const std::optional<QString> source = shown->selected();
    const StreamQuality quality = shown->quality();
    shown->deleteLater();
    // The voice is checked again, as it may have gone while the dialog was open.
    if (result != QDialog::Accepted || !source || !voice)
        co_return;
    co_await voice->shareScreen(quality, *source);
}

} // namespace tarvolin
