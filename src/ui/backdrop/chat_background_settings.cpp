/*
 * Lets the user choose a chat backdrop from tiles, with a preview and controls for blur and
 * dimming. Tiles, checkbox, slider and reset button hand preset and value changes to the pending
 * edits, which get a saver writing to the preferences; the own picture takes a separate,
 * asynchronous path. The controls and the selection border read the pending value, whereas the
 * preview draws what is stored. Each change ends in a refresh that sets visibility first and then
 * places the children by hand, since no layout manages them.
 */
#include "ui/backdrop/chat_background_settings.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/backdrop/backdrop_layer.h"
#include "ui/backdrop/backdrop_presets.h"
#include "ui/common/avatar.h"
#include "ui/common/pending_edits.h"
#include "ui/common/pick_image.h"
#include "ui/common/picture_cache.h"
#include "ui/common/theme_change.h"
#include "ui/common/toast.h"
#include "ui/common/safe_picture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace tarvolin {

namespace {

constexpr int kGap = 8;
constexpr int kPreviewHeight = 168;
constexpr int kRadius = 7;
constexpr int kPreviewInset = 12;
constexpr int kLineAvatar = 24;
// Half the repetition used in the chat, so that a small tile shows more of the pattern.
constexpr int kTileTile = 144;
// From this width on there are four tiles per line, below it three.
constexpr int kWideFrom = 420;
constexpr int kOwnTileWidth = 320;
constexpr qreal kOwnCardAlpha = 0.72;
// The slider counts tenths from 0 to 9, so the strongest dimming it offers is 90 %.
constexpr int kDimSteps = 9;
constexpr QRgb kFirstAuthor = 0xFFE8845A;
constexpr tokens::TextStyle kHeading = tokens::bodyMedium.withWeight(tokens::semiBold);
constexpr tokens::TextStyle kMuted = tokens::bodySmall;
constexpr tokens::TextStyle kTileLabel = tokens::labelMedium.withWeight(tokens::semiBold);
constexpr tokens::TextStyle kLine = tokens::bodySmall;
// The choice value that stands for the own picture; it must not coincide with a preset key.
const QString kOwn = QStringLiteral("own");

QString percent(double dim)
{
    // Rounded rather than cut, because a product such as 0.29 * 100 can fall just below the whole
    // number.
    return QString::number(std::lround(dim * 100)) + u'%';
}

// Starts a rounded card `inset` inside `area`: antialiased, clipped to its corners (the caller
// restores the painter to draw the border outside the clip) and filled.
QRectF openCard(QPainter &painter, const QRect &area, qreal inset, const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(area).adjusted(inset, inset, -inset, -inset);
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    // Saved before the clip is set, so that the caller's restore() removes it again; each call
    // needs exactly one.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(box, fill);
    return box;
}

} // namespace

// One choice: its content drawn in the box, the label, a border when selected.
class ChatBackgroundSettings::Tile : public QWidget
{
public:
    enum class Kind { None, Preset, Own };

    Tile(ChatBackgroundSettings &section, Kind kind, QString key, QWidget *parent)
        : QWidget(parent), m_section(section), m_kind(kind), m_key(std::move(key))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label());
    }

    QString label() const
    {
        switch (m_kind) {
        case Kind::None:
            return L10n::of().none();
        case Kind::Preset:
            return presetName(L10n::of(), m_key);
        case Kind::Own:
            return L10n::of().yourPicture();
        }
        return {};
    }

    // Goes by the pending choice, so the border moves as soon as a tile is activated. The own tile
    // also needs a stored picture, otherwise no tile is marked for that choice.
    bool isSelected() const
    {
        const QString shown = m_section.shownChoice();
        switch (m_kind) {
        case Kind::None:
            return shown.isEmpty();
        case Kind::Preset:
            return shown == m_key;
        case Kind::Own:
            return shown == kOwn && m_section.m_preferences.ownBackground().has_value();
        }
        return false;
    }

