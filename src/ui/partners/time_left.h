// TimeLeft: a countdown to a time, drawn anew once a second while it is shown: minutes, ":" and
// two-digit seconds, and whether the time has come. It paints its text itself, so screen readers
// do not hear it tick.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tarvolin {

class TimeLeft : public QWidget
{
    Q_OBJECT

public:
    // What the countdown shows for its text.
    struct Look
    {
        QString text;
        QColor color;
        QFont font;
    };
    using Builder = std::function<Look(const QString &text, bool expired)>;
    using Clock = std::function<QDateTime()>;

    TimeLeft(QDateTime until, Builder builder, QWidget *parent = nullptr, Clock now = {});

    // The text and whether the time has come, at `now`: whole seconds left, toward zero.
    static std::pair<QString, bool> at(const QDateTime &until, const QDateTime &now);

    const Look &look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    QDateTime m_until;
    Builder m_builder;
    Clock m_now;
    Look m_look;
    QTimer m_tick;
};

} // namespace tarvolin
