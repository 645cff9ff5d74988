/*
 * Draws one shot large with a place counter and, when there are at least two shots, lays arrows
 * over it and a strip of thumbnails below. The gallery works on a snapshot: the list and the shown
 * place are copied from the state when it is built and not changed here. A press only asks the
 * state to move, and the state answers by rebuilding. Pictures come from the shared cache by
 * address and pixel size, and its settled signal brings the repaint. When the large picture has
 * failed, the state is asked to drop that shot.
 */
#include "ui/games/game_gallery.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_cross.h"
#include "ui/games/game_window_state.h"
#include "ui/skeletons/skeleton.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tarvolin {

namespace {

// The gap between the large picture and the strip, and between the slots. heightForWidth and
// slotRect must both count it the same way, or the strip is cut off.
constexpr int kGap = 8;
constexpr qreal kRadius = 10;
constexpr qreal kThumbRadius = 5;
// The picture sits 2 px inside the frame, so 7 outside and 5 inside keep the two corners
// concentric.
constexpr qreal kThumbFrameRadius = 7;
constexpr int kArrowInset = 8;
constexpr int kCounterInset = 12;

// Whole-number division rounds down: 640 gives 360, 121 gives 68. The height hint and the painted
// rectangles share this function, so they round alike.
int ratioHeight(int width)
{
    return width * 9 / 16;
}

// The cache is asked in device pixels: a 640 x 360 place at a ratio of 1.5 asks for 960 x 540. The
// result may be null, and callers then paint a placeholder.
QPixmap pictureAt(const QString &address, QSize size, qreal ratio)
{
    return PictureCache::of().picture(address, (QSizeF(size) * ratio).toSize());
}

// One thumbnail of the strip: the small picture in a frame, in the accent while its shot is shown.
class Thumb : public QAbstractButton
{
public:
    Thumb(QString address, bool selected, QString label, QWidget *parent)
        : QAbstractButton(parent), m_address(std::move(address)), m_selected(selected), m_opacity(selected ? 1.0 : 0.7)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        setCheckable(true);
        // The checked state tells assistive tools which shot is shown, while the painting goes by
        // m_selected.
        setChecked(selected);
        connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &settled) {
            if (settled == m_address)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath frame;
            frame.addRoundedRect(QRectF(rect()), kThumbFrameRadius, kThumbFrameRadius);
            p.fillPath(frame, palette.accent);
        }
        // The inset applies without a frame too, so selected and unselected pictures have the same
        // size and place.
        const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath shape;
        shape.addRoundedRect(inner, kThumbRadius, kThumbRadius);
        p.setClipPath(shape);
        // Set after the frame is filled, so it fades only the picture or its placeholder.
        p.setOpacity(m_opacity);
        const QPixmap picture = pictureAt(m_address, inner.size().toSize(), devicePixelRatioF());
        if (picture.isNull())
            p.fillRect(inner, palette.surfaceRaised);
        else
            p.drawPixmap(inner, picture, picture.rect());
    }

private:
    QString m_address;
    bool m_selected;
    qreal m_opacity;
};

// A 16:9 bone as wide as its place.
class RatioBone : public QWidget
{
public:
    explicit RatioBone(qreal radius) : m_radius(radius)
    {
        // The layout takes the height from the width, so the bone stays 16:9 at any size; the size
        // hint is only a start.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return ratioHeight(width); }
    QSize sizeHint() const override { return {160, 90}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).border);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    qreal m_radius;
};

} // namespace

// Mirrors the built gallery, with a large bone above kStrip equal ones, so the page moves little
// when the shots come. No parent is set here, so the caller must place or own the result.
QWidget *GameGallery::bones()
{
    auto *bones = new QWidget;
    auto *column = new QVBoxLayout(bones);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(new RatioBone(kRadius));
    auto *strip = new QHBoxLayout;
    strip->setSpacing(kGap);
    for (int k = 0; k < kStrip; ++k)
        strip->addWidget(new RatioBone(kThumbFrameRadius), 1);
    column->addLayout(strip);
    auto *skeleton = new Skeleton(bones);
    skeleton->setObjectName(QStringLiteral("galleryBones"));
    return skeleton;
}

// The state is held by reference and must outlive the gallery. With fewer than two shots no arrows
// or thumbnails are made: the arrow pointers stay null and the thumbnail list empty, which
// resizeEvent relies on.
GameGallery::GameGallery(GameWindowState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_shots(state.shots()), m_shown(state.shownShot())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const L10n &l10n = L10n::of();
    const int count = int(m_shots.size());
    // Places count from 0 inside and from 1 for the reader: m_shown 0 of 8 shots is told as 1 of
    // 8.
    if (count > 0)
        setAccessibleName(l10n.shotOf(QString::number(m_shown + 1), QString::number(count)));
    if (count >= 2) {
        m_previous = new GameCross(l10n.previousShot(), QStringLiteral("chevron-left"), this);
        m_next = new GameCross(l10n.nextShot(), QStringLiteral("chevron-right"), this);
        m_previous->setObjectName(QStringLiteral("previousShot"));
        m_next->setObjectName(QStringLiteral("nextShot"));
        // At the ends the arrows ask for -1 or for the count itself; go passes the index on as it
        // is.
        connect(m_previous, &QAbstractButton::clicked, this, [this] { go(m_shown - 1); });
        connect(m_next, &QAbstractButton::clicked, this, [this] { go(m_shown + 1); });
        // Thumbnails stand for the first kStrip shots only. With 8 shots and the seventh shown, no
        // thumbnail is marked, and shots six to eight are reached by the arrows.
        for (int k = 0; k < std::min(count, kStrip); ++k) {
            auto *thumb = new Thumb(m_shots.at(k), k == m_shown,
                                    l10n.shotOf(QString::number(k + 1), QString::number(count)), this);
            thumb->setObjectName(QStringLiteral("shot%1").arg(k + 1));
            connect(thumb, &QAbstractButton::clicked, this, [this, k] { go(k); });
            m_thumbs.append(thumb);
        }
    }
    connect(&PictureCache::of(), &PictureCache::settled, this, &GameGallery::lookForFailure);
}

