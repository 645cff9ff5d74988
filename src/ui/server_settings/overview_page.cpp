/*
 * Builds the profile page of a server's settings, where edits gather in m_edits and reach the
 * server through save(). Fields, tiles and pickers write into m_edits and call changed(), which
 * compares it with the stored guild from view(), rebuilds the icon, cover, invite, delete and
 * preview parts, and shows or hides the save bar. The name and description fields are made once in
 * the constructor and outlive these rebuilds, so typing is not interrupted. save() sends the edits
 * step by step, and reset() goes back to the stored state. Store changes and layout switches in
 * resizeEvent() pass through changed() too.
 */
#include "ui/server_settings/overview_page.h"

#include "design_system/graphemes.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/confirm.h"
#include "ui/common/explain.h"
#include "ui/common/new_mark.h"
#include "ui/common/pick_image.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/server_cover.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/servers/server_card.h"
#include "ui/servers/server_card_metrics.h"
#include "ui/settings/changed_look.h"
#include "ui/settings/radio_row.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace tarvolin {

using namespace server_settings_metrics;

namespace {

QString counter(const QString &text, int limit)
{
    // A count of 5 with a limit of 100 reads "5 / 100".
    return QString::number(graphemeCount(text)) + QStringLiteral(" / ") + QString::number(limit);
}

// The picture of a built-in scene, when this build carries it.
QPixmap scenePicture(const QString &scene)
{
    const QString file = serverCover(std::nullopt, scene);
    // A null pixmap makes paintCover() draw the tile's words instead of a picture.
    return file.isEmpty() ? QPixmap() : QPixmap(file);
}

// What a cover tile or the preview shows: a picture, else its words on the frame colour.
void paintCover(QPainter &p, const QRect &box, const QPixmap &picture, const QString &words, qreal radius,
                const TarvolinPalette &palette)
{
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.setClipPath(shape);
    if (picture.isNull()) {
        p.fillRect(box, palette.frame);
        p.setPen(palette.textSecondary);
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, words);
    } else {
        // The picture fills the box and its overhang is cut evenly on both sides. A 400 x 400
        // picture in a 160 x 90 box is scaled to 160 x 160, and the part drawn starts at x 0, y
        // (160 - 90) / 2 = 35.
        const QPixmap scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap(box, scaled, QRect((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2,
                                        box.width(), box.height()));
    }
    // The clip has to go before the caller draws its frame, or the frame's outer edge would be cut
    // along the same rounded shape.
    p.setClipping(false);
}

// One tile of the cover grid, 16:9, with an accent frame while selected.
class CoverTile : public QAbstractButton
{
public:
    CoverTile(QString label, QPixmap picture, bool selected, QWidget *parent)
        : QAbstractButton(parent), m_picture(std::move(picture)), m_selected(selected)
    {
        // The button text is also what paintEvent() draws when the tile has no picture.
        setText(label);
        setAccessibleName(label);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool isSelected() const { return m_selected; }
    bool hasHeightForWidth() const override { return true; }
    // Integer arithmetic rounds down: a width of 320 gives 180, a width of 100 gives 56.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {96, 54}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintCover(p, rect(), m_picture, text(), tileRadius, palette);
        p.setPen(QPen(m_selected ? palette.accent : palette.border, m_selected ? 2 : 1));
        p.setBrush(Qt::NoBrush);
        // The frame is inset by 1 because a pen of width 2 is centred on its line; without the
        // inset half of the stroke would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tileRadius, tileRadius);
    }

