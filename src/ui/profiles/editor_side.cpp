/*
 * Lets the user choose which profile to edit and change its picture, name, cover and frame. The
 * controls write into the shared edits, and refresh() reads the edits back to set the texts, the
 * visibility and the selection; the controls show an outside change only once it has run. Tiles
 * and swatches are kept in lists built in the order of the look_reading lists, and refresh() pairs
 * the two by index, so both orders must stay the same. Switching the profile is left to the
 * callback given to the constructor, and picking a picture runs as a task that can outlive the
 * widget.
 */
#include "ui/profiles/editor_side.h"

#include "design_system/graphemes.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/server_cover.h"
#include "ui/common/themed_icon.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/profiles/look_reading.h"
#include "ui/profiles/pick_tile.h"
#include "ui/profiles/profile_edits.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/changed_look.h"
#include "ui/settings/settings_text.h"
#include "ui/common/plain_tooltip.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

namespace {

constexpr int kNameLimit = 32;

// Tiles three to a row, 8 apart; a tile is as high as its width divided by `aspect`.
class TileGrid : public QWidget
{
public:
    TileGrid(QList<QWidget *> tiles, qreal aspect, QWidget *parent) : QWidget(parent), m_tiles(tiles), m_aspect(aspect)
    {
        // The tiles are created without a parent; from here the grid owns them and they are shown
        // together with it.
        for (QWidget *tile : m_tiles)
            tile->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounds up to whole rows: 7 tiles give (7 + 2) / 3 = 3 rows, and 3 rows have 2 gaps
        // between them. No tiles give 0 rows, where the clamp keeps the gap count from going to
        // -1.
        const int rows = int((m_tiles.size() + tilesPerRow - 1) / tilesPerRow);
        return rows * tileHeight(width) + std::max(0, rows - 1) * tileGap;
    }
    QSize sizeHint() const override { return {sideWidth, heightForWidth(sideWidth)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Uses the same two helpers as heightForWidth(), so the rows fill exactly the height that
        // was asked for. The tile with index 4 goes to column 1 of row 1.
        const int w = tileWidth(width());
        const int h = tileHeight(width());
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setGeometry(int(i % tilesPerRow) * (w + tileGap), int(i / tilesPerRow) * (h + tileGap), w, h);
    }

private:
    // The two gaps belong to three tiles in a row and have to change with that number. A width of
    // 300 gives (300 - 16) / 3 = 94, the remainder staying empty at the right; the lower bound of
    // 1 keeps a very narrow grid from getting zero or negative widths.
    static int tileWidth(int width) { return std::max(1, (width - 2 * tileGap) / tilesPerRow); }
    int tileHeight(int width) const { return int(tileWidth(width) / m_aspect); }

    QList<QWidget *> m_tiles;
    qreal m_aspect;
};

// A round colour swatch, ringed in the accent colour when selected.
class Swatch : public QAbstractButton
{
public:
    Swatch(const QString &colour, std::function<void()> onTap, QWidget *parent) : QAbstractButton(parent), m_colour(colour)
    {
        setCheckable(true);
        setFixedSize(swatchSize, swatchSize);
        setAccessibleName(colour);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    }

protected:
    // Does nothing, so that a click does not toggle the swatch by itself. The click only reports
    // the colour, and the checked state comes from refresh(), which keeps a second tap on the
    // selected colour from unchecking it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // One ring serves both states, and the selection wins over the focus when both apply. No
        // brush is set yet, so only the outline is drawn.
        if (isChecked() || hasFocus()) {
            p.setPen(QPen(isChecked() ? palette.accent : palette.focus, tokens::thickLine));
            p.drawEllipse(box.adjusted(1, 1, -1, -1));
        }
        p.setPen(QPen(palette.border, tokens::thinLine));
        // The colour goes through the same reading as a real cover value; one that yields no
        // colour is filled with the raised surface colour.
        p.setBrush(look_reading::coverFillOf(Look{.cover = m_colour}).colour.value_or(palette.surfaceRaised));
        p.drawEllipse(box.adjusted(swatchInset + 0.5, swatchInset + 0.5, -swatchInset - 0.5, -swatchInset - 0.5));
    }

private:
    QString m_colour;
};

// The note of a server profile: the "info" icon beside its text, on a tinted rounded box.
class InfoNote : public QWidget
{
public:
    InfoNote(const QString &text, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(notePadding, notePadding, notePadding, notePadding);
        row->setSpacing(cardGap);
        // Top alignment keeps the icon beside the first line when the text takes several.
        row->addWidget(new ThemedIcon(QStringLiteral("info"), noteIcon, &TarvolinPalette::info, this), 0, Qt::AlignTop);
        row->addWidget(settingsLabel(text, tokens::bodySmall, &TarvolinPalette::info, this), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).infoSoft);
        p.drawRoundedRect(rect(), tokens::controlRadius, tokens::controlRadius);
    }
};

