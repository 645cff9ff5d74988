/*
 * Lays out wrapping chips for a server's roles and, on a click, emits the role's id without
 * changing the owner's set, which the owner can update with toggledIn() and hand back through
 * setSelected().
 */
#include "ui/servers/role_chips.h"

#include "ui/servers/servers_metrics.h"
#include "ui/common/wrap_layout.h"
#include "ui/settings/choice_chip.h"

namespace tarvolin {

RoleChips::RoleChips(const QList<Role> &roles, QWidget *parent) : QWidget(parent)
{
    auto *wrap = new WrapLayout(servers_metrics::chipGap, this, WrapLayout::Rows::Start);
    for (const Role &role : roles) {
        if (role.everyone)
            continue;
        auto *chip = new ChoiceChip(role.name, false, this);
        chip->setProperty("roleId", role.id);
        wrap->addWidget(chip);
        m_chips.append(chip);
        connect(chip, &ChoiceChip::clicked, this, [this, id = role.id] { Q_EMIT toggled(id); });
    }
}

void RoleChips::setSelected(const QStringList &ids)
{
    // Takes the whole selection: a chip whose id is missing is deselected.
    for (ChoiceChip *chip : m_chips)
        chip->setSelected(ids.contains(chip->property("roleId").toString()));
}

QStringList toggledIn(QStringList ids, const QString &id)
{
    // With a and b, toggling a gives b; toggling it again gives b, a.
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids.append(id);
    return ids;
}

} // namespace tarvolin
