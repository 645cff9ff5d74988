/*
 * Holds one JSON object as a list of name and value pairs, searched from the front. Reading goes
 * through put(), so the rules for replacing and dropping members are the same for loaded and later
 * values, and writing follows the list's order.
 */
#include "state/preferences/account_object.h"

#include "api/ordered_json.h"

namespace tarvolin {

AccountObject AccountObject::fromJson(const JsonValue &object)
{
    AccountObject account;
    object.forEachField([&](std::string_view name, const JsonValue &value) {
        account.put(QString::fromUtf8(name.data(), qsizetype(name.size())), value);
    });
    return account;
}

JsonValue AccountObject::member(const QString &name) const
{
    for (const auto &[key, value] : m_members) {
        if (key == name)
            return value;
    }
    return {};
}

void AccountObject::put(const QString &name, const JsonValue &value)
{
    // Applies while reading too: an empty list in the stored object is not kept, and a repeated
    // name keeps its first place with its last value.
    const bool empty = value.isAbsent() || (value.isList() && value.size() == 0)
                       || (value.isObject() && value.fieldCount() == 0);
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->first != name)
            continue;
        if (empty)
            m_members.erase(it);
        else
            it->second = value;
        // Leaving at once matters, because erase() has made the iterator invalid.
        return;
    }
    if (!empty)
        m_members.append({name, value});
}

QByteArray AccountObject::toJsonText() const
{
    OrderedJsonObject out;
    for (const auto &[name, value] : m_members)
        out.insertJson(name, value.toJsonText());
    return out.toJson();
}

} // namespace tarvolin
