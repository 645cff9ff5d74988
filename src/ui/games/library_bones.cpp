#include "ui/games/library_bones.h"

#include "design_system/theme.h"
#include "ui/games/library_list.h"
#include "ui/skeletons/skeleton.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

constexpr qreal kPosterRadius = 7;
constexpr qreal kBarRadius = 5;

// The bones themselves, painted at the grid's geometry for the width they get.
class GridBones : public QWidget
{
public:
    GridBones(bool compact, int lines) : m_compact(compact), m_lines(lines)
    {
        // The height is fixed but not known yet: the layout asks heightForWidth() for it, as the
        // grid is different at each width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const LibraryGrid grid = LibraryGrid::at(width, m_compact, m_lines);
        // One row is the poster, a gap of 6, the title bar of 12, another 6 and the meta bar of
        // 10: 34 px below the poster. paintEvent() repeats this sum, so both must change together.
        const qreal one = grid.posterHeight() + 6 + 12 + 6 + 10;
        // Gaps lie only between rows, so two rows have one. The cast cuts off the fraction; the
        // added pixel keeps the lowest bar from losing its edge.
        return int(LibraryBones::kRows * one + (LibraryBones::kRows - 1) * LibraryGrid::kRowGap) + 1;
    }
    QSize sizeHint() const override { return {LibraryGrid::kColumnWidth * 3, heightForWidth(LibraryGrid::kColumnWidth * 3)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).border);
        const LibraryGrid grid = LibraryGrid::at(width(), m_compact, m_lines);
        const qreal one = grid.posterHeight() + 6 + 12 + 6 + 10;
        for (int row = 0; row < LibraryBones::kRows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const qreal x = column * (grid.columnWidth + grid.gap);
                const qreal y = row * (one + LibraryGrid::kRowGap);
                p.drawRoundedRect(QRectF(x, y, grid.columnWidth, grid.posterHeight()), kPosterRadius, kPosterRadius);
                const qreal title = y + grid.posterHeight() + 6;
                p.drawRoundedRect(QRectF(x, title, grid.columnWidth * 0.8, 12), kBarRadius, kBarRadius);
                p.drawRoundedRect(QRectF(x, title + 12 + 6, grid.columnWidth * 0.5, 10), kBarRadius, kBarRadius);
            }
        }
    }

private:
    bool m_compact;
    int m_lines;
};

} // namespace

LibraryBones::LibraryBones(bool compact, int lines, bool delayed, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("libraryBones"));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *bones = new GridBones(compact, lines);
    if (delayed)
        fill->addWidget(new Skeleton(bones, this));
    else
        fill->addWidget(bones);
}

LibraryProgress::LibraryProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importProgress"));
    setFixedHeight(4);
    auto *run = new QVariantAnimation(this);
    run->setStartValue(0.0);
    run->setEndValue(1.0);
    run->setDuration(1400);
    run->setLoopCount(-1);
    connect(run, &QVariantAnimation::valueChanged, this, [this](const QVariant &phase) {
        m_phase = phase.toReal();
        update();
    });
    run->start();
}

void LibraryProgress::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.border);
    p.drawRoundedRect(QRectF(rect()), 2, 2);
    const qreal stretch = width() * 0.3;
    // At phase 0 the stretch lies just left of the bar, at phase 1 just right of it, so the jump
    // back to the start is not seen. On a bar 200 px wide the stretch is 60 px and x runs from -60
    // to 200.
    const qreal x = -stretch + (width() + stretch) * m_phase;
    p.setBrush(palette.accent);
    p.setClipRect(rect());
    p.drawRoundedRect(QRectF(x, 0, stretch, height()), 2, 2);
}

} // namespace tarvolin
