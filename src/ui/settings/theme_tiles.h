// ThemeTiles: the theme picker of the appearance page: six tiles, each a miniature of the app in
// one look, six in a row from 420 pixels of width and three otherwise. A tap records the look as a
// pending change of the page; the tile of the look shown is selected.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tarvolin {

class Preferences;
struct TarvolinPalette;

class ThemeTiles : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QString value;
        QString label;
    };

    explicit ThemeTiles(Preferences &preferences, QWidget *parent = nullptr);

    // The six looks in order, labelled in the language in force.
    static QList<Option> options();
    static int perRow(int width);
    // The previews' places at `width`, in the order of the options.
    static QList<QRect> previews(int width);
    // The look shown: the page's pending one, else the stored one.
    QString shownLook() const;
    void choose(const QString &look);
    // Paints the miniature app of `palette` into `box`.
    static void paintMiniApp(QPainter &p, const QRectF &box, const TarvolinPalette &palette);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static int labelHeight();

    Preferences &m_preferences;
    int m_focused = 0;
};

} // namespace tarvolin
