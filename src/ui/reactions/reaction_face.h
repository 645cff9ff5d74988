// ReactionFace: the face of a reaction key: a Unicode emoji drawn as text, or a server emoji's
// picture ("name:id") from the server's expressions.
#pragma once

#include "api/models/expressions.h"

#include <QWidget>

class QPainter;

namespace tarvolin {

class ReactionFace : public QWidget
{
    Q_OBJECT

public:
    ReactionFace(QString key, Expressions expressions, int size, QWidget *parent = nullptr);

    // Draws the face of `key` into `box`.
    static void paint(QPainter *painter, const QRectF &box, const QString &key,
                      const Expressions &expressions, const QWidget *context);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    Expressions m_expressions;
    int m_size;
};

} // namespace tarvolin
