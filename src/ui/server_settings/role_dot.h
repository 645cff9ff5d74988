// RoleDot: a role's colour as a small disc; a role without a colour shows the muted colour.
#pragma once

#include <QWidget>

#include <optional>

namespace tarvolin {

class RoleDot : public QWidget
{
    Q_OBJECT

public:
    RoleDot(std::optional<qint64> color, int size, QWidget *parent = nullptr);

    // The colour of a role, or none for the muted colour.
    static std::optional<QColor> colourOf(std::optional<qint64> color);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<qint64> m_color;
};

} // namespace tarvolin
