/*
 * Shows a server's stickers as a wrapping grid of tiles and runs the dialog that adds, changes or
 * deletes one. A refresh follows changes of the server's expressions and resizes of the page: it
 * works out the grid from the page's width and hands the page a text key of the contents, by which
 * the tiles are either built anew or only sized and moved. Adding goes through a file choice and a
 * fitting step before the dialog opens, while editing opens the dialog directly with the existing
 * sticker. In the dialog one busy flag and one refresh decide which buttons can be pressed.
 */
#include "ui/server_expressions/sticker_settings.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/elided_label.h"
#include "ui/common/modal_layer.h"
#include "ui/common/pick_image.h"
#include "ui/common/width_bands.h"
#include "ui/expressions/sticker_image.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/pictures/fitted_view.h"
#include "ui/server_expressions/emoji_box.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/common/picture_cache.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_expressions_metrics;

namespace {

// Strokes dashes of 4 every 7 around a rounded rectangle: the frame of what can be added.
void paintDashes(QPainter *painter, const QRectF &area, const QColor &colour)
{
    QPainterPath outline;
    // The line is drawn centred on its path, so the path lies half a pixel inside the area; on the
    // very edge the outer half of the stroke would be clipped away.
    outline.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), tileRadius, tileRadius);
    QPen pen(colour, tokens::thinLine);
    // Qt's default square cap lengthens a dash by half a pen width at both ends, which would turn
    // 4 drawn and 3 left into 5 and 2.
    pen.setCapStyle(Qt::FlatCap);
    // The pattern is in pen widths: 4 drawn, 3 left, the last dash cut where the outline ends.
    pen.setDashPattern({qreal(dashLength), qreal(dashEvery - dashLength)});
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    painter->restore();
}

// The fraction of the width is cut before the rest is added, as in StickerTile::fit, so height and
// picture go by the same whole width. What the height has beyond the width holds the title line,
// the gap and the line of emoji and uploader.
int stickerTileHeight(double tileWidth)
{
    return int(tileWidth) + 2 * tileInner + rowMinHeight;
}

// A tile of the grid, which sizes itself to the grid's tile width.
class GridTile : public QWidget
{
public:
    using QWidget::QWidget;

    // Must fix the tile's height as well as its width, as StickerTileGrid::arrange reads height()
    // right after the call to find how tall the row is.
    virtual void fit(double tileWidth) = 0;
};

// One sticker: its picture, its title with the edit button, its emoji and uploader.
class StickerTile : public GridTile
{
public:
    StickerTile(Workspace &workspace, const QString &guildId, const ServerSticker &sticker,
                std::function<void()> onEdit, QWidget *parent)
        : GridTile(parent), m_url(sticker.url)
    {
        // The tile may be painted before its picture is there, so it repaints when the cache
        // reports one settled. The overload of update without arguments drops whatever the signal
        // carries, so the whole tile is repainted.
        connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
        auto *column = new QVBoxLayout(this);
        m_column = column;
        column->setSpacing(tileInner);
        auto *titleLine = new QHBoxLayout;
        titleLine->addWidget(new ElidedLabel(sticker.name, rowName, &TarvolinPalette::text, this), 1);
        titleLine->addWidget(rowAction(QStringLiteral("edit"), L10n::of().editStickerNamed(sticker.name),
                                       std::move(onEdit), this));
        column->addLayout(titleLine);
        auto *byLine = new QHBoxLayout;
        byLine->setSpacing(tileInner);
        if (!sticker.emoji.isEmpty())
            byLine->addWidget(new TileEmoji(workspace, guildId, sticker.emoji, tileEmojiSize, this));
        if (!sticker.authorName.isEmpty()) {
            // After an emoji the name gets the wording of byAuthor; with no emoji it stands alone
            // on the line.
            const QString author = sticker.emoji.isEmpty() ? sticker.authorName : L10n::of().byAuthor(sticker.authorName);
            auto *label = new ElidedLabel(author, meta, &TarvolinPalette::textMuted, this);
            label->setObjectName(QStringLiteral("stickerAuthor"));
            byLine->addWidget(label, 1);
        }
        // This stretch has factor 0, so an uploader's label, with factor 1, takes the free width;
        // with no label the stretch keeps the emoji at the left.
        byLine->addStretch();
        column->addLayout(byLine);
        setAccessibleName(sticker.name);
    }

