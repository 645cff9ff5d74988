// GoalCard: one choice of first steps: an icon in a tinted box, a title and a line under it.
// The chosen card has a thicker accent border and a tint, and keeps its size.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class GoalCard : public QAbstractButton
{
    Q_OBJECT

public:
    GoalCard(const QString &icon, const QString &title, const QString &subtitle, bool selected,
             QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void nextCheckState() override {}

private:
    QRect textRect(int width) const;

    QString m_icon;
    QString m_title;
    QString m_subtitle;
};

} // namespace tarvolin
