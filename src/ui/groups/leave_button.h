// LeaveButton: "Leave the group" at the foot of the members panel, secondary at rest and in
// the danger colours under the pointer.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class LeaveButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LeaveButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

} // namespace tarvolin