    // The height follows each new width. Fixing it can cause one more resize, but that one has the
    // same width and so the same height, and it ends there.
    void resizeEvent(QResizeEvent *) override { setFixedHeight(heightForWidth(width())); }

private:
    QPixmap m_picture;
    // Fixed for the tile's lifetime: a click changes the page's edits, and rebuildParts() then
    // makes new tiles with the new selection.
    bool m_selected;
};

// The icon picker: the avatar of the server's icon as a button of the avatar's size.
class IconPicker : public QPushButton
{
public:
    IconPicker(const AvatarLook &look, QWidget *parent) : QPushButton(parent)
    {
        setFlat(true);
        // The size is fixed before the face is placed, because the face takes its geometry from
        // rect().
        setFixedSize(iconPicker, iconPicker);
        setCursor(Qt::PointingHandCursor);
        auto *face = new Avatar(look, this);
        face->setGeometry(rect());
        // The face covers the whole button, so mouse events must pass through it for the button to
        // be clicked.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return {iconPicker, iconPicker}; }
};

// A choice card: a radio, a bold title and a muted line.
class ChoiceCard : public QAbstractButton
{
public:
    ChoiceCard(const QString &title, const QString &subtitle, bool chosen, QWidget *parent)
        : QAbstractButton(parent), m_chosen(chosen)
    {
        setAccessibleName(title);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(rowGap, rowGap, rowGap, rowGap);
        m_radio = new RadioRow(QString(), this);
        m_radio->setChecked(chosen);
        // The radio only shows the state. Clicks pass through to the card, and without focus of
        // its own it adds no second stop for the Tab key.
        m_radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_radio->setFocusPolicy(Qt::NoFocus);
        line->addWidget(m_radio, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(lineGap);
        texts->addWidget(settingsLabel(title, strong, &TarvolinPalette::text, this));
        texts->addWidget(settingsLabel(subtitle, meta, &TarvolinPalette::textMuted, this));
        line->addLayout(texts, 1);
        setCursor(Qt::PointingHandCursor);
    }

    bool isChosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset puts a line one pixel wide on whole pixels, so the straight edges
        // stay sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(m_chosen ? withAlpha(palette.accent, choiceBorderAlpha) : palette.border);
        p.setBrush(m_chosen ? withAlpha(palette.accent, choiceTintAlpha) : QColor(Qt::transparent));
        p.drawRoundedRect(box, choiceRadius, choiceRadius);
    }

private:
    RadioRow *m_radio;
    // Set once like a tile's selection; the page replaces both cards after a click instead of
    // switching them.
    bool m_chosen;
};

// The framed box around the owner's delete button.
class DangerBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), dangerRadius,
                         withAlpha(TarvolinTheme::paletteOf(this).danger, dangerBorderAlpha));
    }
};

// A padded column that callers fill through layout(). Parts made for rebuildParts() pass no parent
// and get one when they are put in their slot.
QWidget *section(QWidget *parent)
{
    auto *part = new QWidget(parent);
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(0, sectionPadding, 0, sectionPadding);
    column->setSpacing(sectionInner);
    return part;
}

QWidget *hline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget paints no background of its own by default; with this set it fills itself
    // with the Window colour given below.
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, TarvolinTheme::paletteOf(parent).border);
    line->setPalette(colours);
    return line;
}

// A bold label with a counter at its end.
QWidget *counted(const QString &label, QLabel *count, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(settingsLabel(label, settings_metrics::heading, &TarvolinPalette::text, row), 1);
    // The counter labels are created without a parent, so from here on the row owns them.
    count->setParent(row);
    line->addWidget(count);
    return row;
}

} // namespace

