// NameTag: the label in a tile's lower left corner: the name in white on black at 55 %, one line
// cut with an ellipsis, and an optional icon in the danger colour after it.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolin {

class NameTag : public QWidget
{
    Q_OBJECT

public:
    NameTag(const QString &name, const std::optional<QString> &icon = std::nullopt, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setIcon(const std::optional<QString> &icon);
    const QString &name() const { return m_name; }
    const std::optional<QString> &icon() const { return m_icon; }
    // The name as drawn at the current width.
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws a tag into `box` (its height and at most its width), for painted tiles; the same look.
    static void paint(QPainter &painter, const QRect &box, const QString &name, const std::optional<QString> &icon,
                      const QColor &iconColour);
    // The size a tag of that name and icon takes when it has room.
    static QSize naturalSize(const QString &name, const std::optional<QString> &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    std::optional<QString> m_icon;
};

} // namespace tarvolin
