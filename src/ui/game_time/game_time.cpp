/*
 * Asks for a day and a time in a modal dialog and turns the answer into a text token that carries
 * the moment as epoch seconds plus a display style. The chosen moment and the style flag are the
 * dialog's shared state: the pickers and the segmented switch change them, and each change ends in
 * refresh(), which redraws the widgets from that state. The pickers are coroutines that suspend
 * while a nested dialog is open, so they check that their objects still exist before using them.
 * pickGameTime() is the outer entry and yields nothing unless a time that is not past was
 * accepted.
 */
#include "ui/game_time/game_time.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/modal_layer.h"
#include "ui/text/time_text.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace tarvolin {

namespace {

constexpr int kPadding = 20;
constexpr int kGap = 16;
constexpr int kFieldGap = 12;
constexpr int kPreviewGap = 4;
constexpr int kPreviewSize = 20;
// In seconds, the unit of offsetFromUtc(), so the two can be compared directly.
constexpr int kMoscowOffset = 3 * 3600;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Replaces the widget's whole style sheet, so any earlier rule set on the widget itself is lost.
// name() gives #rrggbb, which drops transparency.
void colour(QWidget *widget, const QColor &colour)
{
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// A field's box: its value, with the icon at its right end.
QToolButton *fieldBox(const QString &icon, QWidget *parent)
{
    auto *box = new QToolButton(parent);
    box->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The style puts the icon ahead of the text; the reversed direction moves it to the right end.
    box->setLayoutDirection(Qt::RightToLeft);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setIcon(TarvolinIcon::icon(icon));
    setLook(box, looks::bordered);
    return box;
}

// The toolkit's picker in a small dialog with OK and Cancel; true when it was accepted.
QCoro::Task<bool> askIn(QWidget *picker, QPointer<QDialog> dialog)
{
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->addWidget(picker);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    // A button added by text has no standard action, so the AcceptRole is what makes the box emit
    // accepted() for it.
    QPushButton *ok = buttons->addButton(L10n::of().done(), QDialogButtonBox::AcceptRole);
    buttons->button(QDialogButtonBox::Cancel)->setText(L10n::of().cancel());
    ok->setDefault(true);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The dialog may be gone after this wait, so only the result is used here. Reading the picker
    // and deleting the dialog are left to the caller.
    const int result = co_await showModal(dialog);
    co_return result == QDialog::Accepted;
}

} // namespace

// The sign is read from the argument because abs() removes it from the minutes. 19800 is 330
// minutes and gives UTC+5:30, -12600 gives UTC−3:30, and 0 gives UTC+0. Minutes are padded to two
// digits and left out when zero.
QString utcOffset(int offsetSeconds)
{
    const int minutes = std::abs(offsetSeconds) / 60;
    QString text = QStringLiteral("UTC") + (offsetSeconds < 0 ? QChar(0x2212) : QChar(u'+'))
                   + QString::number(minutes / 60);
    if (minutes % 60 != 0)
        text += QLatin1Char(':') + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// The next full hour, strictly later than the opening time: 14:25 and 14:00 both give 15:00.
// Adding seconds to the date and time together carries over midnight, so 23:10 gives 00:00 of the
// next day.
QDateTime gameTimeStart(const QDateTime &opened)
{
    const QDateTime hour(opened.date(), QTime(opened.time().hour(), 0), opened.timeZone());
    return hour.addSecs(3600);
}

// Epoch seconds do not depend on the time zone of the value passed in. For 1700000000 the text
// inside the angle brackets is t:1700000000:R when relative and t:1700000000:f otherwise.
QString gameTimeToken(const QDateTime &at, bool relative)
{
    return QStringLiteral("<t:%1:%2>").arg(at.toSecsSinceEpoch()).arg(QChar(relative ? u'R' : u'f'));
}

// The start time is computed from m_opened, as the parameter has been moved from by then; m_opened
// therefore has to be initialised before m_at.
GameTimeDialog::GameTimeDialog(QDateTime opened, QWidget *parent)
    : QDialog(parent), m_opened(std::move(opened)), m_at(gameTimeStart(m_opened))
{
    const L10n &l10n = L10n::of();
    setMaximumWidth(kPlacement.width);
    QVBoxLayout *column = DialogFrame(this, l10n.gameTime(), kGap, kPadding).column;

    auto *fields = new QHBoxLayout;
    fields->setSpacing(kFieldGap);
    auto field = [&](const QString &caption, QToolButton *box, QLabel **captionOut) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(kPreviewGap);
        QLabel *label = plainLabel(caption, this);
        stack->addWidget(label);
        stack->addWidget(box);
        fields->addLayout(stack, 1);
        if (captionOut)
            *captionOut = label;
    };
    m_date = fieldBox(QStringLiteral("calendar"), this);
    m_date->setObjectName(QStringLiteral("gameDate"));
    m_date->setAccessibleName(l10n.gameDate());
    field(l10n.gameDate(), m_date, nullptr);
    m_time = fieldBox(QStringLiteral("clock"), this);
    m_time->setObjectName(QStringLiteral("gameClock"));
    m_time->setAccessibleName(l10n.gameClock());
    field(l10n.gameClock(), m_time, &m_timeCaption);
    column->addLayout(fields);
    connect(m_date, &QToolButton::clicked, this, [this] { m_tasks.start([&] { return askDay(); }, QStringLiteral("game time: day")); });
    connect(m_time, &QToolButton::clicked, this, [this] { m_tasks.start([&] { return askTime(); }, QStringLiteral("game time: time")); });

    m_warning = plainLabel(l10n.thisTimeHasPassed(), this);
    m_warning->setWordWrap(true);
    column->addWidget(m_warning);

    m_shown = new QWidget(this);
    auto *shown = new QVBoxLayout(m_shown);
    shown->setContentsMargins(0, 0, 0, 0);
    shown->setSpacing(kGap);
    auto *form = new Segments<bool>({{false, l10n.dateAndTime(), {}}, {true, l10n.timeFromNow(), {}}},
                                    {false}, [this](const QSet<bool> &picked) { setRelative(*picked.begin()); },
                                    true, m_shown);
    m_form = form;
    shown->addWidget(form);
    auto *preview = new QFrame(m_shown);
    setLook(preview, looks::card);
    auto *lines = new QVBoxLayout(preview);
    lines->setContentsMargins(kFieldGap, kFieldGap, kFieldGap, kFieldGap);
    lines->setSpacing(kPreviewGap);
    m_everyone = plainLabel(l10n.everyoneSeesItLikeThis(), preview);
    m_everyone->setWordWrap(true);
    lines->addWidget(m_everyone);
    m_preview = plainLabel(QString(), preview);
    m_preview->setObjectName(QStringLiteral("gameTimePreview"));
    m_preview->setWordWrap(true);
    QFont big = m_preview->font();
    big.setPixelSize(kPreviewSize);
    big.setBold(true);
    m_preview->setFont(big);
    lines->addWidget(m_preview);
    m_zone = plainLabel(QString(), preview);
    m_zone->setWordWrap(true);
    lines->addWidget(m_zone);
    shown->addWidget(preview);
    column->addWidget(m_shown);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), this);
    m_insert = new QPushButton(l10n.insertTime(), this);
    m_insert->setObjectName(QStringLiteral("insertGameTime"));
    setLook(m_insert, looks::filled);
    m_insert->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_insert);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &QDialog::accept);
    // Gives the boxes, preview and zone line their first text. It must stay last, since it touches
    // widgets made throughout the constructor, down to the insert button.
    refresh();
}

