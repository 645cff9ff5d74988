// WindowRow: one play-time window of the editor: the seven weekday cells, the start and end
// drop-downs on the half-hour grid, "into the next day" for a window past midnight, and Remove.
// It shows the window it is given and reports each change as the new window.
#pragma once

#include "api/models/partner_records.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QAbstractButton;

namespace tarvolin {

class WindowRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFieldWidth = 132;
    static constexpr int kDaysWidth = 392;

    WindowRow(const QString &locale, std::function<void(PartnerWindow)> onChange,
              std::function<void()> onRemove, QWidget *parent = nullptr);

    void setWindow(const PartnerWindow &window);
    const PartnerWindow &window() const { return m_window; }
    QAbstractButton *day(int index) const { return m_days.at(index); }
    QComboBox *start() const { return m_from; }
    QComboBox *end() const { return m_to; }
    bool showsNextDay() const;

    // The short name of weekday `day` (0 is Monday) in `locale`, first letter capital.
    static QString dayName(const QString &locale, int day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fill(QComboBox *box, std::int64_t minutes);

    PartnerWindow m_window;
    std::function<void(PartnerWindow)> m_onChange;
    QList<QAbstractButton *> m_days;
    QComboBox *m_from;
    QComboBox *m_to;
    QLabel *m_nextDay;
    bool m_filling = false;
};

} // namespace tarvolin