void drawScene(QPainter *p, const QRectF &box, const QString &scene, const TarvolinPalette &palette)
{
    const QString file = look_reading::assetFile(QStringLiteral("assets/covers/") + scene + QStringLiteral(".webp"));
    QPixmap picture;
    // Tiles repaint often, so the decoded picture is kept in the application-wide cache under its
    // file path. A failed load is not cached and is tried again at the next paint.
    if (!QPixmapCache::find(file, &picture) && picture.load(file))
        QPixmapCache::insert(file, picture);
    if (picture.isNull()) {
        // Without its picture the tile still tells the scenes apart by their tints.
        p->fillRect(box, Avatar::tintOf(palette, scene));
        return;
    }
    // Fills the box and keeps the proportions, centred: a 400 × 200 picture in a 100 × 100 box is
    // drawn 200 × 100 and sticks out 50 on the left and the right. No clip is set here, so cutting
    // off the overhang is up to the caller's painter.
    const QSizeF shown = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    p->drawPixmap(QRectF(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), picture,
                  QRectF(picture.rect()));
}

// The grey disc stands in for the avatar and is painted first, so that the text or the frame art
// lies over it. A frame for which no file is found leaves the disc alone.
void drawFrameTile(QPainter *p, const QRectF &box, const std::optional<QString> &frame, const TarvolinPalette &palette)
{
    const qreal disc = box.width() * frameDiscShare;
    p->setPen(Qt::NoPen);
    p->setBrush(palette.border);
    p->drawEllipse(box.center(), disc / 2, disc / 2);
    if (!frame) {
        p->setPen(palette.textMuted);
        p->setFont(TarvolinTheme::font(tokens::bodySmall));
        p->drawText(box, Qt::AlignCenter, L10n::of().noFrame());
        return;
    }
    if (const std::optional<QString> file = look_reading::frameFileOf(frame)) {
        const qreal side = box.width() * frameArtShare;
        QSvgRenderer(*file).render(p, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    }
}

}  // namespace

// Builds the controls once, for the main and the server profiles alike; titles that depend on the
// profile start empty. The closing refresh() touches nearly all the members, so it has to come
// after the last of them is created.
EditorSide::EditorSide(Workspace &workspace, ProfileEdits &edits, std::function<void(std::optional<QString>)> onSwitch,
                       QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_edits(edits), m_onSwitch(std::move(onSwitch))
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, 0, sidePadding, sidePadding);
    column->setSpacing(sectionGap);
    m_which = new QPushButton(this);
    m_which->setMinimumHeight(switchHeight);
    connect(m_which, &QPushButton::clicked, this, &EditorSide::openSwitchMenu);
    column->addWidget(m_which);
    m_note = new InfoNote(l10n.ownServerProfileNote(), this);
    column->addWidget(m_note);

    auto *avatarButtons = new QWidget(this);
    auto *buttons = new QHBoxLayout(avatarButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(cardGap);
    auto *change = new QPushButton(l10n.change(), avatarButtons);
    setLook(change, looks::outlined);
    connect(change, &QPushButton::clicked, this, &EditorSide::pickAvatar);
    m_remove = new QPushButton(avatarButtons);
    // An empty value is itself a change, a removal, and not the undoing of a pending one. On a
    // server profile this means going back to the main picture, hence the other caption that
    // refresh() gives the button.
    connect(m_remove, &QPushButton::clicked, this, [this] { m_edits.setAvatar(std::nullopt); });
    buttons->addWidget(change);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    column->addWidget(section(l10n.avatar(), avatarButtons));

    auto *nameBlock = new QWidget(this);
    auto *nameColumn = new QVBoxLayout(nameBlock);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(cardGap);
    m_nameTitle = settingsLabel(QString(), cardHeading, &TarvolinPalette::text, nameBlock);
    nameColumn->addWidget(m_nameTitle);
    m_name = new QLineEdit(nameBlock);
    GraphemeLimit::apply(m_name, kNameLimit);
    // textEdited is emitted for the user's typing but not for setText(), so refresh() can fill the
    // field without writing the value back into the edits.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_edits.setName(text); });
    connect(m_name, &QLineEdit::returnPressed, this, &EditorSide::saveAsked);
    nameColumn->addWidget(m_name);
    m_username = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::textMuted, nameBlock);
    nameColumn->addWidget(m_username);
    column->addWidget(nameBlock);

    m_covers = section(l10n.cover(), makeCovers());
    column->addWidget(m_covers);
    m_frames = section(l10n.avatarFrame(), makeFrames());
    m_frames->setMaximumWidth(framesMaxWidth);
    column->addWidget(m_frames);
    column->addStretch();
    refresh();
}

