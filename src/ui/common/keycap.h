// Keycap: a keyboard key's name in a small key-shaped box, thicker at the bottom. Painted rows
// draw it with Keycap::paint.
#pragma once

#include <QWidget>

class QPainter;

namespace tarvolin {

struct TarvolinPalette;

class Keycap : public QWidget
{
    Q_OBJECT

public:
    explicit Keycap(const QString &label, bool highlighted = false, QWidget *parent = nullptr);

    static QSize sizeFor(const QString &label);
    static void paint(QPainter *painter, QPoint at, const QString &label, bool highlighted,
                      const TarvolinPalette &palette);

    QSize sizeHint() const override;
    QString label() const { return m_label; }
    void setLabel(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_highlighted;
};

} // namespace tarvolin
