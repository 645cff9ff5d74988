// ToggleSwitch: an on/off switch, painted in the palette in force. Space toggles it with the
// keyboard; toggled() reports what the user set.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    ToggleSwitch(bool on, const QString &accessibleName, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace tarvolin