OverviewPage::OverviewPage(Workspace &workspace, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId))
{
    const L10n &l10n = L10n::of();
    const GuildView *shown = view();
    // Without a stored guild the page starts with empty edits, and changed() does nothing until
    // there is one.
    m_edits = shown ? OverviewEdits::of(shown->guild) : OverviewEdits{};
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_columns->setContentsMargins(overviewInsetX, overviewTop, overviewInsetX, overviewBottom);
    m_columns->setSpacing(columnsGap);
    m_form = new QWidget(content);
    m_form->setMaximumWidth(formMaxWidth);
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);

    auto *nameSection = section(m_form);
    m_nameCount = new ThemedLabel(QString(), meta, &TarvolinPalette::textMuted);
    // The field gets its text and its length limit before textChanged is connected. Otherwise
    // changed() could run while the save bar and the other parts it uses do not exist yet.
    m_name = new QLineEdit(m_edits.name, nameSection);
    m_name->setMaxLength(nameLimit);
    m_name->setAccessibleName(l10n.serverName());
    nameSection->layout()->addWidget(counted(l10n.serverName(), m_nameCount, nameSection));
    nameSection->layout()->addWidget(m_name);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_edits.name = text;
        changed();
    });
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        // The Enter key does not go through the save bar, so the conditions for saving are checked
        // here: something must differ and no save may be running.
        if (isDirty() && !m_saving)
            m_ws.tasks().start([this] { return save(); }, QStringLiteral("server settings: save profile"));
    });

    auto *aboutSection = section(m_form);
    m_aboutCount = new ThemedLabel(QString(), meta, &TarvolinPalette::textMuted);
    m_about = new QPlainTextEdit(m_edits.about, aboutSection);
    m_about->setPlaceholderText(l10n.serverAboutHint());
    m_about->setAccessibleName(l10n.description());
    const int line = m_about->fontMetrics().lineSpacing();
    m_about->setMinimumHeight(line * aboutMinLines + 2 * gap);
    m_about->setMaximumHeight(line * aboutMaxLines + 2 * gap);
    aboutSection->layout()->addWidget(counted(l10n.description(), m_aboutCount, aboutSection));
    aboutSection->layout()->addWidget(m_about);
    connect(m_about, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_about->toPlainText();
        // setPlainText() emits textChanged again, so this handler runs a second time inside the
        // call, now with the shortened text, and stores it. The outer run therefore returns
        // without storing anything. The cursor is moved because setPlainText() puts it back at the
        // start.
        if (text.size() > aboutLimit) {
            text.truncate(aboutLimit);
            m_about->setPlainText(text);
            m_about->moveCursor(QTextCursor::End);
            return;
        }
        m_edits.about = text;
        changed();
    });

    m_formLayout->addWidget(nameSection);
    m_formLayout->addWidget(hline(m_form));
    // m_pictures and m_rest are empty slots that rebuildParts() fills. The description field sits
    // between them and is not rebuilt, so it keeps its cursor, selection and undo steps.
    m_pictures = new QWidget(m_form);
    m_formLayout->addWidget(m_pictures);
    m_formLayout->addWidget(aboutSection);
    m_rest = new QWidget(m_form);
    m_formLayout->addWidget(m_rest);
    m_formLayout->addStretch();
    m_columns->addWidget(m_form, 1, Qt::AlignTop);
    m_scroll->setWidget(content);

    // The bar is a child of the page and not of the scrolled content, so it stays in place while
    // the form scrolls; arrange() positions it.
    m_bar = new SaveBar(
        [this] { reset(); },
        [this] { m_ws.tasks().start([this] { return save(); }, QStringLiteral("server settings: save profile")); },
        this);
    m_bar->hide();
    // A change in the store redraws the page against the new stored state, while unsaved edits
    // stay in m_edits.
    connect(&m_ws, &Workspace::changed, this, &OverviewPage::changed);
    // The preview is only repainted when pictures settle; the form is not rebuilt for it.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] {
        if (m_preview)
            m_preview->update();
    });
    // The first call fills both slots and makes the preview, so it comes after everything it
    // touches has been created.
    changed();
}

const GuildView *OverviewPage::view() const
{
    // Asked anew at each use and not kept, because the stored view can change or go away between
    // turns of the event loop. Null means there is no such server in the store.
    return m_ws.servers().guildView(m_guildId);
}

bool OverviewPage::isDirty() const
{
    const GuildView *shown = view();
    return shown && m_edits.dirty(*shown);
}

QString OverviewPage::previewName() const
{
    const GuildView *shown = view();
    const QString trimmed = m_edits.name.trimmed();
    // The preview shows the name that would be in force after saving. "  Tea  " gives "Tea", while
    // a field with only spaces gives the stored name, as a blank name is not saved.
    return trimmed.isEmpty() && shown ? shown->guild.name : trimmed;
}

void OverviewPage::setNewIcon(Fitted picture)
{
    m_edits.icon = PendingIcon{std::move(picture)};
    changed();
}

void OverviewPage::removeIcon()
{
    // A set PendingIcon without a picture means removal, unlike an unset m_edits.icon, which
    // leaves the stored icon alone.
    m_edits.icon = PendingIcon{};
    changed();
}

void OverviewPage::chooseScene(const QString &scene)
{
    // This replaces a picture chosen before, so a pending cover holds either bytes or a scene. The
    // "no cover" tile passes an empty scene.
    m_edits.cover = PendingCover{std::nullopt, scene};
    changed();
}

void OverviewPage::setCoverPicture(QByteArray bytes)
{
    m_edits.cover = PendingCover{std::move(bytes), {}};
    changed();
}

void OverviewPage::chooseEveryoneInvites(bool everyone)
{
    // Kept even when it equals the stored state; invitesChanged() does the comparing, so clicking
    // back and forth does not leave the page dirty.
    m_edits.everyoneInvites = everyone;
    changed();
}

