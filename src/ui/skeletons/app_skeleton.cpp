/*
 * Paints the window's frame as bones and lays real child widgets over it for the messages, the
 * people and the notice. areas() derives the rectangles from the current size, and both place()
 * and paintEvent() use it, so painted bones and child widgets stay aligned. A single-shot timer
 * started in the constructor leads to becomeSlow(), which places the notice and fades it in. A
 * language change renames the placeholder and places its children again.
 */
#include "ui/skeletons/app_skeleton.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/skeletons/bones.h"
#include "ui/skeletons/messages_skeleton.h"
#include "ui/skeletons/people_skeleton.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

using skeleton_metrics::padding;

// At 599 pixels only the rail and a sidebar filling the rest are laid out; at 600 the content
// column appears, 600 - 72 - 280 = 248 pixels wide.
constexpr int kNarrowBelow = 600;
constexpr int kMembersFrom = 1440;
constexpr int kRail = 72;
constexpr int kSidebar = 280;
constexpr int kMembers = 240;
constexpr int kDivider = 1;
constexpr int kHead = 52;
constexpr int kPillBottom = 24;   // above the window's bottom edge on narrow windows
constexpr int kMessageCount = 7;
constexpr int kPeopleCount = 7;

constexpr int kRailTop = 12;
constexpr int kRailGap = 8;
constexpr int kServer = 48;
constexpr qreal kServerRadius = 14;
constexpr QSize kRailLine{32, 2};
constexpr int kMoreServers = 4;

constexpr QMargins kComposerMargins{20, 8, 20, 16};
constexpr int kComposerHeight = 44;

constexpr int kHeadIcon = 18;
constexpr int kHeadGap = 12;
constexpr int kHeadTextHeight = 14;
constexpr int kSidebarHeadWidth = 130;
constexpr int kContentHeadWidth = 120;
constexpr int kMembersHeadWidth = 90;

constexpr int kChannelGap = 14;
constexpr QSize kCategory{70, 10};
constexpr int kChannelIcon = 18;
constexpr int kChannelNameGap = 8;
constexpr int kChannelNameHeight = 12;
constexpr int kCategoryGap = 4;

// The status pill.
constexpr int kPillPaddingX = 12;
constexpr int kPillPaddingY = 6;
constexpr int kDot = 8;
constexpr int kDotGap = 8;
// The room the messages leave the notice above the composer: its height at the default text size,
// a 17-pixel line of its text in the app font. The bones measure no text, so that the first frame
// needs no font, and the notice, which is text, is measured only once it shows.
constexpr int kNoticeLine = 17;
// 2 x 6 + 17 = 29 pixels.
constexpr int kNoticeRoom = 2 * kPillPaddingY + kNoticeLine;

// A bar along the top of `column` with a bone `width` wide, after an icon bone when asked.
void head(Bones &bones, const QRect &column, int width, bool icon = false)
{
    // The divider is the last pixel row of the bar, at y = 51, so whatever starts at kHead lies
    // directly below it.
    bones.line(QRectF(column.left(), kHead - kDivider, column.width(), kDivider));
    int left = column.left() + static_cast<int>(padding);
    // Integer centre of the 51 pixels above the divider: 25, which puts an icon at y = 16 and the
    // text bone at y = 18.
    const int middle = (kHead - kDivider) / 2;
    if (icon) {
        bones.bone(QRectF(left, middle - kHeadIcon / 2, kHeadIcon, kHeadIcon));
        left += kHeadIcon + kHeadGap;
    }
    bones.bone(QRectF(left, middle - kHeadTextHeight / 2, width, kHeadTextHeight));
}

// Two categories of channels below the sidebar's head.
void channels(Bones &bones, QPoint at)
{
    int top = at.y();
    const auto category = [&] {
        bones.bone(QRectF(QPoint(at.x(), top), kCategory));
        top += kCategory.height() + kChannelGap;
    };
    // Draws the icon and a name centred on it, then moves `top` to the next row. `j` picks the
    // width: channel 0 is 0.72 x 90 + 60 = 124.8 pixels wide.
    const auto channel = [&](int j, qreal shortest) {
        bones.bone(QRectF(at.x(), top, kChannelIcon, kChannelIcon));
        bones.bone(QRectF(at.x() + kChannelIcon + kChannelNameGap, top + (kChannelIcon - kChannelNameHeight) / 2,
                          variedWidth(j, 90, shortest), kChannelNameHeight));
        top += kChannelIcon + kChannelGap;
    };
    category();
    for (int j = 0; j < 4; ++j)
        channel(j, 60);
    // The last channel has already added one kChannelGap, so the second category stands 14 + 4 +
    // 14 = 32 pixels below it.
    top += kCategoryGap + kChannelGap;
    category();
    // The numbering goes on from the first category, so these channels take the next entries of
    // the width table instead of repeating the first ones.
    for (int j = 4; j < 6; ++j)
        channel(j, 50);
}

