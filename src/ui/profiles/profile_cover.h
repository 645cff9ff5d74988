// ProfileCover: the cover band of a profile, filled with its scene picture, its colour or the
// tint of the person's name.
#pragma once

#include "api/models/look.h"

#include <QPixmap>
#include <QWidget>

namespace tarvolin {

class ProfileCover : public QWidget
{
    Q_OBJECT

public:
    ProfileCover(Look look, QString name, int height, QWidget *parent = nullptr);

    // What the band shows: the scene's file, or the colour it is filled with.
    QString sceneShown() const;
    QColor fillShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QString m_name;
};

// The picture of a cover scene's file, held in the pixmap cache; null when it does not load.
QPixmap scenePicture(const QString &file);

} // namespace tarvolin