    // The picture is a square as wide as the tile's inside, right over the title line.
    void fit(double tileWidth) override
    {
        const int width = int(tileWidth);
        setFixedSize(width, stickerTileHeight(tileWidth));
        // The top margin is where the picture ends, so the layout never covers it. With a width of
        // 160 and a padding of, say, 8, the picture has a side of 144 and runs from 8 to 152, and
        // the lines start at 160 − 8 = 152. paintEvent derives its square from the same two
        // values, so change both together.
        m_column->setContentsMargins(tileInner, width - tileInner, tileInner, tileInner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), tileRadius, TarvolinTheme::paletteOf(this).border);
        const qreal side = width() - 2 * tileInner;
        paintStickerPicture(&p, QRectF(tileInner, tileInner, side, side), m_url, this);
    }

private:
    QString m_url;
    QVBoxLayout *m_column;
};

// The dashed tile that adds a sticker.
class DashedAdd : public GridTile
{
public:
    DashedAdd(const QString &label, std::function<void()> onAdd, QWidget *parent)
        : GridTile(parent), m_label(label), m_onAdd(std::move(onAdd))
    {
        setCursor(Qt::PointingHandCursor);
        // Strong focus lets Tab and a click reach the tile; without focus keyPressEvent would get
        // no keys, and paintEvent shows the focus in the colour of the dashes.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
    }

    // This height comes from its own rule, not from stickerTileHeight; where the two differ in one
    // row, the grid goes by the taller.
    void fit(double tileWidth) override { setFixedSize(int(tileWidth), addTileHeight(tileWidth)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        paintDashes(&p, rect(), hasFocus() ? palette.focus : palette.border);
        const QFont font = TarvolinTheme::font(rowName);
        const int textHeight = QFontMetrics(font).height();
        // Centres icon, gap and one line of text as one block. For example, a height of 200, an
        // icon of 24, a padding of 8 and a text of 16 leave 144, so the icon starts at 72, the
        // text at 72 + 24 + 16 = 112, and 72 stay free below it.
        const int top = (height() - addIcon - tileInner * 2 - textHeight) / 2;
        TarvolinIcon::icon(QStringLiteral("upload"), palette.textMuted)
            .paint(&p, QRect((width() - addIcon) / 2, top, addIcon, addIcon));
        p.setFont(font);
        p.setPen(palette.text);
        p.drawText(QRect(0, top + addIcon + 2 * tileInner, width(), textHeight), Qt::AlignCenter, m_label);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_onAdd(); }
    // Keys that the tile does not use go to QWidget, which leaves them unaccepted, so they travel
    // on to the parent; swallowing them here would stop keys meant for the page or window.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
            m_onAdd();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QString m_label;
    std::function<void()> m_onAdd;
};

} // namespace

// Lays the tiles out left to right, wrapping, 12 apart; a new width within the same number of
// columns sizes and moves the tiles it has.
class StickerTileGrid : public QWidget
{
public:
    using QWidget::QWidget;

    // The grid becomes the tile's parent and so deletes it. The order of the calls is the order on
    // screen, and a tile has no size or place until the next arrange.
    void add(GridTile *tile)
    {
        tile->setParent(this);
        m_tiles.append(tile);
    }
    // With tiles present, grid.columns must be at least 1, as it divides the index. A row starts
    // at each multiple of it: with 3 columns, tile 3 goes below the tallest of tiles 0 to 2, plus
    // the gap.
    void arrange(StickerGrid grid)
    {
        int y = 0, rowHeight = 0;
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            const int column = int(i % grid.columns);
            if (column == 0 && i > 0) {
                y += rowHeight + stickerGap;
                rowHeight = 0;
            }
            GridTile *tile = m_tiles[i];
            tile->fit(grid.tileWidth);
            // The left edge is worked out from the exact width and cut once, so lost fractions do
            // not add up: at a width of 150.5 and a gap of 12, column 2 starts at 325, where whole
            // widths would give 324.
            tile->move(int(column * (grid.tileWidth + stickerGap)), y);
            rowHeight = std::max(rowHeight, tile->height());
        }
        // The tiles are in no layout, so the grid must state its own height. The last row adds no
        // gap below, and a grid without tiles gets height 0.
        setFixedHeight(y + rowHeight);
    }