void rail(Bones &bones, const QRect &area)
{
    bones.box(area, 0, &TarvolinPalette::frame);
    // QRect::right() is the last pixel inside the area, x = 71 for the 72-pixel rail, so the
    // divider stays within the rail.
    bones.line(QRectF(area.right(), 0, kDivider, area.height()));
    // Centres on the 71 pixels left of the divider: 35, so a server bone spans x = 11 to 59.
    const int centre = (area.width() - kDivider) / 2;
    int top = kRailTop;
    const auto server = [&] {
        bones.bone(QRectF(centre - kServer / 2, top, kServer, kServer), kServerRadius);
        top += kServer + kRailGap;
    };
    server();
    bones.line(QRectF(QPoint(centre - kRailLine.width() / 2, top), kRailLine));
    top += kRailLine.height() + kRailGap;
    for (int i = 0; i < kMoreServers; ++i)
        server();
}

// Shared by sizeHint() and paintEvent(); measuring with another font than the one painted would
// cut the text or leave spare room.
QFont pillFont()
{
    return TarvolinTheme::font(tokens::bodySmall);
}

}  // namespace

// The "still connecting" notice: a dot and a line of text in a rounded box, faded in.
class AppSkeleton::StatusPill : public QWidget
{
public:
    explicit StatusPill(QWidget *parent) : QWidget(parent), m_fade(new QVariantAnimation(this))
    {
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        hide();
    }

    // The accessible name is the only store of the text: sizeHint() measures it and paintEvent()
    // draws it. The geometry is not changed here, so a caller has to place a visible pill again.
    void setText(const QString &text)
    {
        setAccessibleName(text);
        update();
    }

