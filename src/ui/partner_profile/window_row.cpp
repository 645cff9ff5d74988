/*
 * Shows one play-time window and turns clicks into proposals for a new one. A day click or a time
 * pick computes the next window from m_window with withDay(), withStart() or withEnd() and hands
 * it to the change callback. m_window itself changes only in setWindow(), so the owner has to pass
 * the accepted window back there. The time boxes stay empty until the first setWindow() call.
 */
#include "ui/partner_profile/window_row.h"

#include "design_system/icon.h"
#include "design_system/motion.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"
#include "ui/common/wrap_layout.h"
#include "ui/partner_profile/window_rules.h"
#include "ui/partners/partner_widgets.h"
#include "ui/text/partner_words.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kCellHeight = 48;
constexpr int kCellGap = 2;
constexpr int kRadius = 7;
constexpr int kPadding = 12;
constexpr int kIcon = 16;
constexpr qreal kFillAlpha = 0.16;
constexpr qreal kSideAlpha = 0.55;

// One weekday of a window: tinted while the day is part of it.
class DayCell : public QAbstractButton
{
public:
    DayCell(const QString &name, QWidget *parent) : QAbstractButton(parent)
    {
        setText(name);
        setAccessibleName(name);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(kCellHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Seven cells and six gaps ask for 7 * 48 + 6 * 2 = 348 px and can shrink to 7 * 24 + 12 = 180
    // px.
    QSize sizeHint() const override { return QSize(48, kCellHeight); }
    QSize minimumSizeHint() const override { return QSize(24, kCellHeight); }

protected:
    // A click must not tick the cell by itself: setWindow() does that, so a refused change, such
    // as unticking the only day, leaves the cell as it was.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        QColor fill = on ? withAlpha(palette.accent, kFillAlpha) : palette.surfaceRaised;
        if (underMouse())
            fill = mix(fill, palette.hover, 0.5);
        // The focus colour wins over the ticked one, so the keyboard position stays visible on a
        // tinted cell.
        const QColor side = hasFocus() ? palette.focus : (on ? withAlpha(palette.accent, kSideAlpha) : palette.border);
        paintOutlinedBox(p, rect(), kRadius, QPen(side, hasFocus() ? tokens::thickLine : tokens::thinLine),
                         fill);
        p.setFont(TarvolinTheme::font(tokens::labelLarge.withWeight(tokens::semiBold)));
        p.setPen(on ? palette.accentText : palette.textSecondary);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

    void changeEvent(QEvent *event) override
    {
        QAbstractButton::changeEvent(event);
        if (isThemeChange(event))
            update();
    }
};

} // namespace

// Takes `day` from 0 to 6; 3 gives 17 December 2026, a Thursday.
QString WindowRow::dayName(const QString &locale, int day)
{
    // 14 December 2026 is a Monday.
    QString name = QLocale(locale).toString(QDate(2026, 12, 14 + day), QStringLiteral("ddd"));
    // Some locales write weekday names in lower case. The check keeps an empty name from being
    // indexed.
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

// Both callbacks are called without a check, so neither may be empty.
WindowRow::WindowRow(const QString &locale, std::function<void(PartnerWindow)> onChange,
                     std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    // The extra pixel at the bottom leaves room for the dividing line that paintEvent() draws.
    column->setContentsMargins(0, kPadding, 0, kPadding + 1);
    column->setSpacing(kPadding);
    auto *days = new QWidget(this);
    days->setMaximumWidth(kDaysWidth);
    auto *cells = new QHBoxLayout(days);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(kCellGap);
    for (int day = 0; day < 7; ++day) {
        auto *cell = new DayCell(dayName(locale, day), days);
        connect(cell, &QAbstractButton::clicked, this, [this, day] {
            const PartnerWindow next = withDay(m_window, day);
            // withDay() returns the window unchanged when the clicked day is its only one, and
            // then there is nothing to report.
            if (next != m_window)
                m_onChange(next);
        });
        // Cells are appended from Monday on, so an index in m_days is also the day number that
        // setWindow() looks up.
        m_days.append(cell);
        cells->addWidget(cell, 1);
    }
    column->addWidget(days);

    auto *times = new QWidget(this);
    auto *wrap = new WrapLayout(8, times, WrapLayout::Rows::Start);
    const PartnerTextStyle meta = partnerMeta(TarvolinTheme::paletteOf(this));
    // Label and box share one holder, so the wrapping layout moves them to a new line together.
    const auto field = [&](const QString &label) {
        auto *holder = new QWidget(times);
        auto *pair = new QHBoxLayout(holder);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(8);
        auto *name = new QLabel(label, holder);
        name->setTextFormat(Qt::PlainText);
        auto *box = new QComboBox(holder);
        box->setFixedWidth(kFieldWidth);
        box->setAccessibleName(label);
        name->setBuddy(box);
        pair->addWidget(name);
        pair->addWidget(box);
        wrap->addWidget(holder);
        return box;
    };
    m_from = field(l10n.timeFrom());
    m_to = field(l10n.timeTo());
    // The minutes come from the entry's data, not its index, because an extra time off the grid
    // shifts the entries after it.
    connect(m_from, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            m_onChange(withStart(m_window, m_from->itemData(index).toLongLong()));
    });
    connect(m_to, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            m_onChange(withEnd(m_window, m_to->itemData(index).toLongLong()));
    });
    m_nextDay = new QLabel(l10n.intoTheNextDay(), times);
    m_nextDay->setTextFormat(Qt::PlainText);
    m_nextDay->setFont(meta.font);
    m_nextDay->setStyleSheet(QStringLiteral("color: %1;").arg(meta.color.name(QColor::HexArgb)));
    wrap->addWidget(m_nextDay);
    auto *remove = new QPushButton(l10n.remove(), times);
    const QColor danger = TarvolinTheme::paletteOf(this).danger;
    TarvolinIcon::setLeadingIcon(remove, TarvolinIcon::icon(QStringLiteral("trash"), danger), kIcon);
    remove->setStyleSheet(QStringLiteral("color: %1;").arg(danger.name(QColor::HexArgb)));
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    wrap->addWidget(remove);
    column->addWidget(times);
}