private:
    QList<GridTile *> m_tiles;
};

StickerSettings::StickerSettings(Workspace &workspace, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId))
{
    const L10n &l10n = L10n::of();
    auto *head = new ExpressionHead(l10n.stickers(), l10n.stickerPageHint(), l10n.addSticker(), [this] {
        m_tasks.start([this] { return add(); }, QStringLiteral("sticker page: add"));
    });
    // The page must be there before refresh can run, as grid reads its width and refresh hands it
    // the rows; that is why following the store comes after it.
    m_page = ExpressionPage::filling(this, head);
    followExpressions(m_ws, m_guildId, this, [this] { refresh(); });
    refresh();
}

void StickerSettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of columns, so the whole refresh runs, not just arrange.
    refresh();
}

StickerGrid StickerSettings::grid() const
{
    // The grid spans the page's column, inside the body's padding.
    const int width = std::min(m_page->width(), pageMaxWidth) - 2 * pagePadding - tokens::scrollBarWidth;
    // A page still narrower than its paddings and scroll bar gives a negative width; at least 1 is
    // passed on.
    return stickerGrid(std::max(width, 1));
}

// The text by which the page tells whether the tiles must be made anew. It holds each field that a
// tile shows, so a field newly shown on StickerTile has to be added here too, or a change of it
// alone would leave the old tile standing.
QString StickerSettings::shape(int columns) const
{
    // An empty key stands for expressions not yet in the store. A loaded server without stickers
    // still gives "loaded", a line break and the number of columns, so the two cases differ.
    if (!m_ws.servers().expressions().contains(m_guildId))
        return {};
    QStringList parts{QString::number(columns)};
    for (const ServerSticker &sticker : m_ws.servers().expressionsOf(m_guildId).stickers)
        parts << sticker.id + u':' + sticker.name + u':' + sticker.emoji + u':' + sticker.url + u':' + sticker.authorName;
    return QStringLiteral("loaded\n") + parts.join(u'\n');
}

void StickerSettings::refresh()
{
    const QList<ServerSticker> &stickers = m_ws.servers().expressionsOf(m_guildId).stickers;
    const StickerGrid fitted = grid();
    // The tiles are made anew only when the stickers or the number of columns change; else they
    // are sized and moved.
    const bool remade = m_page->follow(shape(fitted.columns), int(stickers.size()), expression_limits::stickers, [&] {
        auto *tiles = new StickerTileGrid;
        // The edit button's function keeps its own copy of the sticker, as a tile outlives this
        // loop and the store's list can change under it. The copy is renewed only when the tiles
        // are made anew.
        for (const ServerSticker &sticker : stickers)
            tiles->add(new StickerTile(m_ws, m_guildId, sticker, [this, sticker] { edit(sticker); }, tiles));
        // With the limit reached the grid has no add tile.
        if (stickers.size() < expression_limits::stickers) {
            tiles->add(new DashedAdd(L10n::of().addSticker(), [this] {
                m_tasks.start([this] { return add(); }, QStringLiteral("sticker page: add"));
            }, tiles));
        }
        tiles->arrange(fitted);
        // m_tiles is a QPointer and does not own the grid; it turns null by itself when the grid
        // is deleted.
        m_tiles = tiles;
        m_page->showRows({tiles}, nullptr);
    });
    // A grid just built has been arranged already. Otherwise there may be no grid at all, which
    // the null test covers.
    if (!remade && m_tiles)
        m_tiles->arrange(fitted);
}

// No file name and no fitted picture are passed: the sticker given last puts the dialog into its
// editing form. Its parent is the window, not this page.
void StickerSettings::edit(const ServerSticker &sticker)
{
    auto *dialog = new StickerDialog(m_ws, m_guildId, QString(), std::nullopt, sticker, window());
    m_tasks.start([dialog] { return showModalOnce(dialog); }, QStringLiteral("sticker page: edit"));
}

