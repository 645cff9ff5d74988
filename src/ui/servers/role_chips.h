// RoleChips: one chip per role of a server (the everyone role left out) in role order, selected
// while its id is in the set the owner gives; a click reports the role to add or remove.
#pragma once

#include "api/models/role.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace tarvolin {

class ChoiceChip;

class RoleChips : public QWidget
{
    Q_OBJECT

public:
    RoleChips(const QList<Role> &roles, QWidget *parent = nullptr);

    void setSelected(const QStringList &ids);
    const QList<ChoiceChip *> &chips() const { return m_chips; }

Q_SIGNALS:
    void toggled(const QString &roleId);

private:
    QList<ChoiceChip *> m_chips;
};

// The ids with `id` added at the end, or taken out when it was there.
QStringList toggledIn(QStringList ids, const QString &id);

} // namespace tarvolin
