// Where message text gets the pictures of server emoji: a cache that fetches them by address
// and says when one has arrived.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class InlinePictures : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The picture at `address`, or a null image while it is not there (yet); asking starts the
    // fetch.
    virtual QImage picture(const QString &address) const = 0;

Q_SIGNALS:
    void arrived(const QString &address);
};
