// InviteRow: "Invite friends" at the top of a group's members panel, in the accent colour while
// the group has room; at the limit it is muted, says so under its title and does nothing.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class DashedRing;
class ElidedLabel;
class ThemedIcon;
class ThemedLabel;

class InviteRow : public QAbstractButton
{
    Q_OBJECT

public:
    InviteRow(bool full, QWidget *parent = nullptr);

    bool isFull() const { return m_full; }
    // The limit's line; shown only when full.
    ThemedLabel *limitLine() const { return m_limit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_full;
    ThemedLabel *m_limit;
};

} // namespace tarvolin
