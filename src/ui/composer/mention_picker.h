// MentionPicker: the completion list shown above the composer while an "@" or "#" word is typed,
// one row per choice (person, role, channel, everyone or here); a click picks a row.
#pragma once

#include "ui/composer/mention_choices.h"

#include <QFrame>

#include <functional>

namespace tarvolin {

class NavRow;
class Workspace;

class MentionPicker : public QFrame
{
    Q_OBJECT

public:
    using Pick = std::function<void(const MentionChoice &choice)>;

    MentionPicker(QList<MentionChoice> choices, int selected, Pick pick, const Workspace &store,
                  QString roleWord, QWidget *parent = nullptr);

    // The rows in the choices' order.
    const QList<NavRow *> &rows() const { return m_rows; }
    // What a row shows at its end; empty for none.
    static QString trailingOf(const MentionChoice &choice, const QString &roleWord);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *leadingOf(const MentionChoice &choice, const Workspace &store);

    QList<NavRow *> m_rows;
};

} // namespace tarvolin