// Puts a heading over the content and takes the content over: its parent becomes the returned box,
// so hiding the box, as refresh() does with covers and frames, hides both.
QWidget *EditorSide::section(const QString &title, QWidget *content)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardGap);
    ThemedLabel *heading = settingsLabel(title, cardHeading, &TarvolinPalette::text, box);
    heading->setAccessibleDescription(title);
    column->addWidget(heading);
    content->setParent(box);
    column->addWidget(content);
    return box;
}

QWidget *EditorSide::makeCovers()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardGap);
    QList<QWidget *> tiles;
    for (const QString &scene : look_reading::coverScenes()) {
        // The scene is captured by value because the callbacks live as long as the tile, well past
        // this loop. The palette is looked up at each paint, so a theme change needs no new tile.
        auto *tile = new PickTile(coverSceneName(scene), false, [this, scene] { m_edits.pickCover(scene); },
                                  [this, scene](QPainter *p, const QRectF &area) {
                                      drawScene(p, area, scene, TarvolinTheme::paletteOf(this));
                                  });
        m_sceneTiles.append(tile);
        tiles.append(tile);
    }
    column->addWidget(new TileGrid(tiles, sceneAspect, box));
    column->addWidget(settingsLabel(L10n::of().orAColour(), tokens::bodySmall, &TarvolinPalette::textMuted, box));
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(cardGap);
    for (const QString &colour : look_reading::coverColours()) {
        // A colour is stored through the same call as a scene. The cover is one value, so choosing
        // a colour replaces the scene and the other way round.
        auto *swatch = new Swatch(colour, [this, colour] { m_edits.pickCover(colour); }, box);
        m_swatches.append(swatch);
        swatches->addWidget(swatch);
    }
    swatches->addStretch();
    column->addLayout(swatches);
    return box;
}

QWidget *EditorSide::makeFrames()
{
    QList<QWidget *> tiles;
    // "No frame" comes first as an empty optional, which shifts the tiles by one against
    // look_reading::frames(); refresh() allows for that shift.
    QList<std::optional<QString>> frames{std::nullopt};
    for (const QString &frame : look_reading::frames())
        frames.append(frame);
    for (const std::optional<QString> &frame : frames) {
        auto *tile = new PickTile(frame.value_or(L10n::of().noFrame()), false, [this, frame] { m_edits.pickFrame(frame); },
                                  [this, frame](QPainter *p, const QRectF &area) {
                                      drawFrameTile(p, area, frame, TarvolinTheme::paletteOf(this));
                                  });
        m_frameTiles.append(tile);
        tiles.append(tile);
    }
    return new TileGrid(tiles, 1.0, this);
}