QCoro::Task<> StickerSettings::add()
{
    // The page can be deleted while either wait below lasts, so self is tested after each one,
    // before `this` is used again.
    QPointer self(this);
    std::optional<PickedImage> picked = co_await pickImageFile(this);
    if (!self || !picked)
        co_return;
    // Only the bytes are moved out of `picked`; its file name is still needed for the dialog's
    // title field.
    std::optional<Fitted> fitted = co_await fitImage(this, std::move(picked->bytes), FitKind::Sticker);
    if (!self || !fitted)
        co_return;
    co_await showModalOnce(new StickerDialog(m_ws, m_guildId, picked->fileName, std::move(fitted), std::nullopt, window()));
}

// Without `editing`, `fitted` must hold a picture, since save then reads its bytes and crop. With
// `editing`, the title and emoji start from that sticker, and a delete button is added.
StickerDialog::StickerDialog(Workspace &workspace, QString guildId, QString fileName, std::optional<Fitted> fitted,
                             std::optional<ServerSticker> editing, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_fitted(std::move(fitted)),
      m_editing(std::move(editing))
{
    const L10n &l10n = L10n::of();
    const QString title = m_editing ? l10n.sticker() : l10n.newSticker();
    setModal(true);
    setFixedWidth(stickerDialogWidth);
    QVBoxLayout *column = DialogFrame(this, title, partsGap, dialogPadding).column;

    // The arrangement is chosen once, from the width of the parent's window as the dialog is
    // built; resizing that window later does not rearrange it. Without a parent, the bound itself
    // is taken as the width.
    const bool narrow = width_bands::isNarrow(parent ? parent->window()->width() : width_bands::narrowBelow);
    auto *arrangement = narrow ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    arrangement->setSpacing(partsGap);
    // Being local to a member function, the class may read the dialog's private members, so it
    // paints straight from the fitted picture or the edited sticker and keeps no copy of either.
    class Preview : public QWidget
    {
    public:
        Preview(const StickerDialog &dialog, QWidget *parent) : QWidget(parent), m_dialog(dialog)
        {
            setFixedSize(stickerPreview, stickerPreview);
            connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            paintDashes(&p, rect(), TarvolinTheme::paletteOf(this).border);
            // Dividing by 2.0 keeps the half pixel of an odd difference: a frame of 160 around a
            // picture of 131 would put it at 14.5.
            const qreal at = (stickerPreview - stickerPreviewPicture) / 2.0;
            const QRectF box(at, at, stickerPreviewPicture, stickerPreviewPicture);
            if (m_dialog.m_fitted) {
                const Crop &crop = m_dialog.m_fitted->crop;
                // Only the chosen square of the whole image is painted; it is the same crop that
                // save sends along with the bytes.
                FittedView::paintPart(&p, box, m_dialog.m_fitted->image, QRectF(crop.x, crop.y, crop.size, crop.size));
            } else if (m_dialog.m_editing) {
                paintStickerPicture(&p, box, m_dialog.m_editing->url, this);
            }
        }

    private:
        const StickerDialog &m_dialog;
    };
    arrangement->addWidget(new Preview(*this, this), 0, narrow ? Qt::AlignHCenter : Qt::AlignTop);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(cellGap);
    m_title = new QLineEdit(m_editing ? m_editing->name : withoutExtension(fileName), this);
    // QLineEdit cuts a text that is already over the limit, so a long file name is shortened here.
    m_title->setMaxLength(expression_limits::titleMax);
    m_title->setAccessibleName(l10n.titleField());
    // Connected only after the limit is set: cutting the text can emit textChanged, and refresh
    // uses m_emojiHint and m_save, which do not exist yet.
    connect(m_title, &QLineEdit::textChanged, this, &StickerDialog::refresh);
    const auto field = [this](const QString &label, QWidget *control, ThemedLabel *hint) {
        auto *box = new QVBoxLayout;
        box->setSpacing(fieldGap);
        box->addWidget(new ThemedLabel(label, meta, &TarvolinPalette::text, this));
        box->addWidget(control);
        box->addWidget(hint);
        return box;
    };
    fields->addLayout(field(l10n.titleField(), m_title, settingsLabel(l10n.stickerTitleHint(), meta,
                                                                       &TarvolinPalette::textMuted, this)));
    m_emoji = new EmojiBox(m_ws, m_guildId, m_editing ? m_editing->emoji : QStringLiteral("🙂"), false,
                           [this](const QString &) { refresh(); }, this);
    // Starts empty, as the refresh at the end of the constructor writes the text for the current
    // emoji.
    m_emojiHint = settingsLabel(QString(), meta, &TarvolinPalette::textMuted, this);
    fields->addLayout(field(l10n.emojiToFindItBy(), m_emoji, m_emojiHint));
    if (m_fitted) {
        // The side shown is the crop's own up to the limit: a larger crop reads as stickerSide.
        // The kilobytes are those of the whole bytes that save sends, not of the cropped square.
        const qint64 side = std::min<qint64>(m_fitted->crop.size, expression_limits::stickerSide);
        QStringList facts;
        if (!fileName.isEmpty())
            facts << fileName;
        facts << QString::number(side) + u'×' + QString::number(side)
              << l10n.kilobytesShort(kilobytes(m_fitted->bytes.size()));
        fields->addWidget(settingsLabel(facts.join(QStringLiteral(" · ")), meta, &TarvolinPalette::textMuted, this));
    }
    fields->addStretch();
    arrangement->addLayout(fields, 1);
    column->addLayout(arrangement);

    auto *buttons = new QHBoxLayout;
    // Only the editing form gets this button. In the adding form m_delete stays null, which
    // refresh tests for.
    if (m_editing) {
        m_delete = new QPushButton(l10n.deleteAction(), this);
        setLook(m_delete, looks::borderedDanger);
        // Push buttons in a QDialog answer Enter by default. Each button here switches that off,
        // so Enter in the title field cannot press Delete.
        m_delete->setAutoDefault(false);
        connect(m_delete, &QPushButton::clicked, this, [this] {
            // The work is started in the workspace's tasks, not in a scope of the dialog, so the
            // dialog may go first; remove checks for that after its question.
            m_ws.tasks().start([this] { return remove(); }, QStringLiteral("sticker dialog: delete"));
        });
        buttons->addWidget(m_delete);
    }
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = new QPushButton(m_editing ? l10n.save() : l10n.add(), this);
    setLook(m_save, looks::filled);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_ws.tasks().start([this] { return save(); }, QStringLiteral("sticker dialog: save"));
    });
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // Must come after the hint, the save button and any delete button are made, as it touches all
    // three.
    refresh();
    m_title->setFocus();
}

