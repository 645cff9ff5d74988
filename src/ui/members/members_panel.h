// MembersPanel: the "Members" panel of an open server: the members who can see the current
// channel, online and offline, painted with their presence, voice and owner marks. A tap opens a
// member's profile card, a secondary click their member menu. It follows the store by itself and
// shows a placeholder until the server's member list has loaded.
#pragma once

#include "ui/actions/person_actions.h"
#include "ui/members/member_rows.h"
#include "ui/sidebars/painted_rows.h"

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
    const QList<MemberRow> &rows() const { return m_rows; }
    // Puts the member's new row in place of the old one, moved into the other group when its
    // presence moved it there; false when the member has no row, or a group would appear or
    // empty (the rows are then made again whole).
    bool placeMember(MemberRow row);
    RowAccess accessOf(int row) const override;

protected:
    int rowCount() const override { return int(m_rows.size()); }
    int rowHeight(int row) const override;
    bool isActionable(int row) const override { return m_rows[row].kind == MemberRow::Kind::Member; }
    void paintRow(QPainter &p, int row, const QRect &rect) override;
    QString toolTipAt(int row, QPoint point) const override;

private:
    QRect ownerRect(const QRect &rect) const;
    // The label heading the group of the offline or the online members; -1 for none.
    int labelOf(bool offline) const;
    // The end of the group whose label is at `label`.
    int groupEnd(int label) const;

    QList<MemberRow> m_rows;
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
