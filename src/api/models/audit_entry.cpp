/*
 * Reads one audit log line from a JSON object; only the action must be present as text, the actor,
 * target and reason default to empty.
 */
#include "api/models/audit_entry.h"

#include "api/models/model_reading.h"

namespace tarvolin {

AuditEntry AuditEntry::fromJson(const JsonValue &value)
{
    return AuditEntry{
        .action = value["action"].text(),
        .actorName = value["actor_name"].textOr(QString()),
        .target = value["target"].textOr(QString()),
        .reason = value["reason"].textOr(QString()),
        .createdAt = model::time(value["created_at"]),
    };
}

} // namespace tarvolin