// Brings the controls in line with the edits, for the main profile when guild() is empty and for a
// server's otherwise. It only reads the edits, so it can be repeated at any time.
void EditorSide::refresh()
{
    const L10n &l10n = L10n::of();
    const Me &me = m_ws.account().me();
    const std::optional<QString> &guild = m_edits.guild();
    const GuildView *view = guild ? m_ws.servers().guildView(*guild) : nullptr;
    m_which->setText(view ? view->guild.name : l10n.mainProfile());
    m_note->setVisible(guild.has_value());
    m_remove->setText(guild ? l10n.sameAsMain() : l10n.remove());
    m_remove->setVisible(m_edits.hasAvatar());
    m_nameTitle->setText(guild ? l10n.nameOnThisServer() : l10n.displayName());
    m_name->setAccessibleName(m_nameTitle->text());
    m_name->setPlaceholderText(guild ? me.displayName : QString());
    // Setting the text moves the cursor to the end, even when the text is the same. Skipping equal
    // text lets the user go on typing in the middle of a name.
    if (m_name->text() != m_edits.name())
        m_name->setText(m_edits.name());
    // Compared after trimming, so a space added at the end of the saved name does not mark the
    // field as changed.
    changedLook(m_name, m_edits.name().trimmed() != m_edits.saved().name);
    m_username->setText(l10n.usernamePrefix() + me.username);
    // A server profile offers no cover or frame of its own here, so both sections are hidden while
    // one is edited.
    m_covers->setVisible(!guild);
    m_frames->setVisible(!guild);
    const QString cover = m_edits.cover().value_or(QString());
    for (int i = 0; i < m_sceneTiles.size(); ++i)
        m_sceneTiles[i]->setSelected(m_edits.cover() == look_reading::coverScenes()[i]);
    // Colours are compared without regard to case, so "#a1b2c3" selects the swatch "#A1B2C3";
    // scene names above must match exactly. The first check keeps an unset cover from being
    // compared as an empty string.
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setChecked(m_edits.cover() && cover.toUpper() == look_reading::coverColours()[i].toUpper());
    // Tile 0 is "no frame"; tile 3 stands for frames()[2].
    for (int i = 0; i < m_frameTiles.size(); ++i)
        m_frameTiles[i]->setSelected(i == 0 ? !m_edits.frame() : m_edits.frame() == look_reading::frames()[i - 1]);
}

// The menu is built anew at each opening, so it follows the current server list and selection, and
// it deletes itself on closing.
void EditorSide::openSwitchMenu()
{
    const L10n &l10n = L10n::of();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *main = menu->addAction(l10n.mainProfile());
    main->setCheckable(true);
    main->setChecked(!m_edits.guild());
    main->setToolTip(plainToolTip(l10n.everyoneSeesIt()));
    connect(main, &QAction::triggered, this, [this] { m_onSwitch(std::nullopt); });
    const QStringList &order = m_ws.servers().guildOrder();
    if (!order.isEmpty())
        menu->addSection(l10n.serverProfiles());
    for (const QString &guildId : order) {
        const GuildView *view = m_ws.servers().guildView(guildId);
        // The order may name a server whose view is not there; it gets no entry.
        if (!view)
            continue;
        QAction *item = menu->addAction(view->guild.name);
        item->setCheckable(true);
        item->setChecked(m_edits.guild() == guildId);
        // The id is captured by value, as the loop's reference is gone by the time an entry is
        // chosen.
        connect(item, &QAction::triggered, this, [this, guildId] { m_onSwitch(guildId); });
    }
    // popup() returns at once while the menu stays open, which is why the menu lives on the heap
    // and not on the stack.
    menu->popup(m_which->mapToGlobal(QPoint(0, m_which->height())));
}

void EditorSide::pickAvatar()
{
    // The widget is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures would go away with the lambda object once this method
    // returns.
    auto pick = [](QPointer<EditorSide> self) -> QCoro::Task<> {
        std::optional<Fitted> picked = co_await pickFitted(self, FitKind::Avatar);
        // The editor may have been closed while the dialog was open, so the pointer is checked
        // again after the wait. An empty result must not reach setAvatar(), where it would count
        // as removing the picture.
        if (self && picked)
            self->m_edits.setAvatar(std::move(picked));
    };
    m_ws.tasks().start([&] { return pick(QPointer(this)); }, QStringLiteral("profiles: pick avatar"));
}

} // namespace tarvolin