void StickerDialog::refresh()
{
    m_emojiHint->setText(L10n::of().searchingFindsIt(m_emoji->text()));
    m_save->setEnabled(isStickerTitle(m_title->text()) && !m_busy);
    if (m_delete)
        m_delete->setEnabled(!m_busy);
}

// While runInDialog reports busy, save and delete are both disabled, so a second press cannot
// start another request beside the first.
QCoro::Task<> StickerDialog::run(QCoro::Task<> action)
{
    return runInDialog(this, std::move(action), [this](bool busy) {
        m_busy = busy;
        refresh();
    });
}

// An edit sends only the title and emoji; the picture of an existing sticker stays as it is. A new
// sticker goes out as the whole picture with its crop beside it, so nothing is cut here.
QCoro::Task<> StickerDialog::save()
{
    const QString name = m_title->text().trimmed();
    if (m_editing)
        co_await run(m_ws.admin().updateSticker(m_guildId, m_editing->id, name, m_emoji->text()));
    else
        co_await run(m_ws.admin().createSticker(m_guildId, m_fitted->bytes, name, m_emoji->text(), m_fitted->crop));
}

// Reached only from the delete button, which exists only with m_editing set, so its name and id
// can be read. The dialog may be gone once the question is answered; then, as with a "no", nothing
// is deleted.
QCoro::Task<> StickerDialog::remove()
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const bool sure = co_await confirm(this, l10n.deleteTheStickerQuestion(m_editing->name), l10n.stickerDeletedStays(),
                                       l10n.deleteAction());
    if (!self || !sure)
        co_return;
    co_await run(m_ws.admin().deleteSticker(m_guildId, m_editing->id));
}

} // namespace tarvolin
