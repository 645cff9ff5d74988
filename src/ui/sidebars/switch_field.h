// SwitchField: the box at the top of the home sidebar that looks like a search field and opens
// the quick switcher: "Find a conversation" and the Ctrl+K hint.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class SwitchField : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SwitchField(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
};

} // namespace tarvolin