// The one place that brings the widgets in line with m_edits, the stored guild, m_saving and
// m_error. Code that alters one of these calls it afterwards, and calling it again without a
// change does no harm beyond the rebuilding.
void OverviewPage::changed()
{
    const GuildView *shown = view();
    if (!shown)
        return;   // the dialog closes itself
    const Guild &guild = shown->guild;
    m_nameCount->setText(counter(m_edits.name, nameLimit));
    m_aboutCount->setText(counter(m_edits.about, aboutLimit));
    changedLook(m_name, m_edits.nameChanged(guild));
    m_about->setProperty("changed", m_edits.aboutChanged(guild));
    rebuildParts();
    m_bar->setBusy(m_saving);
    m_bar->setError(m_error);
    // An error keeps the bar up even when nothing differs any more, so the message can still be
    // read.
    m_bar->setVisible(m_edits.dirty(*shown) || m_error.has_value());
    // Comes after setVisible(), because arrange() places the bar only when it is not hidden.
    arrange();
}

// Makes the parts that depend on the edits or the store anew instead of updating them one by one.
// It reads the view without a null check, so callers must make sure there is one, as changed()
// does.
void OverviewPage::rebuildParts()
{
    const GuildView *shown = view();
    const auto refill = [](QWidget *slot, const QList<QWidget *> &parts) {
        // A widget can have only one layout, so the old one must go before the new one is made.
        // Deleting a layout leaves its widgets alive as children of the slot, and the loop below
        // removes those.
        delete slot->layout();
        for (QWidget *old : slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            old->hide();
            // A rebuild often starts in the click handler of one of these very widgets, as when a
            // cover tile calls chooseScene(). Deleting it at once would destroy the button while
            // it is still emitting, so deletion waits for the event loop and hiding takes it out
            // of sight until then.
            old->deleteLater();
        }
        auto *column = new QVBoxLayout(slot);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (QWidget *part : parts) {
            part->setParent(slot);
            column->addWidget(part);
            part->show();   // at once, not after the next turn of the event loop
        }
    };
    // The lines take the page as parent to read its palette; refill() then moves them into the
    // slot.
    refill(m_pictures, {makeIconSection(), hline(this), makeCoverSection(), hline(this)});
    const bool owner = shown->isOwner(m_ws.account().me().id);
    QList<QWidget *> rest;
    // Without a role that every member holds there is nothing the invite choice could be saved to,
    // so the section is left out.
    if (OverviewEdits::everyone(*shown)) {
        rest << hline(this) << makeInviteSection(*shown);
    }
    if (owner)
        rest << makeDeleteBox();
    refill(m_rest, rest);
    // Null on the first run. Later the old preview may still be repainting or handling events, so
    // it too is deleted late.
    if (m_preview) {
        m_columns->removeWidget(m_preview);
        m_preview->hide();
        m_preview->deleteLater();
    }
    m_preview = makePreview();
    m_columns->addWidget(m_preview, 0, Qt::AlignTop);
    m_preview->show();
}

QWidget *OverviewPage::makeIconSection()
{
    const L10n &l10n = L10n::of();
    const Guild &guild = view()->guild;
    auto *part = section(nullptr);
    part->layout()->addWidget(settingsLabel(l10n.serverIcon(), settings_metrics::heading, &TarvolinPalette::text, part));
    auto *row = new QWidget(part);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowGap * 2);
    AvatarLook look{.name = guild.name, .size = qreal(iconPicker), .roundedSquare = true};
    // A newly picked picture goes first, then the stored icon if no icon edit is pending. With a
    // removal pending neither applies, and the look is left with the name alone.
    if (m_edits.icon && m_edits.icon->picture)
        look.preview = m_edits.icon->picture;
    else if (!m_edits.icon && guild.iconUrl)
        look.picture = *guild.iconUrl;
    auto *picker = new IconPicker(look, row);
    picker->setAccessibleName(l10n.change());
    picker->setToolTip(plainToolTip(l10n.change()));
    connect(picker, &QPushButton::clicked, this,
            [this] { m_ws.tasks().start([this] { return pickIcon(); }, QStringLiteral("server settings: pick icon")); });
    line->addWidget(new NewMark(m_edits.icon.has_value(), L10n::of().newFeminine(), picker, row), 0, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    side->setSpacing(gap);
    side->addWidget(settingsLabel(l10n.serverIconHint(), settings_metrics::note, &TarvolinPalette::textMuted, row));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(gap);
    auto *upload = new QPushButton(l10n.upload(), row);
    setLook(upload, looks::outlined);
    connect(upload, &QPushButton::clicked, this,
            [this] { m_ws.tasks().start([this] { return pickIcon(); }, QStringLiteral("server settings: pick icon")); });
    buttons->addWidget(upload);
    // There must be something to remove: the stored icon while no edit is pending, or a picked
    // picture. After a click the edit is a pending removal, both halves are false and the button
    // is gone.
    const bool removable = (guild.iconUrl && !m_edits.icon) || (m_edits.icon && m_edits.icon->picture);
    if (removable) {
        auto *remove = new QPushButton(l10n.remove(), row);
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, &OverviewPage::removeIcon);
        buttons->addWidget(remove);
    }
    buttons->addStretch();
    side->addLayout(buttons);
    side->addStretch();
    line->addLayout(side, 1);
    part->layout()->addWidget(row);
    return part;
}