void GameGallery::go(int index)
{
    // With the count of this build: the state rebuilds the gallery at once.
    m_state.goToShot(index, int(m_shots.size()));
}

// Runs on each settled picture and from paintEvent, and looks only at the large picture of the
// shown shot; thumbnails follow their own addresses. A loaded picture leads to a repaint. A failed
// one is dropped by a zero timer bound to the state, with the listed address copied, because this
// gallery may be gone when the timer fires.
void GameGallery::lookForFailure(const QString &address)
{
    if (m_shots.isEmpty() || address != GameWindowState::bigShot(m_shots.at(m_shown)))
        return;
    if (!PictureCache::of().hasFailed(address)) {
        update();
        return;
    }
    // After the frame that found it: the state rebuilds the page, this gallery with it.
    QTimer::singleShot(0, &m_state, [state = QPointer(&m_state), listed = m_shots.at(m_shown)] {
        if (state)
            state->dropShot(listed);
    });
}

QRect GameGallery::pictureRect() const
{
    return QRect(0, 0, width(), ratioHeight(width()));
}

// At a width of 640 the five slots share 640 - 4 * 8 = 608, so each is 121 wide and 68 high. Slot
// 1 starts at x 129 and y 368, and the 3 px left over stay at the right.
QRect GameGallery::slotRect(int index) const
{
    const int slotWidth = (width() - (kStrip - 1) * kGap) / kStrip;
    return QRect(index * (slotWidth + kGap), ratioHeight(width()) + kGap, slotWidth, ratioHeight(slotWidth));
}

// At 640 wide this gives 0 without shots, 360 for one, and 360 + 8 + 68 = 436 for two or more.
int GameGallery::heightForWidth(int width) const
{
    if (m_shots.isEmpty())
        return 0;
    const int big = ratioHeight(width);
    if (m_shots.size() < 2)
        return big;
    return big + kGap + ratioHeight((width - (kStrip - 1) * kGap) / kStrip);
}

QSize GameGallery::sizeHint() const
{
    return {640, heightForWidth(640)};
}

void GameGallery::resizeEvent(QResizeEvent *)
{
    const QRect picture = pictureRect();
    // Both arrows are made together, so one check covers the two.
    if (m_previous) {
        m_previous->move(picture.left() + kArrowInset, picture.center().y() - GameCross::kSize / 2);
        // QRect::right() is the last column inside the rectangle, hence the + 1 to reach the edge.
        // The counter below uses the same correction.
        m_next->move(picture.right() + 1 - kArrowInset - GameCross::kSize, picture.center().y() - GameCross::kSize / 2);
    }
    for (qsizetype k = 0; k < m_thumbs.size(); ++k)
        m_thumbs.at(k)->setGeometry(slotRect(int(k)));
}

void GameGallery::paintEvent(QPaintEvent *)
{
    if (m_shots.isEmpty())
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect picture = pictureRect();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(picture), kRadius, kRadius);
    // Filled first, so a shot still loading shows as a plain rounded surface.
    p.fillPath(shape, palette.surfaceRaised);
    const QString big = GameWindowState::bigShot(m_shots.at(m_shown));
    const QPixmap shown = pictureAt(big, picture.size(), devicePixelRatioF());
    if (!shown.isNull()) {
        p.save();
        p.setClipPath(shape);
        p.drawPixmap(picture, shown, shown.rect());
        p.restore();
    } else if (PictureCache::of().hasFailed(big)) {
        // A failure from before this gallery was built sends it no signal, so the paint has to
        // look for it as well.
        lookForFailure(big);
    }
    QFont font = TarvolinTheme::font({13, 1.2, tokens::regular});
    p.setFont(font);
    const QString counter = QStringLiteral("%1 / %2").arg(m_shown + 1).arg(m_shots.size());
    const QFontMetrics metrics(font);
    // The box grows with the text, with 8 px on each side and 2 px above and below, so longer
    // counts still fit.
    const QSize box(metrics.horizontalAdvance(counter) + 16, metrics.height() + 4);
    const QRect counterBox(picture.right() + 1 - kCounterInset - box.width(),
                           picture.bottom() + 1 - kCounterInset - box.height(), box.width(), box.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0x99));
    p.drawRoundedRect(counterBox, 5, 5);
    p.setPen(Qt::white);
    p.drawText(counterBox, Qt::AlignCenter, counter);
}

} // namespace tarvolin
