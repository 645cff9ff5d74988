// GroupLabel: the small muted heading of a group of rows, with an optional icon before it and a
// view at its end.
#pragma once

#include <QWidget>

namespace tarvolin {

class ElidedLabel;

class GroupLabel : public QWidget
{
    Q_OBJECT

public:
    // Takes `trailing` over.
    GroupLabel(const QString &text, const QString &icon = {}, QWidget *trailing = nullptr,
               QWidget *parent = nullptr);

    QString text() const;

private:
    ElidedLabel *m_text;
};

} // namespace tarvolin
