/*
 * Cuts tokens out of text and passes the library's records on to the Qt log category.
 */
#include "voice/ffi/ffi_log.h"

#include <QRegularExpression>

namespace tarvolin {

Q_LOGGING_CATEGORY(lcMedia, "tarvolin.media")

std::string redacted(const std::string &text)
{
    // Only the first alternative fills group 1, so `access_token=abc&x=1` becomes
    // `access_token=[token]&x=1`, while a bare token is replaced whole.
    static const QRegularExpression token(QStringLiteral(
        R"((access_token=)[^&\s"']+|eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)"));
    QString out = QString::fromStdString(text);
    out.replace(token, QStringLiteral("\\1[token]"));
    return out.toStdString();
}

void logRecords(const livekit::proto::LogBatch &batch)
{
    for (const auto &record : batch.records()) {
        // A higher level is a less severe one, so this skips what is milder than a warning.
        if (record.level() > livekit::proto::LOG_WARN)
            continue;
        const QString line =
            QString::fromStdString(record.target() + ": " + redacted(record.message()));
        if (record.level() == livekit::proto::LOG_ERROR)
            qCWarning(lcMedia).noquote() << "media client error:" << line;
        else
            qCInfo(lcMedia).noquote() << "media client:" << line;
    }
}

} // namespace tarvolin