protected:
    // Draws content inside the clip, then lifts the clip and strokes the border, so that the outer
    // half of the line is not cut away.
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        const bool dark = TarvolinTheme::brightnessOf(this) == Brightness::Dark;
        QPainter painter(this);
        const QRectF box = openCard(painter, rect(), 1, palette.surface);
        QFont font = TarvolinTheme::font(kTileLabel);
        painter.setFont(font);
        painter.setPen(palette.text);
        switch (m_kind) {
        case Kind::None:
            painter.drawText(box, Qt::AlignCenter, label());
            break;
        case Kind::Preset:
            // Drawn through the same layer as the chat, with the stored dimming rather than the
            // one still pending.
            BackdropLayer{.preset = m_key, .dim = m_section.m_preferences.chatDim(), .tile = kTileTile}
                .paint(&painter, box, palette, dark);
            painter.drawText(box.adjusted(8, 0, -8, -6), Qt::AlignLeft | Qt::AlignBottom, label());
            break;
        case Kind::Own: {
            if (const std::optional<QByteArray> &bytes = m_section.m_preferences.ownBackground()) {
                // Decodes only when the stored array is another object, as repaints are frequent.
                // A failed decode leaves a null image, which is not retried for the same bytes.
                if (m_pictureOf.constData() != bytes->constData()) {
                    m_pictureOf = *bytes;
                    const std::optional<DecodedPicture> decoded = decodePicture(*bytes, kOwnTileWidth);
                    m_picture = decoded ? decoded->image : QImage();
                }
                if (!m_picture.isNull()) {
                    // Scaled to cover the box and centred: 320 × 160 in a 100 × 90 box becomes 180
                    // × 90, and the clip cuts 40 from either side.
                    const QSizeF size = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
                    painter.drawImage(QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size), m_picture);
                }
                // A veil of the surface colour keeps icon and label readable over any picture.
                painter.fillRect(box, withAlpha(palette.surface, kOwnCardAlpha));
            }
            const QPixmap icon = TarvolinIcon::pixmap(QStringLiteral("image"), 20, palette.text, devicePixelRatioF());
            // The icon ends at the middle of the box, and the label starts 4 pixels below it.
            const QRectF iconBox(box.center().x() - 10, box.center().y() - 20, 20, 20);
            painter.drawPixmap(iconBox, icon, QRectF(icon.rect()));
            painter.drawText(box.adjusted(4, iconBox.bottom() - box.top() + 4, -4, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QFontMetrics(font).elidedText(label(), Qt::ElideRight, int(box.width()) - 8));
            break;
        }
        }
        painter.restore();
        const bool selected = isSelected();
        painter.setPen(QPen(selected ? palette.accent : palette.border, selected ? tokens::thickLine : tokens::thinLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    // A release outside the tile does nothing, so a press can be called off by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            activate();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            activate();
        else
            QWidget::keyPressEvent(event);
    }

private:
    // The own tile starts a task because picking a file has to be awaited; the others choose at
    // once, with an empty string for no backdrop.
    void activate()
    {
        if (m_kind == Kind::Own)
            m_section.m_tasks.start([&] { return m_section.pickOwn(); },
                                    QStringLiteral("backdrop: pick"));
        else
            m_section.choose(m_kind == Kind::None ? QString() : m_key);
    }

    ChatBackgroundSettings &m_section;
    Kind m_kind;
    // Empty for the tiles that are not presets.
    QString m_key;
    // Holding the array keeps its buffer alive, so a later picture cannot turn up at the same
    // address and be taken for this one.
    QByteArray m_pictureOf;
    QImage m_picture;
};

