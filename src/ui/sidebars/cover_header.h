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
    // `picture` is an address or an asset file; takes `child` over.
    CoverHeader(QString picture, QWidget *child, QWidget *parent = nullptr);

    // The picture of a server's cover: the uploaded one, else the built-in scene; empty for none.
    static QString coverOf(const std::optional<QString> &coverUrl, const std::optional<QString> &coverScene);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
};

} // namespace tarvolin
