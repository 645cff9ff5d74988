// Lets test failures print Qt values and ids as text instead of raw bytes.
#pragma once

#include "api/models/message_id.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <ostream>

namespace tarvolin {

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

inline void PrintTo(const MessageId &id, std::ostream *out)
{
    PrintTo(id.text(), out);
}

} // namespace tarvolin