// The stored backdrop with two sample messages over it.
class ChatBackgroundSettings::Preview : public QWidget
{
public:
    Preview(Preferences &preferences, QWidget *parent) : QWidget(parent), m_preferences(preferences)
    {
        setFixedHeight(kPreviewHeight);
        // Repaints when the preferences change; a choice that is only pending does not show here.
        connect(&preferences, &Preferences::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        const bool dark = TarvolinTheme::brightnessOf(this) == Brightness::Dark;
        QPainter painter(this);
        const QRectF box = openCard(painter, rect(), 0.5, palette.surface);
        // Without a layer the plain surface from openCard() remains.
        if (const std::optional<BackdropLayer> layer = BackdropLayer::of(m_preferences))
            layer->paint(&painter, box, palette, dark);
        const struct {
            const char16_t *name;
            QColor colour;
            QString text;
        } lines[] = {
            {u"Lena", QColor::fromRgba(kFirstAuthor), L10n::of().whatAreWePlayingTonight()},
            {u"Max", palette.text, L10n::of().hopIntoVoiceWereGathering()},
        };
        const QFont nameFont = TarvolinTheme::font({13, 1.3846, 600});
        const QFont textFont = TarvolinTheme::font(kLine);
        // Counts up from the bottom for two lines: in a box ending at 167.5 the first starts at
        // 167.5 - 12 - 48 - 8 = 99.5, and the second ends at 155.5, the inset above the edge.
        qreal y = box.bottom() - kPreviewInset - 2 * kLineAvatar - kGap;
        for (const auto &line : lines) {
            const QString name = QString::fromUtf16(line.name);
            Avatar::paint(&painter, QPointF(box.left() + kPreviewInset, y),
                          AvatarLook{.name = name, .size = kLineAvatar}, palette, PictureCache::of());
            const qreal x = box.left() + kPreviewInset + kLineAvatar + kGap;
            painter.setFont(nameFont);
            painter.setPen(line.colour);
            const QRectF row(x, y, box.right() - kPreviewInset - x, kLineAvatar);
            painter.drawText(row, Qt::AlignVCenter | Qt::AlignLeft, name);
            // The trailing space makes the gap between name and message; the message is shortened
            // to what is left of the row.
            const qreal nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name + u' ');
            painter.setFont(textFont);
            painter.setPen(palette.text);
            const QRectF text = row.adjusted(nameWidth, 0, 0, 0);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(textFont).elidedText(line.text, Qt::ElideRight, text.width()));
            y += kLineAvatar + kGap;
        }
        painter.restore();
        painter.setPen(QPen(palette.border, tokens::thinLine));
        painter.drawRoundedRect(box, kRadius, kRadius);
    }

private:
    Preferences &m_preferences;
};