// Takes over the window and brings the cells, boxes and next-day label in line with it, without
// calling the change callback.
void WindowRow::setWindow(const PartnerWindow &window)
{
    m_window = window;
    for (int day = 0; day < m_days.size(); ++day) {
        const bool ticked = window.days.contains(day);
        m_days.at(day)->setChecked(ticked);
        m_days.at(day)->update();
    }
    // The flag covers the refilling of both boxes, so that nothing it triggers is taken for a pick
    // by the user.
    m_filling = true;
    fill(m_from, window.from);
    fill(m_to, window.to);
    m_filling = false;
    // An end before the start means the window runs past midnight: 1380 to 60 is 23:00 to 01:00
    // the next day.
    m_nextDay->setVisible(window.to < window.from);
}

bool WindowRow::showsNextDay() const
{
    // Asks the window rather than the label, whose isVisible() is also false while a parent is
    // hidden.
    return m_window.to < m_window.from;
}

void WindowRow::fill(QComboBox *box, std::int64_t minutes)
{
    box->clear();
    // A time off the grid, written elsewhere, shows as it is among the grid's times until one is
    // picked.
    bool placed = false;
    // The grid runs from 0 to 1410, which makes 48 entries. A time of 615 goes in between 600 and
    // 630 as a 49th.
    for (std::int64_t at = 0; at < kDayMinutes; at += kGridStep) {
        if (!placed && minutes < at) {
            box->addItem(hm(minutes), qint64(minutes));
            placed = true;
        }
        // The time is on the grid, so the entry added next stands for it and no extra one is
        // needed.
        if (at == minutes)
            placed = true;
        box->addItem(hm(at), qint64(at));
    }
    // Only a time after the last grid entry gets here, such as 1425.
    if (!placed)
        box->addItem(hm(minutes), qint64(minutes));
    // Entries are stored as qint64, and the search value uses the same type so that the two
    // compare equal.
    box->setCurrentIndex(box->findData(qint64(minutes)));
}

void WindowRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), TarvolinTheme::paletteOf(this).border);
}

} // namespace tarvolin