QWidget *OverviewPage::makeCoverSection()
{
    const L10n &l10n = L10n::of();
    const Guild &guild = view()->guild;
    auto *part = section(nullptr);
    part->layout()->addWidget(settingsLabel(l10n.cover(), settings_metrics::heading, &TarvolinPalette::text, part));
    part->layout()->addWidget(settingsLabel(l10n.coverHint(), settings_metrics::note, &TarvolinPalette::textMuted, part));
    // What is shown now: an uploaded picture, else the chosen scene.
    QPixmap current;
    std::optional<QString> scene;
    // At most one of current and scene is filled. A pending cover hides the stored one completely,
    // and on either side an uploaded picture comes before a scene.
    if (!m_edits.cover) {
        if (guild.coverUrl && !guild.coverUrl->isEmpty())
            current = PictureCache::of().picture(*guild.coverUrl, QSize(480, 270));
        else
            scene = guild.coverScene;
    } else if (m_edits.cover->bytes) {
        current.loadFromData(*m_edits.cover->bytes);
    } else {
        scene = m_edits.cover->scene;
    }
    // Tested on the source and not on the pixmap, which can be null although there is an uploaded
    // cover, for example when its bytes cannot be decoded.
    const bool hasUpload = (!m_edits.cover && guild.coverUrl && !guild.coverUrl->isEmpty())
                           || (m_edits.cover && m_edits.cover->bytes);
    auto *grid = new QWidget(part);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(tileGap);
    QList<CoverTile *> tiles;
    // The "no cover" tile is also selected for a scene name outside coverScenes(), such as the
    // empty one, so that some tile is marked in that case too.
    const bool noCover = !hasUpload && (!scene || !coverScenes().contains(*scene));
    auto *none = new CoverTile(l10n.noCover(), {}, noCover, grid);
    connect(none, &QAbstractButton::clicked, this, [this] { chooseScene(QString()); });
    tiles << none;
    // The uploaded picture has a tile only while it is the cover, so that tile is selected from
    // the start and needs no click handler.
    if (hasUpload)
        tiles << new CoverTile(current.isNull() ? l10n.noCover() : l10n.uploadedCover(), current, true, grid);
    for (const QString &name : coverScenes()) {
        // An unset scene equals no name, so at most one scene tile is selected.
        auto *tile = new CoverTile(coverSceneName(name), scenePicture(name), !hasUpload && scene == name, grid);
        connect(tile, &QAbstractButton::clicked, this, [this, name] { chooseScene(name); });
        tiles << tile;
    }
    auto *own = new CoverTile(l10n.ownCoverTile(), {}, false, grid);
    own->setIcon(TarvolinIcon::icon(QStringLiteral("image"), TarvolinTheme::paletteOf(this).textSecondary));
    connect(own, &QAbstractButton::clicked, this,
            [this] { m_ws.tasks().start([this] { return pickCover(); }, QStringLiteral("server settings: pick cover")); });
    tiles << own;
    // Tiles fill the grid row by row. With an upload there are 1 + 1 + 6 + 1 = 9 tiles; in four
    // columns the last one, index 8, lands in row 2, column 0, and in three columns in row 2,
    // column 2.
    for (int i = 0; i < tiles.size(); ++i)
        cells->addWidget(tiles[i], i / m_coverColumns, i % m_coverColumns);
    for (int column = 0; column < m_coverColumns; ++column)
        cells->setColumnStretch(column, 1);
    part->layout()->addWidget(grid);
    part->layout()->addWidget(settingsLabel(l10n.ownCoverHint(), settings_metrics::note, &TarvolinPalette::textMuted, part));
    return part;
}

