// MembersPanel: the "Members" panel of an open server: the members who can see the current
// channel, online and offline, painted with their presence, voice and owner marks. A tap opens a
// member's profile card, a secondary click their member menu. It follows the store by itself and
// shows a placeholder until the server's member list has loaded.
#pragma once

#include "ui/actions/person_actions.h"
#include "ui/members/member_rows.h"
#include "ui/sidebars/laid_out_line.h"
#include "ui/sidebars/painted_rows.h"

#include <QCache>
#include <QPointer>
#include <QWidget>

namespace tarvolin {

class PictureCache;
class Workspace;

// The painted rows of the member list.
class MemberListView : public PaintedRows
{
    Q_OBJECT

public:
    explicit MemberListView(QWidget *parent = nullptr);

    void setRows(QList<MemberRow> rows);
    // The row shown at `index`, from the top.
    const MemberRow &row(int index) const { return m_held[m_order[index]]; }
    // Every row as last set, in no particular order: a move changes the order shown alone.
    const QList<MemberRow> &held() const { return m_held; }
    // Puts the member's new row in place of the old one, moved into the other group when its
    // presence moved it there; false when the member has no row, or a group would appear or
    // empty (the rows are then made again whole).
    bool placeMember(MemberRow row);
    RowAccess accessOf(int row) const override;

protected:
    int rowCount() const override { return int(m_order.size()); }
    int rowHeight(int row) const override;
    bool isActionable(int row) const override { return this->row(row).kind == MemberRow::Kind::Member; }
    void paintRow(QPainter &p, int row, const QRect &rect) override;
    QString toolTipAt(int row, QPoint point) const override;

private:
    // The rows of one group: its label at `label` (-1 when the group is not shown), its members
    // up to `end`.
    struct Group
    {
        int label = -1;
        int end = -1;
    };
    // The laid-out lines of one member row: its name, and the line under it.
    struct RowLines
    {
        LaidOutLine name;
        LaidOutLine line;
    };

    QRect ownerRect(const QRect &rect) const;
    // The online rows come first, the offline ones after them.
    Group groupOf(bool offline) const;
    // The row of the account; -1 for none. `name` finds it among the sorted names.
    int indexOf(const MessageId &accountId, const QString &name) const;

    // A move shifts the indices in m_order and never the rows themselves, which are large.
    QList<MemberRow> m_held;
    QStringList m_keys;   // each held member's name lower-cased, as the groups are sorted by
    QList<int> m_order;   // the rows shown, top to bottom, by their index in m_held
    QCache<int, RowLines> m_lines;   // of the member rows painted last, by their index in m_held
    QCache<QString, LaidOutLine> m_labels;   // the group labels painted last, by their text
    PictureCache &m_pictures;
};

class MembersPanel : public QWidget
{
    Q_OBJECT

public:
    // A tap on a member opens their profile card and a right click the member menu, while the
    // actions offer them.
    MembersPanel(Workspace &store, PersonActions &people, QWidget *parent = nullptr);

    // Null while the placeholder shows.
    MemberListView *view() const { return m_view; }
    QWidget *placeholder() const { return m_placeholder; }

private:
    void refresh();
    // The presences or voice channels of these accounts changed.
    void onAccounts(const QList<QString> &accountIds);
    // What the rows are built from, apart from the member list and the presences.
    QString inputsNow() const;

    Workspace &m_store;
    PersonActions &m_people;
    QWidget *m_header;
    QPointer<QWidget> m_placeholder;
    QPointer<MemberListView> m_view;
    QString m_inputs;
};

} // namespace tarvolin
