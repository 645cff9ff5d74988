// FriendPicker: ticks friends for a group, up to a limit: a search over the friends not excluded,
// one row each with a tick box, and the limit's line once it is reached. The picked ids live in
// the owner's list, in the order picked; the owner hears of every tick and untick.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class ThemedLabel;
class Workspace;

class FriendPicker : public QWidget
{
    Q_OBJECT

public:
    // `selected` must outlive the picker.
    FriendPicker(Workspace &ws, QStringList &selected, QSet<QString> exclude, std::function<void()> onChanged,
                 int limit, QWidget *parent = nullptr);

    // The people left out and the most picks changed, or the store did: the rows are made again.
    void setBounds(QSet<QString> exclude, int limit);

    // Null while there are no friends to pick.
    QLineEdit *search() const { return m_search; }
    // The tick boxes of the rows shown, each named by its friend's display name.
    const QList<QCheckBox *> &boxes() const { return m_boxes; }
    bool showsNoneLeft() const;
    bool showsLimit() const;

private:
    void rebuild();
    void refreshBoxes();
    // What the rows show of the store for these bounds.
    QString shapeOf(const QSet<QString> &exclude) const;
    void toggle(const QString &accountId, bool on);

    Workspace &m_ws;
    QStringList &m_selected;
    QSet<QString> m_exclude;
    std::function<void()> m_onChanged;
    int m_limit;
    QString m_shape;
    ThemedLabel *m_noneLeft;
    QLineEdit *m_search;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QList<QCheckBox *> m_boxes;
    ThemedLabel *m_limitLine;
};

} // namespace tarvolin