    void fadeIn()
    {
        show();
        const int duration = motion::duration(skeleton_metrics::noticeFadeMs);
        // With no animation to run, valueChanged would not bring the opacity up from 0, so it is
        // set at once.
        if (duration == 0) {
            m_opacity = 1;
            return;
        }
        m_fade->setDuration(duration);
        m_fade->start();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(pillFont());
        const int text = metrics.horizontalAdvance(accessibleName());
        // Mirrors paintEvent(): 12 + 8 + 8 = 28 pixels before the text and 12 after it, so a
        // 150-pixel text needs a width of 190.
        return {2 * kPillPaddingX + kDot + kDotGap + text, 2 * kPillPaddingY + std::max(kDot, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        // Set before anything is drawn, so the box, dot and text fade together.
        painter.setOpacity(m_opacity);
        Bones box;
        box.box(rect(), skeleton_metrics::roundRadius, &TarvolinPalette::surface, &TarvolinPalette::border);
        box.box(QRectF(kPillPaddingX, (height() - kDot) / 2.0, kDot, kDot), kDot / 2.0, &TarvolinPalette::warning);
        paintBones(painter, box.shapes(), palette);
        painter.setFont(pillFont());
        painter.setPen(palette.textSecondary);
        const QRect text = rect().adjusted(kPillPaddingX + kDot + kDotGap, 0, -kPillPaddingX, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
    }

private:
    QVariantAnimation *m_fade;
    qreal m_opacity = 0;
};

// The result of areas() for one window size, in this widget's coordinates. An empty rectangle
// means that the part is not shown.
struct AppSkeleton::Areas {
    QRect rail;
    QRect sidebar;
    QRect content;   // empty on narrow windows
    QRect members;   // empty below the members' width
    QRect composer;
    int noticeBottom;   // the notice stands on it, centred on the content (the window when narrow)
};

AppSkeleton::AppSkeleton(QWidget *parent, const SkeletonTiming &timing)
    : QWidget(parent), m_slow(new QTimer(this))
{
    // Connecting is already on screen; the lists inside it need not wait again.
    Skeleton::showAtOnce(this);
    m_messages = new MessagesSkeleton(kMessageCount, true, this, timing);
    m_people = new PeopleSkeleton(kPeopleCount, false, this, timing);
    // Created after the two lists, so it is stacked above them.
    m_pill = new StatusPill(this);
    m_slow->setSingleShot(true);
    m_slow->setTimerType(Qt::PreciseTimer);
    connect(m_slow, &QTimer::timeout, this, &AppSkeleton::becomeSlow);
    // The wait counts from construction, not from the first time the widget is shown.
    m_slow->start(timing.slowMs);
    // Comes after the children are created, because it sets the pill's text and calls place(),
    // which uses all three of them.
    nameInLanguage();
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &AppSkeleton::nameInLanguage);
}

// Computes everything from the current size and keeps nothing. At 1440 x 900 the content spans x =
// 352 to 1199, the members start at 1200, the composer's top is 900 - 16 - 44 = 840 and the
// notice's bottom is 832.
AppSkeleton::Areas AppSkeleton::areas() const
{
    const int w = width();
    const int h = height();
    Areas areas;
    areas.rail = QRect(0, 0, kRail, h);
    if (w < kNarrowBelow) {
        areas.sidebar = QRect(kRail, 0, w - kRail, h);
        areas.noticeBottom = h - kPillBottom;
        return areas;
    }
    areas.sidebar = QRect(kRail, 0, kSidebar, h);
    const int contentRight = w >= kMembersFrom ? w - kMembers : w;
    if (w >= kMembersFrom)
        areas.members = QRect(contentRight, 0, kMembers, h);
    // This QRect constructor takes the bottom right pixel as part of the rectangle, hence the - 1
    // on both coordinates.
    areas.content = QRect(QPoint(kRail + kSidebar, 0), QPoint(contentRight - 1, h - 1));
    const int composerTop = h - kComposerMargins.bottom() - kComposerHeight;
    areas.composer = QRect(areas.content.left() + kComposerMargins.left(), composerTop,
                           areas.content.width() - kComposerMargins.left() - kComposerMargins.right(), kComposerHeight);
    areas.noticeBottom = composerTop - kComposerMargins.top();
    return areas;
}

// Shows or hides the two lists and fits them to areas(). The messages give up kNoticeRoom even
// before the notice shows, so they do not jump when it appears: in a window 900 pixels high they
// get 832 - 29 - 52 = 751.
void AppSkeleton::place()
{
    const Areas at = areas();
    const bool wide = !at.content.isEmpty();
    m_messages->setVisible(wide);
    if (wide)
        m_messages->setGeometry(at.content.left(), kHead, at.content.width(),
                                at.noticeBottom - kNoticeRoom - kHead);
    m_people->setVisible(!at.members.isEmpty());
    if (!at.members.isEmpty())
        m_people->setGeometry(at.members.adjusted(kDivider, kHead, 0, 0));
    // A hidden pill is skipped, which keeps its text unmeasured until becomeSlow() places it.
    // isHidden() stays false for a shown pill even while the window itself is not visible.
    if (!m_pill->isHidden())
        placeNotice(at);
}

// Measures the text anew each time. In a 500-pixel window a 200-pixel pill starts at x = 150.
void AppSkeleton::placeNotice(const Areas &at)
{
    const QSize size = m_pill->sizeHint();
    const int left = at.content.isEmpty() ? (width() - size.width()) / 2
                                          : at.content.center().x() - size.width() / 2;
    m_pill->setGeometry(QRect(QPoint(left, at.noticeBottom - size.height()), size));
}

void AppSkeleton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Shapes are painted in the order they are added, so each background goes in before the bones that
// lie on it.
void AppSkeleton::paintEvent(QPaintEvent *)
{
    const Areas at = areas();
    Bones bones;
    bones.box(rect(), 0, &TarvolinPalette::background);
    rail(bones, at.rail);
    bones.box(at.sidebar, 0, &TarvolinPalette::surface);
    QRect sidebar = at.sidebar;
    if (!at.content.isEmpty()) {
        // The sidebar gives its last pixel column to the divider: 279 pixels remain and the line
        // stands at x = 351, just before the content. On narrow windows nothing follows the
        // sidebar, so it keeps its full width.
        sidebar.setWidth(sidebar.width() - kDivider);
        bones.line(QRectF(sidebar.right() + 1, 0, kDivider, height()));
        head(bones, at.content, kContentHeadWidth, true);
        bones.box(at.composer, skeleton_metrics::roundRadius, &TarvolinPalette::surface, &TarvolinPalette::border);
    }
    head(bones, sidebar, kSidebarHeadWidth);
    channels(bones, QPoint(sidebar.left() + static_cast<int>(padding), kHead + static_cast<int>(padding)));
    if (!at.members.isEmpty()) {
        bones.line(QRectF(at.members.left(), 0, kDivider, height()));
        // The head starts one pixel further in, clear of the divider on the members' left edge.
        head(bones, at.members.adjusted(kDivider, 0, 0, 0), kMembersHeadWidth);
    }
    QPainter painter(this);
    paintBones(painter, bones.shapes(), TarvolinTheme::paletteOf(this));
}

void AppSkeleton::becomeSlow()
{
    // Placed before it is shown, since place() has passed over it while it was hidden.
    placeNotice(areas());
    m_pill->fadeIn();
}

void AppSkeleton::nameInLanguage()
{
    const L10n &l10n = L10n::of();
    // One announcement for the whole placeholder; the bones have nothing to say.
    setAccessibleName(l10n.connecting());
    m_pill->setText(l10n.connectingToTheServer());
    // A new text has a new width, so a notice already on screen must be measured and centred
    // again.
    place();
}

} // namespace tarvolin
