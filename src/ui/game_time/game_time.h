// The game-time picker: a small dialog that picks a day and a time to play and returns the chat
// time token that each reader's chat shows in their own zone, as a date and time or as a time
// from now.
#pragma once

#include "api/task_scope.h"
#include "ui/common/modal_layer.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace tarvolin {

// A zone offset as "UTC+3", "UTC+5:30", "UTC−3:30" (a true minus sign); zero is "UTC+0".
QString utcOffset(int offsetSeconds);
// Where the picker starts: the next whole hour after `opened`, in its zone.
QDateTime gameTimeStart(const QDateTime &opened);
// The chat time token of `at`: style "R" when relative, else "f".
QString gameTimeToken(const QDateTime &at, bool relative);

class GameTimeDialog : public QDialog
{
    Q_OBJECT

public:
    // At most 440 wide; a sheet along the bottom of a narrow window.
    static constexpr ModalPlacement kPlacement{.width = 440, .narrowForm = NarrowForm::Sheet};

    // `opened` is the reference for every comparison for the dialog's whole life.
    explicit GameTimeDialog(QDateTime opened, QWidget *parent = nullptr);

    const QDateTime &at() const { return m_at; }
    bool isRelative() const { return m_relative; }
    // Not after the opening time.
    bool isPast() const { return m_at <= m_opened; }
    QDate firstDay() const { return m_opened.date(); }
    QDate lastDay() const { return m_opened.date().addDays(366); }

    // A picked day keeps the hour and minute; a picked time keeps the day.
    void pickDay(QDate day);
    void pickTime(QTime time);
    void setRelative(bool relative);
    QString token() const { return gameTimeToken(m_at, m_relative); }

    QString previewText() const;
    QString zoneText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> askDay();
    QCoro::Task<> askTime();
    void refresh();

    const QDateTime m_opened;
    QDateTime m_at;
    bool m_relative = false;
    QLabel *m_timeCaption;
    QToolButton *m_date;
    QToolButton *m_time;
    QLabel *m_warning;
    QWidget *m_shown;   // the selector and the preview, while the time lies ahead
    QWidget *m_form;
    QLabel *m_everyone;
    QLabel *m_preview;
    QLabel *m_zone;
    QPushButton *m_insert;
    TaskScope m_tasks;
};

// Asks for a game time over `context`'s window; none when cancelled.
QCoro::Task<std::optional<QString>> pickGameTime(QWidget *context);

} // namespace tarvolin
