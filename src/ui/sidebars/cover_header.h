// CoverHeader: the 96-pixel server cover at the top of the channel sidebar, darkened towards its
// top, with the server menu over it.
#pragma once

#include <QString>
#include <QWidget>

namespace tarvolin {

class CoverHeader : public QWidget
{
    Q_OBJECT

public:
    // `picture` is an address or an asset file (see serverCover); takes `child` over.
    CoverHeader(QString picture, QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
};

} // namespace tarvolin