QWidget *OverviewPage::makeInviteSection(const GuildView &shown)
{
    const L10n &l10n = L10n::of();
    auto *part = section(nullptr);
    part->layout()->setSpacing(smallGap);
    part->layout()->addWidget(settingsLabel(l10n.whoCanInvite(), settings_metrics::heading, &TarvolinPalette::text, part));
    const bool everyone = m_edits.everyoneMayInvite(shown);
    // The choice is saved as a change to a role, so it needs the right to manage roles. Without it
    // the cards still show the present state but cannot be clicked, and a note gives the reason.
    const bool may = shown.can(Permission::ManageRoles);
    auto *all = new ChoiceCard(l10n.everyMember(), l10n.anyMemberCanInvite(), everyone, part);
    auto *chosen = new ChoiceCard(l10n.chosenRolesOnly(), l10n.inviteRightHolders(), !everyone, part);
    all->setEnabled(may);
    chosen->setEnabled(may);
    connect(all, &QAbstractButton::clicked, this, [this] { chooseEveryoneInvites(true); });
    connect(chosen, &QAbstractButton::clicked, this, [this] { chooseEveryoneInvites(false); });
    part->layout()->addWidget(all);
    part->layout()->addWidget(chosen);
    if (!may)
        part->layout()->addWidget(
            settingsLabel(l10n.inviteChoiceNeedsRoles(), settings_metrics::note, &TarvolinPalette::textMuted, part));
    return part;
}

QWidget *OverviewPage::makeDeleteBox()
{
    const L10n &l10n = L10n::of();
    // The outer widget holds the space above the box; a margin on the box itself would lie inside
    // its painted frame.
    auto *holder = new QWidget;
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, sectionPadding, 0, 0);
    auto *box = new DangerBox(holder);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(sectionInner, sectionInner, sectionInner, sectionInner);
    auto *texts = new QVBoxLayout;
    texts->addWidget(settingsLabel(l10n.deleteServer(), strong, &TarvolinPalette::text, box));
    auto *note = settingsLabel(l10n.deleteServerNote(), settings_metrics::note, &TarvolinPalette::textMuted, box);
    note->setMaximumWidth(dangerTextMax);
    texts->addWidget(note);
    line->addLayout(texts, 1);
    auto *remove = new QPushButton(l10n.deleteServer(), box);
    TarvolinIcon::setLeadingIcon(remove, TarvolinIcon::icon(QStringLiteral("trash"), TarvolinTheme::paletteOf(this).danger));
    setLook(remove, looks::borderedDanger);
    connect(remove, &QPushButton::clicked, this,
            [this] { m_ws.tasks().start([this] { return deleteServer(); }, QStringLiteral("server settings: delete server")); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    outer->addWidget(box);
    return holder;
}

QWidget *OverviewPage::makePreview()
{
    const L10n &l10n = L10n::of();
    const Guild &guild = view()->guild;
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("invitePreview"));
    // Beside the form the preview has a fixed width, and below it only an upper bound.
    // m_sideBySide is read at creation, which is why resizeEvent() has the preview made again when
    // the arrangement switches.
    if (m_sideBySide)
        column->setFixedWidth(previewWidth);
    else
        column->setMaximumWidth(previewNarrowMax);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, m_sideBySide ? previewDrop : 0, 0, 0);
    rows->setSpacing(rowGap);
    auto *title = new ThemedLabel(l10n.invitePreviewTitle().toUpper(), previewTitle, &TarvolinPalette::textMuted, column);
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, previewTitleSpacing);
    title->setFont(spaced);
    rows->addWidget(title);
    const GuildView *shown = view();
    ServerCardLook look{.name = previewName(), .about = m_edits.about, .members = shown->memberCount,
                        .inVoice = shown->voiceStates.size(), .framed = true};
    // The same order as in makeIconSection(), so that the preview and the picker agree: picked
    // picture, stored icon, or none for a pending removal.
    if (m_edits.icon && m_edits.icon->picture)
        look.iconPreview = m_edits.icon->picture;
    else if (!m_edits.icon && guild.iconUrl)
        look.iconUrl = *guild.iconUrl;
    if (m_edits.cover && m_edits.cover->bytes)
        look.coverPreview.loadFromData(*m_edits.cover->bytes);
    else if (m_edits.cover)
        look.cover = serverCover(std::nullopt, m_edits.cover->scene);
    else
        look.cover = serverCover(guild.coverUrl, guild.coverScene);
    // Without a member list look.online is not set, which differs from setting it to zero.
    if (const QList<Member> *members = m_ws.servers().membersOf(m_guildId)) {
        qint64 online = 0;
        for (const Member &member : *members) {
            if (m_ws.people().statusOf(member.accountId.text()) == PresenceStatus::Offline)
                continue;
            ++online;
            // Members without an avatar still count as online; only the row of faces skips them,
            // and it stops growing at facesShown while the counting goes on.
            if (member.avatarUrl && look.faces.size() < server_card_metrics::facesShown)
                look.faces << *member.avatarUrl;
        }
        look.online = online;
    }
    auto *join = new QPushButton(l10n.join());
    setLook(join, looks::filled);
    join->setMinimumHeight(server_card_metrics::mainButtonHeight);
    // The button belongs to the picture of the card: it takes neither focus nor clicks and has no
    // handler.
    join->setFocusPolicy(Qt::NoFocus);
    join->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *card = new ServerCard(std::move(look), {.action = join}, column);
    rows->addWidget(card);
    return column;
}

