// The filled main button of a sign-in step. While busy it is disabled and spins in place of its
// label.
#pragma once

#include <QPushButton>
#include <QString>

class QVariantAnimation;

namespace tarvolin {

class PrimaryButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PrimaryButton(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_busy = false;
    QVariantAnimation *m_turn;
};

} // namespace tarvolin
