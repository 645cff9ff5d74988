// Enumerations that are stored by the names of their members. A specialisation of EnumNames<E>
// lists the names in member order.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace tarvolin {

template<typename E>
struct EnumNames;

template<typename E>
QString nameOf(E member)
{
    return QString::fromLatin1(EnumNames<E>::names[std::size_t(member)]);
}

// The member with that name, or none.
template<typename E>
std::optional<E> named(QStringView name)
{
    const auto &names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i]))
            return E(i);
    }
    return std::nullopt;
}

} // namespace tarvolin