QCoro::Task<> OverviewPage::pickIcon()
{
    // The page can be destroyed while the picker is open. The guarded pointer is then null, and no
    // member may be touched after the await. An empty result leaves the edits as they were.
    QPointer self(this);
    std::optional<Fitted> picked = co_await pickFitted(this, FitKind::ServerIcon);
    if (self && picked)
        setNewIcon(std::move(*picked));
}

QCoro::Task<> OverviewPage::pickCover()
{
    QPointer self(this);
    std::optional<QByteArray> bytes = co_await pickImage(this);
    if (self && bytes)
        setCoverPicture(std::move(*bytes));
}

// Sends the icon, the cover, the texts and the invite right one after the other, each only if it
// was changed. The first failure ends the sequence. After every await the page may be gone, so
// self is checked before any member is used again.
QCoro::Task<> OverviewPage::save()
{
    const GuildView *shown = view();
    // A second start while one save is running ends here, so requests are not sent twice.
    if (m_saving || !shown)
        co_return;
    QPointer self(this);
    // These locals live in the coroutine's frame and stay valid across the awaits, even when the
    // page does not.
    Workspace &ws = m_ws;
    const QString guildId = m_guildId;
    const QString name = m_edits.name.trimmed();
    const QString about = m_edits.about.trimmed();
    m_saving = true;
    m_error.reset();
    // Shows the bar as busy and takes away the error of the previous attempt before the first
    // request goes out.
    changed();
    std::exception_ptr failure;
    try {
        if (const std::optional<PendingIcon> icon = m_edits.icon) {
            std::optional<QByteArray> bytes;
            std::optional<Crop> crop;
            if (icon->picture) {
                bytes = icon->picture->bytes;
                crop = icon->picture->crop;
            }
            co_await ws.admin().setGuildPicture(guildId, PictureKind::Icon, bytes, crop);
            if (!self)
                co_return;
            // Dropped as soon as its own request has succeeded. If a later step fails, the next
            // attempt does not send the icon again; the cover below is handled the same way.
            m_edits.icon.reset();
        }
        if (const std::optional<PendingCover> cover = m_edits.cover) {
            // Arguments are built before the await: a temporary inside it is destroyed twice.
            if (cover->bytes) {
                const std::optional<QByteArray> bytes = cover->bytes;
                co_await ws.admin().setGuildPicture(guildId, PictureKind::Cover, bytes);
            } else {
                const GuildChanges scene{.coverScene = cover->scene};
                co_await ws.admin().updateGuild(guildId, scene);
            }
            if (!self)
                co_return;
            m_edits.cover.reset();
        }
        // The view is fetched again because the earlier awaits gave the store time to change. Only
        // fields that differ are set: with the stored name "Tea", an edit to " Tea House " and the
        // description untouched, changes holds just the name "Tea House".
        if (const GuildView *now = view(); now && (m_edits.nameChanged(now->guild) || m_edits.aboutChanged(now->guild))) {
            GuildChanges changes;
            if (m_edits.nameChanged(now->guild))
                changes.name = name;
            if (m_edits.aboutChanged(now->guild))
                changes.about = about;
            co_await ws.admin().updateGuild(guildId, changes);
            if (!self)
                co_return;
        }
        if (const GuildView *now = view(); now && m_edits.invitesChanged(*now)) {
            // The pointer is not null here, since invitesChanged() is true only when the role
            // exists. The role is copied because the request suspends, and a pointer into the view
            // might not outlast that.
            const Role everyone = *OverviewEdits::everyone(*now);
            // saveRole() takes the name, all rights and the colour together, so the present values
            // are passed along and only "invite" is added or taken out.
            QSet<QString> rights = everyone.permissions;
            if (*m_edits.everyoneInvites)
                rights.insert(QStringLiteral("invite"));
            else
                rights.remove(QStringLiteral("invite"));
            co_await ws.admin().saveRole(guildId, everyone.id, everyone.name, rights, everyone.color);
            if (!self)
                co_return;
            m_edits.everyoneInvites.reset();
        }
    } catch (...) {
        // The exception is kept for later because handling it needs the page, and whether that
        // still exists is checked only after the block.
        failure = std::current_exception();
    }
    // This check is needed besides the ones above: a request that throws jumps past the check that
    // follows it.
    if (!self)
        co_return;
    m_saving = false;
    // The edits not yet sent stay in m_edits, so the fields keep their contents and the user can
    // try again.
    if (failure) {
        m_error = explain(L10n::of(), failure);
        changed();
        co_return;
    }
    reset();
    toast(this, L10n::of().saved());
}

