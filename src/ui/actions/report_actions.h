// ReportActions: the report dialog, for a server, an account or a message. Offered only while
// `canReport` is true; `openReport` is never called otherwise.
#pragma once

#include "api/models/wire_enums.h"

#include <QList>
#include <QString>

#include <utility>

class QWidget;

namespace tarvolin {

class ReportActions
{
public:
    // What is reported, as the report names it: ("guild_id", id), ("channel_id", …), ….
    using Target = QList<std::pair<QString, QString>>;

    virtual ~ReportActions() = default;

    virtual bool canReport() const { return false; }
    // The dialog under `title` sends the report itself and tells its own failures.
    virtual void openReport(QWidget *context, ReportKind kind, Target target, QString title)
    {
        Q_UNUSED(context) Q_UNUSED(kind) Q_UNUSED(target) Q_UNUSED(title)
    }
};

} // namespace tarvolin
