#include "api/models/ban.h"

#include "api/models/model_reading.h"

Ban Ban::fromJson(const JsonValue &value)
{
    return Ban{
        .member = Member::fromJson(value),
        .reason = value["reason"].textOr(QString()),
        .createdAt = model::time(value["created_at"]),
    };
}