// Serves both the save bar's first action and the end of a successful save, so it drops all
// pending edits together with the error.
void OverviewPage::reset()
{
    const GuildView *shown = view();
    if (!shown)
        return;
    m_edits = OverviewEdits::of(shown->guild);
    m_error.reset();
    // The fields take the stored texts; their signals bring the edits back to the same values.
    const QSignalBlocker nameQuiet(m_name);
    // While the signals are blocked, filling the fields does not run their handlers. m_edits keeps
    // what was just read from the store, and changed() runs once at the end instead of once per
    // field.
    const QSignalBlocker aboutQuiet(m_about);
    m_name->setText(m_edits.name);
    m_about->setPlainText(m_edits.about);
    changed();
}

QCoro::Task<> OverviewPage::deleteServer()
{
    const GuildView *shown = view();
    if (!shown)
        co_return;
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const QString guildId = m_guildId;
    Workspace &ws = m_ws;
    const QString title = l10n.deleteServer();
    // The texts are finished before the question is asked, because shown may no longer be valid
    // once the await returns.
    const QString body = l10n.deleteServerBody(shown->guild.name);
    const bool sure = co_await confirm(this, title, body, title);
    // Nothing is deleted without a yes, nor when the page has gone away while the question was
    // open.
    if (!self || !sure)
        co_return;
    co_await attempt(this, ws.admin().deleteGuild(guildId));
}

void OverviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool sideBySide = width() >= sideBySideFrom;
    // The form's width is worked out from the page's own width, since the layout has not yet given
    // the form its new size at this point.
    const int formWidth = std::min(formMaxWidth, width() - 2 * overviewInsetX);
    const int columns = formWidth >= tilesWideFrom ? 4 : 3;
    // Rebuilding on each step of a resize would be wasteful, so it happens only when the
    // arrangement or the number of columns switches. Both values are stored first, as changed()
    // builds the tiles and the preview from them.
    if (sideBySide != m_sideBySide || columns != m_coverColumns) {
        m_sideBySide = sideBySide;
        m_coverColumns = columns;
        m_columns->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_columns->setSpacing(sideBySide ? columnsGap : stackGap);
        changed();
    }
    // Needed for every resize, also when changed() was not called or returned early for want of a
    // stored guild.
    arrange();
}

void OverviewPage::arrange()
{
    m_scroll->setGeometry(rect());
    // isHidden() asks about the bar alone. isVisible() would also be false while the page itself
    // is not on screen yet, and the bar would then miss its placement.
    if (!m_bar->isHidden()) {
        m_bar->place(SaveBar::placeIn(rect(), m_bar->sizeHint().height()));
        m_bar->raise();
    }
}

} // namespace tarvolin