// The children must exist before refresh() runs, as it reads and places them all.
ChatBackgroundSettings::ChatBackgroundSettings(Preferences &preferences, QWidget *parent)
    : QWidget(parent), m_preferences(preferences)
{
    m_title = new QLabel(L10n::of().chatBackground(), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TarvolinTheme::font(kHeading));
    m_subtitle = new QLabel(L10n::of().onlyYouSeeItOn(), this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(TarvolinTheme::font(kMuted));
    m_preview = new Preview(preferences, this);
    // The order fixes the tile indices: 0 for none, 1 to 6 for the presets, 7 for the own picture.
    m_tiles << new Tile(*this, Tile::Kind::None, {}, this);
    for (const QString &key : chatBackgroundSets())
        m_tiles << new Tile(*this, Tile::Kind::Preset, key, this);
    m_tiles << new Tile(*this, Tile::Kind::Own, {}, this);
    m_blur = new QCheckBox(L10n::of().blur(), this);
    m_dimLabel = new QLabel(L10n::of().backgroundTransparency(), this);
    m_dimLabel->setTextFormat(Qt::PlainText);
    m_dimValue = new QLabel(this);
    m_dimValue->setTextFormat(Qt::PlainText);
    m_dimValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_dim = new QSlider(Qt::Horizontal, this);
    m_dim->setRange(0, kDimSteps);
    m_dim->setPageStep(1);
    m_reset = new QPushButton(L10n::of().reset(), this);

    // Uses clicked, which setChecked() in refresh() does not emit, so following the settings never
    // counts as an edit.
    connect(m_blur, &QCheckBox::clicked, this, [this](bool on) {
        change<bool>(QStringLiteral("chatBlur"), on, m_preferences.chatBlur(),
                     [this](bool value) { m_preferences.setChatBlur(value); });
    });
    connect(m_dim, &QSlider::valueChanged, this, [this](int step) {
        // Step 4 stands for 0.4.
        const double dim = step / 10.0;
        if (std::lround(shownDim() * 10) == step)
            return;   // the slider following the value, not the user
        change<double>(QStringLiteral("chatDim"), dim, m_preferences.chatDim(),
                       [this](double value) { m_preferences.setChatDim(value); });
    });
    // Reset clears the choice only; blur and dimming keep their values for the next backdrop.
    connect(m_reset, &QPushButton::clicked, this, [this] { choose(QString()); });
    connect(&preferences, &Preferences::changed, this, &ChatBackgroundSettings::refresh);
    // Neither a theme change nor a settings change announces the initial state, so both are
    // applied once here.
    colour();
    refresh();
}

// The key has to be the same string choose() uses, or the pending choice would not be found; the
// same holds for blur and dimming below.
QString ChatBackgroundSettings::shownChoice() const
{
    return PendingEdits::shown<QString>(this, QStringLiteral("chatBackground"), m_preferences.chatBackground());
}

bool ChatBackgroundSettings::shownBlur() const
{
    return PendingEdits::shown<bool>(this, QStringLiteral("chatBlur"), m_preferences.chatBlur());
}

double ChatBackgroundSettings::shownDim() const
{
    return PendingEdits::shown<double>(this, QStringLiteral("chatDim"), m_preferences.chatDim());
}

bool ChatBackgroundSettings::isTileSelected(int index) const
{
    // The cast relies on m_tiles holding nothing but tiles, as filled in the constructor.
    return static_cast<const Tile *>(m_tiles.at(index))->isSelected();
}

// Takes a preset key or an empty string; the own picture is set through pickOwn() instead.
void ChatBackgroundSettings::choose(const QString &choice)
{
    change<QString>(QStringLiteral("chatBackground"), choice, m_preferences.chatBackground(),
                    [this](const QString &value) { m_preferences.setChatBackground(value); });
}

namespace {

// Preferences store synchronously; the pending edits expect a saver that may wait.
template<typename T>
QCoro::Task<> storeValue(std::function<void(T)> store, T value)
{
    store(std::move(value));
    // Makes this a coroutine, so that the synchronous store can be handed over as a task.
    co_return;
}

} // namespace

template<typename T>
void ChatBackgroundSettings::change(const QString &key, const T &value, const T &stored,
                                    std::function<void(T)> store)
{
    // The saver captures the store function by value, since it may run after this call has
    // returned.
    PendingEdits::change<T>(this, key, value, [store](T pending) { return storeValue(store, std::move(pending)); },
                            stored);
    // Shows the pending value at once, without waiting for the preferences to signal.
    refresh();
}

// Awaits the file chooser, then the save. The section may be destroyed during either wait, so the
// guarded pointer is checked after each before the widget is used again.
QCoro::Task<> ChatBackgroundSettings::pickOwn()
{
    QPointer self(this);
    const std::optional<QByteArray> bytes = co_await pickImage(this);
    // A cancelled choice ends quietly, without a message.
    if (!self || !bytes)
        co_return;
    // A picture of exactly the limit is still accepted.
    if (bytes->size() > kImageLimitBytes) {
        toast(this, L10n::of().aPicturePNGJPEGGIF());
        co_return;
    }
    bool failed = false;
    try {
        co_await m_preferences.setOwnBackground(*bytes);
    } catch (...) {
        // Only noted here; the message follows once it is known that the section still exists.
        failed = true;
    }
    if (self && failed)
        toast(this, L10n::of().couldntSaveThePictureTry());
}

// Brings the controls in line with the pending or stored values. Visibility has to be settled
// before place(), which gives space only to rows that are not hidden.
void ChatBackgroundSettings::refresh()
{
    const QString shown = shownChoice();
    // Blur applies to a picture only, so its checkbox needs both the choice and the stored bytes.
    const bool own = shown == kOwn && m_preferences.ownBackground().has_value();
    m_blur->setVisible(own);
    m_blur->setChecked(shownBlur());
    // Dimming and reset are offered for any backdrop and vanish when none is chosen.
    const bool chosen = !shown.isEmpty();
    for (QWidget *widget : {static_cast<QWidget *>(m_dimLabel), static_cast<QWidget *>(m_dimValue),
                            static_cast<QWidget *>(m_dim), static_cast<QWidget *>(m_reset)})
        widget->setVisible(chosen);
    const double dim = shownDim();
    m_dimValue->setText(percent(dim));
    {
        // Keeps setValue() from emitting valueChanged, which would otherwise come back as an edit.
        const QSignalBlocker quiet(m_dim);
        // Rounding returns the stored fraction to its step, 0.7 to 7, even if the product is
        // slightly less than whole.
        m_dim->setValue(int(std::lround(dim * 10)));
    }
    m_dim->setAccessibleName(m_dimLabel->text() + u' ' + percent(dim));
    for (QWidget *tile : m_tiles)
        tile->update();
    place();
    // Rows that appear or vanish alter the height needed for the same width, so the parent layout
    // has to ask again.
    updateGeometry();
}

// The same threshold is applied in tileHeight() and heightForWidth(), which take a width of their
// own; all three must agree.
int ChatBackgroundSettings::tilesPerLine() const
{
    return width() >= kWideFrom ? 4 : 3;
}

// Tiles are 16:9 with whole-pixel division. At width 420 a tile is (420 - 24) / 4 = 99 wide and 55
// high; at 419 it is (419 - 16) / 3 = 134 wide and 75 high.
int ChatBackgroundSettings::tileHeight(int width) const
{
    const int perLine = width >= kWideFrom ? 4 : 3;
    const int tile = (width - (perLine - 1) * kGap) / perLine;
    return tile * 9 / 16;
}

// Adds up the same rows and gaps that place() lays out. A change to one needs the same change in
// the other, or the last rows are cut off or leave a gap.
int ChatBackgroundSettings::heightForWidth(int width) const
{
    const int perLine = width >= kWideFrom ? 4 : 3;
    // Rounds up: 8 tiles take 2 lines of four or 3 lines of three.
    const int lines = int((m_tiles.size() + perLine - 1) / perLine);
    int height = m_title->sizeHint().height() + m_subtitle->sizeHint().height() + kGap + kPreviewHeight + 16;
    height += lines * tileHeight(width) + (lines - 1) * kGap;
    // Asks isHidden() rather than isVisible(), which is also false while the section itself has
    // not been shown yet.
    if (!m_blur->isHidden())
        height += 16 + m_blur->sizeHint().height();
    if (!m_dim->isHidden())
        height += (m_blur->isHidden() ? 20 : 8) + m_dimLabel->sizeHint().height() + m_dim->sizeHint().height()
                  + 8 + m_reset->sizeHint().height();
    return height;
}

void ChatBackgroundSettings::place()
{
    const int w = width();
    int y = 0;
    m_title->setGeometry(0, y, w, m_title->sizeHint().height());
    y += m_title->height();
    m_subtitle->setGeometry(0, y, w, m_subtitle->sizeHint().height());
    y += m_subtitle->height() + kGap;
    m_preview->setGeometry(0, y, w, kPreviewHeight);
    y += kPreviewHeight + 16;
    const int perLine = tilesPerLine();
    const int tileWidth = (w - (perLine - 1) * kGap) / perLine;
    const int tileH = tileHeight(w);
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setGeometry((i % perLine) * (tileWidth + kGap), y + (i / perLine) * (tileH + kGap), tileWidth, tileH);
    }
    const int lines = int((m_tiles.size() + perLine - 1) / perLine);
    y += lines * tileH + (lines - 1) * kGap;
    if (!m_blur->isHidden()) {
        y += 16;
        m_blur->setGeometry(0, y, w, m_blur->sizeHint().height());
        y += m_blur->height();
    }
    if (!m_dim->isHidden()) {
        // Directly under the tiles the gap is wider than under the checkbox.
        y += m_blur->isHidden() ? 20 : 8;
        const int line = m_dimLabel->sizeHint().height();
        // The last 60 pixels of the line are reserved for the percentage, aligned to the right.
        m_dimLabel->setGeometry(0, y, w - 60, line);
        m_dimValue->setGeometry(w - 60, y, 60, line);
        y += line;
        m_dim->setGeometry(0, y, w, m_dim->sizeHint().height());
        y += m_dim->height() + 8;
        m_reset->setGeometry(0, y, m_reset->sizeHint().width(), m_reset->sizeHint().height());
    }
}

void ChatBackgroundSettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout does this, so each new size has to place the children again.
    place();
}

void ChatBackgroundSettings::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the two labels need new colours; tiles and preview read the palette whenever they
    // paint.
    if (isThemeChange(event))
        colour();
}

void ChatBackgroundSettings::colour()
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textMuted.name()));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text.name()));
}

} // namespace tarvolin