void GameTimeDialog::pickDay(QDate day)
{
    if (!day.isValid())
        return;
    // Keeps the clock time and zone, and pulls a day outside the range to its nearer end. The
    // clamp needs firstDay() to be no later than lastDay().
    m_at = QDateTime(std::clamp(day, firstDay(), lastDay()), m_at.time(), m_at.timeZone());
    refresh();
}

void GameTimeDialog::pickTime(QTime time)
{
    if (!time.isValid())
        return;
    // Seconds are dropped, so 18:45:30 becomes 18:45:00 and the token falls on a whole minute.
    m_at = QDateTime(m_at.date(), QTime(time.hour(), time.minute()), m_at.timeZone());
    refresh();
}

void GameTimeDialog::setRelative(bool relative)
{
    m_relative = relative;
    refresh();
}

QString GameTimeDialog::previewText() const
{
    const L10n &l10n = L10n::of();
    if (m_relative)
        return stamp(l10n, m_at, u'R');
    return timeBySkeleton(l10n, m_at, "yMMMMEEEEd") + QStringLiteral(", ") + timeBySkeleton(l10n, m_at, "Hm");
}

QString GameTimeDialog::zoneText() const
{
    const L10n &l10n = L10n::of();
    // The offset in force at the chosen moment, which can differ from today's where clocks change
    // in between.
    const int offset = m_at.offsetFromUtc();
    QString text = l10n.yourZone(utcOffset(offset));
    if (offset != kMoscowOffset) {
        // Shifting the UTC value makes its clock read as Moscow time: 18:00 at UTC+5 is 13:00 UTC,
        // shown as 16:00. Viewers already at that offset get no second clock.
        const QDateTime moscow = m_at.toUTC().addSecs(kMoscowOffset);
        const QString hm = QLocale(l10n.localeName()).toString(moscow.time(), QStringLiteral("HH:mm"));
        text += QStringLiteral(" · ") + l10n.inMoscow(hm);
    }
    return text;
}

void GameTimeDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The colours are written into style sheets as fixed values, so they have to be set again when
    // the theme changes. refresh() styles only child widgets; a style sheet set there on the
    // dialog itself could bring this event back.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}

QCoro::Task<> GameTimeDialog::askDay()
{
    QPointer self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(L10n::of().gameDate());
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("gameDayPicker"));
    calendar->setLocale(QLocale(L10n::of().localeName()));
    calendar->setMinimumDate(firstDay());
    calendar->setMaximumDate(lastDay());
    calendar->setSelectedDate(m_at.date());
    const bool picked = co_await askIn(calendar, dialog);
    // Either dialog can be destroyed during the wait. The calendar is a child of the inner one, so
    // this check covers it too.
    if (!self || !dialog)
        co_return;
    if (picked)
        pickDay(calendar->selectedDate());
    // Reached on cancel as well; otherwise closed pickers would pile up as children of this
    // dialog.
    dialog->deleteLater();
}

QCoro::Task<> GameTimeDialog::askTime()
{
    QPointer self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setWindowTitle(L10n::of().gameClock());
    auto *edit = new QTimeEdit(m_at.time(), dialog);
    edit->setObjectName(QStringLiteral("gameTimePicker"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    const bool picked = co_await askIn(edit, dialog);
    if (!self || !dialog)
        co_return;
    // The value has to be read while the editor's parent dialog still exists.
    if (picked)
        pickTime(edit->time());
    dialog->deleteLater();
}

// A past time shows the warning, reddens the time box and its caption, hides the switch with the
// preview, and disables inserting. Picking a valid time undoes all of it, as each property is set
// on both paths.
void GameTimeDialog::refresh()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool past = isPast();
    m_date->setText(QLocale(l10n.localeName()).toString(m_at.date(), QStringLiteral("ddd, d MMMM")));
    m_time->setText(timeBySkeleton(l10n, m_at, "Hm"));
    colour(m_timeCaption, past ? palette.danger : palette.textSecondary);
    m_time->setStyleSheet(past ? QStringLiteral("border-color: %1;").arg(palette.danger.name()) : QString());
    colour(m_warning, palette.danger);
    m_warning->setVisible(past);
    m_shown->setVisible(!past);
    // The cast relies on m_form holding exactly the Segments<bool> made in the constructor.
    static_cast<Segments<bool> *>(m_form)->setSelected({m_relative});
    colour(m_everyone, palette.textSecondary);
    colour(m_zone, palette.textSecondary);
    m_preview->setText(previewText());
    m_zone->setText(zoneText());
    m_insert->setEnabled(!past);
}

// Null context, cancel, a past time and a dialog destroyed while open all give nullopt. The
// context is used only before the wait, so it may go away while the dialog is open.
QCoro::Task<std::optional<QString>> pickGameTime(QWidget *context)
{
    if (!context)
        co_return std::nullopt;
    QPointer<GameTimeDialog> dialog = new GameTimeDialog(QDateTime::currentDateTime(), context->window());
    const int result = co_await showModal(dialog, GameTimeDialog::kPlacement);
    if (!dialog)
        co_return std::nullopt;
    // Acceptance alone is not enough: the time is checked once more here. The token is copied out
    // before the dialog is scheduled for deletion.
    const std::optional<QString> token = result == QDialog::Accepted && !dialog->isPast()
                                             ? std::optional(dialog->token())
                                             : std::nullopt;
    dialog->deleteLater();
    co_return token;
}

} // namespace tarvolin
