// TimesPreview: the line under the composer's text that spells out every time written into the
// draft, in the reader's locale: "Time in the message: …", nothing while there is none.
#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

namespace tarvolin {

class L10n;

class TimesPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TimesPreview(QWidget *parent = nullptr);

    // The times of the tokens in `text`, in order, each by its style ("f" without one), joined by
    // " · "; empty when the text holds none. A token beyond the range of dates is left out.
    static QString timesOf(const QString &text, const L10n &l10n,
                           const QDateTime &now = QDateTime::currentDateTimeUtc());

    // Follows the composer's text; hidden, taking no space, while it holds no time.
    void setText(const QString &text);
    QString shownText() const { return m_times; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_times;
};

} // namespace tarvolin
