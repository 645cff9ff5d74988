// AvatarFaces: up to five small round avatars overlapping in a row, each inside a ring of the
// card's background, for the people in a voice channel.
#pragma once

#include <QStringList>
#include <QWidget>

namespace tarvolin {

class AvatarFaces : public QWidget
{
    Q_OBJECT

public:
    explicit AvatarFaces(QStringList pictures, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_pictures;   // the first five addresses
};

} // namespace tarvolin
