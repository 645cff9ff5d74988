// ScopePicker: where a new team search is seen, as two choice cards: the room's server, or all of
// the service. A tap reports its scope, also the one already chosen.
#pragma once

#include "api/models/guild.h"
#include "state/teams/team_enums.h"

#include <QWidget>

#include <functional>

namespace tarvolin {

class ScopePicker : public QWidget
{
    Q_OBJECT

public:
    ScopePicker(const Guild &guild, SearchScope scope, std::function<void(SearchScope)> onChanged, bool stacked,
                QWidget *parent = nullptr);
};

} // namespace tarvolin
