/*
 * Checks form alone: empty ids, signs, spaces and digits outside ASCII all fail.
 */
#include "ui/server_settings/wire_id.h"

#include <algorithm>

namespace tarvolin {

bool isWireId(const QString &id)
{
    return !id.isEmpty() && id.size() <= 20
           && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace tarvolin
