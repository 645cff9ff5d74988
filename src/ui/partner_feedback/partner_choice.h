// PartnerChoice: one of a few exclusive choices as a tile: an icon, the title over an optional
// subtitle, and a radio mark at the end; tinted with the accent while selected. One button with a
// selected state for screen readers.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QLabel;

namespace tarvolin {

class ThemedIcon;

class PartnerChoice : public QAbstractButton
{
    Q_OBJECT

public:
    PartnerChoice(const QString &icon, const QString &title, const QString &subtitle, bool selected,
                  std::function<void()> onTap, QWidget *parent = nullptr);

    bool selected() const { return isChecked(); }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    void recolour();

    QString m_iconName;
    ThemedIcon *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};

} // namespace tarvolin
