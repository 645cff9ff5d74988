// SettingRow: one setting: its title over a muted subtitle, and its control at the end.
#pragma once

#include <QWidget>

class QLabel;

namespace tarvolin {

class SettingRow : public QWidget
{
    Q_OBJECT

public:
    // Takes `control` over; none for a row without one.
    SettingRow(const QString &title, const QString &subtitle, QWidget *control = nullptr,
               QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    QWidget *control() const { return m_control; }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_control;
};

} // namespace tarvolin
