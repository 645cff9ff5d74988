/*
 * Makes a random customer id: 128 bits from the system's generator, written as 32 lower-case hex
 * digits.
 */
#include "state/gifs.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace tarvolin {

QString Klipy::newCustomer()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace tarvolin
